// The pocket computer's window-message vocabulary, kept as our own constants so that message
// translation and dispatch keep their original logic: message numbers, virtual keys, packing.
#pragma once

#include <cstdint>

namespace host {

using WindowHandle = std::uintptr_t; // 0 is no window
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

using WindowProc = LResult (*)(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam);

// One message as the loop carries it: the target window, the message number and two parameters
// whose meaning depends on the message; the defaults are WM_NULL for no window.
struct Message {
    WindowHandle window = 0;
    std::uint32_t message = 0;
    WParam wParam = 0;
    LParam lParam = 0;
};

// A rectangle in native (top-down) client coordinates: left, top, right, bottom.
struct NativeRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Window messages.
inline constexpr std::uint32_t WM_NULL = 0x0000;
inline constexpr std::uint32_t WM_CREATE = 0x0001;
inline constexpr std::uint32_t WM_DESTROY = 0x0002;
inline constexpr std::uint32_t WM_SIZE = 0x0005;
inline constexpr std::uint32_t WM_ACTIVATE = 0x0006;
inline constexpr std::uint32_t WM_SETFOCUS = 0x0007;
inline constexpr std::uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr std::uint32_t WM_SETTEXT = 0x000C;
inline constexpr std::uint32_t WM_PAINT = 0x000F;
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
inline constexpr std::uint32_t WM_QUIT = 0x0012;
inline constexpr std::uint32_t WM_SETTINGCHANGE = 0x001A;
inline constexpr std::uint32_t WM_DRAWITEM = 0x002B;
inline constexpr std::uint32_t WM_NOTIFY = 0x004E;
// WM_KEYFIRST shares its number with WM_KEYDOWN, so a range test from WM_KEYFIRST to WM_KEYLAST
// (0x0100 to 0x0108) takes in WM_KEYDOWN, WM_KEYUP and WM_CHAR.
inline constexpr std::uint32_t WM_KEYFIRST = 0x0100;
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint32_t WM_KEYUP = 0x0101;
inline constexpr std::uint32_t WM_CHAR = 0x0102;
inline constexpr std::uint32_t WM_KEYLAST = 0x0108;
inline constexpr std::uint32_t WM_INITDIALOG = 0x0110;
inline constexpr std::uint32_t WM_COMMAND = 0x0111;
inline constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr std::uint32_t WM_TIMER = 0x0113;
// WM_MOUSEFIRST shares its number with WM_MOUSEMOVE; the pointer messages below run from 0x0200 to
// WM_MOUSEWHEEL at 0x020A.
inline constexpr std::uint32_t WM_MOUSEFIRST = 0x0200;
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr std::uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr std::uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr std::uint32_t WM_MBUTTONDBLCLK = 0x0209;
inline constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr std::uint32_t WM_HOTKEY = 0x0312;
// Every message number above lies below WM_USER, so messages numbered from WM_USER upward never
// collide with them.
inline constexpr std::uint32_t WM_USER = 0x0400;

// WM_ACTIVATE low words.
inline constexpr unsigned WA_INACTIVE = 0;
// These states are compared with LowWord of the WM_ACTIVATE wParam, so bits in its high word never
// change which case applies.
inline constexpr unsigned WA_ACTIVE = 1;

// Pointer button flags in wParam.
inline constexpr WParam MK_LBUTTON = 0x0001;
// The flags combine by OR because several buttons can be down at once, so test each with a mask:
// left and middle together give 0x0011.
inline constexpr WParam MK_RBUTTON = 0x0002;
inline constexpr WParam MK_MBUTTON = 0x0010;

// System command, notification and owner-draw codes.
inline constexpr WParam SC_CLOSE = 0xF060;
// The BN_ and EN_ codes are unsigned and fit in a 16-bit word of a parameter; the NM_ codes are
// negative ints and are compared with NotifyHeader::code.
inline constexpr unsigned BN_SETFOCUS = 6;
inline constexpr unsigned BN_KILLFOCUS = 7;
inline constexpr unsigned EN_SETFOCUS = 0x0100;
inline constexpr unsigned EN_KILLFOCUS = 0x0200;
inline constexpr unsigned EN_CHANGE = 0x0300;
inline constexpr int NM_SETFOCUS = -7;
inline constexpr int NM_KILLFOCUS = -8;
// These are bits of DrawItem::itemState and can be combined: a selected item that has focus
// carries 0x0011.
inline constexpr unsigned ODS_SELECTED = 0x0001;
inline constexpr unsigned ODS_DISABLED = 0x0004;
inline constexpr unsigned ODS_CHECKED = 0x0008;
inline constexpr unsigned ODS_FOCUS = 0x0010;

// Text drawing formats.
inline constexpr unsigned DT_LEFT = 0x0000;
// DT_LEFT is zero and cannot be tested as a bit. Left alignment is the absence of DT_CENTER and
// DT_RIGHT, just as top alignment is the absence of DT_VCENTER and DT_BOTTOM.
inline constexpr unsigned DT_CENTER = 0x0001;
inline constexpr unsigned DT_RIGHT = 0x0002;
inline constexpr unsigned DT_VCENTER = 0x0004;
inline constexpr unsigned DT_BOTTOM = 0x0008;
inline constexpr unsigned DT_SINGLELINE = 0x0020;

// Message box flags.
inline constexpr unsigned MB_OK = 0x0000;
// MB_OK is zero, so an OK-only error box passes just MB_ICONERROR, as ShowErrorBox does.
inline constexpr unsigned MB_ICONERROR = 0x0010;
// What a message box with only an OK button returns.
inline constexpr int IDOK = 1;

// Virtual keys.
inline constexpr unsigned VK_BACK = 0x08;
// Some ranges name only their ends: VK_NUMPAD0 to VK_NUMPAD9, VK_F1 to VK_F12 and VK_APP1 to
// VK_APP4. They are meant for inclusive range tests like the one DesktopHotKeys::Register makes on
// the application keys.
inline constexpr unsigned VK_TAB = 0x09;
inline constexpr unsigned VK_RETURN = 0x0D;
inline constexpr unsigned VK_SHIFT = 0x10;
inline constexpr unsigned VK_CONTROL = 0x11;
inline constexpr unsigned VK_MENU = 0x12;
inline constexpr unsigned VK_PAUSE = 0x13;
inline constexpr unsigned VK_ESCAPE = 0x1B;
inline constexpr unsigned VK_SPACE = 0x20;
inline constexpr unsigned VK_PRIOR = 0x21;
inline constexpr unsigned VK_NEXT = 0x22;
inline constexpr unsigned VK_END = 0x23;
inline constexpr unsigned VK_HOME = 0x24;
inline constexpr unsigned VK_LEFT = 0x25;
inline constexpr unsigned VK_UP = 0x26;
inline constexpr unsigned VK_RIGHT = 0x27;
inline constexpr unsigned VK_DOWN = 0x28;
inline constexpr unsigned VK_INSERT = 0x2D;
inline constexpr unsigned VK_DELETE = 0x2E;
inline constexpr unsigned VK_NUMPAD0 = 0x60;
inline constexpr unsigned VK_NUMPAD9 = 0x69;
inline constexpr unsigned VK_F1 = 0x70;
inline constexpr unsigned VK_F12 = 0x7B;
inline constexpr unsigned VK_LMENU = 0xA4;
inline constexpr unsigned VK_RMENU = 0xA5;
inline constexpr unsigned VK_APP1 = 0xC1;
inline constexpr unsigned VK_APP4 = 0xC4;

// Parameter packing.
constexpr unsigned LowWord(std::uintptr_t v) { return static_cast<unsigned>(v & 0xFFFF); }
// Each word is masked after the shift. Bits above 31 of a 64-bit parameter therefore never reach
// HighWord, and LowWord drops everything above bit 15.
constexpr unsigned HighWord(std::uintptr_t v) { return static_cast<unsigned>((v >> 16) & 0xFFFF); }
// The 16 bits are reinterpreted as two's complement, so 0xFFFE gives -2. This is how a negative
// coordinate packed by MakeLParam comes back out.
constexpr int SignedLowWord(std::uintptr_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF)); }
constexpr int SignedHighWord(std::uintptr_t v)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((v >> 16) & 0xFFFF));
}
// Each int keeps only its low 16 bits, so MakeLParam(-2, 5) packs to 0x0005FFFE. The value is
// built as uint32 before widening, so a set bit 31 is never sign-extended where LParam is 64 bits
// wide.
constexpr LParam MakeLParam(int low, int high)
{
    return static_cast<LParam>(static_cast<std::uint32_t>((static_cast<std::uint32_t>(low) & 0xFFFF) |
                                                          ((static_cast<std::uint32_t>(high) & 0xFFFF) << 16)));
}
// This is the same packing for unsigned halves: MakeWParam(3, 0x0300) gives 0x03000003.
constexpr WParam MakeWParam(unsigned low, unsigned high) { return (low & 0xFFFF) | ((high & 0xFFFF) << 16); }

// The record an owner-drawn control's WM_DRAWITEM points to.
struct DrawItem {
    // itemState holds the ODS_* bits above. deviceContext and itemData are opaque integers that
    // nothing in this header interprets.
    unsigned controlType = 0;
    unsigned controlId = 0;
    unsigned itemId = 0;
    unsigned itemAction = 0;
    unsigned itemState = 0;
    WindowHandle item = 0;
    std::uintptr_t deviceContext = 0;
    NativeRect itemRect;
    std::uintptr_t itemData = 0;
};

// The record a WM_NOTIFY points to.
struct NotifyHeader {
    // from is the sending control's handle and id its identifier; code is signed so that the
    // negative NM_ codes compare directly.
    WindowHandle from = 0;
    std::uintptr_t id = 0;
    int code = 0;
};

} // namespace host
