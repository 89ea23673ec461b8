// The self-drawn message box: its layout, its pixels and its wait for OK.
#include "host/sdl/sdl_message_box.h"

#include "base/utf.h"
#include "host/sdl/sdl_held_keys.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

namespace host::sdl {

namespace {

constexpr int kFrameWidth = 1;
// Sizes in cells of the system font, so that the box grows with the screen as the text does.
constexpr int kMaxWidthCells = 24;
constexpr int kMinButtonCells = 4;
constexpr int kOwnWindowTextLines = 12;
constexpr char16_t kOkText[] = u"OK";
// Ends the last line shown of a text cut short.
constexpr char16_t kEllipsis[] = u"\u2026";

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

NativeRect Shrunk(const NativeRect& r, int by)
{
    return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

bool Contains(const NativeRect& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The lines of one paragraph (no line breaks in it).
void WrapParagraph(SystemFont& font, std::u16string_view paragraph, int width, std::vector<std::u16string>& lines)
{
    std::u16string line;
    auto fits = [&](std::u16string_view candidate) { return font.Measure(candidate).cx <= width; };
    std::size_t at = 0;
    do {
        std::size_t end = paragraph.find(u' ', at);
        if (end == std::u16string_view::npos) end = paragraph.size();
        const std::u16string_view word = paragraph.substr(at, end - at);
        std::u16string joined = line.empty() ? std::u16string(word) : line + u' ' + std::u16string(word);
        if (fits(joined)) {
            line = std::move(joined);
        } else {
            if (!line.empty()) lines.push_back(std::move(line));
            line.clear();
            // The word starts the next line; one wider than the box is cut where it no longer fits,
            // never inside a surrogate pair.
            for (std::size_t i = 0; i < word.size();) {
                const bool pair = i + 1 < word.size() && IsHighSurrogate(word[i]) && IsLowSurrogate(word[i + 1]);
                const std::size_t next = i + (pair ? 2 : 1);
                const std::u16string grown = line + std::u16string(word.substr(i, next - i));
                if (!line.empty() && !fits(grown)) {
                    lines.push_back(std::move(line));
                    line = std::u16string(word.substr(i, next - i));
                } else {
                    line = grown;
                }
                i = next;
            }
        }
        at = end + 1;
    } while (at <= paragraph.size());
    lines.push_back(std::move(line));
}

// The line as the last one shown of a text that goes on: whole characters dropped from its end
// until the ellipsis fits after them.
void EndInEllipsis(SystemFont& font, std::u16string& line, int width)
{
    while (!line.empty() && (line.back() == u' ' || font.Measure(line + kEllipsis).cx > width)) EraseLastCharacter(line);
    line += kEllipsis;
}

// The box's pixels, top row first, as the window surface takes them: 0xAARRGGBB is ARGB8888 in
// memory and the system font's BGRA.
class BoxPicture {
public:
    BoxPicture(int width, int height)
        : m_width(width), m_height(height), m_pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    {
    }
    void Fill(const NativeRect& r, std::uint32_t colour)
    {
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, m_height); ++y) {
            for (int x = std::max(r.left, 0); x < std::min(r.right, m_width); ++x) {
                m_pixels[static_cast<std::size_t>(y) * m_width + x] = colour;
            }
        }
    }
    void Framed(const NativeRect& r, std::uint32_t colour)
    {
        Fill(r, kMessageBoxFrameColour);
        Fill(Shrunk(r, kFrameWidth), colour);
    }
    void Text(SystemFont& font, std::u16string_view text, const NativeRect& r, unsigned format)
    {
        Text(font, text, r, r, format);
    }
    void Text(SystemFont& font, std::u16string_view text, const NativeRect& r, const NativeRect& clip, unsigned format)
    {
        const TextTarget target{reinterpret_cast<std::uint8_t*>(m_pixels.data()), m_width, m_height,
                                m_width * static_cast<int>(sizeof(std::uint32_t))};
        font.Draw(target, text, r, clip, format);
    }
    std::vector<std::uint32_t> Pixels() && { return std::move(m_pixels); }

private:
    int m_width;
    int m_height;
    std::vector<std::uint32_t> m_pixels;
};

NativeRect Moved(const NativeRect& r, int dx, int dy)
{
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

void ShowPicture(SDL_Window* window, std::vector<std::uint32_t>& pixels, const NativeRect& box)
{
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (!target) return;
    const int width = box.right - box.left;
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, box.bottom - box.top, 32,
                                                             width * static_cast<int>(sizeof(std::uint32_t)),
                                                             SDL_PIXELFORMAT_ARGB8888);
    if (!source) return;
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_Rect to{box.left, box.top, width, box.bottom - box.top};
    SDL_BlitSurface(source, nullptr, target, &to);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(window);
}

// Takes the event next in the queue out of it when it is of the type and matches.
template <class Match>
void DropNextEventIf(Uint32 type, Match match)
{
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && next.type == type && match(next))
        SDL_PeepEvents(&next, 1, SDL_GETEVENT, type, type);
}

// SDL follows the close of its last window with a quit; the close only answers the box, and the
// quit left behind would answer the next box before anyone saw it.
void DropQuitOfClose()
{
    DropNextEventIf(SDL_QUIT, [](const SDL_Event&) { return true; });
}

// The keys that answer the box, with the X server's names for them.
constexpr NamedKey kDismissKeys[] = {{SDLK_RETURN, 0xFF0D}, {SDLK_KP_ENTER, 0xFF8D}, {SDLK_ESCAPE, 0xFF1B}};

bool IsDismissKey(SDL_Keycode key)
{
    return std::ranges::any_of(kDismissKeys, [key](const NamedKey& k) { return k.key == key; });
}

// How often a box without the X server's word looks whether a key held from before it was let go:
// SDL may never tell.
constexpr int kKeyLookMilliseconds = 20;

// The press that answered the box came to SDL's window too, and SDL queued its key-down for it
// straight after the X server's event: it is the box's, not for whatever comes after it.
void TakeSdlsCopyOfThePress(SDL_Keycode key)
{
    DropNextEventIf(SDL_KEYDOWN, [key](const SDL_Event& next) { return next.key.keysym.sym == key; });
}

// The box's next event, waited for; false when SDL can give none. Keys held from before, as SDL
// alone knows them, are let go as soon as they are seen up, between events and at short intervals
// while any is held, or their release comes.
bool NextBoxEvent(SDL_Event& event, KeysHeldBefore& keys)
{
    while (keys.HoldsAny()) {
        const bool got = SDL_WaitEventTimeout(&event, kKeyLookMilliseconds) != 0;
        keys.ForgetReleased();
        if (got) {
            keys.ForgetReleasedBy(event);
            return true;
        }
    }
    return SDL_WaitEvent(&event) != 0;
}

} // namespace

