// The table of colour names the SVG reader accepts.
#pragma once

#include <span>
#include <string_view>

struct NamedColor {
    std::string_view name;
    unsigned char r, g, b, a;
};

// 148 entries in ascending name order.
std::span<const NamedColor> NamedColors();
// Exact, case-sensitive lookup; null when the name is not in the table.
const NamedColor* FindNamedColor(std::string_view name);
