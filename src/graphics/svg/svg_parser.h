// The SVG reader: walks one TinyXML element and its descendants into a path_renderer.
#pragma once

#include "graphics/svg/svg_path_renderer.h"

#include <tinyxml.h>

#include <bitset>
#include <functional>
#include <string>
#include <string_view>

namespace agg::svg {

// Hands the start, end and own text of every element to three functions; other nodes are passed over.
class XmlCallbackVisitor : public TiXmlVisitor {
public:
    // Attributes as name, value, name, value, ..., then null.
    using StartElement = std::function<void(void* user, const char* name, const char** attributes)>;
    using EndElement = std::function<void(void* user, const char* name)>;
    using Content = std::function<void(void* user, const char* text, int length)>;

    XmlCallbackVisitor(StartElement start, EndElement end, Content content, void* user);

    bool VisitEnter(const TiXmlElement& element, const TiXmlAttribute* first) override;
    bool VisitExit(const TiXmlElement& element) override;

private:
    StartElement m_start;
    EndElement m_end;
    Content m_content;
    void* m_user;
};

// Splits path data and point lists into commands and numbers.
class path_tokenizer {
public:
    path_tokenizer();

    void set_path_str(const char* str);
    // False at the end of the text; throws on a character outside the path syntax.
    bool next();

    char last_command() const { return m_last_command; }
    double last_number() const { return m_last_number; }

private:
    bool is_separator(char c) const { return m_separators[static_cast<unsigned char>(c)]; }
    bool is_command(char c) const { return m_commands[static_cast<unsigned char>(c)]; }
    bool is_numeric(char c) const { return m_numeric[static_cast<unsigned char>(c)]; }
    void parse_number();

    std::bitset<256> m_separators;
    std::bitset<256> m_commands;
    std::bitset<256> m_numeric;
    const char* m_path = nullptr;
    double m_last_number = 0.0;
    char m_last_command = 0;
};

class parser {
public:
    explicit parser(path_renderer& path);
    parser(const parser&) = delete;
    parser& operator=(const parser&) = delete;

    // Reads the node and all its descendants in document order; any element may be given.
    void parse(const TiXmlNode& node);

    const std::string& title() const { return m_title; }

private:
    void start_element(const char* name, const char** attributes);
    void end_element(const char* name);
    void content(const char* text, int length);

    void parse_attr(const char** attributes);
    bool parse_attr(const char* name, const char* value);
    void parse_style(std::string_view text);
    void parse_path(const char** attributes);
    void parse_poly(const char** attributes, bool close);
    void parse_rect(const char** attributes);
    void parse_line(const char** attributes);
    void parse_transform(const char* text);

    XmlCallbackVisitor m_visitor;
    path_renderer& m_path;
    path_tokenizer m_tokenizer;
    std::string m_title;
    bool m_title_flag = false;
    bool m_path_flag = false;
};

// Reads path data ("d") into the renderer.
void parse_path(path_tokenizer& tok, path_renderer& path);
// A colour value of "fill" or "stroke": "#" and hexadecimal digits, or a name of the table.
agg::rgba8 parse_color(const char* text);

} // namespace agg::svg
