#include "app/core/wait_pumping.h"

#include "host/host.h"
#include "plexa/runtime.h"
#include "plexa/virtual_window.h"

#include <cstdint>

namespace {
constexpr int kTookQuit = 1;
} // namespace

void WaitSecondsPumping(unsigned seconds)
{
    // The empty level swallows input meant for the screens below.
    plexa::virtual_window_controller level;
    // The n-th whole-second boundary after now, compared by signed difference so that a tick count
    // wrapping during the wait does not end it early.
    const std::uint32_t boundary =
        (host::GetTickCount() / host::kMillisecondsPerSecond + seconds) * host::kMillisecondsPerSecond;
    do {
        if (plexa::step() == kTookQuit) {
            plexa::quit();
            return;
        }
    } while (!plexa::is_close_requested() && static_cast<std::int32_t>(host::GetTickCount() - boundary) < 0);
}
