// Any bytes: the strict conversions either refuse them or round-trip exactly.
#include "base/utf.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        std::u16string wide = utf8_to_wide(bytes);
        std::string back = wide_to_utf8(wide);
        // The check expects the round trip to stop at the first NUL byte: input "ab", NUL, "c"
        // must come back as "ab".
        if (back != bytes.substr(0, bytes.find('\0'))) std::abort();
    } catch (const std::invalid_argument&) {
    }
    std::u16string units(size / 2, u'\0');
    // Each byte pair makes one UTF-16 unit, low byte first, so bytes 65 and 0 give unit 65; an odd
    // last byte is dropped.
    for (size_t i = 0; i + 1 < size; i += 2) units[i / 2] = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    try {
        (void)utf8_to_wide(wide_to_utf8(units));
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
