// Xlib and XTest calls of the window test.
#include "x_user.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace {
// m_display is held as an untyped pointer, and each Xlib call here turns it back into a Display
// through this cast.
Display* D(void* p)
{
    return static_cast<Display*>(p);
}

// A window not yet on the server is read again later; Xlib's own handler would end the process.
int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

// Gives 0, X's None, when the window is null, its info cannot be read, or SDL drives it through a
// system other than X11.
unsigned long X11WindowOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo fails unless the caller's SDL version is filled in first.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

void InitXThreads()
{
    // Must come before any other Xlib call; without it, XLockDisplay in SdlReadsNothing has no
    // effect.
    XInitThreads();
}

namespace {
// Passed through XCheckIfEvent's pointer so the predicate can record that the wanted key's release
// was seen.
struct AwaitedRelease {
    KeyCode code;
    bool came;
};

// Looks at each event Xlib holds for SDL and takes none.
Bool NoteRelease(Display*, XEvent* event, XPointer awaited)
{
    auto& release = *reinterpret_cast<AwaitedRelease*>(awaited);
    if (event->type == KeyRelease && event->xkey.keycode == release.code) release.came = true;
    // Declining every event leaves SDL's queue untouched, so the predicate only looks.
    return False;
}
} // namespace

// Polls SDL's own connection every 10 ms for up to 10 s and gives false on timeout or when the
// window is not X11.
bool KeyReleaseAwaitsSdl(SDL_Window* window, const char* keysym)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* d = info.info.x11.display;
    AwaitedRelease release{XKeysymToKeycode(d, XStringToKeysym(keysym)), false};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!release.came && std::chrono::steady_clock::now() < deadline) {
        // Into Xlib's queue, where SDL's next pump finds it.
        XEventsQueued(d, QueuedAfterReading);
        XEvent unused;
        XCheckIfEvent(d, &unused, &NoteRelease, reinterpret_cast<XPointer>(&release));
        if (!release.came) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return release.came;
}

// Locks SDL's connection for this object's life, so no other thread reads events from it
// meanwhile. A window that is not X11 leaves m_display null, and nothing is locked.
SdlReadsNothing::SdlReadsNothing(SDL_Window* window) : m_display(nullptr)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    m_display = info.info.x11.display;
    XLockDisplay(D(m_display));
}

SdlReadsNothing::~SdlReadsNothing()
{
    // Unlocks only what the constructor locked.
    if (m_display) XUnlockDisplay(D(m_display));
}

// Opens the display named by DISPLAY. The error handler applies to the whole process, SDL's
// connection included.
XUser::XUser() : m_display(XOpenDisplay(nullptr))
{
    XSetErrorHandler(&IgnoreErrors);
    if (m_display) return;
    const char* name = XDisplayName(nullptr);
    // An empty or missing name from XDisplayName means DISPLAY was never set.
    m_noServer = name && *name ? std::string("no X server serves display ") + name : "DISPLAY is not set";
}

XUser::~XUser()
{
    if (m_display) XCloseDisplay(D(m_display));
}

