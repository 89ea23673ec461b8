// The headless host's screen, clock, text fields and input injection.
#include "host/headless/headless_host.h"

#include "base/platform.h"
#include "base/utf.h"

#include <algorithm>
#include <cstring>

namespace host::headless {

void FakeClock::Sleep(std::uint32_t milliseconds)
{
    // Every request is recorded, including zero-length ones.
    m_sleeps.push_back(milliseconds);
    // A zero-length sleep moves the clock 1 ms only when idle steps pass. Otherwise a loop of
    // Sleep(0) waiting on the tick count would see time stand still.
    m_now += (milliseconds == 0 && m_idleStepsPass) ? 1 : milliseconds;
}

MemoryScreen::MemoryScreen(int width, int height) : m_width(0), m_height(0)
{
    SetSize(width, height);
}

void MemoryScreen::SetSize(int width, int height)
{
    // Negative sizes become 0. The buffer is zeroed at 4 bytes per pixel, so 240 x 320 gives
    // 307200 bytes, and any resize wipes the screen.
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_pixels.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4, 0);
}

void MemoryScreen::Present(const PixelView& surface, const SurfaceRect& rect)
{
    // Presents are logged with the changed rectangle and copied to the same place.
    m_transfers.push_back({true, rect});
    Blit(surface, rect, rect);
}

void MemoryScreen::Copy(const PixelView& surface, const SurfaceRect& destination, const SurfaceRect& source)
{
    // Copies are logged with their destination rectangle.
    m_transfers.push_back({false, destination});
    Blit(surface, destination, source);
}

void MemoryScreen::Blit(const PixelView& surface, const SurfaceRect& destination, const SurfaceRect& source)
{
    if (!surface.pixels) return;
    // Only the overlap of the two rectangles' sizes is copied. Example: a destination 10 wide and
    // 5 high with a source 30 wide and 10 high copies 10 x 5.
    int width = std::min(destination.x1 - destination.x0, source.x1 - source.x0);
    int height = std::min(destination.y1 - destination.y0, source.y1 - source.y0);
    for (int row = 0; row < height; ++row) {
        int sy = source.y0 + row;
        int dy = destination.y0 + row;
        // Rows outside the surface or the screen are skipped one by one. The screen keeps the
        // surface's row order, so no flip takes place.
        if (sy < 0 || sy >= surface.height || dy < 0 || dy >= m_height) continue;
        for (int col = 0; col < width; ++col) {
            int sx = source.x0 + col;
            int dx = destination.x0 + col;
            if (sx < 0 || sx >= surface.width || dx < 0 || dx >= m_width) continue;
            const std::uint8_t* from = surface.pixels + static_cast<std::ptrdiff_t>(sy) * surface.stride + sx * 4;
            std::uint8_t* to = m_pixels.data() + (static_cast<std::size_t>(dy) * m_width + dx) * 4;
            std::memcpy(to, from, 4);
        }
    }
}

std::uint32_t MemoryScreen::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    const std::uint8_t* p = m_pixels.data() + (static_cast<std::size_t>(y) * m_width + x) * 4;
    // The four stored bytes are packed low byte first, so the first byte (blue in BGRA) ends up in
    // the lowest bits. Out-of-range coordinates read as 0.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

int MemoryScreen::PresentCount() const
{
    return static_cast<int>(std::count_if(m_transfers.begin(), m_transfers.end(), [](auto& t) { return t.present; }));
}

int MemoryScreen::CopyCount() const
{
    return static_cast<int>(std::count_if(m_transfers.begin(), m_transfers.end(), [](auto& t) { return !t.present; }));
}

WindowHandle ScriptedTextFields::Create(WindowHandle parent)
{
    // A failure armed by the test affects only the next creation, which returns handle 0.
    if (m_failNext) {
        m_failNext = false;
        return 0;
    }
    WindowHandle field = m_host.RegisterWindow(&ScriptedTextFields::FieldProc, parent);
    // A new field starts with its parent, empty text and all numbers zero, so it is not hit by
    // taps until it is placed and sized.
    m_fields[field] = Field{parent, {}, 0, 0, 0, 0, 0};
    return field;
}

void ScriptedTextFields::Destroy(WindowHandle field)
{
    // Unknown handles are ignored and not counted as destroyed.
    if (m_fields.erase(field) == 0) return;
    ++m_destroyed;
    m_host.UnregisterWindow(field);
}

void ScriptedTextFields::SetText(WindowHandle field, std::u16string_view text)
{
    auto it = m_fields.find(field);
    if (it != m_fields.end()) it->second.text = text;
}

std::u16string ScriptedTextFields::Text(WindowHandle field) const
{
    auto it = m_fields.find(field);
    return it == m_fields.end() ? std::u16string() : it->second.text;
}

void ScriptedTextFields::Place(WindowHandle field, int left, int top)
{
    auto it = m_fields.find(field);
    if (it == m_fields.end()) return;
    it->second.left = left;
    it->second.top = top;
}

void ScriptedTextFields::Resize(WindowHandle field, int width, int height)
{
    auto it = m_fields.find(field);
    if (it == m_fields.end()) return;
    it->second.width = width;
    it->second.height = height;
}

void ScriptedTextFields::Repaint(WindowHandle field)
{
    auto it = m_fields.find(field);
    if (it != m_fields.end()) ++it->second.repaints;
}

void ScriptedTextFields::ShowInputPanel(bool show)
{
    // Shows add one and hides subtract one, so a test can check that they pair up. The flag keeps
    // only the last call.
    m_panelBalance += show ? 1 : -1;
    m_panelShown = show;
}

