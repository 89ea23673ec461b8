// The product's own facts: its name, its maker and the address players write to (its version is in
// app/core/program_version.h).
#pragma once

inline constexpr char16_t kProductName[] = u"Korvane";
inline constexpr char16_t kMakerName[] = u"Varnholt";
// A configuration value of ours: the project's placeholder address (a reserved example domain), shown
// on the about screen until a real support address is configured.
inline constexpr char16_t kContactAddress[] = u"korvane@example.org";
