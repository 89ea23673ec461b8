// A first-in, first-out queue over a ring buffer: hand-out from the front and release at the back
// move no memory once the ring has grown to the largest number of resting objects.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

template <class T>
class PoolQueue {
public:
    bool Empty() const { return m_count == 0; }
    size_t Size() const { return m_count; }

    void PushBack(T value)
    {
        if (m_count == m_ring.size()) Grow();
        m_ring[(m_head + m_count) % m_ring.size()] = std::move(value);
        ++m_count;
    }

    T PopFront()
    {
        T value = std::move(m_ring[m_head]);
        m_ring[m_head] = T();
        m_head = (m_head + 1) % m_ring.size();
        --m_count;
        return value;
    }

    // The i-th entry from the front.
    T& At(size_t i) { return m_ring[(m_head + i) % m_ring.size()]; }

    // Takes out the i-th entry, keeping the order of the others.
    T TakeAt(size_t i)
    {
        T value = std::move(At(i));
        for (size_t k = i; k + 1 < m_count; ++k) At(k) = std::move(At(k + 1));
        At(m_count - 1) = T();
        --m_count;
        return value;
    }

    void Clear()
    {
        for (size_t i = 0; i < m_count; ++i) At(i) = T();
        m_head = 0;
        m_count = 0;
    }

    // Drops the storage too.
    void Reset()
    {
        std::vector<T>().swap(m_ring);
        m_head = 0;
        m_count = 0;
    }

private:
    void Grow()
    {
        std::vector<T> ring(m_ring.empty() ? 16 : m_ring.size() * 2);
        for (size_t i = 0; i < m_count; ++i) ring[i] = std::move(At(i));
        m_ring.swap(ring);
        m_head = 0;
    }

    std::vector<T> m_ring;
    size_t m_head = 0;
    size_t m_count = 0;
};
