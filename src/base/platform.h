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

// The kernel's name ("Linux" here).
const char* GetOsName();
// The system name, major and minor version joined by ';', for example "Linux;6;1".
std::string GetOsVersionString();
void SleepSeconds(int n);
