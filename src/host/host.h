// The host: our stand-in for the pocket computer's platform services that the framework calls,
// with one installed instance per process. A back-end (headless, SDL) supplies the display, the
// clock, the text fields and the message box; windows, procedures and the queue are shared here.
#pragma once

#include "host/clock.h"
#include "host/display.h"
#include "host/message_queue.h"
#include "host/system_font.h"
#include "host/text_fields.h"
#include "host/window_messages.h"

#include <map>
#include <memory>
#include <string>

namespace host {

class Host {
public:
    Host();
    virtual ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    virtual Clock& GetClock() = 0;
    virtual Display& GetDisplay() = 0;
    virtual TextFields& GetTextFields() = 0;
    virtual SystemFont& GetSystemFont();
    virtual int ShowMessageBox(const std::u16string& text, const std::u16string& caption, unsigned flags) = 0;
    // Called before each peek: a live back-end turns its pending input into messages here.
    virtual void PumpEvents() {}
    // Shows the main window: it learns its size (WM_SIZE) and that it is active (WM_ACTIVATE),
    // as the device tells a new full-screen window.
    virtual void ShowMainWindow();
    // Asks for another client size; the window receives WM_SIZE when it changes.
    virtual void ResizeMainWindow(int width, int height);

    MessageQueue& Queue() { return m_queue; }

    // Windows and their procedures.
    WindowHandle CreateMainWindow(WindowProc procedure);
    WindowHandle MainWindow() const { return m_mainWindow; }
    WindowHandle RegisterWindow(WindowProc procedure, WindowHandle parent);
    void UnregisterWindow(WindowHandle window);
    bool IsWindow(WindowHandle window) const;
    WindowHandle Parent(WindowHandle window) const;
    // Replaces a window's procedure and returns the previous one (null for an unknown window).
    WindowProc SetWindowProc(WindowHandle window, WindowProc procedure);
    WindowProc GetWindowProc(WindowHandle window) const;
    void SetFocus(WindowHandle window);
    WindowHandle Focus() const { return m_focus; }

    LResult Send(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam);
    bool Post(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam);
    LResult Dispatch(const Message& message);
    bool Peek(Message& out);

private:
    struct WindowRecord {
        WindowProc procedure = nullptr;
        WindowHandle parent = 0;
    };

    MessageQueue m_queue;
    std::map<WindowHandle, WindowRecord> m_windows;
    WindowHandle m_nextHandle = 1;
    WindowHandle m_mainWindow = 0;
    WindowHandle m_focus = 0;
    std::unique_ptr<SystemFont> m_font;
};

// The installed host; throws std::logic_error when none is installed.
Host& Current();
bool HasHost();
// Installs a host (null uninstalls); the caller keeps ownership.
void Install(Host* host);

// The platform calls the framework makes, on the installed host.
bool PeekMessage(Message& out);
void TranslateMessage(const Message& message);
LResult DispatchMessage(const Message& message);
bool PostMessage(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam);
LResult SendMessage(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam);
void PostQuitMessage(int exitCode);
LResult DefWindowProc(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam);
LResult CallWindowProc(WindowProc procedure, WindowHandle window, std::uint32_t message, WParam wParam,
                       LParam lParam);
// Milliseconds since the host started.
std::uint32_t GetTickCount();
inline constexpr std::uint32_t kMillisecondsPerSecond = 1000;
// A length given for the small screens, grown with the installed host's screen as the system font grows
// (unchanged without a host).
int ScaleToScreen(int smallScreenPixels);
void Sleep(std::uint32_t milliseconds);

} // namespace host
