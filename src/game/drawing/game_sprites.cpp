// The process-wide board pictures: restoring, freeing and the skin counts they imply.
#include "game/drawing/game_sprites.h"

#include "game/drawing/sheet_frames.h"
#include "game/sprites/skin_metrics.h"

#include <algorithm>

namespace {

// Null sheets are skipped, so a set with pictures missing can still be restored.
void Restore(const SheetPtr& sheet)
{
    if (sheet) sheet->Restore();
}

void Restore(const std::vector<SheetPtr>& sheets)
{
    for (const SheetPtr& sheet : sheets) Restore(sheet);
}

} // namespace

// Restores every sheet, including the eight icons. The digit fonts and the back buffer are not
// touched.
void GameSprites::RestoreAll()
{
    Restore(creatures);
    Restore(rotatingTowers);
    Restore(bullets);
    Restore(creatureIcons);
    Restore(staticTowers);
    Restore(airTower);
    Restore(radar);
    Restore(explosion);
    Restore(hiddenCreature);
    Restore(rangeSpot);
    Restore(slowdown);
    Restore(cage);
    for (GameIcon icon : {GameIcon::Time, GameIcon::Score, GameIcon::Money, GameIcon::Life, GameIcon::Damage,
                          GameIcon::DamageArea, GameIcon::Speed, GameIcon::LevelCount})
        Restore(icons[int(icon)]);
}

// Moving an empty set in drops every picture and sets the counts and cell size to 0, so Loaded()
// turns false. The back buffer and digit fonts are cleared separately, because TakePictures keeps
// them.
void GameSprites::FreeAll()
{
    TakePictures(GameSprites{});
    backBuffer.reset();
    for (auto& font : digits) font.reset();
}

void GameSprites::TakePictures(GameSprites&& other)
{
    creatures = std::move(other.creatures);
    rotatingTowers = std::move(other.rotatingTowers);
    bullets = std::move(other.bullets);
    creatureIcons = std::move(other.creatureIcons);
    staticTowers = std::move(other.staticTowers);
    hiddenCreature = std::move(other.hiddenCreature);
    airTower = std::move(other.airTower);
    radar = std::move(other.radar);
    slowdown = std::move(other.slowdown);
    // Each frame count is copied together with its sheet, so the counts always describe the
    // pictures now held.
    slowdownFrames = other.slowdownFrames;
    explosion = std::move(other.explosion);
    explosionFrames = other.explosionFrames;
    rangeSpot = std::move(other.rangeSpot);
    rangeSpotFrames = other.rangeSpotFrames;
    cage = std::move(other.cage);
    icons = std::move(other.icons);
    cellSize = other.cellSize;
}

// Each count keeps its SkinMetrics default when its sheet is absent. The air tower's frame count
// comes from its strip, for example 16c over 2c gives 8. Only as many creature sizes are copied as
// both the sheets and the metrics array allow.
SkinMetrics GameSprites::Metrics() const
{
    SkinMetrics m;
    m.explosionFrames = explosionFrames;
    m.rangeSpotFrames = rangeSpotFrames;
    m.earthquakeImages = int(staticTowers.size());
    if (airTower) m.airTowerFrames = StripFrameCount(*airTower);
    if (radar) m.radarFrames = radar->FrameCount();
    m.slowdownMarkerFrames = slowdownFrames;
    if (!bullets.empty()) m.bulletFrames = bullets.front()->FrameCount();
    if (!creatures.empty()) m.creatureFrames = creatures.front()->FrameCount();
    if (!rotatingTowers.empty()) m.rotatingTowerFrames = rotatingTowers.front()->FrameCount();
    const size_t kinds = std::min(creatures.size(), m.creatureFrameSize.size());
    for (size_t i = 0; i < kinds; ++i) m.creatureFrameSize[i] = SheetFrameSide(*creatures[i]);
    if (hiddenCreature) m.hiddenCreatureFrameSize = SheetFrameSide(*hiddenCreature);
    return m;
}

// A function-local static, built on first use and shared by every caller in the process.
GameSprites& GameSprites::Instance()
{
    static GameSprites sprites;
    return sprites;
}
