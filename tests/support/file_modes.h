// Files another user's game cannot read: a file's mode holds for a test's process only once root's right
// to pass over modes is given up, so a test that needs a file it cannot read runs its steps in a forked
// child that has given it up (RunInChild), and reads what became of the files as itself afterwards.
#pragma once

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace test_support {

// Gives up, for the calling thread, the right to read or write a file whatever its mode (root's
// CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH); a process that never had it loses nothing. In a forked child,
// whose one thread is the process, it holds for everything the child does. True once modes hold.
inline bool ModesHoldFromNowOn()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    for (const int right : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) data[CAP_TO_INDEX(right)].effective &= ~CAP_TO_MASK(right);
    return ::syscall(SYS_capset, &header, data) == 0;
}

// Whether this process can open the file for reading.
inline bool CanRead(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// Run first in a child whose steps need the files unreadable, as another user's files of mode 0600 are:
// empty when they are, else why not. The test gives them a mode it can read again afterwards.
inline std::string MakeUnreadableHere(std::initializer_list<std::filesystem::path> files)
{
    for (const std::filesystem::path& file : files) {
        std::error_code ec;
        std::filesystem::permissions(file, std::filesystem::perms::none, ec);
        if (ec) return "the mode of " + file.string() + " cannot be set: " + ec.message();
    }
    if (!ModesHoldFromNowOn()) return "modes cannot be made to hold for the test";
    for (const std::filesystem::path& file : files)
        if (CanRead(file)) return file.string() + " reads whatever its mode";
    return "";
}

// A child's word that the machine lacks what its steps need: the test skips, saying why.
inline constexpr std::string_view kSkipMark = "cannot run here: ";
inline std::string Skipped(const std::string& why) { return std::string(kSkipMark) + why; }
inline bool IsSkipped(const std::string& told) { return told.starts_with(kSkipMark); }

} // namespace test_support
