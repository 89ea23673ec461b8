// Assembles the glyph library "glyphs.dat" from one SVG file per glyph: the library's root holds each
// file's <svg> element with the glyph's id, taken from the number the file's name starts with.
//   korvane-glyphgen OUTPUT SVG...
#include "base/files.h"
#include "graphics/xml_text.h"

#include <tinyxml.h>

#include <charconv>
#include <filesystem>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

// "150-sniper.svg" is glyph 150.
int GlyphId(const fs::path& file)
{
    const std::string name = file.filename().string();
    int id = -1;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), id);
    // from_chars reads the leading digits, so "150-sniper.svg" gives 150 with end on '-', and
    // "150.svg" ends on '.'. A name without digits, one whose number overflows int, or a negative
    // one such as "-3-x.svg" is refused. A name that is only digits ends on the string's
    // terminating '\0' and is refused too.
    if (ec != std::errc() || end == name.data() || id < 0 || (*end != '-' && *end != '.'))
        throw std::runtime_error(name + ": the file name must start with the glyph's id");
    return id;
}

std::string GlyphElement(const fs::path& file, int id)
{
    std::string text, problem;
    if (!ReadNamedFile(file, text, problem)) throw std::runtime_error(problem);
    TiXmlDocument document;
    if (!ParseXmlText(document, text)) throw std::runtime_error(file.string() + ": not a well-formed XML file");
    TiXmlElement* svg = document.RootElement();
    if (!svg || svg->ValueStr() != "svg") throw std::runtime_error(file.string() + ": the root must be <svg>");
    // Any id the file's <svg> already carries is replaced by the one from the file name.
    svg->SetAttribute("id", id);
    TiXmlPrinter printer;
    // With no indent and a line feed per break, each element prints as text that ends in a line
    // feed, so the elements can be appended one after another.
    printer.SetIndent("");
    printer.SetLineBreak("\n");
    svg->Accept(&printer);
    return printer.Str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: korvane-glyphgen OUTPUT SVG...\n";
        return 2;
    }
    try {
        // Keyed by id, so the library lists glyphs in ascending id order whatever the argument
        // order, and a repeated id is caught.
        std::map<int, std::string> glyphs;
        for (int i = 2; i < argc; ++i) {
            const fs::path file = argv[i];
            const int id = GlyphId(file);
            if (!glyphs.emplace(id, GlyphElement(file, id)).second)
                throw std::runtime_error(file.string() + ": glyph " + std::to_string(id) + " given twice");
        }
        std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<glyphs>\n";
        for (const auto& [id, element] : glyphs) out += element;
        out += "</glyphs>\n";
        std::string problem;
        // The library is written only after every input has parsed, so a bad input leaves the
        // output file unwritten.
        if (!WriteNamedFile(argv[1], out, problem)) throw std::runtime_error(problem);
    } catch (const std::exception& e) {
        std::cerr << "korvane-glyphgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
