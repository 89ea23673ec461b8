// The framework key codes (key events' code field) that widgets react to.
#pragma once

namespace key_codes {

inline constexpr int kTab = 2;
inline constexpr int kReturn = 3;
inline constexpr int kSpace = 5;
inline constexpr int kLeft = 13;
inline constexpr int kRight = 14;
inline constexpr int kUp = 15;
inline constexpr int kDown = 16;

// Return and Space press a focused button.
inline constexpr bool IsActivationKey(int code)
{
    return code == kReturn || code == kSpace;
}

} // namespace key_codes
