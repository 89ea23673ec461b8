// The headless host: an in-memory screen, a clock the test sets, scriptable text fields and
// injected pointer and key events. A real host, not a mock: the framework runs on it unchanged.
#pragma once

#include "host/host.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace host::headless {

class FakeClock : public Clock {
public:
    std::uint32_t TickCount() override { return m_now; }
    void Sleep(std::uint32_t milliseconds) override;

    void Set(std::uint32_t now) { m_now = now; }
    void Advance(std::uint32_t milliseconds) { m_now += milliseconds; }
    // Every call to Sleep, in order; a sleep also advances the time by its length.
    const std::vector<std::uint32_t>& Sleeps() const { return m_sleeps; }
    // Lets idle loop steps take time as they do on a device: a sleep of 0 ms then lasts 1 ms.
    void SetIdleStepsPass(bool pass) { m_idleStepsPass = pass; }
    void ClearSleeps() { m_sleeps.clear(); }

private:
    std::uint32_t m_now = 0;
    std::vector<std::uint32_t> m_sleeps;
    bool m_idleStepsPass = false;
};

// The screen as memory: same layout as the framework's surfaces (BGRA, bottom row first).
class MemoryScreen : public Display {
public:
    MemoryScreen(int width, int height);

    int ClientWidth() const override { return m_width; }
    int ClientHeight() const override { return m_height; }
    void Present(const PixelView& surface, const SurfaceRect& rect) override;
    void Copy(const PixelView& surface, const SurfaceRect& destination, const SurfaceRect& source) override;

    void SetSize(int width, int height);
    // The pixel at (x, y), y counted upward from the bottom row: 0xAARRGGBB.
    std::uint32_t Pixel(int x, int y) const;

    struct Transfer {
        bool present = false; // false: a plain copy
        SurfaceRect rect;     // the destination
    };
    const std::vector<Transfer>& Transfers() const { return m_transfers; }
    int PresentCount() const;
    int CopyCount() const;
    void ClearTransfers() { m_transfers.clear(); }

private:
    void Blit(const PixelView& surface, const SurfaceRect& destination, const SurfaceRect& source);

    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_pixels;
    std::vector<Transfer> m_transfers;
};

class HeadlessHost;

class ScriptedTextFields : public TextFields {
    friend class HeadlessHost;

public:
    explicit ScriptedTextFields(HeadlessHost& host) : m_host(host) {}

    WindowHandle Create(WindowHandle parent) override;
    void Destroy(WindowHandle field) override;
    void SetText(WindowHandle field, std::u16string_view text) override;
    std::u16string Text(WindowHandle field) const override;
    void Place(WindowHandle field, int left, int top) override;
    void Resize(WindowHandle field, int width, int height) override;
    void Repaint(WindowHandle field) override;
    void ShowInputPanel(bool show) override;

    struct Field {
        WindowHandle parent = 0;
        std::u16string text;
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        int repaints = 0;
    };
    // Scripting: the next creation fails.
    void FailNextCreation() { m_failNext = true; }
    const Field* Find(WindowHandle field) const;
    std::size_t Count() const { return m_fields.size(); }
    // Balance of input-panel requests (shows minus hides) and the last request.
    int InputPanelBalance() const { return m_panelBalance; }
    bool InputPanelShown() const { return m_panelShown; }
    int DestroyCount() const { return m_destroyed; }

private:
    static LResult FieldProc(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam);

    HeadlessHost& m_host;
    std::map<WindowHandle, Field> m_fields;
    bool m_failNext = false;
    int m_panelBalance = 0;
    bool m_panelShown = false;
    int m_destroyed = 0;
};

class HeadlessHost : public Host {
public:
    // Screen size from KORVANE_SCREEN (default 480x640).
    HeadlessHost();
    HeadlessHost(int width, int height);
    ~HeadlessHost() override;

    Clock& GetClock() override { return m_clock; }
    Display& GetDisplay() override { return m_screen; }
    TextFields& GetTextFields() override { return m_fields; }
    int ShowMessageBox(const std::u16string& text, const std::u16string& caption, unsigned flags) override;
    void ResizeMainWindow(int width, int height) override;

    FakeClock& Time() { return m_clock; }
    MemoryScreen& Screen() { return m_screen; }
    ScriptedTextFields& Fields() { return m_fields; }

    // Input, in screen pixels counted from the top-left corner as the touch screen reports them.
    // Each posts the message the device would post; a text field under the point receives it.
    void TouchDown(int x, int y);
    void TouchMove(int x, int y);
    void TouchUp(int x, int y);
    void DoubleTap(int x, int y);
    // The right button, which a mouse has and the stylus has not.
    void RightDown(int x, int y);
    void RightMove(int x, int y);
    void RightUp(int x, int y);
    // Key messages go to the window holding the keyboard focus.
    void KeyDown(unsigned virtualKey);
    void KeyUp(unsigned virtualKey);
    void Press(unsigned virtualKey);
    // Types into the field: characters are appended (backspace erases) and the parent is told.
    void Type(WindowHandle field, std::u16string_view text);
    void Activate(bool active);
    void Close();

    struct Box {
        std::u16string text;
        std::u16string caption;
        unsigned flags = 0;
    };
    const std::vector<Box>& MessageBoxes() const { return m_boxes; }

private:
    void PostPointer(std::uint32_t message, WParam flags, int x, int y);

    FakeClock m_clock;
    MemoryScreen m_screen;
    ScriptedTextFields m_fields;
    std::vector<Box> m_boxes;
};

} // namespace host::headless
