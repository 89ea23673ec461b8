// Locale-independent atof on std::from_chars.
#include "graphics/svg/svg_number.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

double ParseNumber(std::string_view text, std::size_t& used)
{
    used = 0;
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // from_chars takes no sign of its own, so a second sign is no number, as for strtod.
    if (i >= text.size() || text[i] == '+' || text[i] == '-') return 0.0;
    double value = 0.0;
    const char* first = text.data() + i;
    auto [end, ec] = std::from_chars(first, text.data() + text.size(), value, std::chars_format::general);
    if (ec == std::errc::invalid_argument) return 0.0;
    if (ec == std::errc::result_out_of_range) {
        // Decide overflow from underflow by the exponent's sign, as strtod would report it.
        std::string_view digits(first, std::size_t(end - first));
        std::size_t e = digits.find_first_of("eE");
        std::string_view mantissa = digits.substr(0, e);
        bool smallMantissa = mantissa.find_first_not_of("0.") == std::string_view::npos ||
                             mantissa.find_first_not_of('0') == mantissa.find('.');
        bool tiny = e != std::string_view::npos ? (e + 1 < digits.size() && digits[e + 1] == '-')
                                                : smallMantissa;
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    used = std::size_t(end - text.data());
    return negative ? -value : value;
}

double ParseNumber(std::string_view text)
{
    std::size_t used = 0;
    return ParseNumber(text, used);
}
