// Marks on the creature grid's cells that switch a ground creature's walking state as it arrives:
// the entry gate starts its way across the field, the exit gate sends it straight off.
#pragma once

class Creature;
class GameWorld;

class CellMark {
public:
    explicit CellMark(int routeIndex = 0) : m_routeIndex(routeIndex) {}
    virtual ~CellMark() = default;

    // Called whenever a creature is registered on the mark's cell.
    virtual void OnEnter(GameWorld& world, Creature& creature);

    int RouteIndex() const { return m_routeIndex; }

protected:
    int m_routeIndex;
};

class EntryMark : public CellMark {
public:
    using CellMark::CellMark;
    void OnEnter(GameWorld& world, Creature& creature) override;
};

class ExitMark : public CellMark {
public:
    using CellMark::CellMark;
    void OnEnter(GameWorld& world, Creature& creature) override;
};
