// Small platform queries: screen size, operating-system name and version, sleeping.
#pragma once

#include <string>

struct ScreenMetrics {
    int width = 0;
    int height = 0;

    void Clear() { width = height = 0; }
    // The logical screen from KORVANE_SCREEN ("WxH"), default 480x640. Returns 1.
    int Query();
    int Width() const { return width; }
};

// The operating system's platform id and version, as the display back-ends and the score server read them.
struct OsVersion {
    unsigned platformId = 0;
    unsigned major = 0;
    unsigned minor = 0;
};

// Our own platform id for Linux, apart from the pocket computer's ids (0..3, Windows CE being 3).
inline constexpr unsigned kPlatformLinux = 16;

// The kernel's name ("Linux" here).
const char* GetOsName();
// kPlatformLinux and the kernel's major and minor version (uname); zeros where the release cannot be read.
OsVersion GetOsVersion();
// Platform id, major and minor version as unsigned decimals joined by ';', for example "16;6;1".
std::string GetOsVersionString();
void SleepSeconds(int n);
