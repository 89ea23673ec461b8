// The error of the SVG reader and renderer: one formatted message.
#pragma once

#include <exception>
#include <string>

namespace agg::svg {

// Derived from std::exception (unlike its model) so that loaders and threads that catch standard
// exceptions turn a bad picture into a clear error instead of losing it.
class exception : public std::exception {
public:
    // printf-style; the text is cut at 4095 characters. A null format gives a null text.
    explicit exception(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The text, or null.
    const char* msg() const noexcept { return m_null ? nullptr : m_text.c_str(); }
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    std::string m_text;
    bool m_null = false;
};

} // namespace agg::svg
