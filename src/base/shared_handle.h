// The program's own counted handle: an object, a shared plain-int count and an optional deleter.
// Counts are not atomic: every handle lives on one thread at a time.
#pragma once

#include <utility>

template <class T>
class HandleDeleter {
public:
    virtual void Dispose(T* object) = 0;
    virtual ~HandleDeleter() = default;
};

template <class T>
class SharedHandle {
public:
    SharedHandle() = default;

    explicit SharedHandle(T* object) : m_object(object)
    {
        // If the count cannot be allocated, the object is deleted before the exception passes on,
        // so what the caller handed over is not lost.
        try {
            m_count = new int(1);
        } catch (...) {
            delete object;
            throw;
        }
    }

    // Takes ownership of both; the deleter decides what release does with the object.
    SharedHandle(T* object, HandleDeleter<T>* deleter) : m_object(object), m_deleter(deleter)
    {
        try {
            m_count = new int(1);
        } catch (...) {
            // The same rule holds with a deleter. The deleter disposes of the object and is then
            // deleted itself, as a last release would do.
            if (deleter) {
                if (object) deleter->Dispose(object);
                delete deleter;
            } else {
                delete object;
            }
            throw;
        }
    }

    SharedHandle(const SharedHandle& other)
        : m_object(other.m_object), m_count(other.m_count), m_deleter(other.m_deleter)
    {
        // Copies share one count. A copy of an empty handle stays empty and counts nothing.
        if (m_count) ++*m_count;
    }

    SharedHandle(SharedHandle&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr)),
          m_count(std::exchange(other.m_count, nullptr)),
          m_deleter(std::exchange(other.m_deleter, nullptr))
    {
    }

    // The argument is taken by value, so copy and move assignment both go through one swap. The
    // old contents are released when the parameter goes out of scope, which also makes
    // self-assignment harmless.
    SharedHandle& operator=(SharedHandle other) noexcept
    {
        swap(other);
        return *this;
    }

    ~SharedHandle() { Release(); }

    void Release()
    {
        if (!m_count) return;
        // Only the last release disposes. With an object and a deleter, Dispose runs and the
        // deleter is deleted. An object without a deleter is deleted. A deleter with no object is
        // deleted unused.
        if (--*m_count == 0) {
            if (m_object && m_deleter) {
                m_deleter->Dispose(m_object);
                delete m_deleter;
            } else if (m_object) {
                delete m_object;
            } else {
                delete m_deleter;
            }
            delete m_count;
        }
        // Every release, last or not, leaves this handle empty, so a later Release or the
        // destructor does nothing.
        m_object = nullptr;
        m_count = nullptr;
        m_deleter = nullptr;
    }

    void swap(SharedHandle& other) noexcept
    {
        std::swap(m_object, other.m_object);
        std::swap(m_count, other.m_count);
        std::swap(m_deleter, other.m_deleter);
    }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    // Zero for an empty handle.
    int UseCount() const { return m_count ? *m_count : 0; }

private:
    T* m_object = nullptr;
    int* m_count = nullptr;
    HandleDeleter<T>* m_deleter = nullptr;
};
