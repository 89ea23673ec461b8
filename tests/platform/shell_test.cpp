// The shell on the headless host: the error box, the splash, the single instance, the hot keys and
// the entry function's order of start-up, run and shutdown.
#include "platform/application_entry.h"
#include "platform/display_backend.h"
#include "platform/error_box.h"
#include "platform/shell.h"
#include "platform/splash.h"
#include "platform_fakes.h"

#include "base/errors.h"
#include "base/files.h"
#include "base/utf.h"
#include "host/headless/headless_host.h"
#include "plexa/device.h"
#include "plexa/runtime.h"
#include "plexa/virtual_window.h"
#include "support/bounded_child.h"
#include "support/ended_process.h"
#include "support/other_user.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ios>
#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform_test {
namespace {

std::u16string TextOf(auto thrown)
{
    try {
        throw thrown;
    } catch (...) {
        return ErrorBoxText(std::current_exception());
    }
}

TEST(ErrorBox, LogicErrorsAndCStringsShowTheirText)
{
    EXPECT_EQ(TextOf(std::logic_error("logic")), u"logic");
    EXPECT_EQ(TextOf(std::length_error("vector too long")), u"vector too long");
    EXPECT_EQ(TextOf(std::out_of_range("out of range")), u"out of range");
    EXPECT_EQ(TextOf(std::invalid_argument("bad argument")), u"bad argument");
    EXPECT_EQ(TextOf(std::domain_error("domain")), u"domain");
    EXPECT_EQ(TextOf(static_cast<const char*>("windows version: must be pocket pc 2003 or higher")),
              u"windows version: must be pocket pc 2003 or higher");
    char buffer[] = "mutable text";
    EXPECT_EQ(TextOf(static_cast<char*>(buffer)), u"mutable text");
    // Bytes are widened one by one, as the device shows narrow texts.
    EXPECT_EQ(TextOf(static_cast<const char*>("caf\xE9")), u"caf\u00E9");
}

TEST(ErrorBox, EverythingElseIsTheGeneralText)
{
    const std::u16string general = u"Not enough memory or unknown error!";
    EXPECT_EQ(TextOf(std::runtime_error("runtime")), general);
    // On this library a stream failure is a runtime error: the missing-resource text is not shown.
    EXPECT_EQ(TextOf(std::ios_base::failure("Missing resourrce!")), general);
    EXPECT_EQ(TextOf(TextException("typelist error")), general);
    EXPECT_EQ(TextOf(std::bad_alloc()), general);
    EXPECT_EQ(TextOf(42), general);
    EXPECT_EQ(ErrorBoxText(nullptr), general);
}

TEST(Splash, LoadingOrTheFreeByteCount)
{
    EXPECT_EQ(SplashText(14'000'000), u"Loading...");
    EXPECT_EQ(SplashText(8'000'000'000ull), u"Loading...");
    EXPECT_EQ(SplashText(13'999'999), u"Not enough memory! 13999999");
    EXPECT_EQ(SplashText(0), u"Not enough memory! 0");
    EXPECT_GT(AvailablePhysicalMemory(), 0u);
}

TEST(InstanceLockTest, OneHolderAtATimeAndReleasedWithTheHolder)
{
    const test_support::TempFolder folder;
    const auto file = folder.Root() / "instance.lock";
    {
        InstanceLock first;
        ASSERT_EQ(first.Acquire(file), InstanceLock::State::Acquired);
        InstanceLock second;
        EXPECT_EQ(second.Acquire(file), InstanceLock::State::HeldElsewhere);
    }
    InstanceLock again;
    EXPECT_EQ(again.Acquire(file), InstanceLock::State::Acquired);
    again.Release();

    InstanceLock nowhere;
    EXPECT_EQ(nowhere.Acquire("/nonexistent-folder/instance.lock"), InstanceLock::State::Unavailable);
}

// A link at the lock's name, whoever put it there, leads out of the folder: the lock is not taken
// through it, and nothing is made or written where it leads.
TEST(InstanceLockTest, ALinkInTheLocksPlaceIsNotFollowed)
{
    const test_support::TempFolder folder;
    const auto outside = folder.Root() / "outside";
    const auto file = folder.Settings() / "instance.lock";
    struct Case {
        const char* name;
        bool targetExists;
    };
    for (const Case& c : {Case{"a dangling link", false}, Case{"a link to a file", true}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(outside);
        std::filesystem::remove(file);
        if (c.targetExists) folder.WriteFile(outside, "theirs");
        std::filesystem::create_symlink(outside, file);
        InstanceLock lock;
        EXPECT_EQ(lock.Acquire(file), InstanceLock::State::Unavailable);
        EXPECT_EQ(std::filesystem::exists(outside), c.targetExists);
        if (c.targetExists) {
            EXPECT_EQ(folder.ReadFile(outside), "theirs");
        }
        EXPECT_TRUE(std::filesystem::is_symlink(file)) << "the link stays as it was";
    }
}

// The name of the lock file a game of this process takes in the settings folder.
std::string LockName()
{
    return wide_to_utf8(InstanceLockName());
}

// A game of a user's in a process of its own, holding the settings folder's instance lock as a start takes
// it (or the lock at lockFile) until the holder goes.
class RunningGame {
public:
    explicit RunningGame(const test_support::UserIds& user, const std::filesystem::path& lockFile = {})
    {
        int channel[2];
        int hold[2];
        if (::pipe(channel) != 0) return;
        if (::pipe(hold) != 0) {
            ::close(channel[0]);
            ::close(channel[1]);
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(channel[0]);
            ::close(hold[1]);
            char state = 'x';
            InstanceLock lock;
            if (test_support::BecomeUser(user).empty())
                state = Letter(lock.Acquire(lockFile.empty() ? SettingsPath(InstanceLockName()) : lockFile));
            if (::write(channel[1], &state, 1) != 1) ::_exit(1);
            while (::read(hold[0], &state, 1) != 0 && errno == EINTR) {
            }
            ::_exit(0);
        }
        ::close(channel[1]);
        ::close(hold[0]);
        m_hold = hold[1];
        if (m_pid < 0 || ::read(channel[0], &m_state, 1) != 1) m_state = '?';
        ::close(channel[0]);
    }
    ~RunningGame()
    {
        if (m_hold >= 0) ::close(m_hold);
        if (m_pid > 0) {
            while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    // The lock as its start found it: a letter of Letter's, 'x' where it could not become the user.
    char State() const { return m_state; }

    static char Letter(InstanceLock::State state)
    {
        switch (state) {
        case InstanceLock::State::Acquired: return 'A';
        case InstanceLock::State::HeldElsewhere: return 'H';
        case InstanceLock::State::Unavailable: return 'U';
        case InstanceLock::State::Free: break;
        }
        return 'F';
    }

private:
    pid_t m_pid = -1;
    int m_hold = -1;
    char m_state = '?';
};

// On a folder two users share, each user's game holds a lock of its own: the second user's game starts
// beside the first's, and a user's second start finds their first holding it, whoever made the folder's
// files, as root's game does beside theirs. A lock file its user may read but no longer write guards all
// the same; another user's file in its place, held, keeps no one's game from starting. Real users, in a
// folder anyone may write.
TEST(InstanceLockTest, EachUserCannotStartTwiceAndTwoUsersPlayAtOnce)
{
    using test_support::UserIds;
    if (const std::string why = test_support::WhyNoOtherUsers(); !why.empty()) GTEST_SKIP() << why;
    const test_support::TempFolder folder;
    std::filesystem::permissions(folder.Root(), std::filesystem::perms(0755));
    std::filesystem::permissions(folder.Settings(), std::filesystem::perms(0777));
    const uid_t first = test_support::UnlistedId(61000);
    const UserIds a{first, first, {}};
    const UserIds b{test_support::UnlistedId(first + 1), test_support::UnlistedId(first + 1), {}};
    const UserIds root{0, 0, {}};
    {
        const RunningGame aFirst(a);
        ASSERT_EQ(aFirst.State(), 'A');
        const RunningGame bFirst(b);
        EXPECT_EQ(bFirst.State(), 'A') << "the second user's game starts beside the first's";
        EXPECT_EQ(RunningGame(b).State(), 'H') << "the second user's second start";
        EXPECT_EQ(RunningGame(a).State(), 'H') << "the first user's second start";
        const RunningGame rootFirst(root);
        EXPECT_EQ(rootFirst.State(), 'A') << "root's game beside the users'";
        EXPECT_EQ(RunningGame(root).State(), 'H') << "root's second start";
    }
    {
        const std::string aLock = test_support::RunInChild([&] {
            const std::string why = test_support::BecomeUser(a);
            return why.empty() ? LockName() : why;
        });
        std::filesystem::remove(folder.Settings() / aLock);
        const RunningGame bInTheWay(b, folder.Settings() / aLock);
        ASSERT_EQ(bInTheWay.State(), 'A');
        EXPECT_NE(RunningGame(a).State(), 'H') << "another user's file in the lock's place";
        std::filesystem::remove(folder.Settings() / aLock);
    }
    // The user's lock file made read-only: the lock is still taken, and still guards.
    ASSERT_EQ(RunningGame(a).State(), 'A');
    for (const auto& entry : std::filesystem::directory_iterator(folder.Settings()))
        std::filesystem::permissions(entry.path(), std::filesystem::perms(0444));
    const RunningGame aFirst(a);
    EXPECT_EQ(aFirst.State(), 'A') << "a lock file its user may only read";
    EXPECT_EQ(RunningGame(a).State(), 'H') << "a second start beside it";
}

TEST(HotKeys, FifteenKeysEachTakenBackFirst)
{
    FakeHotKeys keys;
    RegisterHardwareKeys(keys, 7);
    ASSERT_EQ(keys.calls.size(), 30u);
    EXPECT_EQ(keys.calls[0], "unregister 8 193");
    EXPECT_EQ(keys.calls[1], "register 7 193 8 193");
    EXPECT_EQ(keys.calls[29], "register 7 207 8 207");

    FakeHotKeys plain;
    plain.canUnregister = false;
    RegisterHardwareKeys(plain, 7);
    ASSERT_EQ(plain.calls.size(), 15u);
    EXPECT_EQ(plain.calls[14], "register 7 207 8 207");
}

// A host whose window is closed by the user as soon as it shows.
class ClosingHost : public host::headless::HeadlessHost {
public:
    using HeadlessHost::HeadlessHost;
    void ShowMainWindow() override
    {
        HeadlessHost::ShowMainWindow();
        ++shows;
        if (closeAtOnce) Close();
    }
    bool closeAtOnce = true;
    int shows = 0;
};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::Install(&m_host);
        plexa::impl::details::set_frame_period_ms(40);
        plexa::set_dirty_region({0, 0, -1, -1});
        m_system.hostPresent = true;
        m_services.host = &m_host;
        m_services.display = &m_system;
        m_services.hotKeys = &m_keys;
        m_services.lockFile = m_lockFile;
        m_services.availableMemory = [this] { return m_memory; };
    }
    void TearDown() override
    {
        SetApplicationEntry(nullptr, nullptr);
        plexa::set_dirty_region({0, 0, -1, -1});
        host::Install(nullptr);
    }
    void Entry(std::function<void()> run)
    {
        SetApplicationEntry(
            [this, run] {
                ++m_runs;
                run();
            },
            [this] { ++m_shutdowns; });
    }
    std::u16string OnlyBox() const
    {
        if (m_host.MessageBoxes().size() != 1) return u"boxes: " + std::u16string(1, char16_t(u'0' + m_host.MessageBoxes().size()));
        EXPECT_EQ(m_host.MessageBoxes()[0].caption, u"Varnholt");
        EXPECT_EQ(m_host.MessageBoxes()[0].flags, host::MB_ICONERROR);
        return m_host.MessageBoxes()[0].text;
    }

    ClosingHost m_host{240, 320};
    FakeSystem m_system;
    FakeHotKeys m_keys;
    ShellServices m_services;
    test_support::TempFolder m_folder;
    std::filesystem::path m_lockFile = m_folder.Root() / "instance.lock";
    std::uint64_t m_memory = 64'000'000;
    int m_runs = 0;
    int m_shutdowns = 0;
};

TEST_F(ShellTest, BareRunShowsTheSplashAndEndsWhenTheWindowIsClosed)
{
    SetApplicationEntry(nullptr, nullptr);
    EXPECT_EQ(WinMain(m_services), 0);
    EXPECT_EQ(m_host.shows, 1);
    EXPECT_TRUE(m_host.MessageBoxes().empty());
    EXPECT_EQ(m_host.MainWindow(), 0u) << "the main window is gone after the run";
    EXPECT_EQ(m_keys.calls.size(), 30u);
    EXPECT_EQ(CurrentDisplayMode(), DisplayMode::Gdi) << "closed at the end";
    EXPECT_TRUE(m_host.Time().Sleeps().empty() || m_host.Time().Sleeps()[0] != kLowMemoryPauseMs);

    // The splash colour on the screen, with the text in the middle.
    const std::uint32_t splash = 0xFF000000u | static_cast<std::uint32_t>(kSplashColour & 0xFF) << 16 |
                                 static_cast<std::uint32_t>(kSplashColour & 0xFF00) |
                                 static_cast<std::uint32_t>(kSplashColour >> 16 & 0xFF);
    EXPECT_EQ(m_host.Screen().Pixel(0, 0), splash);
    EXPECT_EQ(m_host.Screen().Pixel(239, 319), splash);
    int text = 0;
    for (int y = 140; y < 180; ++y) {
        for (int x = 0; x < 240; ++x) text += m_host.Screen().Pixel(x, y) != splash;
    }
    EXPECT_GT(text, 20) << "\"Loading...\" drawn in the middle";
    int elsewhere = 0;
    for (int x = 0; x < 240; ++x) elsewhere += m_host.Screen().Pixel(x, 20) != splash;
    EXPECT_EQ(elsewhere, 0);

    InstanceLock after;
    EXPECT_EQ(after.Acquire(m_lockFile), InstanceLock::State::Acquired) << "the lock goes with the run";
}

TEST_F(ShellTest, LowMemorySplashWaitsThreeSecondsAndStartsAnyway)
{
    m_memory = 13'999'999;
    Entry([] { plexa::run(); });
    EXPECT_EQ(WinMain(m_services), 0);
    ASSERT_FALSE(m_host.Time().Sleeps().empty());
    EXPECT_EQ(m_host.Time().Sleeps()[0], 3000u);
    EXPECT_EQ(m_runs, 1);
}

TEST_F(ShellTest, SecondStartExitsBeforeAnyWindowOrSetUp)
{
    InstanceLock running;
    ASSERT_EQ(running.Acquire(m_lockFile), InstanceLock::State::Acquired);
    Entry([] { plexa::run(); });
    EXPECT_EQ(WinMain(m_services), 0);
    EXPECT_EQ(m_host.shows, 0);
    EXPECT_EQ(m_host.MainWindow(), 0u);
    EXPECT_EQ(m_runs, 0);
    EXPECT_EQ(m_shutdowns, 0);
    EXPECT_TRUE(m_keys.calls.empty());
}

// A start changes no file in the settings folder that is not its own, whatever its name: not one named as
// a temporary of the game's files (a killed write's, which cannot be told from the user's, or a copy the
// user made), whether the start holds the folder's lock or finds it held.
TEST_F(ShellTest, AStartChangesNoFileInTheSettingsFolderThatIsNotItsOwn)
{
    m_services.lockFile.clear();
    const pid_t dead = test_support::EndedProcessId();
    ASSERT_GT(dead, 0);
    const std::map<std::string, std::string> theirs = {
        {"notes.txt.tmp.2026.1", "notes"},
        {"users.txt.tmp.1.0", "a copy of the list made by hand"},
        {"users.txt.tmp." + std::to_string(dead) + ".0", "what a killed write left, or a file of the user's"},
        {"users.txt", "kept"},
    };
    for (const auto& [name, bytes] : theirs) m_folder.WriteSetting(name, bytes);
    std::map<std::string, std::string> atRun;
    Entry([this, &atRun] {
        atRun = m_folder.SettingsFiles();
        plexa::run();
    });
    {
        InstanceLock running;
        ASSERT_EQ(running.Acquire(m_folder.Settings() / LockName()), InstanceLock::State::Acquired);
        EXPECT_EQ(WinMain(m_services), 0);
    }
    EXPECT_EQ(WinMain(m_services), 0);
    EXPECT_EQ(m_runs, 1);
    atRun.erase(LockName());
    EXPECT_EQ(atRun, theirs);
}

// A dangling link at the lock's name in the settings folder: the game makes no file where it leads
// and plays on as it does wherever the lock cannot be taken.
TEST_F(ShellTest, ADanglingLockLinkMakesNoFileOutsideAndTheGamePlaysOn)
{
    m_services.lockFile.clear();
    const std::filesystem::path outside = m_folder.Root() / "elsewhere.lock";
    std::filesystem::create_symlink(outside, m_folder.Settings() / LockName());
    Entry([] { plexa::run(); });
    EXPECT_EQ(WinMain(m_services), 0);
    EXPECT_EQ(m_runs, 1);
    EXPECT_TRUE(m_host.MessageBoxes().empty());
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(outside))) << "made through the link";
}

TEST_F(ShellTest, ExceptionsFromTheRunOrShutdownAreBoxedAndTheExitFails)
{
    struct Case {
        std::function<void()> run;
        std::function<void()> shutdown;
        std::u16string text;
    };
    const auto nothing = [] {};
    const Case cases[] = {
        {[] { throw std::length_error("too long"); }, nothing, u"too long"},
        {[] { throw std::runtime_error("typelist error"); }, nothing, u"Not enough memory or unknown error!"},
        {[] { throw static_cast<const char*>("a C string"); }, nothing, u"a C string"},
        // A settings file that cannot be written at quit.
        {nothing, [] { throw kCantOpenFileError; }, u"Can't open file!"},
    };
    for (const Case& c : cases) {
        ClosingHost h(240, 320);
        h.closeAtOnce = false;
        host::Install(&h);
        m_services.host = &h;
        m_runs = m_shutdowns = 0;
        SetApplicationEntry(
            [&] {
                ++m_runs;
                c.run();
            },
            [&] {
                ++m_shutdowns;
                c.shutdown();
            });
        EXPECT_EQ(WinMain(m_services), kFailureExitStatus) << "scripts and launchers learn of the failure";
        ASSERT_EQ(h.MessageBoxes().size(), 1u);
        EXPECT_EQ(h.MessageBoxes()[0].text, c.text);
        EXPECT_EQ(h.MessageBoxes()[0].caption, u"Varnholt");
        EXPECT_EQ(m_shutdowns, 1);
        EXPECT_EQ(h.MainWindow(), 0u);
    }
    host::Install(&m_host);
}

TEST_F(ShellTest, OrientationChangeEndsTheLoopsInTheErrorBox)
{
    m_host.closeAtOnce = false;
    Entry([this] {
        // Another setting change is ignored; the turned screen throws out of the loop.
        m_host.Post(m_host.MainWindow(), host::WM_SETTINGCHANGE, 0x1234, 0);
        m_host.Post(m_host.MainWindow(), host::WM_SETTINGCHANGE, kOrientationChange, 0);
        plexa::run();
    });
    EXPECT_EQ(WinMain(m_services), kFailureExitStatus);
    EXPECT_EQ(OnlyBox(), u"orientation change not supported!");
    EXPECT_EQ(m_shutdowns, 1);
}

TEST_F(ShellTest, DisplayRefusalIsShownInTheErrorBoxAndTheGameDoesNotRun)
{
    m_system.hostPresent = false;
    m_system.version = OsVersion{kPlatformWindowsCe, 3, 0};
    Entry([] { plexa::run(); });
    EXPECT_EQ(WinMain(m_services), kFailureExitStatus);
    EXPECT_EQ(OnlyBox(), u"windows version: must be pocket pc 2003 or higher");
    EXPECT_EQ(m_runs, 0);
    EXPECT_TRUE(m_keys.calls.empty());
    EXPECT_EQ(m_host.MainWindow(), 0u);
}

TEST_F(ShellTest, GdiOnlyDeviceNeverOpensTheBackEnd)
{
    FakeGapi gapi(240, 320, 2, 480);
    m_system.hostPresent = false;
    m_system.version = OsVersion{kPlatformWindowsCe, 5, 2};
    m_system.oem = u"Qualcomm MSM7500";
    m_system.gapi = &gapi;
    DisplayMode during = DisplayMode::Host;
    Entry([&] {
        during = CurrentDisplayMode();
        plexa::run();
    });
    EXPECT_EQ(WinMain(m_services), 0);
    EXPECT_EQ(during, DisplayMode::Gdi);
    EXPECT_EQ(gapi.opens, 0);
    EXPECT_TRUE(m_host.MessageBoxes().empty());
}

TEST_F(ShellTest, WindowProcedurePassesFrameworkMessagesOn)
{
    m_host.closeAtOnce = false;
    bool resized = false;
    Entry([&] {
        // The framework's own messages still reach it through the shell's procedure.
        m_host.ResizeMainWindow(200, 300);
        auto screen = plexa::screen_surface();
        resized = screen && screen->width() == 200 && screen->height() == 300;
        m_host.Close();
        plexa::run();
    });
    EXPECT_EQ(WinMain(m_services), 0);
    EXPECT_TRUE(resized);
    EXPECT_TRUE(m_host.MessageBoxes().empty());
}

} // namespace
} // namespace platform_test