std::vector<std::u16string> WrapText(SystemFont& font, std::u16string_view text, int width)
{
    std::vector<std::u16string> lines;
    std::size_t at = 0;
    while (true) {
        const std::size_t end = text.find(u'\n', at);
        WrapParagraph(font, text.substr(at, end == std::u16string_view::npos ? std::u16string_view::npos : end - at),
                      width, lines);
        if (end == std::u16string_view::npos) break;
        at = end + 1;
    }
    return lines;
}

MessageBoxLayout LayOutMessageBox(SystemFont& font, std::u16string_view text, int windowWidth, int windowHeight)
{
    const int cell = std::max(font.PixelHeight(), 1);
    const int pad = cell / 2;
    const int barHeight = cell + pad;
    const int width = std::max(std::min(windowWidth - 2 * pad, kMaxWidthCells * cell), 2 * (kFrameWidth + pad) + 1);
    const int textWidth = width - 2 * (kFrameWidth + pad);

    MessageBoxLayout layout;
    layout.lines = WrapText(font, text, textWidth);
    // Frame, title bar, text, button, with a pad around the text and the button.
    const int fixedHeight = 2 * kFrameWidth + barHeight + 3 * pad + barHeight;
    const int roomForLines = std::max((windowHeight - 2 * pad - fixedHeight) / cell, 1);
    if (static_cast<int>(layout.lines.size()) > roomForLines) {
        layout.lines.resize(static_cast<std::size_t>(roomForLines));
        EndInEllipsis(font, layout.lines.back(), textWidth);
    }
    const int height = fixedHeight + static_cast<int>(layout.lines.size()) * cell;

    const int left = std::max((windowWidth - width) / 2, 0);
    const int top = std::max((windowHeight - height) / 2, 0);
    layout.box = {left, top, left + width, top + height};
    layout.title = {left + kFrameWidth, top + kFrameWidth, left + width - kFrameWidth, top + kFrameWidth + barHeight};
    layout.text = {left + kFrameWidth + pad, layout.title.bottom + pad, left + width - kFrameWidth - pad,
                   layout.title.bottom + pad + static_cast<int>(layout.lines.size()) * cell};
    const int buttonWidth = std::max(font.Measure(kOkText).cx + 2 * cell, kMinButtonCells * cell);
    const int buttonLeft = left + (width - buttonWidth) / 2;
    layout.ok = {buttonLeft, layout.text.bottom + pad, buttonLeft + buttonWidth, layout.text.bottom + pad + barHeight};
    return layout;
}

