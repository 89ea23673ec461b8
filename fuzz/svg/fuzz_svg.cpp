// Any text as an SVG picture: a reader error or a bounded render, never a crash or a hang.
#include "graphics/svg/svg_image.h"
#include "graphics/xml_text.h"

#include <tinyxml.h>

#include <cstdint>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8192) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    TiXmlDocument doc;
    if (!ParseXmlText(doc, text) || !doc.RootElement()) return 0;
    try {
        auto surface = RenderSvgSurface(*doc.RootElement(), FrameSize{24, 24}, 1.0, SvgSurfaceOptions{0.7});
    } catch (const std::exception&) {
    }
    return 0;
}
