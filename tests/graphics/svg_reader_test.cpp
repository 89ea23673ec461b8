// The SVG reader: elements, attributes, colours, transforms, path data, points and every error text.
#include "graphics/svg/svg_exception.h"
#include "graphics/svg/svg_number.h"
#include "graphics/svg/svg_parser.h"

#include "graphics_test_support.h"

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

using namespace graphics_test;
using agg::svg::path_renderer;

namespace {

// One entry read back from path storage: the coordinates and the command code that storage returns
// for that index, which may be a move, a line, a curve control point or an end-of-polygon marker
// carrying flags.
struct Vertex {
    double x, y;
    unsigned cmd;
};

// Walks the renderer's storage by index from 0 up to total_vertices(), letting vertex(i, &x, &y)
// fill the coordinates and return the command. Non-vertex entries such as end_poly markers are
// kept, so callers can filter them (Points) or count them (the closing check in
// RectLineAndPolygonShapes).
std::vector<Vertex> Vertices(const path_renderer& path)
{
    std::vector<Vertex> out;
    for (unsigned i = 0; i < path.storage().total_vertices(); ++i) {
        // Value-initialised so every field has a value before vertex() fills it.
        Vertex v{};
        v.cmd = path.storage().vertex(i, &v.x, &v.y);
        out.push_back(v);
    }
    return out;
}

// The vertex commands only, as (x, y) pairs.
std::vector<std::pair<double, double>> Points(const path_renderer& path)
{
    std::vector<std::pair<double, double>> out;
    for (const Vertex& v : Vertices(path))
        if (agg::is_vertex(v.cmd)) out.emplace_back(v.x, v.y);
    return out;
}

// Builds the XML document and hands its root to a parser bound to path, so everything read is
// stored in the caller's renderer. Any reader error leaves this function as an
// agg::svg::exception.
void Read(const std::string& xml, path_renderer& path)
{
    Xml doc(xml);
    agg::svg::parser reader(path);
    reader.parse(doc.Root());
}

// The message of the agg::svg::exception that reading throws, or "" when it reads cleanly.
std::string ErrorOf(const std::string& xml)
{
    path_renderer path;
    try {
        Read(xml, path);
    } catch (const agg::svg::exception& e) {
        // A null message is reported as "<null>" so it cannot be mistaken for the empty string
        // that means the text read without error.
        return e.msg() ? e.msg() : "<null>";
    }
    return "";
}

// Wraps path data in a lone path element; d is pasted unescaped between double quotes, so test
// data must not contain a double quote.
std::string PathD(const std::string& d)
{
    return "<path d=\"" + d + "\"/>";
}

using Points2 = std::vector<std::pair<double, double>>;

} // namespace

// Each case is read into a fresh renderer by ErrorOf and must fail with exactly this text. The
// formatted numbers show the %f layout, for example width -1 prints as -1.000000.
TEST(SvgReader, EveryErrorHasItsText)
{
    struct Case {
        std::string xml;
        std::string message;
    };
    const Case cases[] = {
        {"<path d='M0 0'><path d='M1 1'/></path>", "start_element: Nested path"},
        {"<rect width='-1' height='5'/>", "parse_rect: Invalid width: -1.000000"},
        {"<rect width='5' height='-2.5'/>", "parse_rect: Invalid height: -2.500000"},
        {"<polygon points='1,2 3'/>", "parse_poly: Odd number of coordinates"},
        {"<polygon points='1'/>", "parse_poly: Too few coordinates"},
        {"<polyline points=''/>", "parse_poly: Too few coordinates"},
        {"<g fill='Red'/>", "parse_color: Invalid color name 'Red'"},
        {"<g fill='rgb(1,2,3)'/>", "parse_color: Invalid color name 'rgb(1,2,3)'"},
        {"<g fill='red '/>", "parse_color: Invalid color name 'red '"},
        {"<g stroke='lightgoldenrodyellowish'/>", "parse_color: Invalid color name 'lightgoldenrodyellowish'"},
        {"<g transform='rotate(1 2)'/>", "parse_rotate: Invalid number of arguments"},
        {"<g transform='matrix(1 0 0 1 0)'/>", "parse_matrix: Invalid number of arguments"},
        {"<g transform='scale 2'/>", "parse_transform_args: Invalid syntax"},
        {"<g transform='translate(1 2'/>", "parse_transform_args: Invalid syntax"},
        {"<g transform='translate(1 2 3)'/>", "parse_transform_args: Too many arguments"},
        {"<g transform='skewX(1 2)'/>", "parse_transform_args: Too many arguments"},
        {PathD("M0 0 A1 1 0 0 0 5 5"), "parse_path: Command A: NOT IMPLEMENTED YET"},
        {PathD("M10 20 L30"), "parse_path: Unexpected end of path"},
        {PathD("M10 20 L30 M"), "parse_path: Command L: bad or missing parameters"},
        {PathD("M0 0 F1 1"), "parse_path: Invalid Command F"},
        {PathD("M0 0 L1 1 x"), "path_tokenizer::next : Invalid Character x"},
    };
    // The XML goes into the failure message so a broken case names its own input.
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.xml), c.message) << c.xml;
    // Path data that begins with a number has no command yet.
    EXPECT_EQ(ErrorOf(PathD("10 20")).rfind("parse_path: Invalid Command ", 0), 0u);
}

