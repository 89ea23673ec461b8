// Message translation: pointer, key, size, paint, command, state, timer and user messages.
#include "plexa/translate.h"

#include "host/host.h"
#include "plexa/device.h"
#include "plexa/runtime.h"

#include <array>

namespace plexa {

namespace {

using namespace host;

// Pairs of virtual key and framework code, searched front to back by key_code; a key missing from
// the table gets code 0, and key_code_table hands the same array out as a span.
constexpr std::array<key_code_entry, 36> kKeyCodes{{
    {VK_BACK, 1},   {VK_TAB, 2},    {VK_RETURN, 3}, {VK_ESCAPE, 4}, {VK_SPACE, 5},   {VK_DELETE, 6},
    {VK_PAUSE, 7},  {VK_HOME, 8},   {VK_END, 9},    {VK_PRIOR, 10}, {VK_NEXT, 11},   {VK_INSERT, 12},
    {VK_LEFT, 13},  {VK_RIGHT, 14}, {VK_UP, 15},    {VK_DOWN, 16},  {VK_SHIFT, 17},  {VK_LMENU, 19},
    {VK_RMENU, 20}, {VK_CONTROL, 21}, {0x70, 23},   {0x71, 24},     {0x72, 25},      {0x73, 26},
    {0x74, 27},     {0x75, 28},     {0x76, 29},     {0x77, 30},     {0x78, 31},      {0x79, 32},
    {0x7A, 33},     {0x7B, 34},     {0xC1, 35},     {0xC2, 36},     {0xC3, 37},      {0xC4, 38},
}};

// Height of the screen surface, used to flip the pointer's y; with no screen surface it is 0, so y
// becomes the negated host coordinate.
int screen_height()
{
    auto s = screen_surface();
    return s ? s->height() : 0;
}

// Builds a pointer event from a mouse message: press, release and double-click name their button
// outright, while a move reports a button only when exactly one of the three is held.
event pointer(const native_message& msg)
{
    pointer_event p;
    switch (msg.message) {
    case WM_MOUSEMOVE: {
        p.kind = pointer_move;
        // Example: left and right held together give MK_LBUTTON | MK_RBUTTON, which equals no
        // single flag, so the move reports button_none.
        WParam flags = msg.wparam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON);
        p.button = flags == MK_LBUTTON ? button_left
                   : flags == MK_RBUTTON ? button_right
                   : flags == MK_MBUTTON ? button_middle
                                         : button_none;
        break;
    }
    case WM_LBUTTONDOWN: p.kind = pointer_press; p.button = button_left; break;
    case WM_LBUTTONUP: p.kind = pointer_release; p.button = button_left; break;
    case WM_LBUTTONDBLCLK: p.kind = pointer_double; p.button = button_left; break;
    case WM_RBUTTONDOWN: p.kind = pointer_press; p.button = button_right; break;
    case WM_RBUTTONUP: p.kind = pointer_release; p.button = button_right; break;
    case WM_RBUTTONDBLCLK: p.kind = pointer_double; p.button = button_right; break;
    case WM_MBUTTONDOWN: p.kind = pointer_press; p.button = button_middle; break;
    case WM_MBUTTONUP: p.kind = pointer_release; p.button = button_middle; break;
    // Any other message in the range that translate passes here, the middle double-click among
    // them, is reported as a middle double-click.
    default: p.kind = pointer_double; p.button = button_middle; break;
    }
    const auto packed = static_cast<std::uintptr_t>(msg.lparam);
    // lparam packs the signed x in its low word and the signed y in its high word; x is used as it
    // stands.
    p.x = SignedLowWord(packed);
    // y grows upward: the top row of the screen gives the full height.
    p.y = screen_height() - SignedHighWord(packed);
    // A release carries no point in its track; press, move and double-click start the track with
    // the translated position.
    if (p.kind != pointer_release) p.points.push_back({p.x, p.y});
    return event(std::move(p));
}

// The checks run in priority order and return one value, never a sum: checked and disabled
// together give 4, and focus with selected gives 1.
int draw_state(unsigned state)
{
    if (state & ODS_CHECKED) return 4;
    if (state & ODS_DISABLED) return 8;
    if (state & ODS_FOCUS) return 1;
    if (state & ODS_SELECTED) return 2;
    return 0;
}

// Only the main window has known bounds, the host display's client size; any other window, or a
// program with no installed host, gets an empty rect.
rect client_bounds(WindowHandle window)
{
    if (!HasHost()) return {};
    Host& h = Current();
    if (window == h.MainWindow()) return {0, 0, h.GetDisplay().ClientWidth(), h.GetDisplay().ClientHeight()};
    return {};
}

} // namespace

