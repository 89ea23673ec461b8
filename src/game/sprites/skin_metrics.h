// Counts and sizes the rules read from the skin, handed to the simulation from outside so that a
// headless game and a windowed game run the same rules.
#pragma once

#include <array>

struct SkinMetrics {
    // Frame counts of the strips and sheets. The defaults are those of the project's own skin;
    // the board's skin loader (or a headless reader of the skin file) replaces them.
    int explosionFrames = 8;       // children of "explosion_effect"
    int rangeSpotFrames = 6;       // children of "range_tower_spot"
    int earthquakeImages = 5;      // children of "earthquake_tower" plus the idle image
    int airTowerFrames = 8;        // the air tower strip always has 8
    int radarFrames = 30;          // the radar sheet always has 30 directions
    int slowdownMarkerFrames = 30; // the slowdown marker sheet: 30 directions
    int bulletFrames = 36;         // every bullet sheet: 36 directions
    int creatureFrames = 24;       // every creature sheet: 24 directions
    int rotatingTowerFrames = 72;  // every rotating tower sheet: 72 directions

    // Square frame sizes in display pixels; 0 means one display cell, the size of a sheet
    // whose "scale" is 1.
    std::array<int, 8> creatureFrameSize{};
    int hiddenCreatureFrameSize = 0;

    // The record with every count at least 1 (a strip without frames counts as one).
    SkinMetrics Sanitised() const;
    // The frame size of a creature kind (the hidden sheet when not visible), in display pixels.
    int CreatureFrameSize(int kind, bool visible, int displayCell) const;
};

// The record the simulation reads; defaults until the application installs one.
const SkinMetrics& CurrentSkinMetrics();
void SetSkinMetrics(const SkinMetrics& metrics);
