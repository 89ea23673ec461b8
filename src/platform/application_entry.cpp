// The application entry and its bare default.
#include "platform/application_entry.h"

#include "plexa/runtime.h"

namespace {

// The slots are function-local statics, so they exist on first use even if SetApplicationEntry
// runs while another file is being statically initialised.
ApplicationFunction& RunSlot()
{
    static ApplicationFunction run;
    return run;
}

ApplicationFunction& ShutdownSlot()
{
    static ApplicationFunction shutdown;
    return shutdown;
}

} // namespace

void SetApplicationEntry(ApplicationFunction run, ApplicationFunction shutdown)
{
    RunSlot() = std::move(run);
    ShutdownSlot() = std::move(shutdown);
}

void RunApplication()
{
    // The slot is tested on every call, so an entry set or cleared later applies to the next run.
    if (RunSlot()) {
        RunSlot()();
    } else {
        plexa::run();
    }
}

void ShutdownApplication()
{
    if (ShutdownSlot()) ShutdownSlot()();
}
