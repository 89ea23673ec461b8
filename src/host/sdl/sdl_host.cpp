// The SDL host's window, screen copy, text fields, input translation and message box.
#include "host/sdl/sdl_host.h"

#include "base/platform.h"
#include "base/utf.h"
#include "host/sdl/sdl_keys.h"
#include "host/sdl/sdl_message_box.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace host::sdl {

namespace {

bool IsEmpty(const NativeRect& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

NativeRect Unite(const NativeRect& a, const NativeRect& b)
{
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

NativeRect Clip(const NativeRect& r, int width, int height)
{
    return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width), std::min(r.bottom, height)};
}

SDL_Rect ToSdl(const NativeRect& r)
{
    return SDL_Rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

ScreenMetrics LogicalScreen()
{
    ScreenMetrics metrics;
    metrics.Query();
    return metrics;
}

// SDL's screens that nobody sees: without a desktop SDL falls back to one of them.
bool IsInvisibleDriver(const char* driver)
{
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// A click that brings a window forward is a tap, or the box's answer, as well; SDL would drop it.
void TakeClicksThatFocus()
{
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
}

// X has a plain shared-memory window surface; the default would bring up OpenGL for it.
void PreferPlainSurface()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

constexpr std::uint8_t kFieldBackground = 0xFF;
// How long an idle frame step gives the processor away.
constexpr std::uint32_t kIdlePauseMs = 1;

// A field as the device's edit control looks: white, the text from the left (its end kept in
// view), and the caret while it holds the keyboard.
void DrawField(SystemFont& font, const SdlTextFields::Field& field, bool focused, SDL_Surface* target)
{
    const int w = field.width;
    const int h = field.height;
    if (w <= 0 || h <= 0) return;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, kFieldBackground);
    TextTarget bitmap{pixels.data(), w, h, w * 4};
    const int textWidth = font.Measure(field.text).cx;
    int left = 2;
    if (left + textWidth + 3 > w) left = w - 3 - textWidth;
    font.Draw(bitmap, field.text, NativeRect{left, 0, std::max(w, left + textWidth + 1), h}, NativeRect{0, 0, w, h},
              DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (focused) {
        const int caret = std::clamp(left + textWidth + 1, 0, w - 1);
        for (int y = std::min(2, h - 1); y < std::max(h - 2, 1); ++y) {
            std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * w + caret) * 4;
            p[0] = p[1] = p[2] = 0;
            p[3] = 0xFF;
        }
    }
    SDL_Surface* source =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!source) return;
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_Rect to{field.left, field.top, w, h};
    SDL_BlitSurface(source, nullptr, target, &to);
    SDL_FreeSurface(source);
}

} // namespace

// Text fields.

WindowHandle SdlTextFields::Create(WindowHandle parent)
{
    WindowHandle field = m_host.RegisterWindow(&SdlTextFields::FieldProc, parent);
    m_fields[field] = Field{parent, {}, 0, 0, 0, 0};
    return field;
}

void SdlTextFields::Destroy(WindowHandle field)
{
    auto it = m_fields.find(field);
    if (it == m_fields.end()) return;
    const Field gone = it->second;
    m_fields.erase(it);
    m_host.UnregisterWindow(field);
    Uncover(gone);
}

void SdlTextFields::SetText(WindowHandle field, std::u16string_view text)
{
    auto it = m_fields.find(field);
    if (it == m_fields.end()) return;
    it->second.text = text;
    Repaint(field);
}

std::u16string SdlTextFields::Text(WindowHandle field) const
{
    auto it = m_fields.find(field);
    return it == m_fields.end() ? std::u16string() : it->second.text;
}

void SdlTextFields::Place(WindowHandle field, int left, int top)
{
    auto it = m_fields.find(field);
    if (it == m_fields.end()) return;
    Uncover(it->second);
    it->second.left = left;
    it->second.top = top;
}

void SdlTextFields::Resize(WindowHandle field, int width, int height)
{
    auto it = m_fields.find(field);
    if (it == m_fields.end()) return;
    Uncover(it->second);
    it->second.width = std::max(width, 0);
    it->second.height = std::max(height, 0);
}

void SdlTextFields::Repaint(WindowHandle field)
{
    if (IsField(field)) m_host.Screen().Refresh(NativeRect{});
}

void SdlTextFields::Uncover(const Field& field)
{
    m_host.Screen().Refresh(NativeRect{field.left, field.top, field.left + field.width, field.top + field.height});
}

