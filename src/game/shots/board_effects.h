// The two short-lived board objects that show what a creature was worth: floating numbers and
// explosions.
#pragma once

#include "game/sprites/board_sprite.h"

class GameWorld;

class FloatingTextEntry {
public:
    explicit FloatingTextEntry(SpriteHandle sprite) : sprite(std::move(sprite)) {}
    ~FloatingTextEntry();
    FloatingTextEntry(const FloatingTextEntry&) = delete;
    FloatingTextEntry& operator=(const FloatingTextEntry&) = delete;

    void Start(int x, int y, int amount);
    // One tick of fading; true when finished (on its 32nd update).
    bool Update();

    SpriteHandle sprite;
    int fadeCountdown = 255;
};

class Explosion {
public:
    explicit Explosion(SpriteHandle sprite) : sprite(std::move(sprite)) {}
    ~Explosion();
    Explosion(const Explosion&) = delete;
    Explosion& operator=(const Explosion&) = delete;

    void Start(int x, int y);
    // One frame on; true when the strip has played.
    bool Update();

    SpriteHandle sprite;
};

// Shows a floating number at a board position and credits a positive amount to the score.
bool ShowFloatingNumber(GameWorld& world, int x, int y, int amount);
