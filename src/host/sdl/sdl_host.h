// The SDL host: one desktop window the size of the logical screen, SDL's events turned into the
// pocket computer's window messages, the text fields drawn over the screen with SDL text input,
// and the message box.
#pragma once

#include "host/clock.h"
#include "host/host.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace host::sdl {

class SdlHost;

class SdlTextFields : public TextFields {
public:
    explicit SdlTextFields(SdlHost& host) : m_host(host) {}

    WindowHandle Create(WindowHandle parent) override;
    void Destroy(WindowHandle field) override;
    void SetText(WindowHandle field, std::u16string_view text) override;
    std::u16string Text(WindowHandle field) const override;
    void Place(WindowHandle field, int left, int top) override;
    void Resize(WindowHandle field, int width, int height) override;
    void Repaint(WindowHandle field) override;
    void ShowInputPanel(bool) override {}

    struct Field {
        WindowHandle parent = 0;
        std::u16string text;
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
    };
    const std::map<WindowHandle, Field>& Fields() const { return m_fields; }
    bool IsField(WindowHandle window) const { return m_fields.count(window) != 0; }

private:
    static LResult FieldProc(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam);
    // The area a field leaves shows the screen again.
    void Uncover(const Field& field);

    SdlHost& m_host;
    std::map<WindowHandle, Field> m_fields;
};

// The screen as the window shows it: a top-down copy of what was presented, with the text
// fields drawn over it on every update.
class SdlDisplay : public Display {
public:
    SdlDisplay(SdlHost& host, int width, int height);
    ~SdlDisplay() override;
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    int ClientWidth() const override { return m_width; }
    int ClientHeight() const override { return m_height; }
    void Present(const PixelView& surface, const SurfaceRect& rect) override;
    void Copy(const PixelView& surface, const SurfaceRect& destination, const SurfaceRect& source) override;

    void Attach(SDL_Window* window);
    // Shows the area from the frame copy at the next update, and updates now.
    void Refresh(const NativeRect& area);
    // The presented pixel at (x, y), y counted from the top: 0xAARRGGBB.
    std::uint32_t FramePixel(int x, int y) const;

private:
    NativeRect Transfer(const PixelView& surface, const SurfaceRect& destination, const SurfaceRect& source);
    void Show(const NativeRect& changed);

    SdlHost& m_host;
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_frame; // BGRA, top row first
    SDL_Surface* m_frameSurface = nullptr;
    SDL_Window* m_window = nullptr;
    NativeRect m_uncovered;
};

// The desktop's clock. A zero sleep is the device's yield; here a bare yield with nothing else to
// run returns at once, so the idle frame loop would take a whole processor: it pauses a millisecond
// instead, but only while no message waits, so queued input is worked off at full speed.
class DesktopClock : public MonotonicClock {
public:
    explicit DesktopClock(const MessageQueue& queue) : m_queue(queue) {}
    void Sleep(std::uint32_t milliseconds) override;

protected:
    // The actual wait; tests count it instead.
    virtual void Pause(std::uint32_t milliseconds) { MonotonicClock::Sleep(milliseconds); }

private:
    const MessageQueue& m_queue;
};

class SdlHost : public Host {
public:
    // The logical screen from KORVANE_SCREEN (default 480x640).
    SdlHost();
    SdlHost(int width, int height);
    ~SdlHost() override;

    Clock& GetClock() override { return m_clock; }
    Display& GetDisplay() override { return m_display; }
    TextFields& GetTextFields() override { return m_fields; }
    int ShowMessageBox(const std::u16string& text, const std::u16string& caption, unsigned flags) override;
    void PumpEvents() override;
    // Opens the desktop window (std::runtime_error when SDL cannot), then sizes and activates.
    void ShowMainWindow() override;

    // The desktop keys of the application buttons count once the buttons are claimed.
    void ClaimApplicationKeys() { m_applicationKeys = true; }
    SDL_Window* NativeWindow() const { return m_window; }
    SdlDisplay& Screen() { return m_display; }
    SdlTextFields& Fields() { return m_fields; }
    // One SDL event as the device's messages.
    void HandleEvent(const SDL_Event& event);

protected:
    // The desktop's own message box; false when the desktop gives SDL none (a bare X server).
    virtual bool ShowNativeMessageBox(Uint32 kind, const std::string& caption, const std::string& text);

private:
    // The box drawn in the game window, or in a window of its own while there is none.
    void ShowDrawnMessageBox(const std::u16string& text, const std::u16string& caption);
    void PostPointer(std::uint32_t message, WParam flags, int x, int y);
    void PostKey(std::uint32_t message, const SDL_KeyboardEvent& key);
    void FollowTextFocus();

    DesktopClock m_clock{Queue()};
    SdlDisplay m_display;
    SdlTextFields m_fields;
    SDL_Window* m_window = nullptr;
    bool m_videoStarted = false;
    bool m_leftDown = false;
    bool m_rightDown = false;
    bool m_textInput = false;
    bool m_applicationKeys = false;
};

} // namespace host::sdl
