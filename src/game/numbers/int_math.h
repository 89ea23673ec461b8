// The simulation's integer helpers: 32-bit wrapping arithmetic, square root, angles and heading frames.
#pragma once

#include <cstdint>
#include <limits>

// The rules were written for 32-bit ints that wrap; these keep that result without signed overflow.
inline int32_t WrapAdd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int32_t WrapSub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline int32_t WrapMul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
inline int32_t WrapNeg(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }

// Division truncating toward zero; the two cases C++ leaves undefined give 0 (x / 0) and INT32_MIN (INT32_MIN / -1).
inline int32_t TruncDiv(int32_t a, int32_t b)
{
    if (b == 0) return 0;
    if (b == -1) return WrapNeg(a);
    return a / b;
}

// Remainder with the sign of the dividend; x % 0 gives 0 and INT32_MIN % -1 gives 0.
inline int32_t TruncMod(int32_t a, int32_t b)
{
    if (b == 0 || b == -1) return 0;
    return a % b;
}

// Square root rounded to the nearest integer, floor(sqrt(n) + 0.5), by the bit-pair method.
uint32_t IntSqrt(uint32_t n);

// Angle of (dx, dy) in 1/100 radian, -314..314, by the octant approximation; dx = 0 gives +-314 (kept for replays).
int IntAtan2(int dy, int dx);

// Heading of the vector from (fromBx, fromBy) to (toBx, toBy).
int DirectionAngle(int toBx, int toBy, int fromBx, int fromBy);

// Turns a 24-step heading frame (0..23) one step, the short way, toward the direction of the movement.
void StepTowardOctant(int x0, int x1, int y0, int y1, int& frame);
