// Formatting of SVG error messages.
#include "graphics/svg/svg_exception.h"

#include <cstdarg>
#include <cstdio>

namespace agg::svg {

exception::exception(const char* format, ...)
{
    // A null format leaves the text empty: msg() then returns null, while what() returns an empty
    // string.
    if (!format) {
        m_null = true;
        return;
    }
    char buffer[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    m_text = buffer;
}

} // namespace agg::svg
