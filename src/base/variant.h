// A tagged union over a fixed list of types. Access by the wrong type, or building from an
// index outside the list, throws "typelist error" instead of reading the wrong alternative.
#pragma once

#include "base/event_errors.h"

#include <array>
#include <cstddef>
#include <utility>
#include <variant>

namespace ttl::var {

template <class... Ts>
class variant {
public:
    static constexpr std::size_t size = sizeof...(Ts);

    variant() = default;

    // Admits any value that some alternative can be built from, and std::variant picks which one.
    // The variant itself is excluded, so copies and moves use the implicit constructors.
    template <class T>
        requires(!std::is_same_v<std::decay_t<T>, variant> && (std::is_constructible_v<Ts, T&&> || ...))
    variant(T&& value) : m_value(std::forward<T>(value))
    {
    }

    // Default-constructs the alternative at a run-time index (as a reader of stored data does).
    static variant from_index(std::size_t index)
    {
        if (index >= size) throw typelist_error();
        // The index selects one builder per alternative from a table, with no switch. The bound
        // check comes first because the table has exactly size entries.
        return make_table<std::index_sequence_for<Ts...>>::table[index]();
    }

    std::size_t index() const { return m_value.index(); }

    template <class T>
    bool is() const
    {
        return std::holds_alternative<T>(m_value);
    }

    template <class T>
    T& get()
    {
        // A type not currently held throws typelist_error rather than std::bad_variant_access.
        if (auto* p = std::get_if<T>(&m_value)) return *p;
        throw typelist_error();
    }

    template <class T>
    const T& get() const
    {
        if (auto* p = std::get_if<T>(&m_value)) return *p;
        throw typelist_error();
    }

    template <std::size_t I>
    auto& get()
    {
        // An index past the list fails at compile time. A valid index that is not currently held
        // throws at run time.
        static_assert(I < size, "typelist error");
        if (auto* p = std::get_if<I>(&m_value)) return *p;
        throw typelist_error();
    }

    template <std::size_t I>
    const auto& get() const
    {
        static_assert(I < size, "typelist error");
        if (auto* p = std::get_if<I>(&m_value)) return *p;
        throw typelist_error();
    }

    template <class T>
    T* get_if()
    {
        // Returns null on a mismatch instead of throwing.
        return std::get_if<T>(&m_value);
    }

    template <class T>
    const T* get_if() const
    {
        return std::get_if<T>(&m_value);
    }

    template <class Visitor>
    decltype(auto) visit(Visitor&& v)
    {
        return std::visit(std::forward<Visitor>(v), m_value);
    }

    template <class Visitor>
    decltype(auto) visit(Visitor&& v) const
    {
        return std::visit(std::forward<Visitor>(v), m_value);
    }

private:
    template <class Seq>
    struct make_table;

    template <std::size_t... I>
    struct make_table<std::index_sequence<I...>> {
        using maker = variant (*)();
        // Unary + turns each lambda into a plain function pointer. The pack expansion builds one
        // per index in order, so table[i] makes alternative i, default-constructed.
        static constexpr std::array<maker, sizeof...(I)> table{
            +[]() -> variant {
                // v first holds the first alternative, default-constructed, which emplace then
                // replaces. So building from any index needs both the first alternative and the
                // chosen one to be default-constructible.
                variant v;
                v.m_value.template emplace<I>();
                return v;
            }...};
    };

    std::variant<Ts...> m_value;
};

} // namespace ttl::var
