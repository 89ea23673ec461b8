// The real clock: a monotonic millisecond count cut to 32 bits, as the device's tick counter wraps.
#include "host/clock.h"

#include <chrono>
#include <thread>

namespace host {

std::uint32_t MonotonicClock::TickCount()
{
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms.count()));
}

void MonotonicClock::Sleep(std::uint32_t milliseconds)
{
    if (milliseconds == 0) {
        std::this_thread::yield();
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

} // namespace host
