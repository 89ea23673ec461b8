// Builds the UI description "resources.dat" and the language files from their text sources: one layout
// design per orientation, scaled to each size set made from it (a set may replace some of its items
// by its own), and one text source per language.
//   korvane-uigen LAYOUT_SOURCE OUTPUT_FOLDER
#include "base/files.h"
#include "common/text_source.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One control on a form: its id, tab and drawing order, and the rectangle x0,y0 to x1,y1 in the
// design's pixels (or its set's, for a set's own items); caption -1 means none.
struct Item {
    int form = 0;
    int id = 0;
    int tabIndex = 0;
    int orderIndex = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int caption = -1;
};

using SizeKey = std::pair<int, int>;

// width and height are the design's own size; every entry of sizes, that one included, becomes a
// set in the output with the design's items scaled to it.
struct Design {
    int width = 0;
    int height = 0;
    std::vector<SizeKey> sizes; // the design's own size first
    std::vector<Item> items;
    // Items a smaller set takes as they stand, in its own pixels, instead of scaling the design's:
    // a board whose cell count differs at that size needs its own rectangle and what sits on it.
    std::map<SizeKey, std::vector<Item>> ownItems;
};

// A language code and its text source, whose stem also names the written .xml file.
struct LanguageSource {
    std::string code;
    fs::path source;
};

// fonts keep source order; texts and captions are keyed by id, so they come out in ascending id
// order and a repeated id can be caught.
struct Language {
    std::vector<std::pair<std::string, std::string>> fonts;
    std::map<int, std::string> texts;
    std::map<int, std::string> captions;
};

std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Escapes the four characters that can break XML text or a double-quoted attribute; apostrophes
// pass through unchanged.
std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// "\n" in a source text is a line break, written as CR LF because text boxes break on CR and ignore LF.
std::string Unescape(const std::string& text, int line)
{
    // E.g. the source characters One\nTwo become One, CR, LF, Two, and a doubled backslash becomes
    // one; any other escape, or a backslash at the very end, is an error.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (i + 1 >= text.size()) content::Fail(line, "lone backslash");
        const char next = text[++i];
        if (next == 'n') {
            out += "\r\n";
        } else if (next == '\\') {
            out += '\\';
        } else {
            content::Fail(line, std::string("unknown escape \\") + next);
        }
    }
    return out;
}

// The rest of the line after the first `count` words.
std::string Tail(const std::string& line, int count)
{
    // Skips `count` words, then returns the rest from its first non-blank character with inner
    // spacing kept; e.g. count 2 on "text 12  Hi  there" gives "Hi  there", and too few words give
    // an empty string.
    std::size_t pos = 0;
    for (int i = 0; i < count; ++i) {
        pos = line.find_first_not_of(" \t", pos);
        pos = line.find_first_of(" \t", pos);
        if (pos == std::string::npos) return {};
    }
    pos = line.find_first_not_of(" \t", pos);
    return pos == std::string::npos ? std::string() : line.substr(pos);
}

// Linear search for the first item with this form and id; null when there is none.
const Item* FindItem(const std::vector<Item>& items, int form, int id)
{
    for (const Item& item : items) {
        if (item.form == form && item.id == id) return &item;
    }
    return nullptr;
}