// These errors are thrown by the renderer's attribute stack and path bookkeeping themselves,
// without any parser involved.
TEST(SvgReader, AttributeStackErrorsComeFromTheRenderer)
{
    path_renderer path;
    EXPECT_THROW(path.pop_attr(), agg::svg::exception);
    try {
        path.cur_attr();
        FAIL();
    } catch (const agg::svg::exception& e) {
        EXPECT_STREQ(e.msg(), "cur_attr : Attribute stack is empty");
    }
    try {
        // Pushing first keeps the stack non-empty, so the failure comes from end_path finding no
        // begun path rather than from an empty stack.
        path.push_attr();
        path.end_path();
        FAIL();
    } catch (const agg::svg::exception& e) {
        EXPECT_STREQ(e.what(), "end_path : The path was not begun");
    }
}

// The reader's exception type is caught here as std::exception; its constructor formats
// printf-style, so 'F' fills %c.
TEST(SvgReader, ErrorsAreStandardExceptionsWithTheirText)
{
    // Loaders and threads that catch std::exception see the reader's errors.
    try {
        throw agg::svg::exception("parse_path: Invalid Command %c", 'F');
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "parse_path: Invalid Command F");
    }
    // A 5000-character argument comes back cut to 4095 characters.
    agg::svg::exception copy = agg::svg::exception("%s", std::string(5000, 'a').c_str());
    EXPECT_EQ(std::string(copy.msg()).size(), 4095u);
    // A null format leaves msg() null while what() still returns an empty C string, never a null
    // pointer.
    agg::svg::exception null(nullptr);
    EXPECT_EQ(null.msg(), nullptr);
    EXPECT_STREQ(null.what(), "");
}

// The group's fill applies while its children are read and is dropped when the group ends, so the
// sibling path after </g> gets the default attributes.
TEST(SvgReader, GroupAttributesApplyToTheirChildrenOnly)
{
    path_renderer path;
    Read("<svg><g fill='red'><path d='M0 0 L10 0 L10 10 z'/></g><path d='M0 0 L1 1 L0 1 z'/></svg>", path);
    ASSERT_EQ(path.paths().size(), 2u);
    EXPECT_EQ(path.paths()[0].fill_color, agg::rgba8(255, 0, 0, 255));
    EXPECT_TRUE(path.paths()[0].fill_flag);
    EXPECT_EQ(path.paths()[1].fill_color, agg::rgba8(0, 0, 0, 255)) << "default fill is opaque black";
    EXPECT_FALSE(path.paths()[1].stroke_flag);
    EXPECT_EQ(path.attr_depth(), 0u) << "a document read to its end leaves the stack as it was";
}

// The stroke attribute says red but the style's stroke:none wins. Declarations are split on ';',
// names and values are trimmed, and the empty "; ;" pieces are skipped without error.
TEST(SvgReader, StyleDeclarationsAreTrimmedAndEmptyOnesSkipped)
{
    path_renderer path;
    Read("<path stroke='red' style=' fill : blue ;stroke:none; ; ' d='M0 0 L1 0 L1 1 z'/>", path);
    ASSERT_EQ(path.paths().size(), 1u);
    EXPECT_EQ(path.paths()[0].fill_color, agg::rgba8(0, 0, 255, 255));
    EXPECT_FALSE(path.paths()[0].stroke_flag);
}

