// Number conversion for SVG and XML text that does not depend on the process locale.
#pragma once

#include <string_view>

// As the C library's atof in the "C" locale: leading white space, an optional sign, then the longest
// decimal number (or inf/nan); 0 when none. Out-of-range values give infinity or 0 as strtod does.
double ParseNumber(std::string_view text);
// The same, reporting how many characters formed the number (0 when none did).
double ParseNumber(std::string_view text, std::size_t& used);