// The field's own procedure: a tap takes the keyboard; characters edit the text at its end and
// the parent hears of every change, as from the device's edit control.
LResult SdlTextFields::FieldProc(WindowHandle window, std::uint32_t message, WParam wParam, LParam)
{
    if (!HasHost()) return 0;
    auto* host = dynamic_cast<SdlHost*>(&Current());
    if (!host) return 0;
    SdlTextFields& fields = host->Fields();
    auto it = fields.m_fields.find(window);
    if (it == fields.m_fields.end()) return 0;
    switch (message) {
    case WM_LBUTTONDOWN: host->SetFocus(window); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: fields.Repaint(window); return 0;
    case WM_CHAR:
        if (wParam == VK_BACK) {
            if (it->second.text.empty()) return 0;
            // A whole character, never half a surrogate pair, which no conversion would accept.
            EraseLastCharacter(it->second.text);
        } else if (wParam >= 0x20) {
            it->second.text.push_back(static_cast<char16_t>(wParam));
        } else {
            return 0;
        }
        fields.Repaint(window);
        host->Send(it->second.parent, WM_COMMAND, MakeWParam(0, EN_CHANGE), static_cast<LParam>(window));
        return 0;
    default: return 0;
    }
}

// Display.

SdlDisplay::SdlDisplay(SdlHost& host, int width, int height)
    : m_host(host), m_width(std::max(width, 1)), m_height(std::max(height, 1)),
      m_frame(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4, 0)
{
    m_frameSurface = SDL_CreateRGBSurfaceWithFormatFrom(m_frame.data(), m_width, m_height, 32, m_width * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (m_frameSurface) SDL_SetSurfaceBlendMode(m_frameSurface, SDL_BLENDMODE_NONE);
}

SdlDisplay::~SdlDisplay()
{
    if (m_frameSurface) SDL_FreeSurface(m_frameSurface);
}

void SdlDisplay::Attach(SDL_Window* window)
{
    m_window = window;
    m_uncovered = NativeRect{0, 0, m_width, m_height};
}

void SdlDisplay::Present(const PixelView& surface, const SurfaceRect& rect)
{
    Show(Transfer(surface, rect, rect));
}

void SdlDisplay::Copy(const PixelView& surface, const SurfaceRect& destination, const SurfaceRect& source)
{
    Show(Transfer(surface, destination, source));
}

void SdlDisplay::Refresh(const NativeRect& area)
{
    m_uncovered = Unite(m_uncovered, Clip(area, m_width, m_height));
    Show(NativeRect{});
}

std::uint32_t SdlDisplay::FramePixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    const std::uint8_t* p = m_frame.data() + (static_cast<std::size_t>(y) * m_width + x) * 4;
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

NativeRect SdlDisplay::Transfer(const PixelView& surface, const SurfaceRect& destination, const SurfaceRect& source)
{
    if (!surface.pixels) return {};
    // Both rectangles count rows upward; the frame copy counts them from the top.
    const int width = std::min(destination.x1 - destination.x0, source.x1 - source.x0);
    const int height = std::min(destination.y1 - destination.y0, source.y1 - source.y0);
    NativeRect changed;
    for (int row = 0; row < height; ++row) {
        const int sy = source.y0 + row;
        const int dy = destination.y0 + row;
        if (sy < 0 || sy >= surface.height || dy < 0 || dy >= m_height) continue;
        int first = std::max({0, -source.x0, -destination.x0});
        int last = std::min({width, surface.width - source.x0, m_width - destination.x0});
        if (first >= last) continue;
        const std::uint8_t* from = surface.pixels + static_cast<std::ptrdiff_t>(sy) * surface.stride +
                                   static_cast<std::ptrdiff_t>(source.x0 + first) * 4;
        const int top = m_height - 1 - dy;
        std::uint8_t* to = m_frame.data() + (static_cast<std::size_t>(top) * m_width + destination.x0 + first) * 4;
        std::memcpy(to, from, static_cast<std::size_t>(last - first) * 4);
        changed = Unite(changed, NativeRect{destination.x0 + first, top, destination.x0 + last, top + 1});
    }
    return changed;
}

void SdlDisplay::Show(const NativeRect& changed)
{
    if (!m_window || !m_frameSurface) return;
    SDL_Surface* target = SDL_GetWindowSurface(m_window);
    if (!target) return;
    std::vector<SDL_Rect> updates;
    const NativeRect area = Clip(Unite(changed, m_uncovered), m_width, m_height);
    m_uncovered = NativeRect{};
    if (!IsEmpty(area)) {
        SDL_Rect from = ToSdl(area);
        SDL_Rect to = from;
        SDL_BlitSurface(m_frameSurface, &from, target, &to);
        updates.push_back(ToSdl(area));
    }
    const WindowHandle focus = m_host.Focus();
    for (const auto& [handle, field] : m_host.Fields().Fields()) {
        DrawField(m_host.GetSystemFont(), field, handle == focus, target);
        const NativeRect box =
            Clip(NativeRect{field.left, field.top, field.left + field.width, field.top + field.height}, m_width, m_height);
        if (!IsEmpty(box)) updates.push_back(ToSdl(box));
    }
    if (!updates.empty()) SDL_UpdateWindowSurfaceRects(m_window, updates.data(), static_cast<int>(updates.size()));
}

// Host.

void DesktopClock::Sleep(std::uint32_t milliseconds)
{
    if (milliseconds != 0) {
        Pause(milliseconds);
    } else if (m_queue.Empty()) {
        Pause(kIdlePauseMs);
    } else {
        MonotonicClock::Sleep(0);
    }
}

SdlHost::SdlHost() : SdlHost(LogicalScreen().width, LogicalScreen().height) {}

SdlHost::SdlHost(int width, int height) : m_display(*this, width, height), m_fields(*this) {}

SdlHost::~SdlHost()
{
    m_display.Attach(nullptr);
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The last user of SDL lets it release its system connections (D-Bus) too.
    if (m_videoStarted && SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void SdlHost::ShowMainWindow()
{
    if (!m_window) {
        TakeClicksThatFocus();
        if (!m_videoStarted) {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SDL_GetError());
            m_videoStarted = true;
        }
        const char* driver = SDL_GetCurrentVideoDriver();
        // Without a desktop SDL falls back to an invisible screen; only a caller who asks gets it.
        const char* chosen = std::getenv("SDL_VIDEODRIVER");
        if (IsInvisibleDriver(driver) && !(chosen && *chosen)) {
            throw std::runtime_error("no desktop to show the window on (DISPLAY and WAYLAND_DISPLAY are not set)");
        }
        PreferPlainSurface();
        m_window = SDL_CreateWindow("Korvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m_display.ClientWidth(),
                                    m_display.ClientHeight(), SDL_WINDOW_SHOWN);
        if (!m_window) throw std::runtime_error(SDL_GetError());
        // SDL may make the window anew to give it a surface: do it now, before anyone knows it.
        if (!SDL_GetWindowSurface(m_window)) {
            const std::string error = SDL_GetError();
            SDL_DestroyWindow(m_window);
            m_window = nullptr;
            throw std::runtime_error(error);
        }
        SDL_StopTextInput();
        m_textInput = false;
        m_display.Attach(m_window);
    }
    Host::ShowMainWindow();
}

int SdlHost::ShowMessageBox(const std::u16string& text, const std::u16string& caption, unsigned flags)
{
    // A surrogate out of its pair would not convert, and no box would show.
    const std::u16string shownText = WithLoneSurrogatesReplaced(text);
    const std::u16string shownCaption = WithLoneSurrogatesReplaced(caption);
    const std::string narrowText = wide_to_utf8(shownText);
    const std::string narrowCaption = wide_to_utf8(shownCaption);
    std::fprintf(stderr, "%s: %s\n", narrowCaption.c_str(), narrowText.c_str());
    const Uint32 kind = (flags & MB_ICONERROR) ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    if (!ShowNativeMessageBox(kind, narrowCaption, narrowText)) ShowDrawnMessageBox(shownText, shownCaption);
    return IDOK;
}

bool SdlHost::ShowNativeMessageBox(Uint32 kind, const std::string& caption, const std::string& text)
{
    return SDL_ShowSimpleMessageBox(kind, caption.c_str(), text.c_str(), m_window) == 0;
}

void SdlHost::ShowDrawnMessageBox(const std::u16string& text, const std::u16string& caption)
{
    if (!m_videoStarted) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        m_videoStarted = true;
    }
    // Nobody could answer a box on a screen nobody sees; the text on the error output is all there is.
    if (IsInvisibleDriver(SDL_GetCurrentVideoDriver())) return;
    SystemFont& font = GetSystemFont();
    if (m_window) {
        RunDrawnMessageBox(m_window, font, text, caption);
        // The screen comes back from the frame copy.
        m_display.Refresh(NativeRect{0, 0, m_display.ClientWidth(), m_display.ClientHeight()});
        return;
    }
    TakeClicksThatFocus();
    PreferPlainSurface();
    const NativeRect size = OwnMessageBoxWindow(font, text);
    SDL_Window* window = SDL_CreateWindow(wide_to_utf8(caption).c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, size.right, size.bottom, SDL_WINDOW_SHOWN);
    if (!window) return;
    RunDrawnMessageBox(window, font, text, caption);
    SDL_DestroyWindow(window);
}

void SdlHost::PumpEvents()
{
    if (!m_window) return;
    FollowTextFocus();
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
}

void SdlHost::FollowTextFocus()
{
    const bool wanted = m_fields.IsField(Focus());
    if (wanted == m_textInput) return;
    m_textInput = wanted;
    if (wanted) {
        const auto& field = m_fields.Fields().at(Focus());
        SDL_Rect area{field.left, field.top, field.width, field.height};
        SDL_SetTextInputRect(&area);
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

void SdlHost::HandleEvent(const SDL_Event& event)
{
    const WindowHandle main = MainWindow();
    if (!main) return;
    switch (event.type) {
    case SDL_QUIT: Post(main, WM_CLOSE, 0, 0); break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED: Post(main, WM_PAINT, 0, 0); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: Post(main, WM_ACTIVATE, WA_ACTIVE, 0); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: Post(main, WM_ACTIVATE, WA_INACTIVE, 0); break;
        default: break;
        }
        break;
    // The stylus is the left button; the right one clears the game's selection. Moves without the
    // stylus, and the other buttons, do not exist on the device. A quick second press stays a plain
    // press (the window class has no double-click). A release counts only after its own press.
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
            m_leftDown = true;
            PostPointer(WM_LBUTTONDOWN, MK_LBUTTON, event.button.x, event.button.y);
        } else if (event.button.button == SDL_BUTTON_RIGHT) {
            m_rightDown = true;
            PostPointer(WM_RBUTTONDOWN, MK_RBUTTON, event.button.x, event.button.y);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && m_leftDown) {
            m_leftDown = false;
            PostPointer(WM_LBUTTONUP, 0, event.button.x, event.button.y);
        } else if (event.button.button == SDL_BUTTON_RIGHT && m_rightDown) {
            m_rightDown = false;
            PostPointer(WM_RBUTTONUP, 0, event.button.x, event.button.y);
        }
        break;
    case SDL_MOUSEMOTION:
        if (m_leftDown) PostPointer(WM_MOUSEMOVE, MK_LBUTTON, event.motion.x, event.motion.y);
        break;
    case SDL_KEYDOWN: PostKey(WM_KEYDOWN, event.key); break;
    case SDL_KEYUP: PostKey(WM_KEYUP, event.key); break;
    case SDL_TEXTINPUT: {
        const WindowHandle focus = Focus();
        if (!m_fields.IsField(focus)) break;
        std::u16string typed;
        try {
            typed = utf8_to_wide(event.text.text);
        } catch (const std::exception&) {
            break;
        }
        for (char16_t c : typed) Post(focus, WM_CHAR, c, 1);
        break;
    }
    default: break;
    }
}

void SdlHost::PostPointer(std::uint32_t message, WParam flags, int x, int y)
{
    // A tap on a text field goes to the field, in its own coordinates.
    for (const auto& [handle, field] : m_fields.Fields()) {
        if (x >= field.left && x < field.left + field.width && y >= field.top && y < field.top + field.height) {
            Post(handle, message, flags, MakeLParam(x - field.left, y - field.top));
            return;
        }
    }
    Post(MainWindow(), message, flags, MakeLParam(x, y));
}

void SdlHost::PostKey(std::uint32_t message, const SDL_KeyboardEvent& key)
{
    const unsigned virtualKey = VirtualKeyFor(key.keysym, m_applicationKeys);
    if (virtualKey == 0) return;
    const WindowHandle target = Focus() ? Focus() : MainWindow();
    // Repeat count 1; bit 30 the previous state, bit 31 a release.
    std::uint32_t flags = 1;
    if (key.repeat || message == WM_KEYUP) flags |= 0x40000000u;
    if (message == WM_KEYUP) flags |= 0x80000000u;
    Post(target, message, virtualKey, static_cast<LParam>(flags));
    // The device's message translation gives the edit control its erasing character.
    if (message == WM_KEYDOWN && virtualKey == VK_BACK && m_fields.IsField(target)) Post(target, WM_CHAR, VK_BACK, 1);
}

} // namespace host::sdl
