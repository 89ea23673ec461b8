// Single-line text in the system font (DejaVu Sans through AGG's FreeType engine), black,
// drawn with a transparent background: the framework's own plain text.
#pragma once

#include "host/window_messages.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// A 32-bit premultiplied BGRA bitmap, drawn with row 0 at the top as native text counts rows.
struct TextTarget {
    std::uint8_t* memory = nullptr; // lowest address of the pixels
    int width = 0;
    int height = 0;
    int stride = 0; // row bytes; negative when the memory holds the bottom row first
};

struct TextExtent {
    int cx = 0;
    int cy = 0;
};

class SystemFont {
public:
    // Tries the files in order; without any, text measures 0 wide and draws nothing.
    explicit SystemFont(std::vector<std::string> candidates = DefaultFiles());
    ~SystemFont();
    SystemFont(const SystemFont&) = delete;
    SystemFont& operator=(const SystemFont&) = delete;

    // "DejaVuSans.ttf" in the resources folder beside the executable, then the system's copy.
    static std::vector<std::string> DefaultFiles();

    bool Loaded() const;
    // The device's system font grew with its screen's pixel density: the cell follows the screen's
    // scale (ScreenScale), 12 pixels on the small screens.
    void FollowScreen(int width, int height);
    int PixelHeight() const;
    // Width of the string and the font's cell height (whatever the text).
    TextExtent Measure(std::u16string_view text);
    // Draws one line in rect (top-down, right and bottom exclusive), aligned by the DT_* bits of
    // format, clipped to clip.
    void Draw(const TextTarget& target, std::u16string_view text, const NativeRect& rect, const NativeRect& clip,
              unsigned format);

private:
    struct Engine;
    std::unique_ptr<Engine> m_engine;
};

} // namespace host
