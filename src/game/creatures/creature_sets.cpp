// The nesting stack of creature-set buffers.
#include "game/creatures/creature_sets.h"

#include <stdexcept>

CreatureSetStack::Lease::Lease(CreatureSetStack& stack) : m_stack(stack), m_set(stack.Push()) {}

CreatureSetStack::Lease::~Lease()
{
    m_set.clear();
    m_stack.Pop();
}

std::vector<CreaturePtr>& CreatureSetStack::Push()
{
    // The buffers never move while leased: the stack has a fixed depth far beyond the rules' nesting.
    if (m_depth == m_sets.size()) throw std::length_error("creature sets nested too deeply");
    return m_sets[m_depth++];
}

void CreatureSetStack::Pop() { --m_depth; }
