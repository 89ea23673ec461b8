// The simulation's integer square root, angles and heading frames.
#include "game/numbers/int_math.h"

uint32_t IntSqrt(uint32_t n)
{
    uint32_t root = 0;
    for (uint32_t bit = 1u << 30; bit != 0; bit >>= 2) {
        if (n >= root + bit) {
            n -= root + bit;
            root = root / 2 + bit;
        } else {
            root = root / 2;
        }
    }
    // The remainder decides the rounding: above the root means the true root is at least root + 0.5.
    if (root < n) ++root;
    return root;
}

int IntAtan2(int dy, int dx)
{
    const int32_t m = dy < 0 ? WrapNeg(dy) : dy;
    int32_t v;
    if (dx > 0) {
        const int32_t r = TruncDiv(WrapMul(WrapSub(m, dx), 100), WrapAdd(m, dx));
        v = WrapAdd(WrapMul(78, r), 7800);
    } else if (dx < 0) {
        const int32_t r = TruncDiv(WrapMul(WrapAdd(m, dx), 100), WrapSub(m, dx));
        v = WrapSub(23500, WrapMul(78, r));
    } else {
        // Straight up or down comes out as pointing left; recorded games were simulated with it.
        v = 31400;
    }
    return dy >= 0 ? v / 100 : v / -100;
}

int DirectionAngle(int toBx, int toBy, int fromBx, int fromBy)
{
    return IntAtan2(WrapSub(toBy, fromBy), WrapSub(toBx, fromBx));
}

void StepTowardOctant(int x0, int x1, int y0, int y1, int& frame)
{
    // Compared, not subtracted, so that far-apart points cannot overflow.
    const int sx = (x1 > x0) - (x1 < x0);
    const int sy = (y1 > y0) - (y1 < y0);
    static constexpr int kOctant[3][3] = {
        // sy = -1, 0, +1
        {5, 4, 3}, // sx = -1
        {6, -1, 2}, // sx = 0
        {7, 0, 1}, // sx = +1
    };
    const int octant = kOctant[sx + 1][sy + 1];
    if (octant < 0) return;

    const int target = 3 * octant;
    if (frame < target) {
        if (frame < target - 12) {
            frame = WrapSub(frame, 1);
            if (frame == -1) frame = 23;
        } else {
            frame = WrapAdd(frame, 1);
        }
    } else if (frame > target) {
        if (frame > target + 12) {
            frame = WrapAdd(frame, 1);
            if (frame == 24) frame = 0;
        } else {
            frame = WrapSub(frame, 1);
        }
    }
}
