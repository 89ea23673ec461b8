// Fuzz target: a command text read and replayed as the replay viewer does, for a bounded number
// of frames; then the rebuilt log is written and read back.
#include "sim_session.h"

#include "game/commands/command_list.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    SimSession session({0, 26, 240, 294});
    // The first byte's low bit chooses the tutorial's start instead of the viewer's.
    const bool started = size > 0 && (data[0] & 1) ? session.StartTutorial(text) : session.StartReplay(text);
    if (!started) return 0;
    session.Run(RunLimits{300, -1});
    const std::string rebuilt = session.LogText();
    std::istringstream in(rebuilt);
    CommandLog::ReadText(in, 0);
    return 0;
}
