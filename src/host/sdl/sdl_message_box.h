// The message box the SDL host draws itself where the desktop gives SDL none (a bare X server,
// a desktop without a dialog helper): the caption in its title bar, the text wrapped to fit, and
// an OK button, drawn in the system font.
#pragma once

#include "host/system_font.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host::sdl {

// The box's colours as 0xAARRGGBB; its text is black.
inline constexpr std::uint32_t kMessageBoxFrameColour = 0xFF000000u;
inline constexpr std::uint32_t kMessageBoxTitleColour = 0xFFB8CCE8u;
inline constexpr std::uint32_t kMessageBoxBodyColour = 0xFFFFFFFFu;
inline constexpr std::uint32_t kMessageBoxButtonColour = 0xFFE0E0E0u;

// Where the box's parts lie in the window it is drawn in (top-down, right and bottom exclusive).
struct MessageBoxLayout {
    NativeRect box;
    NativeRect title;
    NativeRect text;
    NativeRect ok;
    std::vector<std::u16string> lines;
};

// The text in lines no wider than width: at its line breaks, then between words, and inside a
// word only where the word alone is wider.
std::vector<std::u16string> WrapText(SystemFont& font, std::u16string_view text, int width);
// The box centred in a window of this size; lines that would not fit below each other are left out,
// and the last one shown ends in an ellipsis.
MessageBoxLayout LayOutMessageBox(SystemFont& font, std::u16string_view text, int windowWidth, int windowHeight);
// The size of a window of the box's own, when no game window is there to draw it in.
NativeRect OwnMessageBoxWindow(SystemFont& font, std::u16string_view text);
// The box's pixels as 0xAARRGGBB, top row first, as wide as the box.
std::vector<std::uint32_t> PaintMessageBox(SystemFont& font, const MessageBoxLayout& layout, std::u16string_view caption);
// Draws the box into the window and waits for OK: a click on the button, Return or Escape, or the
// window's close; a request to end the process (SDL's quit) ends the wait and is left pending.
// Keys and buttons queued before the box showed answer nothing, nor does a key down when it showed,
// however it repeats, until it is let go. The press that answers it goes no further; what came after
// it stays queued for the caller.
// The window's pixels under the box are the caller's to restore.
void RunDrawnMessageBox(SDL_Window* window, SystemFont& font, std::u16string_view text, std::u16string_view caption);

} // namespace host::sdl
