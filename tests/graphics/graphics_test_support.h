// Shared helpers of the graphics tests: a temporary application folder, XML snippets, pixel reads.
#pragma once

#include "base/files.h"
#include "graphics/surface.h"
#include "graphics/svg/svg_exception.h"
#include "support/temp_folder.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

namespace agg {
// Colours compared and printed byte by byte in the tests.
inline bool operator==(const rgba8& a, const rgba8& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
inline void PrintTo(const rgba8& c, std::ostream* os)
{
    *os << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
} // namespace agg

namespace graphics_test {

using test_support::TempFolder;

// A parsed snippet; the document keeps the element alive.
struct Xml {
    explicit Xml(const std::string& text)
    {
        document.Parse(text.c_str());
        EXPECT_FALSE(document.Error()) << document.ErrorDesc();
    }
    const TiXmlElement& Root() const { return *document.RootElement(); }

    TiXmlDocument document;
};

// B, G, R, A of the pixel at (x, y), y counted upward.
inline std::array<int, 4> PixelAt(const Surface& s, int x, int y)
{
    const unsigned char* p = s.Pixels() + (std::size_t(s.Height() - 1 - y) * s.Width() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

inline int AlphaAt(const Surface& s, int x, int y)
{
    return PixelAt(s, x, y)[3];
}

// Rows (bottom-up) that hold any pixel with alpha above the threshold.
inline std::pair<int, int> CoveredRows(const Surface& s, int threshold = 127)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            if (AlphaAt(s, x, y) > threshold) {
                if (first < 0) first = y;
                last = y;
            }
    return {first, last};
}

inline std::pair<int, int> CoveredColumns(const Surface& s, int threshold = 127)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < s.Width(); ++x)
        for (int y = 0; y < s.Height(); ++y)
            if (AlphaAt(s, x, y) > threshold) {
                if (first < 0) first = x;
                last = x;
            }
    return {first, last};
}

} // namespace graphics_test
