// Shared helpers of the board tests: the game's resources for a temporary application folder,
// small skins built as text, and pixel reads.
#pragma once

#include "game/drawing/skin_document.h"
#include "graphics/surface.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>

namespace board_test {

// Copies the skin, the digit pictures and the font that the board draws with into the folder.
inline void CopyBoardResources(const test_support::TempFolder& folder)
{
    folder.CopyResource(KORVANE_SKIN_SOURCE, "game_skin.xml");
    folder.CopyResource(KORVANE_DIGITS_SOURCE, "digits.dat");
    folder.CopyResource(KORVANE_TEST_FONT, "DejaVuSansCondensed-Bold.ttf");
}

// A small valid skin of plain squares; each element's text can be replaced or dropped.
struct SkinText {
    std::array<std::string, kSkinElementCount> bodies;
    std::array<bool, kSkinElementCount> present;
    std::string extra;

    SkinText()
    {
        present.fill(true);
        const std::string square = "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#ff0000\"/>";
        auto children = [&](int n) {
            std::string s;
            for (int i = 0; i < n; ++i) s += "<g>" + square + "</g>";
            return s;
        };
        for (int i = 0; i < kSkinElementCount; ++i) bodies[i] = square;
        bodies[int(SkinElement::Creatures)] = children(8);
        bodies[int(SkinElement::RotatingTowers)] = children(4);
        bodies[int(SkinElement::Bullets)] = children(4);
        bodies[int(SkinElement::Earthquake)] = children(3);
        bodies[int(SkinElement::Explosion)] = children(5);
        bodies[int(SkinElement::RangeSpot)] = children(2);
    }

    std::string Text() const
    {
        std::string s = "<skin>";
        for (int i = 0; i < kSkinElementCount; ++i) {
            if (!present[i]) continue;
            s += std::string("<") + kSkinElementNames[i] + ">" + bodies[i] + "</" + kSkinElementNames[i] + ">";
        }
        return s + extra + "</skin>";
    }
};

// B, G, R, A of the pixel at (x, y), y counted upward.
inline std::array<int, 4> PixelAt(const Surface& s, int x, int y)
{
    const unsigned char* p = s.Pixels() + (std::size_t(s.Height() - 1 - y) * s.Width() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

} // namespace board_test
