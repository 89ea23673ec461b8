// The ways a settings file can fail to be written, made real for one test: a folder that takes no new
// files, a full disk, a directory in the file's place.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

namespace test_support {

// What a write past the size limit meets: a failure, as on a full disk, when the limit's signal is
// ignored; or, the signal at its default, the end of the process, as under a shell's `ulimit -f`.
enum class PastTheLimit { WriteFails, SignalEndsTheProcess };

// Files may grow to `bytes` at most while it lives; a longer write fails as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes, PastTheLimit past = PastTheLimit::WriteFails)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, past == PastTheLimit::WriteFails ? SIG_IGN : SIG_DFL);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// No file can be made in the folder while it lives: its mode is read-only, and for root, who ignores the
// mode, it is marked immutable. Holds() tells whether the folder really refuses a new file.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path folder) : m_folder(std::move(folder))
    {
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                                   std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
        SetImmutable(true);
    }
    ~ReadOnlyFolder()
    {
        SetImmutable(false);
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool Holds() const
    {
        const std::filesystem::path probe = m_folder / ".probe";
        if (!std::ofstream(probe)) return true;
        std::filesystem::remove(probe);
        return false;
    }

private:
    void SetImmutable(bool on) const
    {
        int fd = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }

    std::filesystem::path m_folder;
};

// The three faults, for tables of cases.
enum class WriteFault { ReadOnlyFolder, DiskFull, DirectoryInPlace };

inline const char* FaultName(WriteFault fault)
{
    switch (fault) {
    case WriteFault::ReadOnlyFolder: return "read-only settings folder";
    case WriteFault::DiskFull: return "full disk";
    case WriteFault::DirectoryInPlace: return "directory in place of the file";
    }
    return "";
}

inline constexpr WriteFault kWriteFaults[] = {WriteFault::ReadOnlyFolder, WriteFault::DiskFull,
                                              WriteFault::DirectoryInPlace};

// Makes the fault real in the settings folder for as long as it lives. For DirectoryInPlace, `file`
// (which must not exist) becomes a directory. Holds() is false when the machine cannot make it.
class WriteFaultScope {
public:
    // A full disk leaves room for this many bytes of any one file: less than any file the game writes.
    static constexpr rlim_t kRoomOnFullDisk = 4;

    WriteFaultScope(WriteFault fault, const std::filesystem::path& settings, const std::string& file)
    {
        switch (fault) {
        case WriteFault::ReadOnlyFolder: m_readOnly = std::make_unique<ReadOnlyFolder>(settings); break;
        case WriteFault::DiskFull: m_full = std::make_unique<FileSizeLimit>(kRoomOnFullDisk); break;
        case WriteFault::DirectoryInPlace:
            std::filesystem::remove(settings / file);
            std::filesystem::create_directories(settings / file / "x");
            break;
        }
    }

    bool Holds() const { return !m_readOnly || m_readOnly->Holds(); }

private:
    std::unique_ptr<ReadOnlyFolder> m_readOnly;
    std::unique_ptr<FileSizeLimit> m_full;
};

} // namespace test_support
