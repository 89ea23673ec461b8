// Writes the screen as "NAME-WxH.png" into the folder named by KORVANE_SHOTS, so a person can look at
// what a screen or dialog draws; without the variable it does nothing.
#pragma once

#include "graphics/png_file.h"
#include "graphics/surface.h"
#include "plexa/device.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace test_support {

inline void WriteScreenShot(const std::string& name)
{
    const char* folder = std::getenv("KORVANE_SHOTS");
    if (!folder) return;
    const auto screen = plexa::screen_surface();
    // The screen keeps the bottom row first in memory, a picture the top row.
    Surface shot(screen->width(), screen->height());
    const std::size_t row = static_cast<std::size_t>(screen->width()) * 4;
    for (int y = 0; y < screen->height(); ++y)
        std::memcpy(shot.Pixels() + row * y, screen->pixels() + row * (screen->height() - 1 - y), row);
    const std::string file =
        name + "-" + std::to_string(screen->width()) + "x" + std::to_string(screen->height()) + ".png";
    std::ofstream(std::filesystem::path(folder) / file, std::ios::binary) << EncodePng(shot);
}

} // namespace test_support
