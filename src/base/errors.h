// An exception that carries a fixed text, for the places the game throws a plain exception with a message.
#pragma once

#include <exception>
#include <string>

class TextException : public std::exception {
public:
    explicit TextException(std::string text) : m_text(std::move(text)) {}
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    std::string m_text;
};
