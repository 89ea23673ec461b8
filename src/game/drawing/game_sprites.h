// The game's pre-rendered board pictures (creatures, towers, shots, effects, cage, icons) and the
// three digit fonts, built from the skin at the display's cell size.
#pragma once

#include "graphics/digit_font.h"
#include "graphics/svg/svg_image.h"

#include <array>
#include <memory>
#include <vector>

struct SkinMetrics;

enum class GameIcon { Time, Score, Money, Life, Damage, DamageArea, Speed, LevelCount };
constexpr int kGameIconCount = 8;

// The digit fonts the world asks for, by use.
enum class DigitColour { Escape, Yellow, Black };
constexpr int kDigitFontCount = 3;
// Their colours as the SVG reader takes them, in DigitColour order.
inline constexpr const char* kDigitFontColours[kDigitFontCount] = {"#e15520", "yellow", "black"};

using SheetPtr = std::unique_ptr<SpriteSheet>;

class GameSprites {
public:
    std::vector<SheetPtr> creatures;      // one per creature kind, 24 directions
    std::vector<SheetPtr> rotatingTowers; // one per rotating tower sheet, 72 directions over the base
    std::vector<SheetPtr> bullets;        // rocket, range shell, missile, slowdown shot; 36 directions
    std::vector<SheetPtr> creatureIcons;  // one per creature kind, then the hidden creature's
    std::vector<SheetPtr> staticTowers;   // the earthquake animation, then its idle image
    SheetPtr hiddenCreature;              // 24 directions
    SheetPtr airTower;                    // a strip of 8 frames of 2c
    SheetPtr radar;                       // 30 directions over the base
    SheetPtr slowdown;                    // the slowdown marker, 30 directions
    int slowdownFrames = 0;
    SheetPtr explosion;                   // one frame of 3c per picture
    int explosionFrames = 0;
    SheetPtr rangeSpot;                   // one frame of 2c per picture
    int rangeSpotFrames = 0;
    SheetPtr cage;                        // 2c
    std::array<SheetPtr, kGameIconCount> icons; // c each, GameIcon order
    std::array<std::unique_ptr<DigitFont>, kDigitFontCount> digits;
    // The display's back-buffer picture, handed over by the application so that it goes with the rest.
    std::shared_ptr<Image> backBuffer;
    // The display cell size the pictures were made for (0 before loading).
    int cellSize = 0;

    bool Loaded() const { return cellSize > 0 && !creatures.empty(); }
    const SpriteSheet* Icon(GameIcon icon) const { return icons[int(icon)].get(); }
    const DigitFont* Digits(DigitColour colour) const { return digits[int(colour)].get(); }

    // Makes every picture drawable; the pictures are made off the interface thread and are drawn
    // only after this.
    void RestoreAll();
    // Deletes every picture and the digit fonts.
    void FreeAll();
    // Takes over the pictures of another set (the loader's), keeping the digit fonts and back buffer.
    void TakePictures(GameSprites&& other);

    // The counts and sizes the simulation reads, as these pictures have them.
    SkinMetrics Metrics() const;

    // The process-wide set the board draws from.
    static GameSprites& Instance();
};
