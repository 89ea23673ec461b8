// Reusable buffers for the temporary creature sets of the tower and hit rules. Rules nest (an area
// hit kills, the kill explodes and collects its own set), so each nesting level leases its own buffer
// and play allocates nothing once the buffers have grown.
#pragma once

#include "game/creatures/creature.h"

#include <vector>

class CreatureSetStack {
public:
    class Lease {
    public:
        explicit Lease(CreatureSetStack& stack);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        std::vector<CreaturePtr>& operator*() { return m_set; }
        std::vector<CreaturePtr>* operator->() { return &m_set; }

    private:
        CreatureSetStack& m_stack;
        std::vector<CreaturePtr>& m_set;
    };

    CreatureSetStack() : m_sets(kMaxDepth) {}

    Lease Take() { return Lease(*this); }

private:
    static constexpr size_t kMaxDepth = 8;

    std::vector<CreaturePtr>& Push();
    void Pop();

    std::vector<std::vector<CreaturePtr>> m_sets;
    size_t m_depth = 0;
};