// Attributes written after d still land on the path. The style's unknown join value "wobbly"
// leaves the earlier round join in place.
TEST(SvgReader, AttributesBetweenBeginAndEndBelongToThePath)
{
    path_renderer path;
    Read("<path d='M0 0 L1 0 L1 1 z' stroke-width='3' stroke-linejoin='round' stroke-linecap='square' "
         "stroke-miterlimit='7' stroke='navy' fill='none' style='stroke-linejoin:wobbly'/>",
         path);
    ASSERT_EQ(path.paths().size(), 1u);
    const agg::svg::path_attributes& a = path.paths()[0];
    EXPECT_DOUBLE_EQ(a.stroke_width, 3.0);
    EXPECT_EQ(a.line_join, agg::round_join) << "an unknown join changes nothing";
    EXPECT_EQ(a.line_cap, agg::square_cap);
    EXPECT_DOUBLE_EQ(a.miter_limit, 7.0);
    // navy is the named colour 0,0,128.
    EXPECT_EQ(a.stroke_color, agg::rgba8(0, 0, 128, 255));
    EXPECT_TRUE(a.stroke_flag);
    EXPECT_FALSE(a.fill_flag);
}

// parse_color skips leading blanks, then reads '#' digits as one hexadecimal number without
// expanding short forms: "#fff" is 0x000fff, giving red 0x00, green 0x0f and blue 0xff. "#" alone
// yields opaque black. Named colours are matched exactly and case-sensitively, so "Red" and "red "
// fail, and an empty value throws.
TEST(SvgReader, ColourRules)
{
    struct Case {
        const char* value;
        agg::rgba8 colour;
    };
    const Case cases[] = {
        {"#00ff00", {0, 255, 0, 255}},
        {"#fff", {0, 15, 255, 255}},  // three digits are not expanded
        {"  #102030", {16, 32, 48, 255}},
        {"#", {0, 0, 0, 255}},
        {"#123456789", {0x45, 0x67, 0x89, 255}},  // kept to the low 32 bits
        {"yellow", {255, 255, 0, 255}},
        {"lightgoldenrodyellow", {250, 250, 210, 255}},
        {"zzzzzzzzzzz", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(agg::svg::parse_color(c.value), c.colour) << c.value;
    EXPECT_THROW(agg::svg::parse_color("Red"), agg::svg::exception);
    EXPECT_THROW(agg::svg::parse_color(""), agg::svg::exception);
}

// The alpha depends on attribute order. In the first path fill='red' comes after the opacity and
// resets alpha to 255. In the second, 0.5 * 255 = 127.5 is stored as 128.
TEST(SvgReader, ALaterColourReplacesAnEarlierOpacity)
{
    path_renderer path;
    Read("<g><path fill-opacity='0.5' fill='red' d='M0 0 L1 1 L0 1'/>"
         "<path fill='red' fill-opacity='0.5' stroke-opacity='2' d='M0 0 L1 1 L0 1'/></g>",
         path);
    ASSERT_EQ(path.paths().size(), 2u);
    EXPECT_EQ(path.paths()[0].fill_color.a, 255);
    EXPECT_EQ(path.paths()[1].fill_color.a, 128);
    EXPECT_EQ(path.paths()[1].stroke_color.a, 255) << "opacity is clamped to 1";
}

// Each list's matrix is checked by mapping one point. The rightmost transform acts first: for
// "translate(10) rotate(90)", (1,0) rotates to (0,1) and then moves to (10,1). For matrix(a b c d
// e f) the result is x' = a*x + c*y + e = 1+3+5 = 9 and y' = b*x + d*y + f = 2+4+6 = 12.
// rotate(180 5 0) turns about (5,0), so (1,0) lands on (9,0), and "scale()" with no factors sends
// every point to (0,0).
TEST(SvgReader, TransformRules)
{
    struct Case {
        const char* list;
        double x, y;      // the point (1, 0)...
        double tx, ty;    // ...maps here
    };
    const Case cases[] = {
        {"translate(10) rotate(90)", 1, 0, 10, 1},
        {"rotate(90) translate(10)", 1, 0, 0, 11},
        {"translate(3,4)", 1, 0, 4, 4},
        // One factor scales both axes: a point off both axes shows a y left unscaled or scaled wrongly.
        {"scale(2)", 3, 5, 6, 10},
        {"scale(-0.5)", 4, 2, -2, -1},
        {"scale(2) translate(0 1)", 0, 0, 0, 2},
        {"scale(2 3)", 1, 1, 2, 3},
        {"scale()", 1, 1, 0, 0},
        {"matrix(1 2 3 4 5 6)", 1, 1, 9, 12},
        {"rotate(180 5 0)", 1, 0, 9, 0},
        {"skewX(45)", 0, 1, 1, 1},
        {"skewY(45)", 1, 0, 1, 1},
        {"translate(1-2)", 0, 0, 1, 0},  // only the number at the start of a run counts
        {"Translate(5) translate(1)", 0, 0, 1, 0},  // names are lower case
    };
    for (const Case& c : cases) {
        path_renderer path;
        // The transform sits on the group, so what is checked is the matrix the child path
        // inherits and stores as its own.
        Read(std::string("<g transform='") + c.list + "'><path d='M0 0'/></g>", path);
        ASSERT_EQ(path.paths().size(), 1u);
        double x = c.x;
        double y = c.y;
        path.paths()[0].transform.transform(&x, &y);
        EXPECT_NEAR(x, c.tx, 1e-9) << c.list;
        EXPECT_NEAR(y, c.ty, 1e-9) << c.list;
    }
}

// The path's own translate moves (0,0) to (1,0) first; the group's scale(2) then gives (2,0).
TEST(SvgReader, AnElementsTransformActsBeforeItsGroups)
{
    path_renderer path;
    Read("<g transform='scale(2)'><path transform='translate(1 0)' d='M0 0'/></g>", path);
    double x = 0;
    double y = 0;
    path.paths()[0].transform.transform(&x, &y);
    EXPECT_DOUBLE_EQ(x, 2.0);
}

// Points keeps vertex coordinates only, so curve control points appear in command order. For T
// after Q, the control (5,5) is reflected about (10,0) to (15,-5). For S after C, (10,5) is
// reflected about (10,0) to (10,-5). Lower-case c takes all three points from the same start
// (1,1): (2,2), (3,3), (4,4).
TEST(SvgReader, PathDataRules)
{
    struct Case {
        const char* d;
        Points2 points;
    };
    const Case cases[] = {
        {"M10,20L30,40", {{10, 20}, {30, 40}}},
        {"M 10 20 L 30 40", {{10, 20}, {30, 40}}},
        {"M 0 0 10 10", {{0, 0}, {10, 10}}},                 // repeated parameters repeat the command
        {"M0 0 L1 2 3 4", {{0, 0}, {1, 2}, {3, 4}}},
        {"M10-5", {{10, -5}}},                               // a sign starts a new number
        {"M1e-5", {{1, -5}}},                                // ...even in an exponent
        {"M10 10 l5 0 z m2 2", {{10, 10}, {15, 10}, {2, 2}}},  // relative after a close counts from (0, 0)
        {"M10 10 h5 v5 H0 V1", {{10, 10}, {15, 10}, {15, 15}, {0, 15}, {0, 1}}},
        {"h5 v5", {}},                                        // nothing before: nothing stored
        {"M1 1 z 5", {{1, 1}}},                              // a number after Z is ignored
        {"M0 0 Q5 5 10 0 T20 0", {{0, 0}, {5, 5}, {10, 0}, {15, -5}, {20, 0}}},
        {"M0 0 C0 5 10 5 10 0 S20 -5 20 0", {{0, 0}, {0, 5}, {10, 5}, {10, 0}, {10, -5}, {20, -5}, {20, 0}}},
        {"M0 0 L5 0 T10 0", {{0, 0}, {5, 0}, {5, 0}, {10, 0}}},  // no curve before: control is the current point
        {"M0 0 z T5 5", {{0, 0}}},                           // smooth curve after a close stores nothing
        {"M1 1 c1 1 2 2 3 3", {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},  // every point from the same offset
    };
    for (const Case& c : cases) {
        path_renderer path;
        Read(PathD(c.d), path);
        // A fresh renderer per case keeps one case's vertices out of the next.
        EXPECT_EQ(Points(path), c.points) << c.d;
    }
}

// Seven shapes are read but the circle stores no path. The rect at x 1, y 2 with size 3 by 4 gives
// corners (1,2), (4,2), (4,6) and (1,6). The line stores (1,2) to (3,4). The zero-width rect adds
// a path entry with no vertices, and the path inside defs is stored like any other.
TEST(SvgReader, RectLineAndPolygonShapes)
{
    path_renderer path;
    Read("<svg><rect x='1' y='2' width='3' height='4' id='r'/><rect width='0' height='5'/>"
         "<line x1='1' y1='2' x2='3' y2='4'/><polyline points='0,0 1,1 2,0'/><polygon points='5 5 6 6 7 5'/>"
         "<circle cx='1' cy='1' r='5'/><defs><path d='M9 9 L9 10'/></defs></svg>",
         path);
    ASSERT_EQ(path.paths().size(), 6u) << "rect, empty rect, line, polyline, polygon, the path in defs";
    EXPECT_EQ(Points(path), (Points2{{1, 2}, {4, 2}, {4, 6}, {1, 6}, {1, 2}, {3, 4}, {0, 0}, {1, 1}, {2, 0},
                                     {5, 5}, {6, 6}, {7, 5}, {9, 9}, {9, 10}}));
    std::vector<Vertex> all = Vertices(path);
    int closes = 0;
    for (const Vertex& v : all)
        if (agg::is_end_poly(v.cmd) && (v.cmd & agg::path_flags_close)) ++closes;
    EXPECT_EQ(closes, 2) << "the rectangle and the polygon are closed, the polyline is not";
    // The empty rect's path starts at the same storage index as the line's, so it holds no
    // vertices.
    EXPECT_EQ(path.paths()[1].index, path.paths()[2].index) << "an empty rect stores an empty path";
}

// A 300-character title comes back as its first 255 characters.
TEST(SvgReader, TitleTextIsKeptUpTo255Characters)
{
    path_renderer path;
    Xml doc("<svg><title>" + std::string(300, 't') + "</title><path d='M0 0'/></svg>");
    agg::svg::parser reader(path);
    reader.parse(doc.Root());
    EXPECT_EQ(reader.title().size(), 255u);
}

// ParseNumber returns the value and sets used to the number of characters consumed, leading blanks
// included. Parsing stops before a bare 'e' (used 1 for "1e") and at a comma. A second sign or a
// non-number consumes nothing and gives 0. "1e-400" underflows to 0 yet still consumes all 6
// characters.
TEST(SvgNumber, ParsesAsTheCLocaleDoes)
{
    struct Case {
        const char* text;
        double value;
        std::size_t used;
    };
    const Case cases[] = {
        {"1.5", 1.5, 3},     {" -2.25e1x", -22.5, 8}, {"+7", 7, 2},   {".5", 0.5, 2}, {"5.", 5, 2},
        {"1e", 1, 1},        {"--5", 0, 0},         {"", 0, 0},     {"abc", 0, 0},  {"1,5", 1, 1},
        {"1e-400", 0, 6},
    };
    for (const Case& c : cases) {
        // Starting from 99 makes a case that leaves used untouched fail.
        std::size_t used = 99;
        EXPECT_DOUBLE_EQ(ParseNumber(c.text, used), c.value) << c.text;
        EXPECT_EQ(used, c.used) << c.text;
    }
    // Overflow yields infinity rather than an error.
    EXPECT_TRUE(std::isinf(ParseNumber("1e999")));
}

// LC_NUMERIC is switched to a locale whose decimal mark is a comma, and '.' must still be read
// both by ParseNumber directly and by the parser through transforms, stroke widths and path data.
TEST(SvgNumber, IgnoresTheProcessLocale)
{
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"};
    std::string old = std::setlocale(LC_NUMERIC, nullptr);
    const char* set = nullptr;
    for (const char* name : names)
        if ((set = std::setlocale(LC_NUMERIC, name))) break;
    if (!set) GTEST_SKIP() << "no locale with a decimal comma installed";
    double value = ParseNumber("2.5");
    path_renderer path;
    Read("<g transform='scale(1.5)'><path stroke-width='0.25' d='M0.5 0'/></g>", path);
    // The old locale is restored before any check, so the rest of the process runs under it
    // whatever the expectations find.
    std::setlocale(LC_NUMERIC, old.c_str());
    EXPECT_DOUBLE_EQ(value, 2.5);
    EXPECT_DOUBLE_EQ(path.paths()[0].stroke_width, 0.25);
    EXPECT_DOUBLE_EQ(path.paths()[0].transform.sx, 1.5);
    EXPECT_EQ(Points(path), (Points2{{0.5, 0}}));
}
