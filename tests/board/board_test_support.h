// Shared helpers of the board tests: a temporary application folder holding the game's resources,
// small skins built as text, and pixel reads.
#pragma once

#include "base/files.h"
#include "game/board/skin_document.h"
#include "graphics/surface.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace board_test {

class TempApp {
public:
    TempApp()
    {
        std::random_device seed;
        m_root = std::filesystem::temp_directory_path() /
                 ("korvane-board-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(m_root / "resources");
        std::filesystem::create_directories(m_root / "settings");
        Copy(KORVANE_SKIN_SOURCE, "game_skin.xml");
        Copy(KORVANE_DIGITS_SOURCE, "digits.dat");
        Copy(KORVANE_TEST_FONT, "DejaVuSansCondensed-Bold.ttf");
        SetApplicationFolder(m_root);
    }
    ~TempApp()
    {
        SetApplicationFolder({});
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    TempApp(const TempApp&) = delete;
    TempApp& operator=(const TempApp&) = delete;

    void WriteResource(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(m_root / "resources" / name, std::ios::binary) << bytes;
    }
    std::filesystem::path Settings() const { return m_root / "settings"; }
    std::filesystem::path Root() const { return m_root; }
    void ClearSettings() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(Settings())) std::filesystem::remove(entry.path());
    }

private:
    void Copy(const std::filesystem::path& from, const std::string& name)
    {
        std::filesystem::copy_file(from, m_root / "resources" / name, std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::path m_root;
};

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
