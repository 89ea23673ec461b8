// Renders an SVG file, or the element with a given "id" of an XML picture library, into a BMP of the
// game's layout at a given size. The content build turns the pictures kept as SVG into BMP with it.
#include "base/files.h"
#include "base/utf.h"
#include "graphics/bmp_file.h"
#include "graphics/png_file.h"
#include "graphics/svg/svg_exception.h"
#include "graphics/svg/svg_image.h"
#include "graphics/svg/svg_number.h"

#include <tinyxml.h>

#include <charconv>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

namespace {

const char* kUsage =
    "usage: svg2bmp INPUT OUTPUT WIDTH HEIGHT [--id ID] [--angle DEGREES] [--opacity O]\n"
    "               [--background RRGGBBAA] [--png]\n"
    "Renders INPUT's root element (or the element whose \"id\" is ID) fitted into WIDTH x HEIGHT\n"
    "pixels and writes OUTPUT as the game's 32-bit BMP, or as a standard PNG with --png.\n";

// Accepts only a decimal integer that fills the whole text, so "64px" or an empty argument fails,
// as does a value out of int's range.
bool ParseInt(std::string_view text, int& out)
{
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Needs exactly eight hex digits, read as one number and split high byte first into the four bytes
// passed to ColorBytes, in RRGGBBAA order.
bool ParseColour(std::string_view text, ColorBytes& out)
{
    unsigned value = 0;
    if (text.size() != 8) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = ColorBytes((value >> 24) & 0xFF, (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    return true;
}

// Depth-first search in document order: an element is checked before its children, and its
// children before its later siblings, so the first match wins.
const TiXmlElement* FindById(const TiXmlElement* element, const std::string& id)
{
    for (; element; element = element->NextSiblingElement()) {
        const char* value = element->Attribute("id");
        if (value && id == value) return element;
        if (const TiXmlElement* found = FindById(element->FirstChildElement(), id)) return found;
    }
    return nullptr;
}

// Prints the message and returns 1, so main can return it directly as the exit status.
int Fail(const std::string& message)
{
    std::cerr << "svg2bmp: " << message << "\n";
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::cerr << kUsage;
        return 2;
    }
    std::string input = argv[1];
    std::string output = argv[2];
    FrameSize frame;
    if (!ParseInt(argv[3], frame.w) || !ParseInt(argv[4], frame.h) || frame.w <= 0 || frame.h <= 0 ||
        frame.w > Surface::kMaxSide || frame.h > Surface::kMaxSide)
        return Fail("WIDTH and HEIGHT must be whole numbers from 1 to " + std::to_string(Surface::kMaxSide));

    std::string id;
    // Opacity and the options go to RenderSvgSurface; options left unset keep SvgSurfaceOptions'
    // defaults.
    double opacity = 1.0;
    bool png = false;
    SvgSurfaceOptions options;
    // Options follow the four fixed arguments; an unknown word, or a flag that needs a value but
    // comes last, prints the usage and exits with 2.
    for (int i = 5; i < argc; ++i) {
        std::string_view arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--png") {
            png = true;
        } else if (arg == "--id" && hasValue) {
            id = argv[++i];
        } else if (arg == "--angle" && hasValue) {
            // DEGREES is turned into radians for the renderer.
            options.angle = ParseNumber(argv[++i]) * agg::pi / 180.0;
        } else if (arg == "--opacity" && hasValue) {
            opacity = ParseNumber(argv[++i]);
        } else if (arg == "--background" && hasValue) {
            if (!ParseColour(argv[++i], options.clear)) return Fail("--background takes RRGGBBAA in hexadecimal");
        } else {
            std::cerr << kUsage;
            return 2;
        }
    }

    std::string text, problem;
    if (!ReadNamedFile(input, text, problem)) return Fail(problem);
    TiXmlDocument document;
    // The text is checked as UTF-8 first because the parser is then told its input is UTF-8.
    if (!IsWellFormedUtf8(text)) return Fail(input + ": not UTF-8 text");
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error())
        return Fail(input + ": " + document.ErrorDesc() + " (row " + std::to_string(document.ErrorRow()) + ")");
    const TiXmlElement* element = document.RootElement();
    // The search starts at the root, so the root itself may match the id.
    if (!id.empty()) element = FindById(element, id);
    if (!element) return Fail(input + ": no element with id \"" + id + "\"");

    std::string bytes;
    try {
        // Rendering and encoding errors arrive as exceptions and are reported with exit status 1.
        std::unique_ptr<Surface> surface = RenderSvgSurface(*element, frame, opacity, options);
        bytes = png ? EncodePng(*surface) : EncodeBmp(*surface);
    } catch (const std::exception& e) {
        return Fail(input + ": " + e.what());
    }
    if (!WriteNamedFile(output, bytes, problem)) return Fail(problem);
    return 0;
}
