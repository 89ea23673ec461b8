// Strict UTF-8 <-> UTF-16 conversion by the Unicode standard.
#include "base/utf.h"

#include <stdexcept>

namespace {

[[noreturn]] void Fail()
{
    throw std::invalid_argument("UTF convertion failed.");
}

} // namespace

std::u16string utf8_to_wide(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        unsigned char c = s[i];
        // Decoding stops at the first NUL byte and returns what came before it. IsWellFormedUtf8
        // therefore checks each NUL-separated part on its own.
        if (c == 0) break;
        char32_t cp;
        int extra;
        char32_t min;
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            cp = c & 0x1F;
            extra = 1;
            min = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            cp = c & 0x0F;
            extra = 2;
            min = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            cp = c & 0x07;
            extra = 3;
            min = 0x10000;
        } else {
            Fail();
        }
        // n - i counts the lead byte itself, so it must exceed extra for all continuation bytes to
        // be present. For example, E2 82 at the end gives 2 <= 2 and fails.
        if (n - i <= static_cast<std::size_t>(extra)) Fail();
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = s[i + k];
            if ((cc & 0xC0) != 0x80) Fail();
            cp = (cp << 6) | (cc & 0x3F);
        }
        // min rejects overlong forms: E0 80 80 decodes to 0, which is below 0x800, and fails.
        // Values past U+10FFFF and encoded surrogates fail too.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) Fail();
        // For U+1F600, subtracting 0x10000 gives 0xF600. The high unit is 0xD800 + 0x3D = 0xD83D
        // and the low unit is 0xDC00 + 0x200 = 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += extra + 1;
    }
    return out;
}

bool IsWellFormedUtf8(std::string_view utf8)
{
    // NUL bytes are allowed here; the conversion's stop at NUL is not a validity rule.
    std::size_t start = 0;
    // The <= also checks the empty tail after a final NUL. When start equals the size, the part is
    // empty, find returns npos and the loop ends.
    while (start <= utf8.size()) {
        std::size_t nul = utf8.find('\0', start);
        std::string_view part = utf8.substr(start, nul == std::string_view::npos ? std::string_view::npos : nul - start);
        try {
            (void)utf8_to_wide(part);
        } catch (const std::invalid_argument&) {
            return false;
        }
        if (nul == std::string_view::npos) break;
        start = nul + 1;
    }
    return true;
}

std::string wide_to_utf8(std::u16string_view wide)
{
    std::string out;
    out.reserve(wide.size());
    const std::size_t n = wide.size();
    for (std::size_t i = 0; i < n; ++i) {
        char32_t cp = wide[i];
        // Output ends at the first NUL unit, as in the other direction.
        if (cp == 0) break;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            // A high surrogate must be followed by a low one. The pair combines, so D83D DE00
            // gives back 0x1F600, and both units are consumed.
            if (i + 1 >= n || wide[i + 1] < 0xDC00 || wide[i + 1] > 0xDFFF) Fail();
            cp = 0x10000 + ((cp - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            Fail();
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::string NarrowString(std::u16string_view wide)
{
    std::string out(wide.size(), '\0');
    // Units above 0xFF lose their high byte: U+0141 becomes the byte 0x41.
    for (std::size_t i = 0; i < wide.size(); ++i) out[i] = static_cast<char>(wide[i] & 0xFF);
    return out;
}

std::u16string DecimalText(int value)
{
    const std::string digits = std::to_string(value);
    // The digits and the minus sign are ASCII, so each byte widens to the same UTF-16 unit.
    return {digits.begin(), digits.end()};
}

namespace {
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
} // namespace

std::u16string WithLoneSurrogatesReplaced(std::u16string_view text)
{
    constexpr char16_t kReplacementCharacter = 0xFFFD;
    std::u16string replaced(text);
    for (std::size_t i = 0; i < replaced.size(); ++i) {
        // A well-formed pair is stepped over whole, so its low half is never seen alone.
        if (IsHighSurrogate(replaced[i]) && i + 1 < replaced.size() && IsLowSurrogate(replaced[i + 1])) {
            ++i;
        } else if (IsHighSurrogate(replaced[i]) || IsLowSurrogate(replaced[i])) {
            replaced[i] = kReplacementCharacter;
        }
    }
    return replaced;
}

std::u16string_view CutAtCharacter(std::u16string_view text, std::size_t units)
{
    if (text.size() <= units) return text;
    // When the cut would fall between a high surrogate and its low half, one unit fewer is kept.
    // Cutting D83D DE00 at 1 gives empty text.
    if (units > 0 && IsHighSurrogate(text[units - 1]) && IsLowSurrogate(text[units])) --units;
    return text.substr(0, units);
}

void EraseLastCharacter(std::u16string& text)
{
    if (text.empty()) return;
    const std::size_t n = text.size();
    // A trailing low surrogate goes together with a high surrogate before it. A lone surrogate at
    // the end is removed alone.
    const bool pair = n >= 2 && IsLowSurrogate(text[n - 1]) && IsHighSurrogate(text[n - 2]);
    text.resize(pair ? n - 2 : n - 1);
}
