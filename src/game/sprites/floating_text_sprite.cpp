// Floating number: the decimal text of its value.
#include "game/sprites/floating_text_sprite.h"

#include <cstdio>

BoardSprite& FloatingText::SetNumber(int number)
{
    m_number = number;
    m_alpha = 255;
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d", number);
    m_text.assign(digits, digits + (n > 0 ? n : 0));
    return *this;
}
