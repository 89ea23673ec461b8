// The program's version, as the about box shows it and uploaded results report it.
#pragma once

inline constexpr int kProgramVersionMajor = 1;
inline constexpr int kProgramVersionMinor = 6;
