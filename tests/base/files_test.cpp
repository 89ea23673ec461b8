// Whole-file streams: resources, settings write-back rules and the platform queries.
#include "base/files.h"
#include "base/platform.h"
#include "base/utf.h"
#include "support/bounded_child.h"
#include "support/ended_process.h"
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
#include <thread>
#include <climits>
#include <dlfcn.h>
#include <stdexcept>
#include <sys/file.h>
#include <vector>

namespace fs = std::filesystem;

// Calls of the C library that a test makes fail in a forked child, or end it, as a failing disk, a
// target the kernel will not let go (bind-mounted) or a SIGKILL in the middle of a write would.
enum class CallFault { None, FsyncFails, FsyncKills, FchmodFails, RenameFails };
static CallFault g_callFault = CallFault::None;
// The last file flushed, by its path: which temporary a write took.
static std::string g_lastFlushed;

template <typename Call>
static Call Next(const char* name)
{
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

extern "C" int fsync(int fd)
{
    char path[PATH_MAX] = {};
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
    g_lastFlushed.assign(path, length > 0 ? static_cast<std::size_t>(length) : 0);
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

extern "C" int rename(const char* from, const char* to) noexcept
{
    if (g_callFault != CallFault::RenameFails) return Next<int (*)(const char*, const char*)>("rename")(from, to);
    errno = EBUSY;
    return -1;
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

// The temporaries of writes cut short go: a writer that no longer runs, or this process before it
// writes. A running writer's temporary, and every name a write does not make, stay.
TEST_F(FilesTest, StaleTemporariesAreRemovedAndNothingElse)
{
    const pid_t dead = test_support::EndedProcessId();
    ASSERT_GT(dead, 0);
    const std::string self = std::to_string(::getpid());
    const std::string gone = std::to_string(dead);
    const std::string running = std::to_string(::getppid());
    const struct {
        std::string name;
        bool removed;
    } cases[] = {
        {"users.txt.tmp." + gone + ".0", true},
        {"hiscore_0.xml.tmp." + gone + ".4294967295", true},
        {"replay_0_1.txt.tmp." + self + ".3", true},
        {"a.tmp.1.2.tmp." + gone + ".5", true},
        // A pid tells nothing (another pid namespace, ids wrapped): only a writer's hold keeps a temporary.
        {"users.txt.tmp." + running + ".0", true},
        {"users.txt.tmp.1.0", true},
        {"replay_0_1.txt", false},
        {"foo.tmp", false},
        {"foo.tmp." + gone, false},
        {"foo.tmp." + gone + ".", false},
        {"foo.tmp." + gone + ".x", false},
        {"foo.tmp." + gone + ".1.txt", false},
        {"foo.tmp.0" + gone + ".1", false},
        {"foo.tmp.-" + gone + ".1", false},
        {"foo.tmp.+" + gone + ".1", false},
        {"foo.tmp.0.1", false},
        {"foo.tmp." + gone + ".4294967296", false},
        {"foo.tmp.99999999999.1", false},
        {".tmp." + gone + ".1", false},
        {"foo.TMP." + gone + ".1", false},
        {"users.txt.damaged", false},
    };
    for (const auto& c : cases) PutSettings(c.name, "x");
    // Only files: a directory or a link under such a name is nothing a write left.
    const std::string directory = "dir.tmp." + gone + ".1";
    const std::string link = "link.tmp." + gone + ".1";
    fs::create_directory(m_root / "settings" / directory);
    fs::create_symlink("users.txt.damaged", m_root / "settings" / link);
    // One a live writer holds, as a write holds its temporary until it is renamed.
    const std::string held = "users.txt.tmp." + running + ".1";
    PutSettings(held, "x");
    const int holder = ::open((m_root / "settings" / held).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    RemoveStaleTemporaries(m_root / "settings");
    EXPECT_TRUE(fs::exists(m_root / "settings" / held));
    ::close(holder);

    for (const auto& c : cases) EXPECT_NE(fs::exists(m_root / "settings" / c.name), c.removed) << c.name;
    EXPECT_TRUE(fs::is_directory(m_root / "settings" / directory));
    EXPECT_TRUE(fs::is_symlink(m_root / "settings" / link));
    RemoveStaleTemporaries(m_root / "no such folder");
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

// Whatever step of a replacement fails (the flush, the mode, the rename: a failing disk, a bind-mounted
// target), the write is refused, the old file stays, and nothing is left beside it. A settings file too.
TEST_F(FilesTest, AReplacementThatFailsAtAnyStepKeepsTheOldFileAndLeavesNothing)
{
    const fs::path folder = m_root / "out";
    const std::map<std::string, std::string> old = {{"g.txt", "the old text\n"}};
    const struct {
        CallFault fault;
        const char* said;
    } cases[] = {
        {CallFault::FsyncFails, "Input/output error"},
        {CallFault::FchmodFails, "Operation not permitted"},
        {CallFault::RenameFails, "Device or resource busy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        MakeFolderState(folder, old);
        EXPECT_EQ(test_support::RunInChild([&] {
                      g_callFault = c.fault;
                      std::string problem;
                      return WriteRefusedFor(WriteNamedFile(folder / "g.txt", "the new text\n", problem) ? "" : problem,
                                             c.said);
                  }),
                  "");
        EXPECT_EQ(FolderState(folder), old);
    }
    // The game's own writes: a flush that fails keeps the old settings file.
    PutSettings("users.txt", "the old players\n");
    EXPECT_EQ(test_support::RunInChild([] {
                  g_callFault = CallFault::FsyncFails;
                  return WriteSettingsFile(u"users.txt", "the new players\n") ? "written unflushed" : "";
              }),
              "");
    EXPECT_EQ(FolderState(m_folder.Settings()), (std::map<std::string, std::string>{{"users.txt", "the old players\n"}}));
}

// A write killed before its rename leaves its temporary (SIGKILL cannot wait): the next write of the same
// target removes it, and never stops at a temporary that is there already, even one under the very name
// it takes (its writer had this process's id, in another pid namespace or before the ids wrapped). One a
// live writer holds stays, as does anything that is not a temporary of the target. A name as long as the
// file system takes is written too, and so is its temporary.
TEST_F(FilesTest, ATemporaryLeftBesideTheTargetNeverStopsTheWritesThatFollow)
{
    const fs::path folder = m_root / "out";
    const std::string bytes = "the new text\n";
    const pid_t dead = test_support::EndedProcessId();
    ASSERT_GT(dead, 0);
    const std::string gone = std::to_string(dead);
    const long longest = ::pathconf(m_root.c_str(), _PC_NAME_MAX);
    ASSERT_GT(longest, 30);
    const std::string longName(static_cast<std::size_t>(longest), 'n');
    const auto put = [&](const std::string& name) { test_support::TempFolder::WriteFile(folder / name, "cut"); };
    // What a write killed in its flush leaves beside the target.
    const auto killedWrite = [&](const std::string& target) {
        const std::string ended = test_support::RunInChild([&] {
            g_callFault = CallFault::FsyncKills;
            std::string problem;
            return "not killed: " + (WriteNamedFile(folder / target, bytes, problem) ? "written" : problem);
        });
        if (ended != "ended by signal " + std::to_string(SIGKILL)) throw std::runtime_error("the killed write " + ended);
        if (FolderState(folder).empty()) throw std::runtime_error("the killed write left nothing");
    };
    const struct {
        const char* name;
        std::string target;
        // Makes what is beside the target, given the temporary the write takes first: the names that stay.
        std::function<std::vector<std::string>(const std::string& first)> before;
    } cases[] = {
        {"a killed write's temporary", "g.txt",
         [&](const std::string&) {
             killedWrite("g.txt");
             return std::vector<std::string>{};
         }},
        {"one under the name the write takes first", "g.txt",
         [&](const std::string& first) {
             put(first);
             return std::vector<std::string>{};
         }},
        {"one a live writer holds, under that name", "g.txt",
         [&](const std::string& first) {
             put(first);
             // Held until the child ends.
             const int holder = ::open((folder / first).c_str(), O_RDONLY);
             if (::flock(holder, LOCK_EX) != 0) throw std::runtime_error("not held");
             return std::vector<std::string>{first};
         }},
        {"killed writers' temporaries, and names that are no temporaries of the target", "g.txt",
         [&](const std::string&) {
             for (const std::string& name : {"g.txt.tmp." + gone + ".0", std::string("g.txt.tmp.1.7"), "h.txt.tmp." + gone + ".0",
                                            "g.txt.tmp." + gone, "g.txt.tmp." + gone + ".0.txt", "xg.txt.tmp." + gone + ".0"})
                 put(name);
             return std::vector<std::string>{"h.txt.tmp." + gone + ".0", "g.txt.tmp." + gone, "g.txt.tmp." + gone + ".0.txt",
                                             "xg.txt.tmp." + gone + ".0"};
         }},
        {"a name as long as the file system takes", longName, [](const std::string&) { return std::vector<std::string>{}; }},
        {"a killed write's temporary of that name", longName,
         [&](const std::string&) {
             killedWrite(longName);
             return std::vector<std::string>{};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFolderState(folder, {{"probe", ""}});
        EXPECT_EQ(test_support::RunInChild([&] {
                      std::string problem;
                      if (!WriteNamedFile(folder / "probe", "", problem)) return "the probe: " + problem;
                      fs::remove(folder / "probe");
                      // "probe.tmp.<pid>.<serial>": the next write takes the next serial.
                      const std::string probe = fs::path(g_lastFlushed).filename().string();
                      const std::size_t serial = probe.rfind('.') + 1;
                      const std::string first = c.target + probe.substr(5, serial - 5) +
                                                std::to_string(std::stoul(probe.substr(serial)) + 1);
                      const std::vector<std::string> stay = c.before(first);
                      std::map<std::string, std::string> expected = {{c.target, bytes}};
                      const std::map<std::string, std::string> state = FolderState(folder);
                      for (const std::string& name : stay) expected[name] = state.at(name);
                      if (!WriteNamedFile(folder / c.target, bytes, problem)) return problem;
                      return FolderState(folder) == expected ? std::string() : "something left beside it, or taken";
                  }),
                  "");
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
