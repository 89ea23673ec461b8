// The product's own facts: its name, its maker, the addresses players write to and visit, and the word
// start-up shows while it loads (its version is in app/core/program_version.h).
#pragma once

inline constexpr char16_t kProductName[] = u"Korvane";
inline constexpr char16_t kMakerName[] = u"Varnholt";
// A configuration value of ours: the project's placeholder address (a reserved example domain), shown
// on the about screen until a real support address is configured.
inline constexpr char16_t kContactAddress[] = u"korvane@example.org";
// A configuration value of ours: the web site the start-up's web logo names (a reserved example domain).
inline constexpr char16_t kWebCaption[] = u"korvane.example.org";
// Shown by the shell's splash and beside the web caption while the game loads.
inline constexpr char16_t kLoadingText[] = u"Loading...";
