// Range rules: every setter that succeeds leaves min <= max and min <= pos <= upper.
#include "gui/models/range.h"

#include <algorithm>
#include <stdexcept>

namespace {

int UpperOf(int min, int max, int page)
{
    // Wide, so no bounds can overflow the difference.
    const long long upper = static_cast<long long>(max) - page;
    return page > 0 && upper > min ? static_cast<int>(upper) : min;
}

void CheckPosition(int min, int upper, int pos)
{
    if (pos < min) throw std::range_error(range_errors::kPositionBelowMinimum);
    if (pos > upper) throw std::range_error(range_errors::kPositionAboveUpper);
}

} // namespace

int ClampToRange(int lo, int hi, int value)
{
    if (hi < lo) throw std::range_error(range_errors::kClampBoundsReversed);
    return value < lo ? lo : std::min(value, hi);
}

int Range::Upper() const
{
    return UpperOf(min, max, page);
}

int Range::MovedBy(long long delta) const
{
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(pos) + delta, min, Upper()));
}

bool Range::Set(int newMin, int newMax, int newPage, int newPos)
{
    if (newMax < newMin) throw std::invalid_argument(range_errors::kMinimumAboveMaximum);
    // Checked against the new bounds before anything is stored, so a refused range keeps the old one.
    CheckPosition(newMin, UpperOf(newMin, newMax, newPage), newPos);
    min = newMin;
    max = newMax;
    page = newPage;
    step = 1;
    return SetPosition(newPos);
}

bool Range::SetPosition(int newPos)
{
    CheckPosition(min, Upper(), newPos);
    if (newPos == pos) return false;
    pos = newPos;
    return true;
}
