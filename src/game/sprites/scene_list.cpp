// The layer-ordered board scene and the process-wide current one.
#include "game/sprites/scene_list.h"

#include <algorithm>

namespace {

SceneList*& CurrentList()
{
    static SceneList* current = nullptr;
    return current;
}

} // namespace

SceneList::~SceneList()
{
    if (CurrentList() == this) CurrentList() = m_previous;
}

void SceneList::Add(SpriteHandle sprite)
{
    // Null handles and sprites already held are ignored, so adding twice never moves a sprite to a
    // new layer position.
    if (!sprite || Contains(sprite)) return;
    const int layer = sprite->Layer();
    // Capacity grows to at least 64, then doubles, before the insert needs it.
    if (m_sprites.capacity() == m_sprites.size()) m_sprites.reserve(std::max<size_t>(64, m_sprites.size() * 2));
    // Inserting before the first smaller layer keeps equal layers in arrival order: with layers 4,
    // 4, 0 a new layer-4 sprite lands at index 2.
    auto at = std::find_if(m_sprites.begin(), m_sprites.end(),
                      [layer](const SpriteHandle& s) { return s->Layer() < layer; });
    m_sprites.insert(at, std::move(sprite));
}

void SceneList::Remove(SpriteHandle sprite)
{
    // Matches by sprite address, so any handle to the same sprite removes it.
    auto at = std::find_if(m_sprites.begin(), m_sprites.end(),
                           [&](const SpriteHandle& s) { return s.Get() == sprite.Get(); });
    if (at == m_sprites.end()) return;
    // The entry is moved out first, so the sprite is released only after erase has finished
    // shifting the vector.
    SpriteHandle released = std::move(*at);
    m_sprites.erase(at);
}

bool SceneList::Contains(const SpriteHandle& sprite) const { return Contains(sprite.Get()); }

bool SceneList::Contains(const BoardSprite* sprite) const
{
    return std::any_of(m_sprites.begin(), m_sprites.end(),
                       [&](const SpriteHandle& s) { return s.Get() == sprite; });
}

void SceneList::DrawAll()
{
    for (size_t i = 0; i < m_sprites.size(); ++i) m_sprites[i]->Draw();
}

void SceneList::Clear()
{
    m_sprites.clear();
}

void SceneList::MakeCurrent()
{
    // Returning early keeps m_previous from pointing at this list itself.
    if (CurrentList() == this) return;
    m_previous = CurrentList();
    CurrentList() = this;
}

void SceneList::RestorePrevious()
{
    if (CurrentList() == this) CurrentList() = m_previous;
}

SceneList* SceneList::Current() { return CurrentList(); }

void AddToScene(const SpriteHandle& sprite)
{
    if (SceneList* scene = SceneList::Current()) scene->Add(sprite);
}

void RemoveFromScene(const SpriteHandle& sprite)
{
    if (SceneList* scene = SceneList::Current()) scene->Remove(sprite);
}

bool SceneContains(const SpriteHandle& sprite)
{
    SceneList* scene = SceneList::Current();
    return scene && scene->Contains(sprite);
}