// Items go to the latest design, or to the smaller set named by the latest "only" line, until the
// next design line; a form line closes an open only block.
void ReadLayout(const fs::path& path, std::vector<Design>& designs, std::vector<LanguageSource>& languages)
{
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    int lineNumber = 0;
    int form = -1;
    // Set while the lines belong to one smaller set of the design ("only W H").
    std::vector<Item>* own = nullptr;
    SizeKey ownSize;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        content::StripComment(line);
        const std::vector<std::string> w = Words(line);
        if (w.empty()) continue;
        auto number = [&](std::size_t i) { return content::ParseInt(w.at(i), lineNumber); };
        if (w[0] == "language" && w.size() == 3) {
            // A language's source path is taken relative to the layout source's folder.
            languages.push_back({w[1], path.parent_path() / w[2]});
        } else if (w[0] == "design" && w.size() >= 3 && w.size() % 2 == 1) {
            Design d;
            d.width = number(1);
            d.height = number(2);
            for (std::size_t i = 1; i < w.size(); i += 2) d.sizes.emplace_back(number(i), number(i + 1));
            designs.push_back(d);
            form = -1;
            // A new design closes any open form and only block.
            own = nullptr;
        } else if (w[0] == "only" && w.size() == 3) {
            if (designs.empty()) content::Fail(lineNumber, "only before any design");
            Design& d = designs.back();
            ownSize = {number(1), number(2)};
            // Searching from the second size leaves out the design's own size, so only a smaller
            // set can own items; the map entry is created on first use.
            if (std::find(d.sizes.begin() + 1, d.sizes.end(), ownSize) == d.sizes.end())
                content::Fail(lineNumber, "only names no smaller set of the design");
            own = &d.ownItems[ownSize];
            form = -1;
        } else if (w[0] == "form" && w.size() == 2) {
            if (designs.empty()) content::Fail(lineNumber, "form before any design");
            form = number(1);
        } else if (w[0] == "item" && (w.size() == 8 || w.size() == 9)) {
            if (form < 0) content::Fail(lineNumber, "item outside a form");
            Design& d = designs.back();
            // "item ID TAB ORDER X0 Y0 X1 Y1 [CAPTION]" has 8 or 9 words; without a caption it
            // stays -1.
            Item item{form, number(1), number(2), number(3), number(4), number(5), number(6), number(7),
                      w.size() == 9 ? number(8) : -1};
            // Inside an only block the rectangle is checked against that set's size, since its own
            // items are in its own pixels.
            const SizeKey screen = own ? ownSize : SizeKey{d.width, d.height};
            if (item.x0 < 0 || item.y0 < 0 || item.x0 > item.x1 || item.y0 > item.y1 || item.x1 > screen.first ||
                item.y1 > screen.second) {
                content::Fail(lineNumber, "rectangle does not lie on the screen");
            }
            std::vector<Item>& items = own ? *own : d.items;
            if (FindItem(items, item.form, item.id)) content::Fail(lineNumber, "item given twice");
            // A set's own item replaces one of the design's: the sets keep one list of items.
            if (own && !FindItem(d.items, item.form, item.id)) content::Fail(lineNumber, "only item the design lacks");
            items.push_back(item);
        } else {
            content::Fail(lineNumber, "unknown line");
        }
    }
}

Language ReadLanguage(const fs::path& path)
{
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    Language language;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        // A trailing CR is dropped so CR LF sources read the same; a comment must start the line,
        // so a '#' inside a text is kept.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> w = Words(line);
        if (w.empty()) continue;
        if (w[0] == "font" && w.size() == 3) {
            language.fonts.emplace_back(w[1], w[2]);
        } else if ((w[0] == "text" || w[0] == "caption") && w.size() >= 2) {
            auto& table = w[0] == "text" ? language.texts : language.captions;
            const int id = content::ParseInt(w[1], lineNumber);
            // The text is everything after the id, unescaped; emplace fails when that table
            // already holds the id.
            if (!table.emplace(id, Unescape(Tail(line, 2), lineNumber)).second) {
                content::Fail(lineNumber, w[0] + " id given twice");
            }
        } else {
            content::Fail(lineNumber, "unknown line");
        }
    }
    return language;
}

// value * to / from rounded half up, with the product held in 64 bits; e.g. 7 from 480 to 320 is
// (4480 + 480) / 960 = 5, as 4.67 rounds to 5.
int ScaleRounded(int value, int to, int from) { return static_cast<int>((std::int64_t(value) * to * 2 + from) / (2 * from)); }

