// The data of a floating number on the board: the value, its text and its fading alpha.
#pragma once

#include "game/sprites/board_sprite.h"

#include <string>

class FloatingText : public BoardSprite {
public:
    FloatingText(DrawVariant variant, int layer) : BoardSprite(SpriteClass::FloatingText, variant, layer) {}

    // Formats the text once, so drawing never formats.
    BoardSprite& SetNumber(int number) override;

    int Number() const { return m_number; }
    int Alpha() const { return m_alpha; }
    void SetAlpha(int alpha) { m_alpha = alpha; }
    const std::u16string& Text() const { return m_text; }

private:
    int m_number = 0;
    int m_alpha = 255;
    std::u16string m_text;
};
