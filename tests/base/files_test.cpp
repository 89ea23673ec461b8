// Whole-file streams: resources, settings write-back rules and the platform queries.
#include "base/files.h"
#include "base/platform.h"
#include "base/utf.h"
#include "support/bounded_child.h"
#include "support/ended_process.h"
#include "support/file_modes.h"
#include "support/open_descriptors.h"
#include "support/other_user.h"
#include "support/read_count.h"
#include "support/temp_folder.h"
#include "support/write_faults.h"

#include <gtest/gtest.h>

#include <regex>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <climits>
#include <dlfcn.h>
#include <dirent.h>
#include <cstdarg>
#include <cstring>
#include <string_view>
#include <stdexcept>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

// Calls of the C library that a test makes fail in a forked child, or end it, as a failing disk, a
// target the kernel will not let go (bind-mounted) or a SIGKILL in the middle of a write would. A kill at
// the link or the rename comes once the temporary has its name, just before it is renamed. A write or a
// close fails only on a write's temporary: a full disk, and a close that reports what the file system
// could not store (a network file system's write-back, a quota), as a close may, the descriptor gone all
// the same.
enum class CallFault {
    None,
    WriteFails,
    FsyncFails,
    FsyncKills,
    FchmodFails,
    LinkFails,
    LinkKills,
    CloseFails,
    RenameFails,
    RenameKills
};
static CallFault g_callFault = CallFault::None;
// What the folder's file system makes of a file opened unnamed (O_TMPFILE): one that makes none (vfat,
// some network and overlay file systems), or a machine without /proc through which to name it.
enum class UnnamedFiles { Made, Refused, NeverNamed };
static UnnamedFiles g_unnamedFiles = UnnamedFiles::Made;
// What the open of an unnamed file says where it is refused: EOPNOTSUPP from a file system that makes
// none, EISDIR from a kernel that does not know O_TMPFILE (it opens the folder), EINVAL; or what any open
// may meet (EACCES, ENOSPC).
static int g_unnamedRefusal = EOPNOTSUPP;
// The descriptor of the last temporary a write opened, unnamed or under its name, while it is open.
static int g_temporaryFd = -1;
// The last name a write gave its temporary: by a link of the unnamed file, or made at once.
static std::string g_lastTemporaryName;
// How many times a folder was opened to be listed.
static int g_folderListings = 0;
// The mode the last file an open made was made with, before the umask takes its share.
static mode_t g_lastMadeMode = 0;
// What another program does to a name just after this one looked at it (stat), before it opens it: true
// once it has done it, and then not again.
static std::function<bool(const char*)> g_afterLook;

template <typename Call>
static Call Next(const char* name)
{
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    if (g_callFault != CallFault::WriteFails || fd != g_temporaryFd)
        return Next<ssize_t (*)(int, const void*, size_t)>("write")(fd, data, size);
    errno = ENOSPC;
    return -1;
}

extern "C" int close(int fd)
{
    const int closed = Next<int (*)(int)>("close")(fd);
    if (fd != g_temporaryFd) return closed;
    g_temporaryFd = -1;
    if (g_callFault != CallFault::CloseFails) return closed;
    errno = EDQUOT;
    return -1;
}

extern "C" int fsync(int fd)
{
    if (g_callFault == CallFault::FsyncKills) ::kill(::getpid(), SIGKILL);
    if (g_callFault != CallFault::FsyncFails) return Next<int (*)(int)>("fsync")(fd);
    errno = EIO;
    return -1;
}

extern "C" int fchmod(int fd, mode_t mode) noexcept
{
    if (g_callFault != CallFault::FchmodFails) return Next<int (*)(int, mode_t)>("fchmod")(fd, mode);
    errno = EPERM;
    return -1;
}

extern "C" int stat(const char* path, struct stat* status) noexcept
{
    const int looked = Next<int (*)(const char*, struct stat*)>("stat")(path, status);
    if (g_afterLook && g_afterLook(path)) g_afterLook = nullptr;
    return looked;
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    if (g_callFault == CallFault::RenameKills) ::kill(::getpid(), SIGKILL);
    if (g_callFault != CallFault::RenameFails) return Next<int (*)(const char*, const char*)>("rename")(from, to);
    errno = EBUSY;
    return -1;
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept
{
    if (g_unnamedFiles == UnnamedFiles::NeverNamed && std::string_view(from).rfind("/proc/", 0) == 0) {
        errno = ENOENT;
        return -1;
    }
    if (g_callFault == CallFault::LinkFails) {
        errno = ENOSPC;
        return -1;
    }
    const int linked = Next<int (*)(int, const char*, int, const char*, int)>("linkat")(fromFolder, from, toFolder, to, flags);
    if (linked == 0) g_lastTemporaryName = to;
    if (linked == 0 && g_callFault == CallFault::LinkKills) ::kill(::getpid(), SIGKILL);
    return linked;
}

static int OpenFile(const char* call, const char* path, int flags, mode_t mode)
{
    const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
    if (unnamed && g_unnamedFiles == UnnamedFiles::Refused) {
        errno = g_unnamedRefusal;
        return -1;
    }
    const int fd = Next<int (*)(const char*, int, ...)>(call)(path, flags, mode);
    if (fd >= 0 && ((flags & O_CREAT) != 0 || unnamed)) g_lastMadeMode = mode;
    if (fd >= 0 && (flags & O_CREAT) != 0) g_lastTemporaryName = path;
    if (fd >= 0 && (unnamed || (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL))) g_temporaryFd = fd;
    return fd;
}

// The mode an open's flags say follows them; 0 when none does.
static mode_t OpenMode(int flags, va_list rest)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(rest, mode_t) : 0;
}