NativeRect OwnMessageBoxWindow(SystemFont& font, std::u16string_view text)
{
    const int cell = std::max(font.PixelHeight(), 1);
    const int width = kMaxWidthCells * cell + cell;
    // Room for a long text; the window is then cut to the box with half a cell around it.
    const MessageBoxLayout layout =
        LayOutMessageBox(font, text, width, (kOwnWindowTextLines + 2 * kMinButtonCells) * cell);
    return {0, 0, width, layout.box.bottom - layout.box.top + cell};
}

std::vector<std::uint32_t> PaintMessageBox(SystemFont& font, const MessageBoxLayout& layout, std::u16string_view caption)
{
    const NativeRect& box = layout.box;
    BoxPicture picture(box.right - box.left, box.bottom - box.top);
    // The picture counts from the box's corner.
    auto local = [&](const NativeRect& r) { return Moved(r, -box.left, -box.top); };
    picture.Framed(local(box), kMessageBoxBodyColour);
    picture.Fill(local(layout.title), kMessageBoxTitleColour);
    NativeRect captionArea = local(layout.title);
    captionArea.left += font.PixelHeight() / 2;
    picture.Text(font, caption, captionArea, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    NativeRect line = local(layout.text);
    line.bottom = line.top + font.PixelHeight();
    // Accents reach above the font's cell: the lines may use all of the body between the title
    // bar and OK.
    const NativeRect body = local({box.left + kFrameWidth, layout.title.bottom, box.right - kFrameWidth, layout.ok.top});
    for (const std::u16string& text : layout.lines) {
        picture.Text(font, text, line, body, DT_LEFT | DT_SINGLELINE);
        line = Moved(line, 0, font.PixelHeight());
    }
    picture.Framed(local(layout.ok), kMessageBoxButtonColour);
    picture.Text(font, kOkText, local(layout.ok), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    return std::move(picture).Pixels();
}

void RunDrawnMessageBox(SDL_Window* window, SystemFont& font, std::u16string_view text, std::u16string_view caption)
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    const MessageBoxLayout layout = LayOutMessageBox(font, text, width, height);
    const Uint32 id = SDL_GetWindowID(window);
    std::vector<std::uint32_t> picture = PaintMessageBox(font, layout, caption);
    SDL_RaiseWindow(window);
    // Keys and buttons given before the box was there were meant for what it covers: those waiting
    // in the queue answer nothing. Taken away before the box shows, so that no answer given to the
    // box goes with them.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_KEYUP);
    SDL_FlushEvents(SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP);
    // So are keys still down: SDL may have forgotten them, and then takes their repeats for presses.
    KeysHeldBefore heldKeys(window, kDismissKeys);
    ShowPicture(window, picture, layout.box);
    bool pressedOnOk = false;
    const auto isOnOk = [&layout](const SDL_MouseButtonEvent& button) {
        return Contains(layout.ok, button.x, button.y);
    };
    SDL_Event event;
    while (NextBoxEvent(event, heldKeys)) {
        switch (event.type) {
        case SDL_QUIT:
            // The process is asked to end (SIGINT, SIGTERM): nobody is left to answer this box or
            // any after it, so the request stays for them and for the game.
            SDL_PushEvent(&event);
            return;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != id) break;
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                DropQuitOfClose();
                return;
            }
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) ShowPicture(window, picture, layout.box);
            break;
        case SDL_SYSWMEVENT:
            if (const std::optional<SDL_Keycode> answer = heldKeys.PressedAnew(event)) {
                TakeSdlsCopyOfThePress(*answer);
                return;
            }
            break;
        case SDL_KEYDOWN:
            // A key held since before repeats into the box; only a press of its own answers it. The
            // X server's word on that, where it is had, goes before SDL's.
            if (!heldKeys.FromXServer() && event.key.repeat == 0 && IsDismissKey(event.key.keysym.sym) &&
                !heldKeys.IsHeldFromBefore(event.key.keysym.sym))
                return;
            break;
        // The button acts as a desktop button does: pressed and released on it.
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) pressedOnOk = isOnOk(event.button);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && pressedOnOk && isOnOk(event.button)) return;
            pressedOnOk = false;
            break;
        default: break;
        }
    }
}

} // namespace host::sdl
