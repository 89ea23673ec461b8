#!/usr/bin/env python3
"""Drives the real korvane window under Xvfb as a player would: taps on layout items, keys, typed text and
screenshots. A tool for looking at the game by hand, not a test: nothing here decides pass or fail.

    python3 tools/acceptance/drive.py BIN_DIR SCRIPT [--size WxH] [--shots DIR] [--display :N] [--keep-settings]

SCRIPT holds one step per line ('#' starts a comment):
    tap G I            tap the centre of layout item I of group G (the design's pixels, scaled to the screen)
    at X Y             tap the screen point (X, Y), y growing downward
    right X Y          click the right mouse button at the screen point (X, Y)
    drag X Y X2 Y2     press at (X, Y), move to (X2, Y2) in steps, release there
    key NAME           an xdotool key name: Return, Escape, Down, n, 1 ...
    keydown NAME       press the key and keep it down, repeating as the X server repeats a held key, until
                       keyup NAME; it goes where the pointer is, so a first step holds it from before the window
    keyup NAME         let the held key go
    type TEXT          the text as typed keys
    wait SECONDS       let the game run
    tutorial SECONDS   tap the hints' buttons (as hints) until the game screen has gone, at most that long
    hints SECONDS      for that long, keep tapping where each tutorial hint's OK button sits (the balloon's
                       button keeps its place in the panel; a tap anywhere else is ignored while one shows,
                       and the tutorial ignores taps on the board)
    shot NAME          write DIR/NAME.png
    close              close the window as the window manager does
    signal NAME        send the game a signal: KILL (as a crash or a power loss ends it), TERM, INT ...
    expect-exit        wait for the game to end
"""
import ctypes
import ctypes.util
import os
import shutil
import signal
import struct
import subprocess
import sys
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
LAYOUT = os.path.join(HERE, "..", "..", "resources", "ui", "layout.txt")


def read_layout(path, width, height):
    """The items of the design drawn for this orientation, scaled as the description scales them; a
    small set's own items replace the scaled ones."""
    portrait = width < height
    designs = []
    current = None
    only = None
    group = None
    for raw in open(path, encoding="utf-8"):
        line = raw.split("#", 1)[0].split()
        if not line:
            continue
        if line[0] == "design":
            current = {"size": (int(line[1]), int(line[2])), "items": {}, "only": {}}
            designs.append(current)
            only = None
        elif line[0] == "only":
            only = (int(line[1]), int(line[2]))
            current["only"].setdefault(only, {})
        elif line[0] == "form":
            group = int(line[1])
        elif line[0] == "item" and current is not None:
            rect = tuple(int(v) for v in line[4:8])
            key = (group, int(line[1]))
            if only:
                current["only"][only][key] = rect
            else:
                current["items"][key] = rect
    design = next(d for d in designs if (d["size"][0] < d["size"][1]) == portrait)
    dw, dh = design["size"]
    items = {k: tuple(v * width // dw for v in r) for k, r in design["items"].items()}
    items.update(design["only"].get((width, height), {}))
    return items


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 16)]


def request_close(display_name, window):
    """WM_DELETE_WINDOW, as a window manager asks a window to close (xdotool's windowclose destroys it)."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(display_name.encode())
    event = _ClientMessage()
    event.type = 33  # ClientMessage
    event.window = window
    event.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 1)
    event.format = 32
    event.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


def grab_root(display_name, x=0, y=0, width=None, height=None):
    """The root window's pixels (all, or the rectangle given) as RGB rows, read from the X server through
    libX11; the screen must be 24 bits deep, as Game starts Xvfb."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XDisplayWidth.argtypes = x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XGetImage.restype = ctypes.POINTER(_XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError(f"cannot open display {display_name}")
    width = width or x11.XDisplayWidth(display, 0)
    height = height or x11.XDisplayHeight(display, 0)
    z_pixmap = 2
    all_planes = (1 << (8 * ctypes.sizeof(ctypes.c_ulong))) - 1
    image = x11.XGetImage(display, x11.XDefaultRootWindow(display), x, y, width, height, all_planes, z_pixmap)
    img = image.contents
    if img.bits_per_pixel != 32:
        raise RuntimeError(f"{img.bits_per_pixel} bits a pixel: only 32 are read")
    raw = ctypes.string_at(img.data, img.bytes_per_line * height)
    rows = []
    for row in range(height):
        line = raw[row * img.bytes_per_line:row * img.bytes_per_line + 4 * width]
        # Little-endian 32-bit pixels hold blue, green, red, pad.
        rgb = bytearray(3 * width)
        rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
        rows.append(bytes(rgb))
    x11.XDestroyImage(image)
    x11.XCloseDisplay(display)
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    pixels = zlib.compress(b"".join(b"\0" + row for row in rows), 6)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", pixels) + chunk(b"IEND", b""))


