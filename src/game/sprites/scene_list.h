// The board scene: the sprites on the board, kept in drawing order (largest layer first).
#pragma once

#include "game/sprites/board_sprite.h"

#include <vector>

class SceneList {
public:
    SceneList() = default;
    SceneList(const SceneList&) = delete;
    SceneList& operator=(const SceneList&) = delete;
    // A list that is current when destroyed gives the place back to its previous one.
    ~SceneList();

    // Inserts before the first sprite of a smaller layer; a sprite already held stays where it is.
    void Add(SpriteHandle sprite);
    void Remove(SpriteHandle sprite);
    bool Contains(const SpriteHandle& sprite) const;
    bool Contains(const BoardSprite* sprite) const;
    void DrawAll();
    void Clear();

    int Size() const { return int(m_sprites.size()); }
    const std::vector<SpriteHandle>& Sprites() const { return m_sprites; }

    // Makes this list current; its previous becomes the list that was current before.
    void MakeCurrent();
    // Makes the previous list current again (when this one is current).
    void RestorePrevious();
    SceneList* Previous() const { return m_previous; }

    // The current list, or null when none has been made current.
    static SceneList* Current();

private:
    SceneList* m_previous = nullptr;
    // Reserved storage: adding a sprite during play moves handles, it does not allocate.
    std::vector<SpriteHandle> m_sprites;
};

// Adding to and removing from the current scene; both do nothing when there is none.
void AddToScene(const SpriteHandle& sprite);
void RemoveFromScene(const SpriteHandle& sprite);
bool SceneContains(const SpriteHandle& sprite);
