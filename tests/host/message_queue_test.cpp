// The message queue: order, and the quit request that waits for the queue to empty.
#include "host/message_queue.h"

#include <gtest/gtest.h>

namespace {

using namespace host;

// The third initialiser lands in wParam, which is how the two messages are told apart here; Peek
// with its default argument removes the message it returns, so the third call finds the queue
// empty.
TEST(MessageQueue, MessagesComeOutInPostOrder)
{
    MessageQueue q;
    q.Post({1, WM_USER, 1, 0});
    q.Post({1, WM_USER, 2, 0});
    Message m;
    ASSERT_TRUE(q.Peek(m));
    EXPECT_EQ(m.wParam, 1u);
    ASSERT_TRUE(q.Peek(m));
    EXPECT_EQ(m.wParam, 2u);
    EXPECT_FALSE(q.Peek(m));
}

// The quit request is held apart from the queue rather than appended, so a message posted after
// PostQuit still comes out first, and WM_QUIT arrives last with the code given to PostQuit (7) in
// its wParam.
TEST(MessageQueue, QuitComesOnlyWhenNothingElseIsQueued)
{
    MessageQueue q;
    q.Post({1, WM_USER, 1, 0});
    q.PostQuit(7);
    q.Post({1, WM_USER, 2, 0}); // posted after the quit, still taken first
    Message m;
    ASSERT_TRUE(q.Peek(m));
    EXPECT_EQ(m.message, WM_USER);
    ASSERT_TRUE(q.Peek(m));
    EXPECT_EQ(m.wParam, 2u);
    ASSERT_TRUE(q.Peek(m));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_FALSE(q.Peek(m)) << "the quit flag is taken once";
}

TEST(MessageQueue, PeekWithoutRemovalLeavesTheMessage)
{
    MessageQueue q;
    q.PostQuit(0);
    // The second PostQuit changes nothing: one WM_QUIT comes out either way.
    q.PostQuit(0); // a flag, not a count
    Message m;
    // Passing false reports the quit without taking it, so the removing Peek below still finds it.
    ASSERT_TRUE(q.Peek(m, false));
    ASSERT_TRUE(q.Peek(m));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_FALSE(q.Peek(m));
}

TEST(MessagePacking, SignedWordsAndPackedParameters)
{
    // The signed readers give back the negative low word as -5 and the high word as 320.
    const LParam p = MakeLParam(-5, 320);
    EXPECT_EQ(SignedLowWord(static_cast<std::uintptr_t>(p)), -5);
    EXPECT_EQ(SignedHighWord(static_cast<std::uintptr_t>(p)), 320);
    EXPECT_EQ(LowWord(MakeWParam(3, EN_CHANGE)), 3u);
    EXPECT_EQ(HighWord(MakeWParam(3, EN_CHANGE)), EN_CHANGE);
}

} // namespace
