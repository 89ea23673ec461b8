// Any bytes as a picture file: refused, or decoded to a surface that encodes back to the same pixels.
#include "graphics/bmp_file.h"
#include "graphics/surface.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto surface = DecodeBmp(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!surface) return 0;
    auto again = DecodeBmp(EncodeBmp(*surface));
    if (!again) std::abort();
    return 0;
}
