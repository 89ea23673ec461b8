// Writing the install identifier once.
#include "app/profile/install_identifier.h"

#include "base/files.h"
#include "base/platform.h"
#include "host/host.h"

#include <boost/date_time/gregorian/gregorian.hpp>

#include <random>
#include <sstream>

namespace {


} // namespace

std::string InstallIdentifierText(std::uint32_t tickCount, int random, const char* osName, int year, int month,
                                  int day)
{
    std::ostringstream text;
    // Integer division turns the milliseconds into whole seconds, dropping the remainder.
    text << tickCount / host::kMillisecondsPerSecond << '-' << random << '-' << osName << '-' << year << '/' << month
         << '/' << day;
    return std::move(text).str();
}

bool WriteInstallIdentifier(std::uint32_t tickCount)
{
    std::string existing;
    ReadWholeFile(SettingsPath(kInstallIdentifierFileName), existing);
    // Any non-empty content counts as an identifier. An unreadable file leaves existing empty, so
    // a new one is written.
    if (!existing.empty()) return true;
    // The random part tells apart devices started at the same second of the same day.
    std::random_device device;
    auto random = static_cast<int>(device());
    // The date is the local calendar day, not UTC.
    boost::gregorian::date today = boost::gregorian::day_clock::local_day();
    std::string text = InstallIdentifierText(tickCount, random, GetOsName(), today.year(), today.month().as_number(),
                                             today.day());
    // The identifier is written only when none was found, so a later call keeps the first one.
    return WriteSettingsFile(kInstallIdentifierFileName, text);
}

bool WriteInstallIdentifier()
{
    // The current tick count supplies the seconds part.
    return WriteInstallIdentifier(host::GetTickCount());
}