// Writes one set per size of each design in source order; within a set items follow the design's
// order and a new form element opens whenever the form id changes, so a form's items come out
// together only if they are consecutive in the source.
std::string Description(const std::vector<Design>& designs, const std::vector<LanguageSource>& languages)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui>\n  <Forms>\n";
    for (const Design& d : designs) {
        for (const SizeKey& size : d.sizes) {
            // Named copies, not structured bindings: clang 14 cannot capture bindings in the lambdas below.
            const int width = size.first;
            const int height = size.second;
            out += "    <set width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\">\n";
            const auto ownItems = d.ownItems.find({width, height});
            int form = -1;
            for (const Item& designed : d.items) {
                // An own item takes its design item's place in the order; its scale is width over
                // width, so it is written as given.
                const Item* replaced =
                    ownItems == d.ownItems.end() ? nullptr : FindItem(ownItems->second, designed.form, designed.id);
                const Item& item = replaced ? *replaced : designed;
                const int fromWidth = replaced ? width : d.width;
                const int fromHeight = replaced ? height : d.height;
                if (item.form != form) {
                    if (form >= 0) out += "      </form>\n";
                    form = item.form;
                    out += "      <form id=\"" + std::to_string(form) + "\">\n";
                }
                auto sx = [&](int v) { return std::to_string(ScaleRounded(v, width, fromWidth)); };
                auto sy = [&](int v) { return std::to_string(ScaleRounded(v, height, fromHeight)); };
                out += "        <item id=\"" + std::to_string(item.id) + "\" tabIndex=\"" + std::to_string(item.tabIndex) +
                       "\" orderIndex=\"" + std::to_string(item.orderIndex) + "\" x1=\"" + sx(item.x0) + "\" y1=\"" +
                       sy(item.y0) + "\" x2=\"" + sx(item.x1) + "\" y2=\"" + sy(item.y1) + "\"";
                if (item.caption >= 0) {
                    out += ">";
                    // The element's text is the caption id, not the caption itself, which each
                    // language file supplies.
                    out += std::to_string(item.caption);
                    out += "</item>\n";
                } else {
                    out += "/>\n";
                }
            }
            if (form >= 0) out += "      </form>\n";
            out += "    </set>\n";
        }
    }
    out += "  </Forms>\n  <Languages>\n";
    for (const LanguageSource& l : languages) {
        // The file name is built just as main names the written language file: source stem plus
        // .xml.
        out += "    <language value=\"" + Escape(l.code) + "\" file_name=\"" + l.source.stem().string() + ".xml\"/>\n";
    }
    out += "  </Languages>\n</ui>\n";
    return out;
}

std::string LanguageFile(const Language& language)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<language>\n  <Fonts>\n";
    for (const auto& [id, file] : language.fonts) {
        out += "    <font id=\"" + Escape(id) + "\" file_name=\"" + Escape(file) + "\"/>\n";
    }
    out += "  </Fonts>\n  <Strings>\n";
    for (const auto& [id, text] : language.texts) {
        out += "    <text id=\"" + std::to_string(id) + "\">" + Escape(text) + "</text>\n";
    }
    out += "  </Strings>\n  <widget_strings>\n";
    for (const auto& [id, text] : language.captions) {
        out += "    <caption id=\"" + std::to_string(id) + "\">" + Escape(text) + "</caption>\n";
    }
    out += "  </widget_strings>\n</language>\n";
    return out;
}

// Turns a failed write into an exception carrying WriteNamedFile's message.
void Write(const fs::path& path, const std::string& bytes)
{
    std::string problem;
    if (!WriteNamedFile(path, bytes, problem)) throw std::runtime_error(problem);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: korvane-uigen LAYOUT_SOURCE OUTPUT_FOLDER\n";
        return 2;
    }
    try {
        std::vector<Design> designs;
        std::vector<LanguageSource> languages;
        ReadLayout(argv[1], designs, languages);
        if (designs.empty() || languages.empty()) throw std::runtime_error("no design or no language");
        const fs::path folder = argv[2];
        for (const LanguageSource& source : languages) {
            const Language language = ReadLanguage(source.source);
            // Every caption id used by a design item or a set's own item must exist in each
            // language, checked before that language's file is written.
            auto check = [&](const std::vector<Item>& items) {
                for (const Item& item : items) {
                    if (item.caption >= 0 && !language.captions.count(item.caption)) {
                        throw std::runtime_error(source.source.string() + ": caption " + std::to_string(item.caption) +
                                                 " is missing");
                    }
                }
            };
            for (const Design& d : designs) {
                check(d.items);
                for (const auto& [size, items] : d.ownItems) check(items);
            }
            // Language files are written one by one as they pass; resources.dat comes last, so any
            // failure leaves it unwritten.
            Write(folder / (source.source.stem().string() + ".xml"), LanguageFile(language));
        }
        Write(folder / "resources.dat", Description(designs, languages));
    } catch (const std::exception& e) {
        std::cerr << "korvane-uigen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