const ScriptedTextFields::Field* ScriptedTextFields::Find(WindowHandle field) const
{
    auto it = m_fields.find(field);
    return it == m_fields.end() ? nullptr : &it->second;
}

// The field's own procedure: keeps its text and tells its parent of every change.
LResult ScriptedTextFields::FieldProc(WindowHandle window, std::uint32_t message, WParam wParam, LParam)
{
    // Only characters are handled, and only while the current host is a headless one.
    if (message != WM_CHAR || !HasHost()) return 0;
    auto* host = dynamic_cast<HeadlessHost*>(&Current());
    if (!host) return 0;
    auto& fields = host->Fields().m_fields;
    auto it = fields.find(window);
    if (it == fields.end()) return 0;
    // Backspace removes the last character. Every other character code, control codes included, is
    // appended as one UTF-16 unit.
    if (wParam == VK_BACK) {
        EraseLastCharacter(it->second.text);
    } else {
        it->second.text.push_back(static_cast<char16_t>(wParam));
    }
    // Every keystroke, even a backspace on empty text, reports EN_CHANGE to the parent, with the
    // field's handle as the last argument.
    host->Send(it->second.parent, WM_COMMAND, MakeWParam(0, EN_CHANGE), static_cast<LParam>(window));
    return 0;
}

namespace {
ScreenMetrics QueryScreen()
{
    ScreenMetrics metrics;
    metrics.Query();
    return metrics;
}
} // namespace

HeadlessHost::HeadlessHost() : HeadlessHost(QueryScreen().width, QueryScreen().height) {}

// The fields get this host so they can register and unregister their windows.
HeadlessHost::HeadlessHost(int width, int height) : m_screen(width, height), m_fields(*this) {}

HeadlessHost::~HeadlessHost() = default;

int HeadlessHost::ShowMessageBox(const std::u16string& text, const std::u16string& caption, unsigned flags)
{
    // Nothing is shown: the box is recorded, and every caller gets 1.
    m_boxes.push_back({text, caption, flags});
    return 1;
}

void HeadlessHost::ResizeMainWindow(int width, int height)
{
    // The same size changes nothing: no WM_SIZE is sent and the pixels are kept. A new size clears
    // the screen first.
    if (width == m_screen.ClientWidth() && height == m_screen.ClientHeight()) return;
    m_screen.SetSize(width, height);
    // WM_SIZE goes out only once a main window exists, with the width and height packed into the
    // message.
    if (MainWindow()) Send(MainWindow(), WM_SIZE, 0, MakeLParam(width, height));
}

void HeadlessHost::PostPointer(std::uint32_t message, WParam flags, int x, int y)
{
    // A tap on a text field goes to the field, in its own coordinates.
    for (auto& [handle, field] : m_fields.m_fields) {
        // Right and bottom edges are exclusive, and the first field met in the map that contains
        // the point takes the tap. Example: a field at (10, 20) tapped at (15, 30) receives (5,
        // 10).
        if (x >= field.left && x < field.left + field.width && y >= field.top && y < field.top + field.height) {
            Post(handle, message, flags, MakeLParam(x - field.left, y - field.top));
            return;
        }
    }
    // A point outside every field goes to the main window in screen coordinates.
    Post(MainWindow(), message, flags, MakeLParam(x, y));
}

void HeadlessHost::TouchDown(int x, int y)
{
    PostPointer(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
}

void HeadlessHost::TouchMove(int x, int y)
{
    // Moves are posted with the left button flagged as held, as during a drag.
    PostPointer(WM_MOUSEMOVE, MK_LBUTTON, x, y);
}

void HeadlessHost::TouchUp(int x, int y)
{
    PostPointer(WM_LBUTTONUP, 0, x, y);
}

void HeadlessHost::DoubleTap(int x, int y)
{
    PostPointer(WM_LBUTTONDBLCLK, MK_LBUTTON, x, y);
}

void HeadlessHost::RightDown(int x, int y)
{
    PostPointer(WM_RBUTTONDOWN, MK_RBUTTON, x, y);
}

void HeadlessHost::RightMove(int x, int y)
{
    PostPointer(WM_MOUSEMOVE, MK_RBUTTON, x, y);
}

void HeadlessHost::RightUp(int x, int y)
{
    PostPointer(WM_RBUTTONUP, 0, x, y);
}

void HeadlessHost::KeyDown(unsigned virtualKey)
{
    // Keys go to the focused window, or to the main window when nothing has focus.
    Post(Focus() ? Focus() : MainWindow(), WM_KEYDOWN, virtualKey, 1);
}

void HeadlessHost::KeyUp(unsigned virtualKey)
{
    Post(Focus() ? Focus() : MainWindow(), WM_KEYUP, virtualKey, static_cast<LParam>(0xC0000001u));
}

void HeadlessHost::Press(unsigned virtualKey)
{
    // Both messages are only posted; they arrive in order when the queue is run.
    KeyDown(virtualKey);
    KeyUp(virtualKey);
}

void HeadlessHost::Type(WindowHandle field, std::u16string_view text)
{
    // Each UTF-16 unit is posted as its own WM_CHAR, so a surrogate pair arrives as two
    // characters.
    for (char16_t c : text) Post(field, WM_CHAR, c, 1);
}

void HeadlessHost::Activate(bool active)
{
    Post(MainWindow(), WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
}

void HeadlessHost::Close()
{
    // Closing is only posted; the main window handles it when the queue runs.
    Post(MainWindow(), WM_CLOSE, 0, 0);
}

} // namespace host::headless
