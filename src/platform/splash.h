// The start-up splash the main window shows until the application draws: "Loading...", or a
// warning with the free byte count when little memory is left.
#pragma once

#include <cstdint>
#include <string>

namespace plexa {
class dib_surface;
}

inline constexpr std::uint64_t kSplashMemoryFloor = 14'000'000;
inline constexpr std::uint32_t kLowMemoryPauseMs = 3000;
// The system's active-caption colour that fills the splash (r | g << 8 | b << 16).
inline constexpr int kSplashColour = 0xE0C8A0;

std::u16string SplashText(std::uint64_t availableBytes);
// Available physical memory in bytes (MemAvailable, else free pages); 0 when the system does not tell.
std::uint64_t AvailablePhysicalMemory();
// Fills the screen surface and draws the text centred in the system font.
void PaintSplash(plexa::dib_surface& screen, const std::u16string& text);
