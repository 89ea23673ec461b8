// Wide text is UTF-16 code units; UTF-8 only at the edges (paths, UTF-8 files, HTTP).
#pragma once

#include <string>
#include <string_view>

// Strict conversions: ill-formed input throws std::invalid_argument "UTF convertion failed.".
// The result ends at the first NUL character.
std::u16string utf8_to_wide(std::string_view utf8);
std::string wide_to_utf8(std::u16string_view wide);

// True when the bytes are well-formed UTF-8 (no illegal, overlong, truncated or surrogate sequences).
bool IsWellFormedUtf8(std::string_view utf8);

// The text with each surrogate that stands out of a pair replaced by U+FFFD, so that it converts.
std::u16string WithLoneSurrogatesReplaced(std::u16string_view text);

// Each UTF-16 unit truncated to its low 8 bits.
std::string NarrowString(std::u16string_view wide);

// The integer in decimal digits, with a minus sign when negative.
std::u16string DecimalText(int value);

// The first `units` UTF-16 units of the text, one fewer when the cut would split a surrogate pair.
std::u16string_view CutAtCharacter(std::u16string_view text, std::size_t units);
// Erases the last character: both units of a surrogate pair at the end. Nothing on empty text.
void EraseLastCharacter(std::u16string& text);
