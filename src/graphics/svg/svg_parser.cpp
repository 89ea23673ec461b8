// Reading the SVG subset of the game's pictures: groups, paths, rectangles, lines, polylines and
// polygons with fill, stroke, opacity and transform attributes.
#include "graphics/svg/svg_parser.h"

#include "graphics/svg/svg_colors.h"
#include "graphics/svg/svg_exception.h"
#include "graphics/svg/svg_number.h"

#include <agg_basics.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace agg::svg {

namespace {

// The six characters that isspace accepts in the "C" locale, tested directly so the result never
// depends on the process locale.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects a character that passed IsHexDigit; any other character falls through to the last line
// and yields a meaningless value.
unsigned HexValue(char c)
{
    if (c >= '0' && c <= '9') return unsigned(c - '0');
    if (c >= 'a' && c <= 'f') return unsigned(c - 'a' + 10);
    return unsigned(c - 'A' + 10);
}

// The digits after '#', read as scanf's "%x" reads them (white space, sign, optional 0x),
// kept to the low 32 bits.
std::uint32_t ParseHex(const char* p)
{
    while (IsSpace(*p)) ++p;
    bool negative = false;
    // At most one sign is taken; the negation is applied only after all digits are read.
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // The 0x prefix is skipped only when a hex digit follows it, so "0x" alone reads as the digit
    // 0 and stops at the 'x'.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && IsHexDigit(p[2])) p += 2;
    std::uint64_t value = 0;
    bool saturated = false;
    for (; IsHexDigit(*p); ++p) {
        // One more digit would push bits past 64, so from then on the value sticks at UINT64_MAX;
        // "123456789abcdef01", seventeen digits, ends as all ones and gives 0xFFFFFFFF.
        if (value > (UINT64_MAX >> 4)) saturated = true;
        value = saturated ? UINT64_MAX : (value << 4) | HexValue(*p);
    }
    // Negation wraps modulo 2^64, so "-1" becomes all ones and, after truncation, 0xFFFFFFFF.
    if (negative) value = std::uint64_t(0) - value;
    return std::uint32_t(value);
}

// Characters that can make up a number run inside transform arguments; every other character
// separates runs.
constexpr const char* kRunChars = "0123456789+-.eE";

bool IsTransformNumberChar(char c)
{
    // strchr also matches the terminating null of kRunChars, so without the c != 0 test the end of
    // the text would count as a run character.
    return c != 0 && std::strchr(kRunChars, c) != nullptr;
}

// The numbers between the first '(' and the next ')'; returns the offset of the ')'.
std::size_t ParseTransformArgs(const char* text, double* args, unsigned maxCount, unsigned& count)
{
    count = 0;
    const char* open = text;
    while (*open && *open != '(') ++open;
    // A function name with no '(' after it, or a '(' with no ')' after it, throws rather than
    // reading past the end of the text.
    if (*open == 0) throw exception("parse_transform_args: Invalid syntax");
    // The ')' is searched for only from the '(' onward, so each function's arguments end at the
    // first ')' after its own '('.
    const char* close = open;
    while (*close && *close != ')') ++close;
    if (*close == 0) throw exception("parse_transform_args: Invalid syntax");

    // The '(' itself, commas and spaces are skipped as non-run characters; for "translate(10, 20)"
    // the runs are "10" and "20", giving count 2.
    for (const char* p = open; p < close;) {
        if (!IsTransformNumberChar(*p)) {
            ++p;
            continue;
        }
        const char* run = p;
        while (p < close && IsTransformNumberChar(*p)) ++p;
        // The limit is checked before storing, so args is never written past maxCount; "scale(1 2
        // 3)" throws on its third run.
        if (count >= maxCount) throw exception("parse_transform_args: Too many arguments");
        // Only as much of the run as forms a number counts: "1-2" is 1.
        args[count++] = ParseNumber(std::string_view(run, std::size_t(p - run)));
    }
    // The offset leaves the caller on the ')', which its scan then steps over as a non-letter.
    return std::size_t(close - text);
}

bool StartsWith(const char* text, const char* prefix)
{
    // Compares only the prefix's length, so a longer word that starts with the prefix also
    // matches; strncmp stops at a shorter text's null.
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

double Degrees(double a)
{
    // SVG transform angles are in degrees, while AGG's rotation and the tangent used for skews
    // take radians.
    return a * agg::pi / 180.0;
}

// Uses the same locale-free white-space set as the other helpers.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

} // namespace

// ---------------------------------------------------------------------------------------------------

XmlCallbackVisitor::XmlCallbackVisitor(StartElement start, EndElement end, Content content, void* user)
    : m_start(std::move(start)), m_end(std::move(end)), m_content(std::move(content)), m_user(user)
{
}

bool XmlCallbackVisitor::VisitEnter(const TiXmlElement& element, const TiXmlAttribute* first)
{
    // The vector must outlive the m_start call, since the handler receives a pointer into it; the
    // names and values themselves stay owned by TinyXML.
    std::vector<const char*> attributes;
    for (const TiXmlAttribute* a = first; a; a = a->Next()) {
        attributes.push_back(a->Name());
        attributes.push_back(a->Value());
    }
    // The null terminator is what the parser's attribute loops stop at.
    attributes.push_back(nullptr);
    m_start(m_user, element.Value(), attributes.data());
    const char* text = element.GetText();
    // The content handler runs for every element, given a null pointer and length 0 when GetText
    // has no text.
    m_content(m_user, text, text ? int(std::strlen(text)) : 0);
    // Returning true lets Accept go on into the element's children and then its later siblings.
    return true;
}

bool XmlCallbackVisitor::VisitExit(const TiXmlElement& element)
{
    // Called only after all children were visited, so a group's pushed attributes stay in force
    // for every descendant.
    m_end(m_user, element.Value());
    return true;
}

// ---------------------------------------------------------------------------------------------------

path_tokenizer::path_tokenizer()
{
    // Separators are only skipped between tokens; any other character that is neither a command
    // nor numeric makes next throw.
    for (const char* c = " ,\t\n\r"; *c; ++c) m_separators.set(static_cast<unsigned char>(*c));
    // '+' and '-' are listed so the skip loop in next stops on a sign; next then hands them to
    // parse_number instead of treating them as commands. F, f, P and p pass the tokenizer, but
    // parse_path has no case for them and throws.
    for (const char* c = "+-MmZzLlHhVvCcSsQqTtAaFfPp"; *c; ++c) m_commands.set(static_cast<unsigned char>(*c));
    // Signs are absent here, so parse_number reads a sign only at the start of a number.
    for (const char* c = ".Ee0123456789"; *c; ++c) m_numeric.set(static_cast<unsigned char>(*c));
}

void path_tokenizer::set_path_str(const char* str)
{
    m_path = str;
    // Resetting the command means numbers before any letter come back with command 0, which
    // parse_path rejects and point lists never look at.
    m_last_command = 0;
    m_last_number = 0.0;
}

bool path_tokenizer::next()
{
    if (!m_path) return false;
    // Skips separators; a character such as '#' or '(' throws here.
    while (*m_path && !is_command(*m_path) && !is_numeric(*m_path)) {
        if (!is_separator(*m_path)) throw exception("path_tokenizer::next : Invalid Character %c", *m_path);
        ++m_path;
    }
    if (*m_path == 0) return false;

    // A letter becomes the current command; a token that begins with a number keeps the previous
    // command, so "L 1 2 3 4" gives two L commands and two line_to calls through parse_path.
    if (is_command(*m_path) && *m_path != '+' && *m_path != '-') {
        m_last_command = *m_path++;
        while (*m_path && is_separator(*m_path)) ++m_path;
        // A command at the very end still counts as a token, with the last number unchanged.
        if (*m_path == 0) return true;
    }
    // When a command letter is directly followed by another, as in "Z M", nothing numeric is there
    // and the Z token carries the number 0.
    parse_number();
    return true;
}

void path_tokenizer::parse_number()
{
    // A run longer than this is cut, and its remainder comes back as the next token under the same
    // command.
    constexpr std::size_t kMaxLength = 255;
    std::size_t length = 0;
    const char* start = m_path;
    // Signs first, then digits: a sign always starts a new number, so "1e-5" is two numbers.
    while (length < kMaxLength && (*m_path == '-' || *m_path == '+')) {
        ++m_path;
        ++length;
    }
    while (length < kMaxLength && is_numeric(*m_path)) {
        ++m_path;
        ++length;
    }
    // A run of signs alone, such as "-" or "+-", reads as 0.
    m_last_number = ParseNumber(std::string_view(start, length));
}

// ---------------------------------------------------------------------------------------------------

namespace {

double NextParameter(path_tokenizer& tok, char command)
{
    // Throws when the path ends while a command still needs numbers, for example "M 10".
    if (!tok.next()) throw exception("parse_path: Unexpected end of path");
    // A different command letter arriving before all the numbers of this one is an error; plain
    // numbers keep the command unchanged and pass.
    if (tok.last_command() != command) throw exception("parse_path: Command %c: bad or missing parameters", command);
    return tok.last_number();
}

} // namespace

void parse_path(path_tokenizer& tok, path_renderer& path)
{
    // Each token opens a command whose first number the tokenizer has already read.
    while (tok.next()) {
        char cmd = tok.last_command();
        // Lowercase letters are the relative forms; the renderer resolves them against the current
        // point.
        bool rel = cmd >= 'a' && cmd <= 'z';
        double arg[6];
        // For H and V this single number is the whole argument; Z ignores it.
        arg[0] = tok.last_number();
        switch (cmd) {
        case 'M':
        case 'm':
            arg[1] = NextParameter(tok, cmd);
            path.move_to(arg[0], arg[1], rel);
            break;
        case 'L':
        case 'l':
            arg[1] = NextParameter(tok, cmd);
            path.line_to(arg[0], arg[1], rel);
            break;
        case 'H':
        case 'h':
            path.hline_to(arg[0], rel);
            break;
        case 'V':
        case 'v':
            path.vline_to(arg[0], rel);
            break;
        case 'C':
        case 'c':
            for (int i = 1; i < 6; ++i) arg[i] = NextParameter(tok, cmd);
            path.curve4(arg[0], arg[1], arg[2], arg[3], arg[4], arg[5], rel);
            break;
        case 'S':
        case 's':
            for (int i = 1; i < 4; ++i) arg[i] = NextParameter(tok, cmd);
            // The smooth cubic passes only its second control point and end point; the first
            // control point is left to the path storage to derive.
            path.curve4(arg[0], arg[1], arg[2], arg[3], rel);
            break;
        case 'Q':
        case 'q':
            for (int i = 1; i < 4; ++i) arg[i] = NextParameter(tok, cmd);
            // The quadratic's control point and end point; T below passes only the end point.
            path.curve3(arg[0], arg[1], arg[2], arg[3], rel);
            break;
        case 'T':
        case 't':
            arg[1] = NextParameter(tok, cmd);
            path.curve3(arg[0], arg[1], rel);
            break;
        case 'Z':
        case 'z':
            // Closes the current subpath in the storage; the number carried by the Z token is
            // dropped.
            path.close_subpath();
            break;
        case 'A':
        case 'a':
            throw exception("parse_path: Command A: NOT IMPLEMENTED YET");
        default:
            // Reached by command 0, meaning numbers before any letter, and by F, f, P and p, which
            // the tokenizer accepts.
            throw exception("parse_path: Invalid Command %c", cmd);
        }
    }
}

agg::rgba8 parse_color(const char* text)
{
    while (*text == ' ') ++text;
    if (*text == '#') {
        // Three-digit forms are not expanded: "#fff" is 0x000fff.
        std::uint32_t v = ParseHex(text + 1);
        // Bits 16 to 23 are red, 8 to 15 green and 0 to 7 blue, so "#ff8000" gives (255, 128, 0)
        // with alpha 255; opacity attributes change the alpha afterwards.
        return agg::rgba8((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF, 255);
    }
    std::string_view name(text);
    // Names longer than 21 characters go straight to the exception without a table lookup.
    const NamedColor* color = name.size() > 21 ? nullptr : FindNamedColor(name);
    if (!color) throw exception("parse_color: Invalid color name '%s'", text);
    // A named colour carries its own alpha from the table.
    return agg::rgba8(color->r, color->g, color->b, color->a);
}

// ---------------------------------------------------------------------------------------------------

parser::parser(path_renderer& path)
    : m_visitor(
          [](void* user, const char* name, const char** attributes) {
              // The visitor receives this parser as its user pointer and each lambda casts it
              // back; copying is deleted, so that pointer cannot end up naming a different object.
              static_cast<parser*>(user)->start_element(name, attributes);
          },
          [](void* user, const char* name) { static_cast<parser*>(user)->end_element(name); },
          [](void* user, const char* text, int length) { static_cast<parser*>(user)->content(text, length); },
          this),
      m_path(path)
{
}

void parser::parse(const TiXmlNode& node)
{
    // Accept calls VisitEnter and VisitExit in document order; title and attribute state carry
    // over between calls, so a second parse appends to the same title.
    node.Accept(&m_visitor);
}

void parser::start_element(const char* name, const char** attributes)
{
    std::string_view element(name ? name : "");
    if (element == "title") {
        // Text is collected only while this flag is set; the first closing title tag ends
        // collection.
        m_title_flag = true;
    } else if (element == "g") {
        // The group gets a copy of the enclosing attributes; its own attributes change only that
        // copy, which end_element pops.
        m_path.push_attr();
        parse_attr(attributes);
    } else if (element == "path") {
        // The flag stays set from this start tag until the path's end tag, so a path element
        // inside a path throws.
        if (m_path_flag) throw exception("start_element: Nested path");
        m_path.begin_path();
        parse_path(attributes);
        // end_path copies the attribute frame as it stands at the end, so fill, stroke or
        // transform attributes listed after "d" still apply to the whole outline.
        m_path.end_path();
        m_path_flag = true;
    } else if (element == "rect") {
        parse_rect(attributes);
    } else if (element == "line") {
        parse_line(attributes);
    } else if (element == "polyline") {
        parse_poly(attributes, false);
    } else if (element == "polygon") {
        parse_poly(attributes, true);
    }
    // Every other element is passed over, but its children are still read.
}

void parser::end_element(const char* name)
{
    std::string_view element(name ? name : "");
    if (element == "title") {
        m_title_flag = false;
    } else if (element == "g") {
        m_path.pop_attr();
    } else if (element == "path") {
        // Shapes other than path are finished at their start tag, so their end tags need no work
        // here.
        m_path_flag = false;
    }
}

void parser::content(const char* text, int length)
{
    // Text outside a title is ignored.
    if (!m_title_flag || !text || length <= 0) return;
    constexpr std::size_t kMaxTitle = 255;
    // m_title never grows past 255 characters, so this never wraps; with 250 held and 10 offered,
    // 5 are appended, and once it is full nothing more is.
    std::size_t room = kMaxTitle - m_title.size();
    m_title.append(text, std::min(room, std::size_t(length)));
}

void parser::parse_attr(const char** attributes)
{
    // Unknown attribute names are passed over, since the handled flag is not looked at here.
    for (int i = 0; attributes[i]; i += 2) parse_attr(attributes[i], attributes[i + 1]);
}

// Applies one presentation attribute to the current frame; returns false for names it does not
// handle, which the shape readers then test as geometry.
bool parser::parse_attr(const char* name, const char* value)
{
    std::string_view n(name);
    if (n == "style") {
        parse_style(value);
    } else if (n == "fill") {
        // Only the exact word "none" turns the fill off; every other value goes to parse_color,
        // which throws on an unknown name.
        if (std::strcmp(value, "none") == 0)
            m_path.fill_none();
        else
            m_path.fill(parse_color(value));
    } else if (n == "fill-opacity") {
        // Sets only the alpha of the current fill colour; a later fill replaces the alpha too, so
        // fill="red" then fill-opacity="0.5" gives alpha 128, but the opposite order leaves 255.
        m_path.fill_opacity(ParseNumber(value));
    } else if (n == "stroke") {
        if (std::strcmp(value, "none") == 0)
            m_path.stroke_none();
        else
            m_path.stroke(parse_color(value));
    } else if (n == "stroke-width") {
        m_path.stroke_width(ParseNumber(value));
    } else if (n == "stroke-linecap") {
        // An unrecognised cap, like an unrecognised join below, leaves the current setting
        // unchanged.
        if (std::strcmp(value, "butt") == 0)
            m_path.line_cap(agg::butt_cap);
        else if (std::strcmp(value, "square") == 0)
            m_path.line_cap(agg::square_cap);
        else if (std::strcmp(value, "round") == 0)
            m_path.line_cap(agg::round_cap);
    } else if (n == "stroke-linejoin") {
        if (std::strcmp(value, "miter") == 0)
            m_path.line_join(agg::miter_join);
        else if (std::strcmp(value, "round") == 0)
            m_path.line_join(agg::round_join);
        else if (std::strcmp(value, "bevel") == 0)
            m_path.line_join(agg::bevel_join);
    } else if (n == "stroke-miterlimit") {
        m_path.miter_limit(ParseNumber(value));
    } else if (n == "stroke-opacity") {
        m_path.stroke_opacity(ParseNumber(value));
    } else if (n == "transform") {
        // Each transform attribute multiplies into the current frame rather than replacing it.
        parse_transform(value);
    } else {
        return false;
    }
    return true;
}

void parser::parse_style(std::string_view text)
{
    while (!text.empty()) {
        // Declarations are split on ';'; without a final ';' the rest of the text is one last
        // declaration.
        std::size_t end = text.find(';');
        std::string_view declaration = Trim(text.substr(0, end));
        // After the last declaration the text becomes empty and the loop ends.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Empty declarations, such as the one between ";;", are skipped.
        if (declaration.empty()) continue;

        std::size_t colon = declaration.find(':');
        std::string_view name = declaration.substr(0, colon);
        // The value keeps its leading colon here; the loop below strips it along with the
        // surrounding spaces.
        std::string_view value = colon == std::string_view::npos ? std::string_view() : declaration.substr(colon);
        while (!name.empty() && (name.back() == ':' || IsSpace(name.back()))) name.remove_suffix(1);
        while (!value.empty() && (value.front() == ':' || IsSpace(value.front()))) value.remove_prefix(1);
        // The temporary strings give null-terminated copies that live until this call returns;
        // unknown names inside a style are ignored like unknown attributes.
        parse_attr(std::string(name).c_str(), std::string(value).c_str());
    }
}

void parser::parse_path(const char** attributes)
{
    for (int i = 0; attributes[i]; i += 2) {
        // "d" is read where it appears in the attribute list, into the path begun by
        // start_element.
        if (std::strcmp(attributes[i], "d") == 0) {
            m_tokenizer.set_path_str(attributes[i + 1]);
            agg::svg::parse_path(m_tokenizer, m_path);
        } else {
            // Every other attribute goes to the frame, handled or not.
            parse_attr(attributes[i], attributes[i + 1]);
        }
    }
}

void parser::parse_rect(const char** attributes)
{
    // The path is begun before the attributes are read, so presentation attributes land in this
    // rectangle's own frame.
    m_path.begin_path();
    double x = 0.0;
    double y = 0.0;
    double w = 0.0;
    double h = 0.0;
    for (int i = 0; attributes[i]; i += 2) {
        // Presentation attributes are taken first; only unhandled names are compared with the
        // geometry names.
        if (parse_attr(attributes[i], attributes[i + 1])) continue;
        std::string_view name(attributes[i]);
        if (name == "x") x = ParseNumber(attributes[i + 1]);
        if (name == "y") y = ParseNumber(attributes[i + 1]);
        if (name == "width") w = ParseNumber(attributes[i + 1]);
        if (name == "height") h = ParseNumber(attributes[i + 1]);
    }
    // A zero width or height leaves the path empty; negative sizes are rejected only when both are
    // non-zero.
    if (w != 0.0 && h != 0.0) {
        if (w < 0.0) throw exception("parse_rect: Invalid width: %f", w);
        if (h < 0.0) throw exception("parse_rect: Invalid height: %f", h);
        // Four corners from the top-left (x, y), then closed; x 2, y 3, width 4, height 5 gives
        // (2,3), (6,3), (6,8), (2,8).
        m_path.move_to(x, y);
        m_path.line_to(x + w, y);
        m_path.line_to(x + w, y + h);
        m_path.line_to(x, y + h);
        m_path.close_subpath();
    }
    m_path.end_path();
}

void parser::parse_line(const char** attributes)
{
    m_path.begin_path();
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    for (int i = 0; attributes[i]; i += 2) {
        if (parse_attr(attributes[i], attributes[i + 1])) continue;
        std::string_view name(attributes[i]);
        if (name == "x1") x1 = ParseNumber(attributes[i + 1]);
        if (name == "y1") y1 = ParseNumber(attributes[i + 1]);
        if (name == "x2") x2 = ParseNumber(attributes[i + 1]);
        if (name == "y2") y2 = ParseNumber(attributes[i + 1]);
    }
    // Missing coordinates stay 0; the two points form an open subpath with no area, which shows
    // only through a stroke.
    m_path.move_to(x1, y1);
    m_path.line_to(x2, y2);
    m_path.end_path();
}

void parser::parse_poly(const char** attributes, bool close)
{
    m_path.begin_path();
    for (int i = 0; attributes[i]; i += 2) {
        if (parse_attr(attributes[i], attributes[i + 1])) continue;
        // Only "points" carries geometry; other unhandled attributes are ignored.
        if (std::strcmp(attributes[i], "points") != 0) continue;
        // The point list reuses the path tokenizer; only its numbers are used, never its
        // last_command.
        m_tokenizer.set_path_str(attributes[i + 1]);
        // At least one full pair is needed to start the outline.
        if (!m_tokenizer.next()) throw exception("parse_poly: Too few coordinates");
        double x = m_tokenizer.last_number();
        if (!m_tokenizer.next()) throw exception("parse_poly: Too few coordinates");
        double y = m_tokenizer.last_number();
        m_path.move_to(x, y);
        // Each further pair adds a line; "0,0 10,0 10,10" gives move_to(0,0), line_to(10,0),
        // line_to(10,10), and a polygon then closes back to (0,0).
        while (m_tokenizer.next()) {
            x = m_tokenizer.last_number();
            // A trailing single number throws.
            if (!m_tokenizer.next()) throw exception("parse_poly: Odd number of coordinates");
            y = m_tokenizer.last_number();
            m_path.line_to(x, y);
        }
    }
    // Polygons close their outline; polylines stay open.
    if (close) m_path.close_subpath();
    m_path.end_path();
}

void parser::parse_transform(const char* text)
{
    const char* p = text;
    // Functions take effect right to left, because each is premultiplied: "translate(10,0)
    // scale(2)" sends (1, 0) first to (2, 0) and then to (12, 0).
    while (*p) {
        // Anything that is not a lowercase letter, such as spaces, commas and the ')' left by the
        // previous function, is stepped over.
        if (!(*p >= 'a' && *p <= 'z')) {
            ++p;
            continue;
        }
        // Arguments start at 0, so a translate with no numbers gives the identity.
        double a[6] = {0, 0, 0, 0, 0, 0};
        unsigned n = 0;
        agg::trans_affine m;
        if (StartsWith(p, "matrix")) {
            p += ParseTransformArgs(p, a, 6, n);
            // matrix needs exactly six numbers, in AGG's order sx, shy, shx, sy, tx, ty.
            if (n != 6) throw exception("parse_matrix: Invalid number of arguments");
            m = agg::trans_affine(a[0], a[1], a[2], a[3], a[4], a[5]);
        } else if (StartsWith(p, "translate")) {
            p += ParseTransformArgs(p, a, 2, n);
            // A single number moves along x only.
            if (n == 1) a[1] = 0.0;
            m = agg::trans_affine_translation(a[0], a[1]);
        } else if (StartsWith(p, "rotate")) {
            p += ParseTransformArgs(p, a, 3, n);
            if (n == 1) {
                m = agg::trans_affine_rotation(Degrees(a[0]));
            } else if (n == 3) {
                // Rotation about (cx, cy): move the centre to the origin, rotate, then move back;
                // rotate(90, 10, 0) leaves (10, 0) where it is.
                m = agg::trans_affine_translation(-a[1], -a[2]);
                m *= agg::trans_affine_rotation(Degrees(a[0]));
                m *= agg::trans_affine_translation(a[1], a[2]);
            } else {
                throw exception("parse_rotate: Invalid number of arguments");
            }
        } else if (StartsWith(p, "scale")) {
            p += ParseTransformArgs(p, a, 2, n);
            // A single number scales both axes alike.
            if (n == 1) a[1] = a[0];
            m = agg::trans_affine_scaling(a[0], a[1]);
        } else if (StartsWith(p, "skewX")) {
            p += ParseTransformArgs(p, a, 1, n);
            // x gains tan(angle) times y; skewX(45) maps (0, 1) to about (1, 1).
            m = agg::trans_affine(1.0, 0.0, std::tan(Degrees(a[0])), 1.0, 0.0, 0.0);
        } else if (StartsWith(p, "skewY")) {
            p += ParseTransformArgs(p, a, 1, n);
            // y gains tan(angle) times x.
            m = agg::trans_affine(1.0, std::tan(Degrees(a[0])), 0.0, 1.0, 0.0, 0.0);
        } else {
            // An unknown word is stepped through one letter at a time, so a known name inside it
            // can still match.
            ++p;
            continue;
        }
        // The new transform acts on the points before those already there.
        m_path.transform().premultiply(m);
    }
}

} // namespace agg::svg
