// Integer square root, angles, heading frames and the seeded generator.
#include "game/numbers/int_math.h"
#include "game/numbers/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace {

TEST(IntSqrt, RoundsToNearest)
{
    const struct {
        uint32_t n, root;
    } cases[] = {
        {0, 0}, {1, 1}, {2, 1}, {3, 2}, {7, 3}, {8, 3}, {13, 4}, {31, 6},
        {1000000, 1000}, {0xFFFFFFFFu, 65536}, {4294836225u, 65535}, {4294901760u, 65535}, {4294901761u, 65536},
    };
    for (const auto& c : cases) EXPECT_EQ(IntSqrt(c.n), c.root) << c.n;
}

TEST(IntSqrt, AgreesWithFloorOfSqrtPlusHalf)
{
    auto reference = [](uint32_t n) { return static_cast<uint32_t>(std::floor(std::sqrt(static_cast<long double>(n)) + 0.5L)); };
    for (uint32_t n = 0; n < 70000; ++n) ASSERT_EQ(IntSqrt(n), reference(n)) << n;
    // Around every square and half-square up to the top of the range.
    for (uint64_t r = 1; r <= 65536; r += 97) {
        for (uint64_t m : {r * r, r * r + r, r * r + r + 1}) {
            for (int d = -1; d <= 1; ++d) {
                const uint64_t n = m + d;
                if (n > 0xFFFFFFFFu) continue;
                ASSERT_EQ(IntSqrt(static_cast<uint32_t>(n)), reference(static_cast<uint32_t>(n))) << n;
            }
        }
    }
}

TEST(IntAtan2, OctantApproximation)
{
    const struct {
        int dy, dx, angle;
    } cases[] = {
        {3, 3, 78},     {3, -3, 235},  {-3, -3, -235}, {0, 3, 0},      {0, -3, 313},
        {100, 1, 154},  {1, -100, 311}, {-3, 3, -78},  {-100, 1, -154},
        // Straight up or down reads as pointing left; recorded games depend on it.
        {5, 0, 314},    {-5, 0, -314},  {0, 0, 314},
    };
    for (const auto& c : cases) EXPECT_EQ(IntAtan2(c.dy, c.dx), c.angle) << c.dy << "," << c.dx;
}

TEST(IntAtan2, ExtremeInputsStayDefined)
{
    // Wrapping 32-bit arithmetic; these must not trip the sanitizers nor divide by zero.
    for (int dy : {INT_MIN, INT_MIN + 1, -1, 0, 1, INT_MAX}) {
        for (int dx : {INT_MIN, INT_MIN + 1, -1, 0, 1, INT_MAX}) (void)IntAtan2(dy, dx);
    }
    EXPECT_EQ(DirectionAngle(INT_MIN, INT_MAX, INT_MAX, INT_MIN), IntAtan2(-1, 1));
}

TEST(DirectionAngle, HeadingFromSecondPointToFirst)
{
    EXPECT_EQ(DirectionAngle(1000, 1000, 0, 0), 78);
    EXPECT_EQ(DirectionAngle(0, 0, 1000, 1000), -235);
    EXPECT_EQ(DirectionAngle(500, 900, 500, 100), 314);
}

TEST(StepTowardOctant, TurnsTheShortWay)
{
    const struct {
        int dx, dy, frame, result;
    } cases[] = {
        {1, 1, 0, 1},     // target 3, below it
        {1, 1, 5, 4},     // above it
        {1, 1, 3, 3},     // aligned
        {1, 1, 20, 21},   // more than half a turn above: the other way round
        {1, 0, 23, 0},    // 24 wraps to 0
        {1, -1, 0, 23},   // target 21: -1 wraps to 23
        {-1, 0, 0, 1},    // exactly half a turn: toward the target's number
        {1, 1, 15, 14},   // exactly half a turn above
        {0, 1, 6, 6},     // target 6
        {-1, 1, 9, 9},    // target 9
        {-1, -1, 14, 15}, // target 15
        {0, -1, 19, 18},  // target 18
        {0, 0, 7, 7},     // no movement: unchanged
    };
    for (const auto& c : cases) {
        int frame = c.frame;
        StepTowardOctant(100, 100 + c.dx * 37, 50, 50 + c.dy * 11, frame);
        EXPECT_EQ(frame, c.result) << c.dx << "," << c.dy << " from " << c.frame;
    }
    int frame = 0;
    StepTowardOctant(INT_MIN, INT_MAX, INT_MAX, INT_MIN, frame); // (+, -): target 21, no overflow
    EXPECT_EQ(frame, 23);
}

TEST(Random, SequenceAfterSeedZero)
{
    EXPECT_EQ(SeedRandom(0), 0);
    const std::vector<int> expected = {38, 7719, 21238, 2437, 8855, 11797, 8365, 32285};
    std::vector<int> got;
    for (size_t i = 0; i < expected.size(); ++i) got.push_back(NextRandom());
    EXPECT_EQ(got, expected);
}

TEST(Random, SeedWrapsAsUnsigned)
{
    SeedRandom(-1);
    EXPECT_EQ(RandomSeed(), 0xFFFFFFFFu);
    const int first = NextRandom();
    EXPECT_EQ(RandomSeed(), 0xFFFFFFFFu * 214013u + 2531011u);
    EXPECT_EQ(first, static_cast<int>((RandomSeed() >> 16) & 32767u));
    // Same seed, same numbers.
    SeedRandom(1234);
    const int a = NextRandom(), b = NextRandom();
    SeedRandom(1234);
    EXPECT_EQ(NextRandom(), a);
    EXPECT_EQ(NextRandom(), b);
}

} // namespace
