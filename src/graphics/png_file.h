// Standard PNG files of surfaces, for looking at the game's pictures with ordinary tools.
#pragma once

#include "graphics/surface.h"

#include <string>

// 8-bit RGBA, top row first, colours un-premultiplied; deflate "stored" blocks, so no compression.
std::string EncodePng(const Surface& surface);
