// A bounded scroll position: the visible span (page) of a run of positions, and its first visible one.
#pragma once

namespace range_errors {
inline constexpr const char* kMinimumAboveMaximum = "Minimum is greater then Maximum.";
inline constexpr const char* kPositionBelowMinimum = "Position is less then Minimum.";
inline constexpr const char* kPositionAboveUpper = "Position is more then Max first position allowed.";
inline constexpr const char* kClampBoundsReversed = "Min is bigger then Max.";
} // namespace range_errors

// lo when value < lo, else the smaller of value and hi; throws std::range_error when hi < lo.
int ClampToRange(int lo, int hi, int value);

struct Range {
    int min = 0;
    int max = 0;
    int page = 0;
    int pos = 0;
    int step = 1;

    // The highest valid position: max - page when page > 0 and that lies above min, else min.
    int Upper() const;
    // Throws std::invalid_argument when max < min, std::range_error when pos is outside
    // min..upper of the new bounds; a failed call leaves the whole range as it was. Sets step to 1.
    // True when the position changed.
    bool Set(int newMin, int newMax, int newPage, int newPos);
    // Throws std::range_error outside min..Upper(), leaving pos; true when the position changed.
    bool SetPosition(int newPos);
    int ClampPosition(int value) const { return ClampToRange(min, Upper(), value); }
    // The position delta away from pos, kept to min..Upper(); wide, so no step or page can overflow.
    int MovedBy(long long delta) const;
};
