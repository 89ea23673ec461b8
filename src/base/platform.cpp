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
    // Each number must fill its whole part. "640x480" parses, but "640x480px", " 640x480" or
    // "x480" leave the defaults, because from_chars stops early or reads nothing.
    if (r1.ec != std::errc() || r1.ptr != s.data() + x) return;
    if (r2.ec != std::errc() || r2.ptr != s.data() + s.size()) return;
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return;
    // Every rejection returns before either value is written, so width and height change together
    // or not at all.
    width = w;
    height = h;
}

} // namespace

int ScreenMetrics::Query()
{
    width = 480;
    height = 640;
    // The defaults come first, and the environment variable may override both. An unset variable
    // gives a null pointer, which ParseScreen ignores.
    ParseScreen(std::getenv("KORVANE_SCREEN"), width, height);
    return 1;
}

const char* GetOsName()
{
    return "Linux";
}

OsVersion GetOsVersion()
{
    OsVersion version;
    version.platformId = kPlatformLinux;
    utsname u{};
    if (uname(&u) != 0) return version;
    // The release reads "6.1.0-18-amd64": major and minor are its first two numbers.
    const char* p = u.release;
    const char* end = p + std::strlen(p);
    auto r = std::from_chars(p, end, version.major);
    // A release that does not begin with a number reports major and minor as zero.
    if (r.ec != std::errc()) return OsVersion{kPlatformLinux};
    // The minor is read only after a dot. For "6.1.0-18-amd64" the major stops at the first '.',
    // so the minor becomes 1. A failed minor parse leaves it at zero.
    if (r.ptr < end && *r.ptr == '.') std::from_chars(r.ptr + 1, end, version.minor);
    return version;
}

std::string GetOsVersionString()
{
    const OsVersion version = GetOsVersion();
    return std::to_string(version.platformId) + ";" + std::to_string(version.major) + ";" +
           std::to_string(version.minor);
}

void SleepSeconds(int n)
{
    // Zero or a negative count returns at once.
    if (n > 0) std::this_thread::sleep_for(std::chrono::seconds(n));
}
