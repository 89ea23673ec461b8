// The start-up splash: its text, the memory reading it depends on and its drawing.
#include "platform/splash.h"

#include "base/product.h"
#include "host/window_messages.h"
#include "plexa/device.h"

#include <fstream>
#include <unistd.h>
#include <sstream>

// Below kSplashMemoryFloor the warning carries the byte count in decimal. std::to_string gives
// ASCII digits only, so each char widens unchanged; 9'500'000 becomes "Not enough memory!
// 9500000".
std::u16string SplashText(std::uint64_t availableBytes)
{
    if (availableBytes >= kSplashMemoryFloor) return kLoadingText;
    std::u16string text = u"Not enough memory! ";
    for (char c : std::to_string(availableBytes)) text.push_back(static_cast<char16_t>(c));
    return text;
}

std::uint64_t AvailablePhysicalMemory()
{
    // Values in /proc/meminfo are in kB, hence the factor 1024. If the file is missing or has no
    // MemAvailable line, the loop ends and the sysconf reading is used.
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name;
        std::uint64_t kilobytes = 0;
        if (fields >> name >> kilobytes && name == "MemAvailable:") return kilobytes * 1024;
    }
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf gives -1 when it cannot tell. The 0 returned then is below the floor, so the splash
    // warns.
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

void PaintSplash(plexa::dib_surface& screen, const std::u16string& text)
{
    if (!screen.pixels()) return;
    const int w = screen.width();
    const int h = screen.height();
    // A new surface's clip box is empty, so without this nothing would be drawn. The bounds are
    // inclusive, hence w - 1 and h - 1.
    plexa::paint_clip(screen, 0, 0, w - 1, h - 1);
    auto previous = plexa::current_surface();
    // Null makes the screen current, so the splash goes to the screen whatever surface was
    // current. The previous surface is put back afterwards.
    plexa::set_current_surface(nullptr);
    plexa::device d = plexa::create_screen_device();
    plexa::fill_rect(d, plexa::rect{0, 0, w - 1, h - 1}, kSplashColour, 255);
    plexa::draw_text(d, text, plexa::rect{0, 0, w, h}, host::DT_CENTER | host::DT_VCENTER);
    plexa::handle_release(d);
    plexa::set_current_surface(previous);
}
