// Window records, procedures and message routing shared by every back-end.
#include "host/host.h"

#include <stdexcept>

namespace host {

namespace {
// The one installed host, set only by Install and cleared by that host's destructor; never owned
// here.
Host* g_host = nullptr;
}

Host::Host() = default;

Host::~Host()
{
    // A host destroyed while installed uninstalls itself, so Current throws instead of reaching a
    // destroyed object.
    if (g_host == this) g_host = nullptr;
}

SystemFont& Host::GetSystemFont()
{
    // The font is made once, on first request, but told the screen size on every call, so it
    // follows a resized display.
    if (!m_font) m_font = std::make_unique<SystemFont>();
    Display& display = GetDisplay();
    m_font->FollowScreen(display.ClientWidth(), display.ClientHeight());
    return *m_font;
}

void Host::ShowMainWindow()
{
    // Does nothing before CreateMainWindow.
    if (!m_mainWindow) return;
    Display& display = GetDisplay();
    Send(m_mainWindow, WM_SIZE, 0, MakeLParam(display.ClientWidth(), display.ClientHeight()));
    Send(m_mainWindow, WM_ACTIVATE, WA_ACTIVE, 0);
}

void Host::ResizeMainWindow(int, int) {}

WindowHandle Host::CreateMainWindow(WindowProc procedure)
{
    // A second call drops the earlier main window's record, so its handle stops being a window,
    // and the new one gets a fresh handle.
    if (m_mainWindow) UnregisterWindow(m_mainWindow);
    m_mainWindow = RegisterWindow(procedure, 0);
    // Focus is set directly here, without WM_KILLFOCUS or WM_SETFOCUS.
    m_focus = m_mainWindow;
    // WM_CREATE is sent after registration, so the procedure can already Send to its own handle.
    Send(m_mainWindow, WM_CREATE, 0, 0);
    return m_mainWindow;
}

WindowHandle Host::RegisterWindow(WindowProc procedure, WindowHandle parent)
{
    // Handles start at 1 and only grow, so 0 is never a window and a removed handle is never
    // handed out again.
    WindowHandle handle = m_nextHandle++;
    m_windows[handle] = WindowRecord{procedure, parent};
    return handle;
}

void Host::UnregisterWindow(WindowHandle window)
{
    m_windows.erase(window);
    // A removed focused child passes focus back to the main window. Removing the main window
    // itself leaves no focus.
    if (m_focus == window) m_focus = m_mainWindow == window ? 0 : m_mainWindow;
    if (m_mainWindow == window) m_mainWindow = 0;
}

bool Host::IsWindow(WindowHandle window) const
{
    return window != 0 && m_windows.count(window) != 0;
}

WindowHandle Host::Parent(WindowHandle window) const
{
    auto it = m_windows.find(window);
    return it == m_windows.end() ? 0 : it->second.parent;
}

WindowProc Host::SetWindowProc(WindowHandle window, WindowProc procedure)
{
    auto it = m_windows.find(window);
    if (it == m_windows.end()) return nullptr;
    WindowProc previous = it->second.procedure;
    it->second.procedure = procedure;
    return previous;
}

WindowProc Host::GetWindowProc(WindowHandle window) const
{
    auto it = m_windows.find(window);
    return it == m_windows.end() ? nullptr : it->second.procedure;
}

void Host::SetFocus(WindowHandle window)
{
    // Handle 0 clears the focus; an unknown window is ignored. m_focus changes before either
    // message, so both handlers already see the new focus.
    if (window == m_focus || (window != 0 && !IsWindow(window))) return;
    WindowHandle old = m_focus;
    m_focus = window;
    // The window losing focus may have been removed meanwhile; it is then told nothing.
    if (old && IsWindow(old)) Send(old, WM_KILLFOCUS, window, 0);
    if (window) Send(window, WM_SETFOCUS, old, 0);
}

LResult Host::Send(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam)
{
    WindowProc procedure = GetWindowProc(window);
    // An unknown window, or 0, gets no call and the result 0.
    if (!procedure) return 0;
    return procedure(window, message, wParam, lParam);
}

bool Host::Post(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam)
{
    // Handle 0 is accepted: such a message is queued, but dispatching it reaches no procedure,
    // since 0 is never registered.
    if (window != 0 && !IsWindow(window)) return false;
    m_queue.Post(Message{window, message, wParam, lParam});
    return true;
}

LResult Host::Dispatch(const Message& message)
{
    return Send(message.window, message.message, message.wParam, message.lParam);
}

bool Host::Peek(Message& out)
{
    // The back-end turns its pending input into messages first, so they are queued before the peek
    // looks.
    PumpEvents();
    return m_queue.Peek(out);
}

Host& Current()
{
    if (!g_host) throw std::logic_error("no host installed");
    return *g_host;
}

bool HasHost()
{
    return g_host != nullptr;
}

void Install(Host* host)
{
    // Replaces any installed host without destroying it.
    g_host = host;
}

bool PeekMessage(Message& out)
{
    return Current().Peek(out);
}

void TranslateMessage(const Message&)
{
    // Characters reach text fields through the host's own input handling.
}

LResult DispatchMessage(const Message& message)
{
    return Current().Dispatch(message);
}

bool PostMessage(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam)
{
    return Current().Post(window, message, wParam, lParam);
}

LResult SendMessage(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam)
{
    return Current().Send(window, message, wParam, lParam);
}

void PostQuitMessage(int exitCode)
{
    // The quit goes through the queue's flag, so it comes out only after the messages already
    // posted.
    Current().Queue().PostQuit(exitCode);
}

LResult DefWindowProc(WindowHandle, std::uint32_t, WParam, LParam)
{
    return 0;
}

LResult CallWindowProc(WindowProc procedure, WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam)
{
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

int ScaleToScreen(int smallScreenPixels)
{
    // Without a host the length is returned unscaled.
    if (!g_host) return smallScreenPixels;
    const Display& display = g_host->GetDisplay();
    // The cast truncates toward zero: 10 at a scale of 1.5 gives 15, and 3 at 1.5 gives 4.
    return static_cast<int>(smallScreenPixels * ScreenScale(display.ClientWidth(), display.ClientHeight()));
}

std::uint32_t GetTickCount()
{
    return Current().GetClock().TickCount();
}

void Sleep(std::uint32_t milliseconds)
{
    Current().GetClock().Sleep(milliseconds);
}

} // namespace host
