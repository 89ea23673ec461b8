// Floating numbers and explosions.
#include "game/shots/board_effects.h"

#include "game/sprites/scene_list.h"
#include "game/world/game_world.h"

// Destroying an entry also takes its sprite off the board.
FloatingTextEntry::~FloatingTextEntry() { RemoveFromScene(sprite); }

void FloatingTextEntry::Start(int x, int y, int amount)
{
    // Reset here so a pooled entry fades from full again.
    fadeCountdown = 255;
    sprite->SetPosition(x, y);
    AddToScene(sprite);
    sprite->SetNumber(amount);
}

bool FloatingTextEntry::Update()
{
    fadeCountdown -= 8;
    return fadeCountdown < 0;
}

Explosion::~Explosion() { RemoveFromScene(sprite); }

void Explosion::Start(int x, int y)
{
    sprite->SetPosition(x, y);
    AddToScene(sprite);
    sprite->Restart();
}

bool Explosion::Update() { return sprite->Advance(); }

bool ShowFloatingNumber(GameWorld& world, int x, int y, int amount)
{
    // The entry joins the world's list before it starts; the call always returns true, and zero or
    // negative amounts are shown without changing the score.
    std::shared_ptr<FloatingTextEntry> entry = world.Pools().MakeFloatingText(2);
    world.FloatingTexts().push_back(entry);
    entry->Start(x, y, amount);
    if (amount > 0) world.AddScore(amount);
    return true;
}
