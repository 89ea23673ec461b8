// The headless host: window procedures, routing of posted and sent messages, the fake clock,
// the in-memory screen, scripted text fields and injected input.
#include "host/headless/headless_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace host;
using host::headless::HeadlessHost;

// This vector records every message that reaches Recording, in order. It is global, so SetUp
// clears it before each test.
std::vector<Message> g_seen;

// This is the window procedure for every window in these tests. It returns 42 so that a
// SendMessage result proves the procedure ran.
LResult Recording(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam)
{
    g_seen.push_back({window, message, wParam, lParam});
    return 42;
}

class HeadlessHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_seen.clear();
        // Install makes m_host the target of the free host calls such as SendMessage, PeekMessage
        // and GetTickCount. TearDown installs nullptr again.
        Install(&m_host);
    }
    void TearDown() override { Install(nullptr); }

    std::vector<std::uint32_t> Numbers() const
    {
        std::vector<std::uint32_t> out;
        for (auto& m : g_seen) out.push_back(m.message);
        return out;
    }

    // A 240x320 screen; WM_SIZE reports these numbers.
    HeadlessHost m_host{240, 320};
};

TEST_F(HeadlessHostTest, MainWindowIsCreatedThenToldItsSizeAndActivation)
{
    WindowHandle main = m_host.CreateMainWindow(&Recording);
    m_host.ShowMainWindow();
    ASSERT_EQ(Numbers(), (std::vector<std::uint32_t>{WM_CREATE, WM_SIZE, WM_ACTIVATE}));
    EXPECT_EQ(g_seen[1].window, main);
    // WM_SIZE packs the width into the low word of lParam and the height into the high word: 240
    // and 320.
    EXPECT_EQ(LowWord(static_cast<std::uintptr_t>(g_seen[1].lParam)), 240u);
    EXPECT_EQ(HighWord(static_cast<std::uintptr_t>(g_seen[1].lParam)), 320u);
    EXPECT_EQ(LowWord(g_seen[2].wParam), WA_ACTIVE);
}

TEST_F(HeadlessHostTest, PostedMessagesWaitForDispatchAndSentOnesDoNot)
{
    WindowHandle main = m_host.CreateMainWindow(&Recording);
    g_seen.clear();
    // A sent message calls the procedure at once and returns its result. A posted message waits in
    // the queue until it is peeked and dispatched.
    EXPECT_EQ(SendMessage(main, WM_USER + 4, 0, 0), 42);
    EXPECT_EQ(g_seen.size(), 1u);
    PostMessage(main, WM_USER + 5, 9, 0);
    EXPECT_EQ(g_seen.size(), 1u);
    Message m;
    ASSERT_TRUE(PeekMessage(m));
    DispatchMessage(m);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[1].wParam, 9u);
    // Posting to a handle that is no window returns false.
    EXPECT_FALSE(PostMessage(main + 100, WM_USER, 0, 0)) << "no such window";
}

TEST_F(HeadlessHostTest, TouchesArriveAsPointerMessagesInScreenPixels)
{
    WindowHandle main = m_host.CreateMainWindow(&Recording);
    g_seen.clear();
    m_host.TouchDown(10, 0);
    m_host.TouchUp(10, 0);
    // Injected input is queued rather than handed to the procedure. Each message packs a signed x
    // in the low word of lParam and a signed y in the high word.
    m_host.DoubleTap(3, 4);
    Message m;
    std::vector<std::uint32_t> numbers;
    while (PeekMessage(m)) {
        EXPECT_EQ(m.window, main);
        numbers.push_back(m.message);
        if (m.message == WM_LBUTTONDOWN) {
            EXPECT_EQ(SignedLowWord(static_cast<std::uintptr_t>(m.lParam)), 10);
            EXPECT_EQ(SignedHighWord(static_cast<std::uintptr_t>(m.lParam)), 0);
        }
    }
    EXPECT_EQ(numbers, (std::vector<std::uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}));
}

TEST_F(HeadlessHostTest, KeysGoToTheFocusedWindow)
{
    WindowHandle main = m_host.CreateMainWindow(&Recording);
    WindowHandle field = m_host.Fields().Create(main);
    ASSERT_NE(field, 0u);
    // With no field focused, the key goes to the main window; after SetFocus it goes to the field.
    m_host.KeyDown(VK_RETURN);
    m_host.SetFocus(field);
    m_host.KeyDown(VK_TAB);
    Message m;
    ASSERT_TRUE(PeekMessage(m));
    EXPECT_EQ(m.window, main);
    ASSERT_TRUE(PeekMessage(m));
    EXPECT_EQ(m.window, field);
    EXPECT_EQ(m.wParam, VK_TAB);
}

TEST_F(HeadlessHostTest, TypedTextChangesTheFieldAndTellsTheParent)
{
    WindowHandle main = m_host.CreateMainWindow(&Recording);
    WindowHandle field = m_host.Fields().Create(main);
    g_seen.clear();
    // The \b acts as a backspace and erases the b, leaving "ac". The parent hears of each change
    // as WM_COMMAND with EN_CHANGE and the field handle.
    m_host.Type(field, u"ab\bc");
    Message m;
    while (PeekMessage(m)) DispatchMessage(m);
    EXPECT_EQ(m_host.Fields().Text(field), u"ac");
    ASSERT_EQ(g_seen.size(), 4u);
    EXPECT_EQ(g_seen[0].message, WM_COMMAND);
    EXPECT_EQ(HighWord(g_seen[0].wParam), EN_CHANGE);
    EXPECT_EQ(static_cast<WindowHandle>(g_seen[0].lParam), field);
}