extern "C" int open(const char* path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = OpenMode(flags, rest);
    va_end(rest);
    return OpenFile("open", path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = OpenMode(flags, rest);
    va_end(rest);
    return OpenFile("open64", path, flags, mode);
}

extern "C" DIR* opendir(const char* path)
{
    ++g_folderListings;
    return Next<DIR* (*)(const char*)>("opendir")(path);
}

extern "C" DIR* fdopendir(int fd)
{
    ++g_folderListings;
    return Next<DIR* (*)(int)>("fdopendir")(fd);
}

namespace {

class FilesTest : public testing::Test {
protected:
    void SetUp() override { TakeSettingsWriteFailures(); }

    std::string Settings(const std::string& name)
    {
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(m_folder.Settings() / name, bytes)) << name;
        return bytes;
    }
    void PutSettings(const std::string& name, const std::string& bytes) { m_folder.WriteSetting(name, bytes); }

    test_support::TempFolder m_folder;
    const fs::path m_root = m_folder.Root();
};

TEST_F(FilesTest, FoldersSitBesideTheApplication)
{
    // A missing settings folder is made on first use.
    fs::remove(m_folder.Settings());
    SetApplicationFolder(m_root);
    EXPECT_EQ(GetSettingsFolder(), utf8_to_wide(m_root.generic_string()) + u"/settings/");
    EXPECT_TRUE(fs::is_directory(m_root / "settings"));
}

TEST_F(FilesTest, ResourceIsReadWholeOrRefused)
{
    std::ofstream(m_root / "resources" / "a.bin", std::ios::binary) << std::string("x\0y", 3);
    StreamHandle h = OpenResource(u"a.bin");
    std::string got((std::istreambuf_iterator<char>(*h)), {});
    EXPECT_EQ(got, std::string("x\0y", 3));

    try {
        OpenResource(u"none.bin");
        FAIL();
    } catch (const std::ios_base::failure& e) {
        EXPECT_NE(std::string(e.what()).find("Missing resourrce!"), std::string::npos);
    }
}

TEST_F(FilesTest, WrittenBytesReplaceTheFileAtTheLastRelease)
{
    {
        StreamHandle h = OpenSettingsFile(u"new.txt");
        *h << "abc";
    }
    EXPECT_EQ(Settings("new.txt"), "abc");

    PutSettings("long.txt", std::string(100, 'z'));
    {
        StreamHandle h = OpenSettingsFile(u"long.txt");
        *h << "0123456789";
    }
    EXPECT_EQ(Settings("long.txt"), "0123456789");

    StreamHandle first = OpenSettingsFile(u"twice.txt");
    StreamHandle second = first;
    *second << "once";
    first.Release();
    EXPECT_FALSE(fs::exists(m_root / "settings" / "twice.txt"));
    second.Release();
    EXPECT_EQ(Settings("twice.txt"), "once");
    EXPECT_EQ(TakeSettingsWriteFailures(), 0);
    for (const auto& entry : fs::directory_iterator(m_root / "settings"))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(FilesTest, ReadingAloneLeavesTheFileAsItWas)
{
    PutSettings("keep.txt", "keep me");
    auto before = fs::last_write_time(m_root / "settings" / "keep.txt");
    {
        StreamHandle h = OpenSettingsFile(u"keep.txt");
        std::string word;
        *h >> word;
        EXPECT_EQ(word, "keep");
    }
    {
        StreamHandle h = OpenSettingsFileReadOnly(u"keep.txt");
        *h << "overwritten";
    }
    EXPECT_EQ(Settings("keep.txt"), "keep me");
    EXPECT_EQ(fs::last_write_time(m_root / "settings" / "keep.txt"), before);
    EXPECT_FALSE(fs::exists(m_root / "settings" / "missing.txt"));
    { StreamHandle h = OpenSettingsFile(u"missing.txt"); }
    EXPECT_FALSE(fs::exists(m_root / "settings" / "missing.txt"));
}

bool NoTemporaryLeft(const fs::path& folder)
{
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp") != std::string::npos) return false;
    return true;
}

TEST_F(FilesTest, FailedWriteBackIsReportedAndKeepsTheOldFile)
{
    PutSettings("locked.txt", "old");
    {
        test_support::FileSizeLimit limit(4);
        {
            StreamHandle h = OpenSettingsFile(u"locked.txt");
            *h << "new content";
        }
        EXPECT_EQ(TakeSettingsWriteFailures(), 1);
        EXPECT_FALSE(WriteSettingsFile(u"locked.txt", "longer than four"));
    }
    EXPECT_EQ(Settings("locked.txt"), "old");
    EXPECT_TRUE(NoTemporaryLeft(m_root / "settings"));

    // A directory in the file's place cannot be replaced: refused, and nothing is left behind.
    fs::create_directories(m_root / "settings" / "dir.txt" / "x");
    EXPECT_FALSE(WriteSettingsFile(u"dir.txt", "x"));
    EXPECT_TRUE(fs::is_directory(m_root / "settings" / "dir.txt"));
    EXPECT_TRUE(NoTemporaryLeft(m_root / "settings"));
}

TEST_F(FilesTest, DamagedFileIsKeptOnceUnderAFreeName)
{
    EXPECT_EQ(KeepDamagedSettingsFile(u"none.xml"), std::u16string()) << "nothing to keep";
    fs::create_directories(m_root / "settings" / "dir.xml");
    EXPECT_EQ(KeepDamagedSettingsFile(u"dir.xml"), std::nullopt) << "not a file";
    fs::remove(m_root / "settings" / "dir.xml");
    // What the game never writes holds nothing to keep, and the write may take its place: a pipe, a
    // device, a file past the cap.
    ASSERT_EQ(::mkfifo((m_root / "settings" / "pipe.xml").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", m_root / "settings" / "zero.xml");
    PutSettings("huge.xml", "<x/>");
    fs::resize_file(m_root / "settings" / "huge.xml", kMaxWholeFileBytes + 1);
    for (const char* name : {"pipe.xml", "zero.xml", "huge.xml"}) {
        EXPECT_EQ(KeepDamagedSettingsFile(utf8_to_wide(name)), std::u16string()) << name;
        EXPECT_FALSE(fs::exists(m_root / "settings" / (std::string(name) + ".damaged"))) << name;
    }
    PutSettings("empty.xml", "");
    EXPECT_EQ(KeepDamagedSettingsFile(u"empty.xml"), std::u16string()) << "nothing lost";

    PutSettings("t.xml", "first");
    EXPECT_EQ(KeepDamagedSettingsFile(u"t.xml", [](const std::string&) { return false; }), std::u16string());
    EXPECT_FALSE(fs::exists(m_root / "settings" / "t.xml.damaged")) << "judged sound";
    EXPECT_EQ(KeepDamagedSettingsFile(u"t.xml"), u"t.xml.damaged");
    EXPECT_EQ(KeepDamagedSettingsFile(u"t.xml"), u"t.xml.damaged") << "the same bytes are kept once";
    PutSettings("t.xml", "second");
    EXPECT_EQ(KeepDamagedSettingsFile(u"t.xml"), u"t.xml.damaged.1");
    EXPECT_EQ(Settings("t.xml.damaged"), "first");
    EXPECT_EQ(Settings("t.xml.damaged.1"), "second");
    EXPECT_EQ(Settings("t.xml"), "second") << "the file itself stays";
    EXPECT_EQ(ReadDamagedSettingsCopies(u"t.xml"), (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(ReadDamagedSettingsCopies(u"none.xml").empty());

    PutSettings("t.xml", "third");
    {
        test_support::ReadOnlyFolder readOnly(m_root / "settings");
        if (!readOnly.Holds()) GTEST_SKIP() << "the folder cannot be made read-only here";
        EXPECT_EQ(KeepDamagedSettingsFile(u"t.xml"), std::nullopt);
    }
    EXPECT_TRUE(NoTemporaryLeft(m_root / "settings"));
    EXPECT_FALSE(fs::exists(m_root / "settings" / "t.xml.damaged.2"));
}

// Someone's link at a name the game writes in "settings" never takes a write out of the folder: the
// write replaces the link, and a damaged copy passes a link by for the next free name.
TEST_F(FilesTest, ALinkAtAWrittenNameLeadsNoWriteOutOfTheFolder)
{
    const fs::path outside = m_root / "outside";
    const struct {
        const char* name;
        bool targetExists;
        std::function<void()> write;
        const char* linkName;
    } cases[] = {
        {"a replaced file, its link dangling", false, [] { EXPECT_TRUE(WriteSettingsFile(u"a.txt", "ours")); }, "a.txt"},
        {"a replaced file, its link to a file", true, [] { EXPECT_TRUE(WriteSettingsFile(u"a.txt", "ours")); }, "a.txt"},
        {"a written-back stream", true,
         [] {
             StreamHandle h = OpenSettingsFile(u"a.txt");
             *h << "ours";
         },
         "a.txt"},
        {"a damaged copy, its link dangling", false,
         [this] {
             PutSettings("b.xml", "ours");
             EXPECT_EQ(KeepDamagedSettingsFile(u"b.xml"), u"b.xml.damaged.1");
         },
         "b.xml.damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_folder.ClearSettings();
        fs::remove(outside);
        if (c.targetExists) m_folder.WriteFile(outside, "theirs");
        fs::create_symlink(outside, m_folder.Settings() / c.linkName);
        c.write();
        EXPECT_EQ(fs::exists(outside), c.targetExists);
        if (c.targetExists) {
            EXPECT_EQ(m_folder.ReadFile(outside), "theirs");
        }
        EXPECT_TRUE(NoTemporaryLeft(m_folder.Settings()));
    }
    EXPECT_EQ(TakeSettingsWriteFailures(), 0);
}

// A file of exactly the cap is still one the game could have written: it is read, and when damaged it is
// kept before a write replaces it (only one past the cap counts as missing).
TEST_F(FilesTest, AFileOfExactlyTheCapIsReadAndKeptWhenDamaged)
{
    PutSettings("cap.xml", "<x");
    fs::resize_file(m_folder.Settings() / "cap.xml", kMaxWholeFileBytes);
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(m_folder.Settings() / "cap.xml", bytes));
    EXPECT_EQ(bytes.size(), kMaxWholeFileBytes);
    bytes.clear();
    EXPECT_EQ(KeepDamagedSettingsFile(u"cap.xml"), u"cap.xml.damaged");
    ASSERT_TRUE(fs::exists(m_folder.Settings() / "cap.xml.damaged"));
    EXPECT_EQ(fs::file_size(m_folder.Settings() / "cap.xml.damaged"), kMaxWholeFileBytes);
}

// A file that holds more than its size told when the read began, as one that grows meanwhile, is refused
// rather than taken cut at that size. A file under /proc is one every time: its size says 0.
TEST_F(FilesTest, AFileHoldingMoreThanItsSizeToldIsRefused)
{
    std::string bytes = "as it was";
    EXPECT_FALSE(ReadWholeFile("/proc/self/status", bytes));
    EXPECT_EQ(bytes, "as it was");
}

// Far below the cap, and far above what a refusal reads (the read count's own file included).
constexpr std::uint64_t kRefusalReadAllowance = std::uint64_t{1} << 20;
// A refusal is at once; a read still running then would never end (a pipe) or never stop growing (a
// device), and is ended before it takes much memory.
constexpr std::chrono::seconds kReadTimeLimit{5};

// What the game never writes is refused by every read of the settings and the resources, at once and
// without reading it whole: a pipe without a writer (which held the start with SIGTERM ignored), a link to
// an endless device, a sparse file past the cap, a folder. Each read runs in a child of its own, so that
// one that never ends fails the test instead of holding it.
TEST_F(FilesTest, WhatIsNotARegularFileOrIsPastTheCapIsRefusedAtOnceAndUnread)
{
    if (const std::optional<std::string> why = test_support::WhyNoReadByteCount()) GTEST_SKIP() << *why;
    struct Kind {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const auto sparse = [](std::uintmax_t size) {
        return [size](const fs::path& path) {
            test_support::TempFolder::WriteFile(path, "<x/>");
            fs::resize_file(path, size);
        };
    };
    const Kind kinds[] = {
        {"a pipe", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); }},
        {"a sparse file one byte past the cap", sparse(kMaxWholeFileBytes + 1)},
        {"a sparse file of 64 GiB", sparse(std::uintmax_t{64} << 30)},
        {"a folder", [](const fs::path& path) { fs::create_directory(path); }},
    };
    // Each read's file, and the read: empty when it refused the file as missing or unreadable.
    struct Read {
        const char* name;
        fs::path file;
        std::function<std::string()> read;
    };
    const auto said = [](bool refused, const char* otherwise) { return std::string(refused ? "" : otherwise); };
    const Read reads[] = {
        {"OpenSettingsFile", m_root / "settings" / "f.xml",
         [&] { return said(OpenSettingsFile(u"f.xml")->peek() == EOF, "bytes in the stream"); }},
        {"OpenSettingsFileReadOnly", m_root / "settings" / "f.xml",
         [&] { return said(OpenSettingsFileReadOnly(u"f.xml")->peek() == EOF, "bytes in the stream"); }},
        {"ReadSettingsFileUpTo", m_root / "settings" / "f.xml",
         [&] { return said(!ReadSettingsFileUpTo(u"f.xml", kMaxWholeFileBytes), "bytes"); }},
        {"ReadWholeFile of a setting", m_root / "settings" / "f.xml",
         [&] {
             std::string bytes;
             return said(!ReadWholeFile(SettingsPath(u"f.xml"), bytes), "bytes");
         }},
        {"KeepDamagedSettingsFile", m_root / "settings" / "f.xml",
         [&] {
             KeepDamagedSettingsFile(u"f.xml");
             return said(!fs::exists(m_root / "settings" / "f.xml.damaged"), "a copy");
         }},
        {"ReadDamagedSettingsCopies", m_root / "settings" / "f.xml.damaged",
         [&] { return said(ReadDamagedSettingsCopies(u"f.xml").empty(), "a copy"); }},
        {"OpenResource", m_root / "resources" / "f.xml",
         [&] {
             try {
                 OpenResource(u"f.xml");
             } catch (const std::ios_base::failure&) {
                 return std::string();
             }
             return std::string("opened");
         }},
        {"ReadWholeFile of a resource", m_root / "resources" / "f.xml",
         [&] {
             std::string bytes;
             return said(!ReadWholeFile(ResourcePath(u"f.xml"), bytes), "bytes");
         }},
    };
    for (const Kind& kind : kinds) {
        for (const Read& read : reads) {
            SCOPED_TRACE(std::string(kind.name) + ", " + read.name);
            fs::remove_all(read.file);
            kind.make(read.file);
            const std::string told = test_support::RunInChild(
                [&read] {
                    const std::optional<std::uint64_t> before = test_support::BytesReadSoFar();
                    std::string problem = read.read();
                    const std::optional<std::uint64_t> after = test_support::BytesReadSoFar();
                    if (!before || !after) return problem + " (no read count in /proc/self/io)";
                    if (*after - *before >= kRefusalReadAllowance)
                        problem += " after reading " + std::to_string(*after - *before) + " bytes";
                    return problem;
                },
                kReadTimeLimit);
            EXPECT_EQ(told, "");
            fs::remove_all(read.file);
        }
    }
    EXPECT_TRUE(NoTemporaryLeft(m_root / "settings"));
}

// What a tool's read of `path` gives: its bytes, or "refused: <problem>" (and then out must be as it was).
std::string ReadNamedUpTo(const fs::path& path, std::size_t bound)
{
    std::string bytes = "as it was", problem;
    if (ReadNamedFile(path, bytes, problem, bound)) return bytes;
    return (bytes == "as it was" ? "refused: " : "refused, out changed: ") + problem;
}

// The same for bytes written into a pipe by a thread, read through the pipe's name.
std::string ReadPipedUpTo(const std::string& bytes, std::size_t bound)
{
    ::signal(SIGPIPE, SIG_IGN);
    int channel[2];
    if (::pipe(channel) != 0) return "no pipe";
    std::thread writer([&] {
        for (std::size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = ::write(channel[1], bytes.data() + sent, bytes.size() - sent);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        ::close(channel[1]);
    });
    std::string got = ReadNamedUpTo("/dev/fd/" + std::to_string(channel[0]), bound);
    writer.join();
    ::close(channel[0]);
    return got;
}

// Empty when the read was refused for the reason; what it gave otherwise.
std::string RefusedFor(const std::string& got, const std::string& reason)
{
    return got.rfind("refused: cannot read ", 0) == 0 && got.find(reason) != std::string::npos ? std::string()
                                                                                                 : "got " + got.substr(0, 80);
}

std::string PastTheBound(std::size_t bound)
{
    return "it holds more than " + std::to_string(bound) + " bytes";
}

// A tool's read takes what its user names: a regular file, a pipe, a device, a file whose size says less
// than it holds; up to the bound, and never for ever. Each read runs in a child of its own.
TEST_F(FilesTest, ANamedFileIsReadWhateverItIsUpToItsBound)
{
    constexpr std::size_t kBound = 100000; // past a pipe's buffer and a read's first room
    const std::string whole(kBound, 'w');
    const std::string tooLong = whole + "x";
    const fs::path file = m_root / "named.bin";
    const auto readOf = [&](const fs::path& path) { return ReadNamedUpTo(path, kBound); };
    const auto piped = [&](const std::string& bytes) { return ReadPipedUpTo(bytes, kBound); };
    const std::string past = PastTheBound(kBound);
    const struct {
        const char* name;
        std::function<std::string()> check; // empty when all is as it should be
    } cases[] = {
        {"a regular file of the bound",
         [&] {
             test_support::TempFolder::WriteFile(file, whole);
             return readOf(file) == whole ? "" : std::string("not read whole");
         }},
        {"a regular file past the bound", [&] {
             test_support::TempFolder::WriteFile(file, tooLong);
             return RefusedFor(readOf(file), past);
         }},
        {"a pipe of the bound", [&] { return piped(whole) == whole ? "" : std::string("not read whole"); }},
        {"a pipe past the bound", [&] { return RefusedFor(piped(tooLong), past); }},
        {"/dev/zero", [&] { return RefusedFor(readOf("/dev/zero"), past); }},
        {"a file under /proc, whose size says 0",
         [&] { return readOf("/proc/self/status").rfind("Name:", 0) == 0 ? "" : std::string("not read"); }},
        {"a folder", [&] { return RefusedFor(readOf(m_root), "Is a directory"); }},
        {"a missing file", [&] { return RefusedFor(readOf(m_root / "none"), "No such file or directory"); }},
    };
    for (const auto& c : cases) EXPECT_EQ(test_support::RunInChild(c.check, kReadTimeLimit), "") << c.name;
}

// The system resumes a table's next read by its line count: a line that goes away between two reads hides
// another. A file under /proc under a page comes in one read (and one more that finds its end).
TEST_F(FilesTest, AFileUnderProcUnderAPageIsReadInOneRead)
{
    constexpr std::size_t kBound = 100000; // a tool's, far past the file and a read's first room
    if (const std::optional<std::string> why = test_support::WhyNoReadCallCount()) GTEST_SKIP() << *why;
    EXPECT_EQ(test_support::RunInChild(
                  [] {
                      std::string stat;
                      const std::optional<std::uint64_t> reads =
                          test_support::ReadCallsOf([&] { stat = ReadNamedUpTo("/proc/self/stat", kBound); });
                      if (!reads) return std::string("read calls not counted");
                      return stat.size() < 4096 && *reads == 2 ? "" : std::to_string(*reads) + " reads";
                  },
                  kReadTimeLimit),
              "");
}

// A pipe holding exactly the bound is read, one byte more is refused, whatever the bound: also where the
// read's room, which grows by doubling from 64 KiB, ends exactly at the bound.
TEST_F(FilesTest, APipeOfExactlyTheBoundIsReadWhateverTheBound)
{
    constexpr std::size_t kRoomSteps[] = {std::size_t{64} << 10, std::size_t{128} << 10, std::size_t{256} << 10};
    std::vector<std::size_t> bounds = {1, 100, 4096};
    for (const std::size_t step : kRoomSteps) bounds.insert(bounds.end(), {step - 1, step, step + 1});
    for (const std::size_t bound : bounds) {
        SCOPED_TRACE(bound);
        const std::string whole(bound, 'p');
        EXPECT_EQ(test_support::RunInChild(
                      [&] {
                          const std::string got = ReadPipedUpTo(whole, bound);
                          return got == whole ? std::string() : "got " + got.substr(0, 80);
                      },
                      kReadTimeLimit),
                  "");
        EXPECT_EQ(test_support::RunInChild([&] { return RefusedFor(ReadPipedUpTo(whole + "x", bound), PastTheBound(bound)); },
                                           kReadTimeLimit),
                  "");
    }
}

// Empty when the write was refused for the reason; what it said otherwise.
std::string WriteRefusedFor(const std::string& problem, const std::string& reason)
{
    return problem.rfind("cannot write ", 0) == 0 && problem.find(reason) != std::string::npos ? std::string()
                                                                                                 : "said '" + problem + "'";
}

// A tool's write goes wherever its user names and never waits for a reader that is not there. A write that
// fails leaves no cut file; a pipe or a device stays what it was.
TEST_F(FilesTest, ANamedFileIsWrittenWhateverItIsAndNeverWaitedOn)
{
    const std::string bytes(100000, 'b');
    const fs::path file = m_root / "out.bin";
    const fs::path pipe = m_root / "out.pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The problem of the write; empty when it was written.
    const auto write = [&](const fs::path& path) {
        std::string problem;
        return WriteNamedFile(path, bytes, problem) ? std::string() : problem;
    };
    const auto writeAndRead = [&](const fs::path& path, const char* otherwise) {
        const std::string problem = write(path);
        return problem + (test_support::TempFolder::ReadFile(path) == bytes ? "" : otherwise);
    };
    const struct {
        const char* name;
        std::function<std::string()> check; // empty when all is as it should be
    } cases[] = {
        {"a new file", [&] { return writeAndRead(file, "not written"); }},
        {"a longer file", [&] {
             test_support::TempFolder::WriteFile(file, bytes + bytes);
             return writeAndRead(file, "not replaced");
         }},
        {"a pipe that nothing reads", [&] { return WriteRefusedFor(write(pipe), "nothing reads it"); }},
        {"a pipe with a reader", [&] {
             std::string got;
             std::thread reader([&] { got = test_support::TempFolder::ReadFile(pipe); });
             // The reader may not be there yet: then the write is refused, and tried again.
             std::string problem;
             while (!(problem = write(pipe)).empty() && problem.find("nothing reads it") != std::string::npos)
                 std::this_thread::yield();
             reader.join();
             return problem + (got == bytes ? "" : "not read whole");
         }},
        {"a full device", [&] { return WriteRefusedFor(write("/dev/full"), "No space left on device"); }},
        {"/dev/null", [&] { return write("/dev/null"); }},
        {"a full disk", [&] {
             test_support::TempFolder::WriteFile(file, "old");
             test_support::FileSizeLimit limit(test_support::WriteFaultScope::kRoomOnFullDisk);
             const std::string problem = WriteRefusedFor(write(file), "File too large");
             return problem + (test_support::TempFolder::ReadFile(file) == "old" ? "" : "the old file was not kept");
         }},
        {"a missing folder", [&] { return WriteRefusedFor(write(m_root / "none" / "out.bin"), "No such file or directory"); }},
    };
    for (const auto& c : cases) {
        fs::remove(file);
        EXPECT_EQ(test_support::RunInChild(c.check, kReadTimeLimit), "") << c.name;
    }
    EXPECT_EQ(fs::status(pipe).type(), fs::file_type::fifo);
}

// Every file and link under the folder by its path there: a file's bytes, a link's "-> <where it leads>".
std::map<std::string, std::string> FolderState(const fs::path& folder)
{
    std::map<std::string, std::string> state;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        if (entry.is_symlink())
            state[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            state[name] = test_support::TempFolder::ReadFile(entry.path());
    }
    return state;
}

// Makes the folder hold exactly the state FolderState tells.
void MakeFolderState(const fs::path& folder, const std::map<std::string, std::string>& state)
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& [name, content] : state) {
        fs::create_directories((folder / name).parent_path());
        if (content.rfind("-> ", 0) == 0)
            fs::create_symlink(content.substr(3), folder / name);
        else
            test_support::TempFolder::WriteFile(folder / name, content);
    }
}

// A regular file is replaced only once its new bytes are whole: whatever stops the write (a full disk, the
// size limit's own signal), the file that was there stays byte for byte and nothing is left beside it. A
// name that is a link keeps its link, and the file at its end is the one replaced. A name the kernel keeps
// for a file already open (/dev/stdout) writes into that open file. Each write runs in a child of its own.
TEST_F(FilesTest, AWrittenFileReplacesTheOldOnlyOnceWhole)
{
    using State = std::map<std::string, std::string>;
    using test_support::FileSizeLimit;
    using test_support::PastTheLimit;
    const fs::path folder = m_root / "out";
    const std::string bytes = "the new text, longer than a full disk's room\n";
    const std::string old = "the old text\n";
    const std::string tooLarge = "File too large";
    const State oldFile = {{"g.txt", old}};
    const State linkToOld = {{"a/link", "-> ../b/g.txt"}, {"b/g.txt", old}};
    const auto write = [&](const fs::path& path) {
        std::string problem;
        return WriteNamedFile(path, bytes, problem) ? std::string() : problem;
    };
    const auto onFullDisk = [&](const char* name, PastTheLimit past) {
        FileSizeLimit limit(test_support::WriteFaultScope::kRoomOnFullDisk, past);
        return WriteRefusedFor(write(folder / name), tooLarge);
    };
    // Empty when the write went and left the file with the mode.
    const auto modeAfterWrite = [&](const char* name, mode_t mode) {
        const std::string problem = write(folder / name);
        struct stat status {};
        if (!problem.empty() || ::stat((folder / name).c_str(), &status) != 0) return "not written: " + problem;
        const mode_t got = status.st_mode & 07777;
        return got == mode ? std::string() : "mode 0" + std::to_string(got >> 9 & 7) + std::to_string(got >> 6 & 7) +
                                                 std::to_string(got >> 3 & 7) + std::to_string(got & 7);
    };
    const struct {
        const char* name;
        State before;
        std::function<std::string()> write; // empty when all went as it should
        State after;
        std::string ended = "";             // what became of the child, when not its return
        bool readOnly = false;              // the folder takes no new file
    } cases[] = {
        {"a full disk", oldFile, [&] { return onFullDisk("g.txt", PastTheLimit::WriteFails); }, oldFile},
        {"a full disk whose signal ends the writer", oldFile,
         [&] { return onFullDisk("g.txt", PastTheLimit::SignalEndsTheProcess) + "not ended by the signal"; }, oldFile,
         "ended by signal " + std::to_string(SIGXFSZ)},
        {"a link to a file in another folder", linkToOld, [&] { return write(folder / "a/link"); },
         {{"a/link", "-> ../b/g.txt"}, {"b/g.txt", bytes}}},
        {"a link on a full disk", linkToOld, [&] { return onFullDisk("a/link", PastTheLimit::WriteFails); }, linkToOld},
        {"a link to a link to no file", {{"link", "-> second"}, {"second", "-> new.txt"}},
         [&] { return write(folder / "link"); }, {{"link", "-> second"}, {"second", "-> new.txt"}, {"new.txt", bytes}}},
        {"an existing file's permission bits", oldFile,
         [&] {
             fs::permissions(folder / "g.txt", fs::perms(0604));
             return modeAfterWrite("g.txt", 0604);
         },
         {{"g.txt", bytes}}},
        {"set-id and sticky bits, which a write in place clears too", oldFile,
         [&] {
             std::string problems;
             for (const mode_t mode : {04755, 02755, 01755, 06755}) {
                 fs::permissions(folder / "g.txt", fs::perms(mode));
                 problems += modeAfterWrite("g.txt", 0755);
             }
             return problems;
         },
         {{"g.txt", bytes}}},
        {"a new file's mode, from the umask", {},
         [&] {
             ::umask(027);
             return modeAfterWrite("new.txt", 0640);
         },
         {{"new.txt", bytes}}},
        {"/dev/stdout, a file opened before", oldFile,
         [&] {
             const int fd = ::open((folder / "g.txt").c_str(), O_WRONLY | O_CLOEXEC);
             struct stat opened {}, named {};
             if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0 || ::fstat(STDOUT_FILENO, &opened) != 0) return std::string("no file");
             const std::string problem = write("/dev/stdout");
             if (::stat((folder / "g.txt").c_str(), &named) != 0 || named.st_ino != opened.st_ino)
                 return problem + "the open file no longer has the name";
             return problem;
         },
         {{"g.txt", bytes}}},
        {"/dev/fd/<n>, a file opened for appending (3>>log)", oldFile,
         [&] {
             const int fd = ::open((folder / "g.txt").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
             return fd < 0 ? std::string("no file") : write("/dev/fd/" + std::to_string(fd));
         },
         {{"g.txt", old + bytes}}},
        {"/dev/fd/<n>, a file opened to be written anew (3>log)", oldFile,
         [&] {
             const int fd = ::open((folder / "g.txt").c_str(), O_WRONLY | O_CLOEXEC);
             return fd < 0 ? std::string("no file") : write("/dev/fd/" + std::to_string(fd));
         },
         {{"g.txt", bytes}}},
        {"a directory in the file's place", {{"g.txt/x", old}},
         [&] { return WriteRefusedFor(write(folder / "g.txt"), "Is a directory"); }, {{"g.txt/x", old}}},
        {"a folder that takes no new file", oldFile, [&] { return WriteRefusedFor(write(folder / "g.txt"), ""); },
         oldFile, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFolderState(folder, c.before);
        std::unique_ptr<test_support::ReadOnlyFolder> locked;
        if (c.readOnly) {
            locked = std::make_unique<test_support::ReadOnlyFolder>(folder);
            if (!locked->Holds()) continue;
        }
        EXPECT_EQ(test_support::RunInChild(c.write, kReadTimeLimit), c.ended);
        locked.reset();
        EXPECT_EQ(FolderState(folder), c.after);
    }
}

// The file systems a write meets: one that makes unnamed files, one that makes none (vfat, some network and
// overlay file systems), and a machine without /proc, through which an unnamed file is given its name.
struct FileSystem {
    UnnamedFiles unnamed;
    const char* name;
};
constexpr FileSystem kFileSystems[] = {
    {UnnamedFiles::Made, "unnamed files made"},
    {UnnamedFiles::Refused, "no unnamed files"},
    {UnnamedFiles::NeverNamed, "no /proc to name them"},
};

// The names this process's next write of `target` in the folder tries for its temporary, in their order:
// learnt from a write of a file "probe" beside it, removed again.
std::vector<std::string> NextTemporaryNames(const fs::path& folder, const std::string& target, int count)
{
    std::string problem;
    if (!WriteNamedFile(folder / "probe", "", problem)) throw std::runtime_error("the probe: " + problem);
    fs::remove(folder / "probe");
    // "probe.tmp.<pid>.<serial>"
    const std::string probe = fs::path(g_lastTemporaryName).filename().string();
    const std::size_t serial = probe.rfind('.') + 1;
    if (probe.rfind("probe.tmp.", 0) != 0 || serial == 0) throw std::runtime_error("the probe's temporary: " + probe);
    std::vector<std::string> names;
    for (int next = 1; next <= count; ++next)
        names.push_back(target + probe.substr(5, serial - 5) + std::to_string(std::stoul(probe.substr(serial)) + next));
    return names;
}

// The names in the folder state and the size of each, to tell what changed.
std::string Described(const std::map<std::string, std::string>& state)
{
    std::string said;
    for (const auto& [name, bytes] : state) said += " " + name + "(" + std::to_string(bytes.size()) + ")";
    return said;
}

// A write takes nothing beside its target: every file of the user's stays byte for byte whatever its name,
// one named as a temporary of the target's among them, even under the very names the write tries first
// (taken, they are passed by and never written into), a hard link to another of their files, a folder, a
// link. The target then holds the new bytes alone. A tool's output and a settings file, on every file system.
TEST_F(FilesTest, AWriteTouchesNothingBesideItsTarget)
{
    const pid_t dead = test_support::EndedProcessId();
    ASSERT_GT(dead, 0);
    const std::string bytes = "new\n";
    const std::string theirs = "a file of the user's, longer than the new bytes\n";
    const struct {
        const char* name;
        fs::path folder;
        std::string target;
        std::function<bool()> write;
    } writes[] = {
        {"a tool's output", m_root / "out", "o.rec",
         [&] {
             std::string problem;
             return WriteNamedFile(m_root / "out" / "o.rec", bytes, problem);
         }},
        {"a settings file", m_folder.Settings(), "users.txt", [&] { return WriteSettingsFile(u"users.txt", bytes); }},
    };
    for (const FileSystem& fileSystem : kFileSystems) {
        for (const auto& w : writes) {
            SCOPED_TRACE(std::string(w.name) + ", " + fileSystem.name);
            EXPECT_EQ(test_support::RunInChild([&] {
                          g_unnamedFiles = fileSystem.unnamed;
                          const std::string& t = w.target;
                          MakeFolderState(w.folder, {});
                          std::map<std::string, std::string> before = {{t, "old\n"}, {"mine", theirs}};
                          for (const std::string& name : NextTemporaryNames(w.folder, t, 3)) before[name] = theirs;
                          for (const std::string& name : {t + ".tmp." + std::to_string(dead) + ".0", t + ".tmp.1.0",
                                                          t + ".tmp.2026.12", t + ".tmp.31337.1", std::string("x.tmp.1.0"),
                                                          std::string("scores.tmp.2026.12")})
                              before[name] = theirs;
                          MakeFolderState(w.folder, before);
                          fs::create_hard_link(w.folder / "mine", w.folder / (t + ".tmp.2.0"));
                          fs::create_directory(w.folder / (t + ".tmp.3.0"));
                          fs::create_symlink("mine", w.folder / (t + ".tmp.4.0"));
                          std::map<std::string, std::string> expected = before;
                          expected[t] = bytes;
                          expected[t + ".tmp.2.0"] = theirs;
                          expected[t + ".tmp.4.0"] = "-> mine";
                          if (!w.write()) return std::string("not written");
                          const std::map<std::string, std::string> after = FolderState(w.folder);
                          if (after != expected) return "the folder holds" + Described(after);
                          if (!fs::is_directory(w.folder / (t + ".tmp.3.0"))) return std::string("the folder went");
                          if (fs::hard_link_count(w.folder / "mine") != 2) return std::string("the hard link went");
                          return std::string();
                      }),
                      "");
        }
    }
}

// However many of the names a write would try next are taken (a pid's killed runs, where temporaries are
// named at once, leave one each under the same serials; a user may hold any), the write goes, and takes none.
TEST_F(FilesTest, AWriteGoesHoweverManyOfItsTemporaryNamesAreTaken)
{
    constexpr int kTaken = 300;
    const fs::path folder = m_root / "out";
    for (const FileSystem& fileSystem : kFileSystems) {
        SCOPED_TRACE(fileSystem.name);
        EXPECT_EQ(test_support::RunInChild([&] {
                      g_unnamedFiles = fileSystem.unnamed;
                      MakeFolderState(folder, {});
                      std::map<std::string, std::string> before = {{"o.rec", "old\n"}};
                      for (const std::string& name : NextTemporaryNames(folder, "o.rec", kTaken)) before[name] = "theirs\n";
                      MakeFolderState(folder, before);
                      std::string problem;
                      if (!WriteNamedFile(folder / "o.rec", "new\n", problem)) return "not written: " + problem;
                      std::map<std::string, std::string> expected = before;
                      expected["o.rec"] = "new\n";
                      const std::map<std::string, std::string> after = FolderState(folder);
                      return after == expected ? std::string() : "the folder holds " + std::to_string(after.size()) + " files";
                  }),
                  "");
    }
}

// A write's cost never grows with the files beside its target: it never lists the folder.
TEST_F(FilesTest, AWriteNeverListsItsFolder)
{
    const fs::path folder = m_root / "out";
    for (const FileSystem& fileSystem : kFileSystems) {
        SCOPED_TRACE(fileSystem.name);
        EXPECT_EQ(test_support::RunInChild([&] {
                      g_unnamedFiles = fileSystem.unnamed;
                      MakeFolderState(folder, {{"old.txt", "old"}, {"old.txt.tmp.1.0", "theirs"}});
                      const int before = g_folderListings;
                      std::string problem;
                      if (!WriteNamedFile(folder / "new.txt", "new", problem) ||
                          !WriteNamedFile(folder / "old.txt", "new", problem) || !WriteSettingsFile(u"users.txt", "new"))
                          return "not written: " + problem;
                      return g_folderListings == before ? std::string()
                                                        : "the folder listed " + std::to_string(g_folderListings - before) + " times";
                  }),
                  "");
    }
}

// A new settings file has 0644 less the umask; a replaced one keeps the mode it had, as an editor keeps it,
// so that in a folder two users share one user's umask never hides the other's players from them: its
// permission bits, never its set-id or sticky bits. What is not a regular file gives its mode to nothing (a
// pipe anyone may write, or a link to /dev/null, in the list's place would make the list anyone's to
// write). The temporary is never made with a right the file then has not: where it has a name at once,
// another user could open it before it is whole. Made unnamed or named at once.
TEST_F(FilesTest, ANewSettingsFileHasItsModeLessTheUmaskAndAReplacedOneKeepsItsOwn)
{
    const fs::path users = m_folder.Settings() / "users.txt";
    const auto regular = [&](mode_t mode) {
        return [&users, mode] {
            test_support::TempFolder::WriteFile(users, "old players\n");
            fs::permissions(users, fs::perms(mode));
        };
    };
    const struct {
        const char* what;
        std::function<void()> make;
        std::optional<mode_t> kept; // none: 0644 less the umask
    } theres[] = {
        {"nothing", [] {}, std::nullopt},
        {"a 0644 file", regular(0644), 0644},
        {"a 0664 file", regular(0664), 0664},
        {"a 0640 file", regular(0640), 0640},
        {"a 0600 file", regular(0600), 0600},
        {"a 0444 file", regular(0444), 0444},
        {"a 6755 file", regular(06755), 0755},
        {"a 1644 file", regular(01644), 0644},
        {"a 0666 pipe",
         [&] {
             ASSERT_EQ(::mkfifo(users.c_str(), 0600), 0);
             fs::permissions(users, fs::perms(0666));
         },
         std::nullopt},
        {"a link to /dev/null", [&] { fs::create_symlink("/dev/null", users); }, std::nullopt},
    };
    for (const FileSystem& fileSystem : kFileSystems) {
        for (const mode_t umask : {mode_t{022}, mode_t{002}, mode_t{077}}) {
            SCOPED_TRACE(std::string(fileSystem.name) + ", umask " + std::to_string(umask));
            const std::string wrongModes = test_support::RunInChild([&] {
                          g_unnamedFiles = fileSystem.unnamed;
                          ::umask(umask);
                          std::ostringstream modes;
                          for (const auto& there : theres) {
                              fs::remove(users);
                              there.make();
                              struct stat status {};
                              if (!WriteSettingsFile(u"users.txt", "players\n") || ::lstat(users.c_str(), &status) != 0 ||
                                  !S_ISREG(status.st_mode))
                                  return std::string("not written over ") + there.what;
                              const mode_t expected = there.kept.value_or(0644 & ~umask);
                              if ((status.st_mode & 07777) != expected)
                                  modes << there.what << ": 0" << std::oct << (status.st_mode & 07777) << std::dec << "; ";
                              if (const mode_t wider = g_lastMadeMode & ~umask & ~expected; wider != 0)
                                  modes << there.what << ": its temporary made with 0" << std::oct << (g_lastMadeMode & ~umask)
                                        << std::dec << "; ";
                          }
                          return modes.str();
                      });
            EXPECT_EQ(wrongModes, "");
        }
    }
}

// The bytes of an access ACL as the kernel keeps it ("system.posix_acl_access", version 2, little-endian):
// the mode's owner, group and other entries, and the named user's read, within a mask of the group bits.
std::string AccessAclReadableTo(uid_t user, mode_t mode)
{
    constexpr std::uint32_t kVersion = 2;
    constexpr std::uint32_t kNoId = UINT32_MAX;
    constexpr std::uint16_t kRead = 4;
    struct Entry {
        std::uint16_t tag;
        std::uint16_t perm;
        std::uint32_t id;
    };
    const auto bits = [](mode_t part) { return static_cast<std::uint16_t>(part & 7); };
    const Entry entries[] = {{0x01, bits(mode >> 6), kNoId}, {0x02, kRead, user}, {0x04, bits(mode >> 3), kNoId},
                             {0x10, static_cast<std::uint16_t>(bits(mode >> 3) | kRead), kNoId}, {0x20, bits(mode), kNoId}};
    std::string bytes(reinterpret_cast<const char*>(&kVersion), sizeof kVersion);
    for (const Entry& entry : entries) bytes.append(reinterpret_cast<const char*>(&entry), sizeof entry);
    return bytes;
}

// A settings file rewritten by another user's game or by root's stays with everyone who read it: the
// replacement keeps the file's group where its writer may give it (a member of that group), its owner as
// well where the writer is root, and its access ACL. Where its writer cannot keep them and its owner or its
// group would no longer read it, the write is refused and the file stays as it was. Real users, in
// folders of 0777, of a group's 0775 without the set-group bit, and of its 2775.
TEST_F(FilesTest, ARewrittenSettingsFileStaysWithEveryoneWhoReadIt)
{
    using test_support::UserIds;
    std::optional<UserIds> listed;
    if (const std::string why = test_support::FindListedUser(listed); !why.empty()) GTEST_SKIP() << why;
    // A: a listed user, of group G; B: another user, in G or not; C: an owner the database does not list.
    const UserIds a = *listed;
    const gid_t g = a.gid;
    const uid_t b = test_support::UnlistedId(61000);
    const gid_t bGroup = test_support::UnlistedId(b + 1);
    const uid_t c = test_support::UnlistedId(bGroup + 1);
    const UserIds bInG{b, bGroup, {g}};
    const UserIds bAlone{b, bGroup, {}};
    const UserIds root{0, 0, {}};
    const UserIds member{test_support::UnlistedId(c + 1), bGroup, {g}};
    const UserIds outsider{member.uid + 1, bGroup, {}};
    const std::pair<const char*, UserIds> readers[] = {{"A", a}, {"B in G", bInG}, {"B alone", bAlone}, {"C", {c, bGroup, {g}}},
                                                       {"a member of G", member}, {"an outsider", outsider}};
    struct Row {
        const char* name;
        uid_t owner;
        gid_t group;
        mode_t mode;
        bool sharedWithB; // an ACL entry gives B read
        UserIds writer;
        mode_t umask;
        mode_t folderMode;
        gid_t folderGroup;
        bool written;
        uid_t newOwner;
        gid_t newGroup;
    };
    const Row rows[] = {
        {"B in G rewrites A's 0640 file, folder 0777", a.uid, g, 0640, false, bInG, 022, 0777, 0, true, b, g},
        {"B in G rewrites A's 0640 file, folder 0775 of G", a.uid, g, 0640, false, bInG, 022, 0775, g, true, b, g},
        {"B in G rewrites A's 0640 file, folder 2775 of G", a.uid, g, 0640, false, bInG, 022, 02775, g, true, b, g},
        {"B outside G rewrites A's 0644 file", a.uid, g, 0644, false, bAlone, 022, 0777, 0, true, b, bGroup},
        {"B outside G, reading through an ACL, would take A's 0640 file from G", a.uid, g, 0640, true, bAlone, 022, 0777, 0,
         false, a.uid, g},
        {"B in G rewrites the 0640 file of C, not known to be in G", c, g, 0640, false, bInG, 022, 0777, 0, false, c, g},
        {"root rewrites A's 0600 file", a.uid, g, 0600, false, root, 022, 0777, 0, true, a.uid, g},
        {"A rewrites its 0640 file shared with B", a.uid, g, 0640, true, a, 027, 0777, 0, true, a.uid, g},
        {"root rewrites A's 0600 file shared with B", a.uid, g, 0600, true, root, 077, 0777, 0, true, a.uid, g},
    };
    const fs::path users = m_folder.Settings() / "users.txt";
    const std::string old = "A's players\n";
    const std::string bytes = "the writer's players\n";
    // Who of the readers reads the list: "r" or "-" for each.
    const auto whoReads = [&] {
        std::string reads;
        for (const auto& [name, ids] : readers)
            reads += test_support::RunInChild([&, ids = ids] {
                if (std::string why = test_support::BecomeUser(ids); !why.empty()) return why;
                return std::string(test_support::CanRead(users) ? "r" : "-");
            });
        return reads;
    };
    fs::permissions(m_root, fs::perms(0755));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_folder.ClearSettings();
        ASSERT_EQ(::chown(m_folder.Settings().c_str(), 0, row.folderGroup), 0);
        fs::permissions(m_folder.Settings(), fs::perms(row.folderMode));
        PutSettings("users.txt", old);
        ASSERT_EQ(::chown(users.c_str(), row.owner, row.group), 0);
        fs::permissions(users, fs::perms(row.mode));
        if (row.sharedWithB) {
            const std::string acl = AccessAclReadableTo(b, row.mode);
            if (::setxattr(users.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
                GTEST_SKIP() << "the file system takes no ACL: " << std::strerror(errno);
        }
        struct stat was {};
        ASSERT_EQ(::stat(users.c_str(), &was), 0);
        const std::string before = whoReads();
        ASSERT_EQ(before.size(), std::size(readers)) << before;
        const std::string told = test_support::RunInChild([&] {
            if (std::string why = test_support::BecomeUser(row.writer); !why.empty()) return why;
            ::umask(row.umask);
            return std::string(WriteSettingsFile(u"users.txt", bytes) ? "written" : "refused");
        });
        EXPECT_EQ(told, row.written ? "written" : "refused");
        EXPECT_EQ(FolderState(m_folder.Settings()),
                  (std::map<std::string, std::string>{{"users.txt", row.written ? bytes : old}}));
        struct stat status {};
        ASSERT_EQ(::stat(users.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, row.newOwner);
        EXPECT_EQ(status.st_gid, row.newGroup);
        EXPECT_EQ(status.st_mode & 07777, was.st_mode & 07777) << "an ACL's mask shows in the group bits";
        const std::string after = whoReads();
        for (std::size_t reader = 0; reader < before.size() && reader < after.size(); ++reader)
            EXPECT_TRUE(before[reader] == '-' || after[reader] == 'r') << readers[reader].first << " no longer reads it";
    }
}

// A game run as root (with sudo) in a user's settings folder makes its new files the folder owner's, in
// the folder's group, so that the user's own game reads them afterwards whatever root's umask hid; in a
// folder of root's, or as the user, a new file is its writer's as any program's is.
TEST_F(FilesTest, ANewSettingsFileRootMakesInAUsersFolderIsThatUsers)
{
    using test_support::UserIds;
    std::optional<UserIds> listed;
    if (const std::string why = test_support::FindListedUser(listed); !why.empty()) GTEST_SKIP() << why;
    const UserIds user = *listed;
    const UserIds root{0, 0, {}};
    struct Row {
        const char* name;
        uid_t folderOwner;
        UserIds writer;
        mode_t umask;
        uid_t newOwner;
        gid_t newGroup;
        mode_t newMode;
    };
    const Row rows[] = {
        {"root with umask 077 in the user's folder", user.uid, root, 077, user.uid, user.gid, 0600},
        {"root with umask 022 in the user's folder", user.uid, root, 022, user.uid, user.gid, 0644},
        {"root in root's folder", 0, root, 077, 0, 0, 0600},
        {"the user in their own folder", user.uid, user, 027, user.uid, user.gid, 0640},
    };
    const fs::path settings = m_folder.Settings();
    const fs::path made = settings / "UserSettings3.xml";
    fs::permissions(m_root, fs::perms(0755));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_folder.ClearSettings();
        ASSERT_EQ(::chown(settings.c_str(), row.folderOwner, user.gid), 0);
        fs::permissions(settings, fs::perms(0755));
        const std::string told = test_support::RunInChild([&] {
            if (std::string why = test_support::BecomeUser(row.writer); !why.empty()) return why;
            ::umask(row.umask);
            return std::string(WriteSettingsFile(u"UserSettings3.xml", "<settings/>") ? "written" : "refused");
        });
        EXPECT_EQ(told, "written");
        struct stat status {};
        ASSERT_EQ(::stat(made.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, row.newOwner);
        EXPECT_EQ(status.st_gid, row.newGroup);
        EXPECT_EQ(status.st_mode & 07777, row.newMode);
        const std::string ownerReads = test_support::RunInChild([&] {
            if (std::string why = test_support::BecomeUser(row.folderOwner == 0 ? root : user); !why.empty()) return why;
            return std::string(test_support::CanRead(made) ? "reads" : "locked out");
        });
        EXPECT_EQ(ownerReads, "reads");
    }
}

// A settings file there that this process cannot read (another user's, of mode 0600) is neither missing
// nor damaged: it may hold every player, so no write replaces it, and the write is refused as where the
// folder takes no file.
TEST_F(FilesTest, ASettingsFileThatCannotBeReadIsNeverReplaced)
{
    const fs::path users = m_folder.Settings() / "users.txt";
    for (const FileSystem& fileSystem : kFileSystems) {
        SCOPED_TRACE(fileSystem.name);
        PutSettings("users.txt", "another user's players\n");
        const std::string told = test_support::RunInChild([&] {
            g_unnamedFiles = fileSystem.unnamed;
            if (std::string why = test_support::MakeUnreadableHere({users}); !why.empty()) return test_support::Skipped(why);
            if (WriteSettingsFile(u"users.txt", "one player\n")) return std::string("written over");
            // Written back at the release, as every stream of a player's settings is.
            { *OpenSettingsFile(u"users.txt") << "one player\n"; }
            return TakeSettingsWriteFailures() == 1 ? std::string() : std::string("written over at the release");
        });
        fs::permissions(users, fs::perms(0644));
        if (test_support::IsSkipped(told)) GTEST_SKIP() << told;
        EXPECT_EQ(told, "");
        EXPECT_EQ(FolderState(m_folder.Settings()), (std::map<std::string, std::string>{{"users.txt", "another user's players\n"}}));
    }
    // What holds nothing of the game, though no read takes it, still gives way to the game's file.
    for (const auto& [what, make] : {std::pair<const char*, std::function<void()>>{"a pipe", [&] { ::mkfifo(users.c_str(), 0600); }},
                                     {"a socket", [&] {
                                          const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                                          sockaddr_un address{};
                                          address.sun_family = AF_UNIX;
                                          std::strncpy(address.sun_path, users.c_str(), sizeof address.sun_path - 1);
                                          ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
                                          ::close(fd);
                                      }}}) {
        SCOPED_TRACE(what);
        fs::remove(users);
        make();
        ASSERT_TRUE(fs::exists(fs::symlink_status(users)));
        EXPECT_TRUE(WriteSettingsFile(u"users.txt", "one player\n"));
        EXPECT_EQ(FolderState(m_folder.Settings()), (std::map<std::string, std::string>{{"users.txt", "one player\n"}}));
    }
}

// What is not a regular file gives way to the game's file whoever's it is, even where no open of it is
// allowed: only a regular file the game may not read is another user's. Run with the file modes holding.
TEST_F(FilesTest, WhatIsNotARegularFileGivesWayWhoeverItIs)
{
    const fs::path users = m_folder.Settings() / "users.txt";
    const struct {
        const char* what;
        std::function<std::string()> make; // empty when made
    } theres[] = {
        {"a pipe nobody may open", [&] { return ::mkfifo(users.c_str(), 0) == 0 ? "" : std::string("no pipe"); }},
        {"a device node nobody may open",
         [&] {
             return ::mknod(users.c_str(), S_IFCHR, ::makedev(1, 3)) == 0
                        ? ""
                        : test_support::Skipped(std::string("no device node is made here: ") + std::strerror(errno));
         }},
        {"a link to a device", [&] {
             fs::create_symlink("/dev/null", users);
             return "";
         }},
    };
    for (const auto& there : theres) {
        SCOPED_TRACE(there.what);
        m_folder.ClearSettings();
        const std::string made = there.make();
        if (test_support::IsSkipped(made)) GTEST_SKIP() << made;
        ASSERT_EQ(made, "");
        const std::string told = test_support::RunInChild([&] {
            if (!test_support::ModesHoldFromNowOn()) return test_support::Skipped("modes cannot be made to hold");
            if (IsSettingsFileUnreadable(u"users.txt")) return std::string("taken for another user's file");
            return std::string(WriteSettingsFile(u"users.txt", "one player\n") ? "" : "not written");
        });
        if (test_support::IsSkipped(told)) GTEST_SKIP() << told;
        EXPECT_EQ(told, "");
        EXPECT_EQ(FolderState(m_folder.Settings()), (std::map<std::string, std::string>{{"users.txt", "one player\n"}}));
    }
}

// A look at a settings file that fails for the moment (no descriptor left, a lease another program holds
// on it) is neither another user's file nor a go-ahead: the write fails as a failed save, the written-back
// stream counts it, and the file stays.
TEST_F(FilesTest, ALookThatFailsForTheMomentIsAFailedSaveNotAnotherUsersFile)
{
    const fs::path users = m_folder.Settings() / "users.txt";
    const struct {
        const char* what;
        std::function<std::string()> bringAbout; // empty when brought about
        // A stream's release checks its handle's type through a pipe under the sanitizers, which takes
        // descriptors: where none is left, only the write itself is tried.
        bool throughStream;
    } failures[] = {
        {"no descriptor left",
         [] {
             constexpr rlim_t kFewDescriptors = 64;
             rlimit limit{};
             if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return std::string("no descriptor limit");
             limit.rlim_cur = std::min(limit.rlim_max, kFewDescriptors);
             if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return std::string("the descriptor limit cannot be set");
             while (::dup(STDERR_FILENO) >= 0) {
             }
             return errno == EMFILE ? "" : std::string("descriptors end otherwise: ") + std::strerror(errno);
         },
         false},
        {"a lease held", [&] {
             // The lease's holder learns of a break by SIGIO, which would end it.
             std::signal(SIGIO, SIG_IGN);
             const int fd = ::open(users.c_str(), O_RDONLY | O_CLOEXEC);
             if (fd < 0 || ::fcntl(fd, F_SETLEASE, F_WRLCK) != 0)
                 return test_support::Skipped(std::string("no lease is taken here: ") + std::strerror(errno));
             return std::string();
         },
         true},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.what);
        PutSettings("users.txt", "the players\n");
        const std::string told = test_support::RunInChild([&] {
            if (std::string why = failure.bringAbout(); !why.empty()) return why;
            if (IsSettingsFileUnreadable(u"users.txt")) return std::string("taken for another user's file");
            if (LookAtSettingsFile(u"users.txt") != SettingsFileLook::Unavailable) return std::string("not told as unavailable");
            if (WriteSettingsFile(u"users.txt", "one player\n")) return std::string("written");
            if (!failure.throughStream) return std::string();
            { *OpenSettingsFile(u"users.txt") << "one player\n"; }
            return TakeSettingsWriteFailures() == 1 ? std::string() : std::string("not counted as a failed save");
        });
        if (test_support::IsSkipped(told)) GTEST_SKIP() << told;
        EXPECT_EQ(told, "");
        EXPECT_EQ(FolderState(m_folder.Settings()), (std::map<std::string, std::string>{{"users.txt", "the players\n"}}));
    }
}

// A settings name that leads to a terminal never makes it the game's controlling terminal, however the name
// is read, looked at, kept or written: a game started without one (from a desktop) would otherwise take
// it, and a hangup there would end the game.
TEST_F(FilesTest, ANameThatLeadsToATerminalNeverBecomesTheGamesTerminal)
{
    const fs::path users = m_folder.Settings() / "users.txt";
    const std::string told = test_support::RunInChild([&] {
                  if (::setsid() < 0) return std::string("no session of its own");
                  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
                  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname(master) == nullptr)
                      return test_support::Skipped("no terminal is made here");
                  const std::string terminal = ::ptsname(master);
                  const std::pair<const char*, std::function<void()>> steps[] = {
                      {"IsSettingsFileUnreadable, the terminal put in a file's place after its look",
                       [&] {
                           fs::remove(users);
                           test_support::TempFolder::WriteFile(users, "players\n");
                           g_afterLook = [&](const char* looked) {
                               if (looked != users) return false;
                               fs::remove(users);
                               fs::create_symlink(terminal, users);
                               return true;
                           };
                           IsSettingsFileUnreadable(u"users.txt");
                           if (g_afterLook) throw std::runtime_error("the look was never raced");
                       }},
                      {"OpenSettingsFile", [] { OpenSettingsFile(u"users.txt")->peek(); }},
                      {"OpenSettingsFileReadOnly", [] { OpenSettingsFileReadOnly(u"users.txt")->peek(); }},
                      {"ReadSettingsFileUpTo", [] { ReadSettingsFileUpTo(u"users.txt", kMaxWholeFileBytes); }},
                      {"IsSettingsFileUnreadable", [] { IsSettingsFileUnreadable(u"users.txt"); }},
                      {"KeepDamagedSettingsFile", [] { KeepDamagedSettingsFile(u"users.txt"); }},
                      {"WriteNamedFile", [&] {
                           std::string problem;
                           WriteNamedFile(terminal, "x", problem);
                       }},
                      {"WriteSettingsFile", [] { WriteSettingsFile(u"users.txt", "one player\n"); }},
                  };
                  for (const auto& [name, step] : steps) {
                      step();
                      const int controlling = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
                      if (controlling >= 0) return std::string("the controlling terminal after ") + name;
                  }
                  return std::string();
              });
    if (test_support::IsSkipped(told)) GTEST_SKIP() << told;
    EXPECT_EQ(told, "");
}

// The steps of a replacement that can fail, and what the refused write then says.
struct FailedStep {
    CallFault fault;
    const char* said;
    bool unnamedOnly = false; // a step only a temporary made unnamed takes
};
constexpr FailedStep kFailedSteps[] = {
    {CallFault::WriteFails, "No space left on device"},
    {CallFault::FsyncFails, "Input/output error"},
    {CallFault::FchmodFails, "Operation not permitted"},
    {CallFault::LinkFails, "No space left on device", true},
    {CallFault::CloseFails, "Disk quota exceeded"},
    {CallFault::RenameFails, "Device or resource busy"},
};

// Whatever step of a replacement fails (the bytes, the flush, the mode, the naming, the close, the rename: a
// full or failing disk, a quota, a bind-mounted target), the write is refused, the old file stays, and
// nothing is left beside it, on every file system. A close is the last word on whether the bytes were
// stored, so it comes before the rename. A settings file too.
TEST_F(FilesTest, AReplacementThatFailsAtAnyStepKeepsTheOldFileAndLeavesNothing)
{
    const fs::path folder = m_root / "out";
    const std::map<std::string, std::string> old = {{"g.txt", "the old text\n"}};
    for (const FileSystem& fileSystem : kFileSystems) {
        for (const FailedStep& c : kFailedSteps) {
            if (c.unnamedOnly && fileSystem.unnamed != UnnamedFiles::Made) continue;
            SCOPED_TRACE(std::string(c.said) + ", " + fileSystem.name);
            MakeFolderState(folder, old);
            EXPECT_EQ(test_support::RunInChild([&] {
                          g_unnamedFiles = fileSystem.unnamed;
                          g_callFault = c.fault;
                          std::string problem;
                          return WriteRefusedFor(WriteNamedFile(folder / "g.txt", "the new text\n", problem) ? "" : problem,
                                                 c.said);
                      }),
                      "");
            EXPECT_EQ(FolderState(folder), old);
        }
    }
    // The game's own writes: a flush or a close that fails keeps the old settings file.
    for (const auto& step : {std::pair{CallFault::FsyncFails, "flush"}, std::pair{CallFault::CloseFails, "close"}}) {
        SCOPED_TRACE(step.second);
        PutSettings("users.txt", "the old players\n");
        EXPECT_EQ(test_support::RunInChild([fault = step.first] {
                      g_callFault = fault;
                      return WriteSettingsFile(u"users.txt", "the new players\n") ? "written, not stored" : "";
                  }),
                  "");
        EXPECT_EQ(FolderState(m_folder.Settings()), (std::map<std::string, std::string>{{"users.txt", "the old players\n"}}));
    }
}

// No write leaves a descriptor open, however it ends: written, or refused at any step, on every file system.
// One left open by each write would end every save and every tool's output once the process had opened
// its last.
TEST_F(FilesTest, NoWriteLeavesADescriptorOpenHoweverItEnds)
{
    constexpr int kWrites = 10; // each leak counted as often
    const fs::path folder = m_root / "out";
    const fs::path target = folder / "g.txt";
    const std::string bytes = "the new text, longer than a full disk's room\n";
    // The problem of a write of the target; empty when it was written.
    const auto write = [&](const fs::path& path) {
        std::string problem;
        return WriteNamedFile(path, bytes, problem) ? std::string() : problem;
    };
    struct Route {
        std::string name;
        std::function<std::string()> write; // empty when the write ended as it should
        bool unnamedOnly = false;
    };
    std::vector<Route> routes = {
        {"a new file",
         [&] {
             fs::remove(target);
             return write(target);
         }},
        {"a replaced file", [&] { return write(target); }},
        {"a settings file", [&] { return WriteSettingsFile(u"users.txt", bytes) ? "" : std::string("not written"); }},
        {"a written-back settings stream",
         [&] {
             {
                 StreamHandle h = OpenSettingsFile(u"users.txt");
                 *h << bytes;
             }
             return TakeSettingsWriteFailures() == 0 ? "" : std::string("not written");
         }},
        {"a missing folder", [&] { return WriteRefusedFor(write(m_root / "none" / "g.txt"), "No such file or directory"); }},
        {"a full disk, the size limit met",
         [&] {
             test_support::FileSizeLimit limit(test_support::WriteFaultScope::kRoomOnFullDisk);
             return WriteRefusedFor(write(target), "File too large");
         }},
    };
    for (const FailedStep& step : kFailedSteps)
        routes.push_back({std::string("refused: ") + step.said,
                          [&] {
                              g_callFault = step.fault;
                              std::string problem = WriteRefusedFor(write(target), step.said);
                              g_callFault = CallFault::None;
                              return problem;
                          },
                          step.unnamedOnly});
    for (const FileSystem& fileSystem : kFileSystems) {
        for (const Route& route : routes) {
            if (route.unnamedOnly && fileSystem.unnamed != UnnamedFiles::Made) continue;
            SCOPED_TRACE(route.name + ", " + fileSystem.name);
            MakeFolderState(folder, {{"g.txt", "the old text\n"}});
            EXPECT_EQ(test_support::RunInChild([&] {
                          g_unnamedFiles = fileSystem.unnamed;
                          const std::map<int, std::string> before = test_support::OpenDescriptors();
                          for (int written = 0; written < kWrites; ++written)
                              if (std::string problem = route.write(); !problem.empty()) return problem;
                          const std::map<int, std::string> left = test_support::OpenedSince(before);
                          if (left.empty()) return std::string();
                          return std::to_string(left.size()) + " left open by " + std::to_string(kWrites) +
                                 " writes, the first " + left.begin()->second;
                      }),
                      "");
        }
    }
}

// Where the folder's file system makes no unnamed file, whichever way its open says so (EOPNOTSUPP, or EISDIR
// and EINVAL from kernels that do not know O_TMPFILE), the write goes through a temporary made under its
// name, and nothing is left beside its target. Any other refusal of the open would meet a named one as well
// (no right to make a file there, a full disk): the write is refused for it, the old file kept.
TEST_F(FilesTest, WhereNoUnnamedFileIsMadeTheWriteGoesNamedAndAnyOtherRefusalRefusesIt)
{
    const fs::path folder = m_root / "out";
    const std::map<std::string, std::string> old = {{"g.txt", "the old text\n"}};
    const std::string bytes = "the new text\n";
    const struct {
        int refusal;
        bool written;
    } cases[] = {
        {EOPNOTSUPP, true}, {EISDIR, true}, {EINVAL, true}, {EACCES, false}, {ENOSPC, false}, {EROFS, false},
    };
    for (const auto& c : cases) {
        for (const bool replaced : {false, true}) {
            SCOPED_TRACE(std::string(std::strerror(c.refusal)) + (replaced ? ", replaced" : ", new"));
            MakeFolderState(folder, replaced ? old : std::map<std::string, std::string>{});
            std::map<std::string, std::string> expected = replaced ? old : std::map<std::string, std::string>{};
            if (c.written) expected["g.txt"] = bytes;
            const fs::path target = folder / "g.txt";
            EXPECT_EQ(test_support::RunInChild([&] {
                          g_unnamedFiles = UnnamedFiles::Refused;
                          g_unnamedRefusal = c.refusal;
                          std::string problem;
                          if (WriteNamedFile(target, bytes, problem)) return c.written ? "" : std::string("written");
                          return c.written ? "not written: " + problem : WriteRefusedFor(problem, std::strerror(c.refusal));
                      }),
                      "");
            EXPECT_EQ(FolderState(folder), expected);
        }
    }
}

// A write killed at any step (SIGKILL cannot wait) leaves its target whole and as it was, and the next write
// of it goes. A temporary made unnamed goes with its killed writer until it is whole and named: only a kill
// between its naming and its rename leaves it, whole, under its name. Where the file system makes no
// unnamed file, a killed write leaves its temporary. What is left stays, as nothing tells it from a file of
// the user's; its name is shortened to what the folder takes, never inside a UTF-8 character.
TEST_F(FilesTest, AWriteKilledAtAnyStepKeepsItsTargetWholeAndTheNextWriteGoes)
{
    const fs::path folder = m_root / "out";
    const std::string old = "the old text\n";
    const std::string bytes = "the new text\n";
    const long longest = ::pathconf(m_root.c_str(), _PC_NAME_MAX);
    ASSERT_GT(longest, 30);
    std::vector<std::string> targets = {"g.txt", std::string(static_cast<std::size_t>(longest), 'n')};
    // Three-byte characters after 0, 1 and 2 bytes: whatever the suffix's length, a cut inside one is tried.
    for (std::size_t lead = 0; lead < 3; ++lead) {
        std::string name(lead, 'n');
        while (name.size() + 3 <= static_cast<std::size_t>(longest)) name += "\u20ac";
        targets.push_back(name);
    }
    const struct {
        const char* name;
        UnnamedFiles unnamed;
        CallFault kill;
        bool leavesTemporary;
    } kills[] = {
        {"killed at its flush", UnnamedFiles::Made, CallFault::FsyncKills, false},
        {"killed once named", UnnamedFiles::Made, CallFault::LinkKills, true},
        {"killed at its rename", UnnamedFiles::Made, CallFault::RenameKills, true},
        {"no unnamed files, killed at its flush", UnnamedFiles::Refused, CallFault::FsyncKills, true},
        {"no unnamed files, killed at its rename", UnnamedFiles::Refused, CallFault::RenameKills, true},
    };
    for (const std::string& target : targets) {
        for (const auto& k : kills) {
            SCOPED_TRACE(std::string(k.name) + ", " + std::to_string(target.size()) + "-byte name " + target.substr(0, 6));
            MakeFolderState(folder, {{target, old}});
            EXPECT_EQ(test_support::RunInChild([&] {
                          g_unnamedFiles = k.unnamed;
                          g_callFault = k.kill;
                          std::string problem;
                          return "not killed: " + (WriteNamedFile(folder / target, bytes, problem) ? "written" : problem);
                      }),
                      "ended by signal " + std::to_string(SIGKILL));
            std::map<std::string, std::string> left = FolderState(folder);
            EXPECT_EQ(left[target], old);
            left.erase(target);
            EXPECT_EQ(left.size(), k.leavesTemporary ? 1u : 0u) << Described(left);
            for (const auto& [name, content] : left) {
                EXPECT_EQ(content, bytes) << "a temporary left before it was whole";
                const std::string kept = name.substr(0, name.rfind(".tmp."));
                EXPECT_LE(name.size(), static_cast<std::size_t>(longest));
                EXPECT_EQ(target.compare(0, kept.size(), kept), 0) << name;
                EXPECT_TRUE(kept.size() == target.size() || (static_cast<unsigned char>(target[kept.size()]) & 0xC0) != 0x80)
                    << "cut inside a character: " << name;
            }
            std::map<std::string, std::string> expected = left;
            expected[target] = bytes;
            EXPECT_EQ(test_support::RunInChild([&] {
                          std::string problem;
                          if (!WriteNamedFile(folder / target, bytes, problem)) return problem;
                          const std::map<std::string, std::string> after = FolderState(folder);
                          return after == expected ? std::string() : "the folder holds" + Described(after);
                      }),
                      "");
        }
    }
}

TEST_F(FilesTest, DeleteSettingsFile)
{
    PutSettings("gone.txt", "x");
    DeleteSettingsFile(u"gone.txt");
    DeleteSettingsFile(u"never.txt");
    EXPECT_FALSE(fs::exists(m_root / "settings" / "gone.txt"));
}

TEST(Platform, ScreenAndVersionQueries)
{
    struct Case {
        const char* env;
        int w, h;
    } cases[] = {{nullptr, 480, 640}, {"240x320", 240, 320}, {"800X600", 800, 600}, {"0x5", 480, 640}, {"12", 480, 640}, {"99999999999x2", 480, 640}};
    for (const auto& c : cases) {
        if (c.env) setenv("KORVANE_SCREEN", c.env, 1); else unsetenv("KORVANE_SCREEN");
        ScreenMetrics m;
        EXPECT_EQ(m.Query(), 1);
        EXPECT_EQ(m.width, c.w) << (c.env ? c.env : "default");
        EXPECT_EQ(m.height, c.h);
        m.Clear();
        EXPECT_EQ(m.Width(), 0);
    }
    unsetenv("KORVANE_SCREEN");
    // The score server reads three unsigned decimals: platform id, major, minor.
    const std::string v = GetOsVersionString();
    EXPECT_TRUE(std::regex_match(v, std::regex(R"(\d+;\d+;\d+)"))) << v;
    EXPECT_EQ(v.substr(0, v.find(';')), std::to_string(kPlatformLinux));
    EXPECT_GT(GetOsVersion().major, 0u);
    EXPECT_STREQ(GetOsName(), "Linux");
}

// A stream that can tell neither its position nor its size, as a pipe.
class UnseekableBuffer : public std::stringbuf {
public:
    using std::stringbuf::stringbuf;

protected:
    pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override { return pos_type(-1); }
};

TEST(ReadRest, TheBytesFromTheReadPositionToTheEnd)
{
    const std::string whole = std::string("BM\0\x01", 4) + " pixels\xFF";
    for (std::size_t skipped : {std::size_t{0}, std::size_t{3}, whole.size()}) {
        std::istringstream sized(whole);
        sized.ignore(static_cast<std::streamsize>(skipped));
        EXPECT_EQ(ReadRest(sized), whole.substr(skipped)) << skipped;
        EXPECT_FALSE(sized.bad());
    }
    UnseekableBuffer buffer(whole);
    std::istream unsized(&buffer);
    unsized.ignore(3);
    EXPECT_EQ(ReadRest(unsized), whole.substr(3));
}

} // namespace
