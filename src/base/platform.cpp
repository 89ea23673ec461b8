// Platform queries answered from Linux.
#include "base/platform.h"

#include <sys/utsname.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

namespace {

// "WxH" with both in 1..16384; anything else leaves the defaults.
void ParseScreen(const char* text, int& width, int& height)
{
    if (!text) return;
    std::string_view s(text);
    auto x = s.find_first_of("xX");
    if (x == std::string_view::npos) return;
    int w = 0, h = 0;
    auto r1 = std::from_chars(s.data(), s.data() + x, w);
    auto r2 = std::from_chars(s.data() + x + 1, s.data() + s.size(), h);
    if (r1.ec != std::errc() || r1.ptr != s.data() + x) return;
    if (r2.ec != std::errc() || r2.ptr != s.data() + s.size()) return;
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return;
    width = w;
    height = h;
}

} // namespace

int ScreenMetrics::Query()
{
    width = 480;
    height = 640;
    ParseScreen(std::getenv("KORVANE_SCREEN"), width, height);
    return 1;
}

const char* GetOsName()
{
    return "Linux";
}

std::string GetOsVersionString()
{
    utsname u{};
    int major = 0, minor = 0;
    std::string name = "Linux";
    if (uname(&u) == 0) {
        name = u.sysname;
        const char* p = u.release;
        const char* end = p + std::strlen(p);
        auto r = std::from_chars(p, end, major);
        if (r.ec == std::errc() && r.ptr < end && *r.ptr == '.') std::from_chars(r.ptr + 1, end, minor);
    }
    return name + ";" + std::to_string(major) + ";" + std::to_string(minor);
}

void SleepSeconds(int n)
{
    if (n > 0) std::this_thread::sleep_for(std::chrono::seconds(n));
}
