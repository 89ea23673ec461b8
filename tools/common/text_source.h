// Reading the line-based text sources of the content tools (effect recipes, music scores).
#pragma once

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace content {

[[noreturn]] inline void Fail(int line, const std::string& message)
{
    throw std::runtime_error("line " + std::to_string(line) + ": " + message);
}

inline int ParseInt(const std::string& text, int line)
{
    try {
        std::size_t used = 0;
        const int value = std::stoi(text, &used);
        if (used != text.size()) Fail(line, "bad number '" + text + "'");
        return value;
    } catch (const std::logic_error&) {
        Fail(line, "bad number '" + text + "'");
    }
}

inline double ParseReal(const std::string& text, int line)
{
    try {
        std::size_t used = 0;
        const double value = std::stod(text, &used);
        if (used != text.size() || !std::isfinite(value)) Fail(line, "bad number '" + text + "'");
        return value;
    } catch (const std::logic_error&) {
        Fail(line, "bad number '" + text + "'");
    }
}

// '#' opens a comment only at the start of a word, so sharps such as G#4 stay notes.
inline void StripComment(std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '#' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\t')) {
            text.erase(i);
            return;
        }
    }
}

} // namespace content