TEST_F(HeadlessHostTest, BackspaceErasesAWholeSurrogatePair)
{
    WindowHandle main = m_host.CreateMainWindow(&Recording);
    WindowHandle field = m_host.Fields().Create(main);
    // The text holds "a", a surrogate pair and two backspaces. The first backspace removes both
    // units of the pair, leaving "a", and the second removes "a".
    m_host.Type(field, u"a\U0001F600\b\b");
    Message m;
    std::u16string seen;
    int steps = 0;
    while (PeekMessage(m)) {
        DispatchMessage(m);
        if (++steps == 4) seen = m_host.Fields().Text(field);
    }
    EXPECT_EQ(seen, u"a");
    EXPECT_EQ(m_host.Fields().Text(field), u"");
}

TEST_F(HeadlessHostTest, FieldCreationCanBeMadeToFail)
{
    // Only the next Create fails: it returns 0 and adds no field, and the Create after it
    // succeeds.
    m_host.Fields().FailNextCreation();
    EXPECT_EQ(m_host.Fields().Create(0), 0u);
    EXPECT_EQ(m_host.Fields().Count(), 0u);
    WindowHandle field = m_host.Fields().Create(0);
    EXPECT_TRUE(m_host.IsWindow(field));
    m_host.Fields().Destroy(field);
    EXPECT_FALSE(m_host.IsWindow(field));
}

TEST_F(HeadlessHostTest, ClockIsSetByTheTestAndWraps)
{
    host::headless::FakeClock& time = m_host.Time();
    // Worked example: 0xFFFFFFF0 + 0x20 = 0x100000010, which wraps to 0x10 in 32 bits.
    time.Set(0xFFFFFFF0u);
    time.Advance(0x20);
    EXPECT_EQ(GetTickCount(), 0x10u);
    Sleep(0);
    // Sleep does not wait; it only records the duration it was asked for, here 0.
    EXPECT_EQ(time.Sleeps(), (std::vector<std::uint32_t>{0}));
}

TEST_F(HeadlessHostTest, ScreenCopiesRowsCountedFromTheBottom)
{
    // A 2x2 surface: bottom row blue, top row red.
    std::uint8_t pixels[16] = {0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF};
    // The stride is 8 bytes per row, two pixels of four bytes each.
    PixelView view{pixels, 2, 2, 8};
    // Only the rectangle from (0,0) to (2,1) is presented, so pixel (1,1) stays 0 until the later
    // Copy.
    m_host.Screen().Present(view, {0, 0, 2, 1});
    EXPECT_EQ(m_host.Screen().Pixel(1, 0), 0xFF0000FFu);
    EXPECT_EQ(m_host.Screen().Pixel(1, 1), 0u) << "outside the presented rectangle";
    m_host.Screen().Copy(view, {0, 1, 2, 2}, {0, 1, 2, 2});
    EXPECT_EQ(m_host.Screen().Pixel(0, 1), 0xFFFF0000u);
    // Present and Copy are counted separately, one call each.
    EXPECT_EQ(m_host.Screen().PresentCount(), 1);
    EXPECT_EQ(m_host.Screen().CopyCount(), 1);
    // Rectangles beyond either side are cut, never written outside.
    m_host.Screen().Copy(view, {-5, -5, 1000, 1000}, {-5, -5, 1000, 1000});
}

TEST(HeadlessScreen, SizeComesFromTheEnvironment)
{
    // The variable is saved so it can be restored at the end, keeping the screen size unchanged
    // for later tests in the process.
    const char* saved = std::getenv("KORVANE_SCREEN");
    std::string keep = saved ? saved : "";
    // A "WxH" value sets the client size. Without the variable the host uses 480x640.
    setenv("KORVANE_SCREEN", "100x50", 1);
    HeadlessHost sized;
    EXPECT_EQ(sized.GetDisplay().ClientWidth(), 100);
    EXPECT_EQ(sized.GetDisplay().ClientHeight(), 50);
    unsetenv("KORVANE_SCREEN");
    HeadlessHost standard;
    EXPECT_EQ(standard.GetDisplay().ClientWidth(), 480);
    EXPECT_EQ(standard.GetDisplay().ClientHeight(), 640);
    if (saved) setenv("KORVANE_SCREEN", keep.c_str(), 1);
}

TEST(ClockTest, MonotonicTickCountAdvances)
{
    MonotonicClock clock;
    std::uint32_t a = clock.TickCount();
    clock.Sleep(2);
    // The difference is taken in unsigned 32 bits and then read as signed. A tick count that wraps
    // between the two readings still gives a small positive elapsed time.
    EXPECT_GE(static_cast<std::int32_t>(clock.TickCount() - a), 2);
}

} // namespace