// XSync first lets the server finish the earlier requests before the pixel is read.
std::uint32_t XUser::Pixel(unsigned long window, int x, int y)
{
    if (!m_display) return 0xFFFFFFFFu;
    XSync(D(m_display), False);
    XImage* image = XGetImage(D(m_display), window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0xFFFFFFFFu;
    // Keeps the low 24 bits, so a reading is at most 0xFFFFFF. 0xFFFFFFFF can then only mean no
    // display or a failed read.
    const auto value = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
    XDestroyImage(image);
    return value;
}

void XUser::Click(unsigned long window, int x, int y, unsigned button)
{
    // Press moves the pointer to x, y first, so the release happens at that same spot.
    Press(window, x, y, button);
    Release(button);
}

void XUser::Move(unsigned long window, int x, int y)
{
    if (!m_display) return;
    Display* d = D(m_display);
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    // XTest moves the pointer in root coordinates, so the window's x, y are turned into root
    // coordinates first. A screen of -1 means the current screen.
    XTranslateCoordinates(d, window, DefaultRootWindow(d), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(d, -1, rootX, rootY, CurrentTime);
    XFlush(d);
}

void XUser::KeyboardFollowsPointer()
{
    if (!m_display) return;
    // Keys then go to whichever window the pointer is over, so Move decides where faked keys land.
    XSetInputFocus(D(m_display), PointerRoot, RevertToPointerRoot, CurrentTime);
    XFlush(D(m_display));
}

void XUser::Press(unsigned long window, int x, int y, unsigned button)
{
    if (!m_display) return;
    Move(window, x, y);
    Display* d = D(m_display);
    XTestFakeButtonEvent(d, button, True, CurrentTime);
    XFlush(d);
}

void XUser::Release(unsigned button)
{
    if (!m_display) return;
    Display* d = D(m_display);
    XTestFakeButtonEvent(d, button, False, CurrentTime);
    XFlush(d);
}

void XUser::Key(const char* keysym)
{
    KeyDown(keysym);
    KeyUp(keysym);
}

namespace {
void FakeKey(Display* d, const char* keysym, bool down)
{
    if (!d) return;
    const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(keysym));
    // Code 0 means the keysym is unknown or not mapped to any key, and no event is sent.
    if (code == 0) return;
    XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
    XFlush(d);
}
} // namespace

void XUser::KeyDown(const char* keysym)
{
    // With no connection, D gives null and FakeKey sends nothing.
    FakeKey(D(m_display), keysym, true);
}

void XUser::KeyUp(const char* keysym)
{
    FakeKey(D(m_display), keysym, false);
}

void XUser::PressAgainAfterRelease(const char* keysym)
{
    if (!m_display) return;
    // SDL takes a press within two milliseconds of the release, read with it, for a repeat.
    constexpr unsigned long kPressAfterMilliseconds = 10;
    Display* d = D(m_display);
    const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(keysym));
    if (code == 0) return;
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    // The last argument is a delay in milliseconds that the server waits before it handles the
    // press.
    XTestFakeKeyEvent(d, code, True, kPressAfterMilliseconds);
    // XSync returns once the server has handled both requests.
    XSync(d, False);
}

void XUser::SendKeyPress(unsigned long window, const char* keysym)
{
    if (!m_display) return;
    Display* d = D(m_display);
    XEvent e{};
    e.xkey.type = KeyPress;
    e.xkey.window = window;
    e.xkey.root = DefaultRootWindow(d);
    e.xkey.time = CurrentTime;
    e.xkey.keycode = XKeysymToKeycode(d, XStringToKeysym(keysym));
    e.xkey.same_screen = True;
    // XSendEvent delivers the event straight to the window, marked as sent, instead of going
    // through XTest's fake keyboard. Its keycode is 0 for an unknown keysym.
    XSendEvent(d, window, True, KeyPressMask, &e);
    XFlush(d);
}

void XUser::SetAutoRepeat(bool on)
{
    if (!m_display) return;
    Display* d = D(m_display);
    if (on)
        XAutoRepeatOn(d);
    else
        XAutoRepeatOff(d);
    // The change takes effect for the whole server before the test's next fake key.
    XSync(d, False);
}

void XUser::Close(unsigned long window)
{
    if (!m_display) return;
    Display* d = D(m_display);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With no event mask, the message goes to the client that made the window, just as a window
    // manager's close request would.
    XSendEvent(d, window, False, NoEventMask, &e);
    XFlush(d);
}

unsigned long XUser::FindWindow(const char* title)
{
    if (!m_display) return 0;
    Display* d = D(m_display);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // Searches only the root's direct children and takes the first whose name matches. It gives 0
    // when the query fails or nothing matches.
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return 0;
    unsigned long found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        if (XFetchName(d, children[i], &name) && name) {
            if (std::strcmp(name, title) == 0) found = children[i];
            XFree(name);
        }
    }
    // The list is null when the root has no children.
    if (children) XFree(children);
    return found;
}
