#include "app/core/wait_pumping.h"

#include "host/host.h"
#include "plexa/runtime.h"
#include "plexa/virtual_window.h"

#include <cstdint>

namespace {
constexpr std::uint32_t kMillisecondsPerSecond = 1000;
constexpr int kTookQuit = 1;
} // namespace

void WaitSecondsPumping(unsigned seconds)
{
    // The empty level swallows input meant for the screens below.
    plexa::virtual_window_controller level;
    const std::uint32_t start = host::GetTickCount() / kMillisecondsPerSecond;
    do {
        if (plexa::step() == kTookQuit) {
            plexa::quit();
            return;
        }
    } while (!plexa::is_close_requested() && host::GetTickCount() / kMillisecondsPerSecond - start < seconds);
}
