// "remote.dat": the identifier of this installation, sent with uploaded results.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::u16string_view kInstallIdentifierFileName = u"remote.dat";

// Writes "remote.dat" when it is missing or empty; an existing identifier is never touched.
// False only when it had to be written and could not be.
bool WriteInstallIdentifier();
// The same, with the tick count given (tests).
bool WriteInstallIdentifier(std::uint32_t tickCount);
// "<seconds since boot>-<random>-<system name>-<year>/<month>/<day>", for example "1234-5678-Linux-2026/3/7".
std::string InstallIdentifierText(std::uint32_t tickCount, int random, const char* osName, int year, int month,
                                  int day);