std::span<const key_code_entry> key_code_table()
{
    return kKeyCodes;
}

// Returns the code of the first entry whose key matches, and 0 when none does.
int key_code(unsigned virtual_key)
{
    for (const auto& entry : key_code_table()) {
        if (entry.virtual_key == virtual_key) return entry.code;
    }
    return 0;
}

event translate(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam)
{
    native_message msg{window, message, wParam, lParam};
    event e;
    // The whole mouse range, from its first message up to the middle double-click, goes to
    // pointer; any message past it falls through to the raw branch.
    if (message >= WM_MOUSEFIRST && message <= WM_MBUTTONDBLCLK) {
        e = pointer(msg);
    } else if (message == WM_KEYDOWN || message == WM_KEYUP) {
        key_event k;
        k.down = message == WM_KEYDOWN ? 1 : 0;
        k.key = static_cast<int>(wParam);
        // Keypad digits become character digits: VK_NUMPAD0 + 3 gives '3'. The code lookup below
        // still uses the unchanged virtual key.
        if (wParam >= VK_NUMPAD0 && wParam <= VK_NUMPAD9) k.key = static_cast<int>('0' + (wParam - VK_NUMPAD0));
        k.code = key_code(static_cast<unsigned>(wParam));
        e = event(k);
    } else if (message == WM_SIZE) {
        // Width comes from the low word of lParam and height from the high word.
        e = event(size_event{static_cast<int>(LowWord(lParam)), static_cast<int>(HighWord(lParam))});
    } else if (message == WM_DRAWITEM && lParam) {
        const auto* item = reinterpret_cast<const DrawItem*>(lParam);
        paint_event p;
        p.dc = item->deviceContext;
        p.update = rect{item->itemRect.left, item->itemRect.top, item->itemRect.right, item->itemRect.bottom};
        p.bounds = p.update;
        p.item_id = static_cast<int>(item->itemId);
        p.item_data = item->itemData;
        p.draw_state = draw_state(item->itemState);
        e = event(p);
    } else if (message == WM_USER + 2 && lParam) {
        const auto* r = reinterpret_cast<const NativeRect*>(lParam);
        paint_event p;
        p.update = rect{r->left, r->top, r->right, r->bottom};
        p.bounds = client_bounds(window);
        e = event(p);
    } else if (message == WM_SYSCOMMAND) {
        // Only the close command becomes a framework event; every other system command stays raw.
        e = (wParam == SC_CLOSE) ? event(system_command_event{}) : event(raw_event{msg});
    } else if (message == WM_COMMAND) {
        // A command with no control handle becomes a plain command event; from a control, the
        // notification code in the high word of wParam chooses a state event or leaves e empty.
        if (lParam == 0) {
            e = event(command_event{});
        } else {
            switch (HighWord(wParam)) {
            case BN_SETFOCUS:
            case EN_SETFOCUS: e = event(state_event{state_focus_gained}); break;
            case BN_KILLFOCUS:
            case EN_KILLFOCUS: e = event(state_event{state_focus_lost}); break;
            case EN_CHANGE: e = event(state_event{state_content_changed}); break;
            default: break; // no alternative: nothing is delivered
            }
        }
    } else if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
        if (header && header->code == NM_SETFOCUS) {
            e = event(state_event{state_focus_gained});
        } else if (header && header->code == NM_KILLFOCUS) {
            e = event(state_event{state_focus_lost});
        }
    } else if (message == WM_DESTROY) {
        e = event(state_event{state_destroyed});
    } else if (message == WM_SETFOCUS) {
        e = event(state_event{state_focus_gained});
    } else if (message == WM_KILLFOCUS) {
        e = event(state_event{state_focus_lost});
    } else if (message == WM_INITDIALOG) {
        e = event(state_event{state_dialog_init});
    } else if (message == WM_TIMER) {
        // The timer id in wParam is carried as it is.
        e = event(timer_event{wParam});
    } else if (message == WM_USER + 5) {
        // The value travels in wParam; the other two fields are always zero.
        e = event(user_event{static_cast<int>(wParam), 0, 0});
    } else {
        // Native paint messages stay raw: nothing here begins a native paint that would need ending.
        e = event(raw_event{msg});
    }
    // Every event keeps its native message, an empty one included; deliver_native_event finds its
    // target by this message's window handle.
    e.msg = msg;
    return e;
}

} // namespace plexa