class Game:
    def __init__(self, bin_dir, width, height, shots, display=":77"):
        self.bin_dir = os.path.abspath(bin_dir)
        self.width, self.height = width, height
        self.shots = shots
        self.display = display
        self.items = read_layout(LAYOUT, width, height)
        self.env = dict(os.environ, DISPLAY=display, KORVANE_SCREEN=f"{width}x{height}", SDL_AUDIODRIVER="dummy")
        self.xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
                                     stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        self.started = time.time()
        self.game = subprocess.Popen([os.path.join(self.bin_dir, "korvane")], env=self.env)
        self.window = None

    def xdo(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True).stdout.strip()

    def find_window(self):
        for _ in range(100):
            # The game may run under a wrapper (time, a debugger): then any visible window is the game's.
            ids = (self.xdo("search", "--onlyvisible", "--pid", str(self.game.pid)).split() or
                   self.xdo("search", "--onlyvisible", "--name", ".").split())
            if ids:
                self.window = ids[0]
                return
            time.sleep(0.1)
        raise RuntimeError("the game window did not appear")

    def at(self, x, y):
        if not self.window:
            self.find_window()
        self.xdo("mousemove", "--window", self.window, str(x), str(y))
        time.sleep(0.05)
        self.xdo("mousedown", "1")
        time.sleep(0.08)
        self.xdo("mouseup", "1")
        time.sleep(0.4)

    def right(self, x, y):
        if not self.window:
            self.find_window()
        self.xdo("mousemove", "--window", self.window, str(x), str(y))
        time.sleep(0.05)
        self.xdo("click", "3")
        time.sleep(0.4)

    def drag(self, x, y, x2, y2, steps=8):
        if not self.window:
            self.find_window()
        self.xdo("mousemove", "--window", self.window, str(x), str(y))
        time.sleep(0.05)
        self.xdo("mousedown", "1")
        for i in range(1, steps + 1):
            time.sleep(0.05)
            self.xdo("mousemove", "--window", self.window, str(x + (x2 - x) * i // steps),
                     str(y + (y2 - y) * i // steps))
        time.sleep(0.08)
        self.xdo("mouseup", "1")
        time.sleep(0.4)

    def tap(self, group, index):
        x0, y0, x1, y1 = self.items[(group, index)]
        self.at((x0 + x1) // 2, self.height - (y0 + y1) // 2)

    def hint_buttons(self):
        bx0, by0, _, _ = self.items[(28, 1)]
        _, oy0, _, oy1 = self.items[(28, 2)]
        points = set()
        for group in range(30, 41):
            if (group, 1) in self.items:
                x0, y0, x1, _ = self.items[(group, 1)]
                points.add(((x0 + x1) // 2, self.height - (y0 + (oy0 + oy1) // 2 - by0)))
        return sorted(points)

    def tap_hints(self, seconds):
        end = time.time() + seconds
        while time.time() < end:
            for x, y in self.hint_buttons():
                self.at(x, y)

    def pixel(self, x, y):
        return grab_root(self.display, x, y, 1, 1)[2][0].hex()

    def play_tutorial(self, seconds):
        # A board corner no balloon covers: its colour changes when the game screen goes.
        x0, y0, _, _ = self.items[(2, 6)]
        probe = (x0 + 2, self.height - y0 - 20)
        board = self.pixel(*probe)
        end = time.time() + seconds
        while time.time() < end and self.pixel(*probe) == board:
            for x, y in self.hint_buttons():
                if self.pixel(*probe) != board:
                    break
                self.at(x, y)
        print(f"{time.time() - self.started:7.2f}s the tutorial's screen has gone", flush=True)

    def key(self, name):
        if not self.window:
            self.find_window()
        self.xdo("key", "--window", self.window, name)
        time.sleep(0.3)

    def hold(self, name, down):
        # Through the X server's own input, not sent to the window: only a key the server has down repeats.
        self.xdo("keydown" if down else "keyup", name)
        print(f"{time.time() - self.started:7.2f}s {name} {'down' if down else 'up'}", flush=True)
        time.sleep(0.05)

    def type(self, text):
        if not self.window:
            self.find_window()
        self.xdo("type", "--delay", "60", text)
        time.sleep(0.3)

    def shot(self, name):
        os.makedirs(self.shots, exist_ok=True)
        write_png(os.path.join(self.shots, name + ".png"), *grab_root(self.display))
        print(f"{time.time() - self.started:7.2f}s shot {name}", flush=True)

    def close(self):
        if not self.window:
            self.find_window()
        request_close(self.display, int(self.window))

    def wait_exit(self, seconds=20):
        try:
            return self.game.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            print("the game did not end; killing it", flush=True)
            self.game.kill()
            return None

    def stop(self):
        if self.game.poll() is None:
            self.game.kill()
        self.xvfb.terminate()


def main(argv):
    bin_dir, script = argv[1], argv[2]
    size, shots, keep, display = "480x640", "/tmp/korvane-shots", False, ":77"
    i = 3
    while i < len(argv):
        if argv[i] == "--size":
            size, i = argv[i + 1], i + 2
        elif argv[i] == "--shots":
            shots, i = argv[i + 1], i + 2
        elif argv[i] == "--display":
            display, i = argv[i + 1], i + 2
        elif argv[i] == "--keep-settings":
            keep, i = True, i + 1
        else:
            raise SystemExit(f"unknown option {argv[i]}")
    missing = [tool for tool in ("Xvfb", "xdotool") if shutil.which(tool) is None]
    if missing:
        raise SystemExit(f"drive.py needs {', '.join(missing)}: apt-get install xvfb xdotool")
    if not keep:
        shutil.rmtree(os.path.join(bin_dir, "settings"), ignore_errors=True)
    width, height = (int(v) for v in size.split("x"))
    game = Game(bin_dir, width, height, shots, display)
    try:
        for raw in open(script, encoding="utf-8"):
            words = raw.split("#", 1)[0].split(None, 1)
            if not words:
                continue
            op, rest = words[0], (words[1].strip() if len(words) > 1 else "")
            if op == "tap":
                g, n = rest.split()
                game.tap(int(g), int(n))
            elif op == "at":
                x, y = rest.split()
                game.at(int(x), int(y))
            elif op == "right":
                x, y = rest.split()
                game.right(int(x), int(y))
            elif op == "drag":
                x, y, x2, y2 = (int(v) for v in rest.split())
                game.drag(x, y, x2, y2)
            elif op == "key":
                game.key(rest)
            elif op in ("keydown", "keyup"):
                game.hold(rest, op == "keydown")
            elif op == "type":
                game.type(rest)
            elif op == "wait":
                time.sleep(float(rest))
            elif op == "tutorial":
                game.play_tutorial(float(rest))
            elif op == "hints":
                game.tap_hints(float(rest))
            elif op == "shot":
                game.shot(rest)
            elif op == "close":
                game.close()
            elif op == "signal":
                game.game.send_signal(getattr(signal, "SIG" + rest))
                print("exit status", game.wait_exit(), flush=True)
            elif op == "expect-exit":
                print("exit status", game.wait_exit(), flush=True)
            else:
                raise SystemExit(f"unknown step {op}")
    finally:
        game.stop()


if __name__ == "__main__":
    main(sys.argv)
