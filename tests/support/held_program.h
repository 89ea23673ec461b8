// A program held before it runs: started as a shell that waits for its go and then becomes the program,
// keeping its process id, so that a test learns the id the program names its files by and lays out files
// before it runs.
#pragma once

#include "support/program_run.h"

#include <fcntl.h>
#include <unistd.h>

namespace test_support {

struct HeldProgram {
    pid_t id = -1; // the program's id once it runs
    int go = -1;   // a line written here lets it run
};

// The run's program, held; its standard input is the shell's, empty once it runs.
inline HeldProgram StartHeldProgram(ProgramRun run)
{
    int go[2];
    if (::pipe2(go, O_CLOEXEC) != 0) return {};
    run.args.insert(run.args.begin(), {"/bin/sh", "-c", "read go && exec \"$0\" \"$@\""});
    run.input = go[0];
    const pid_t id = StartProgram(run);
    ::close(go[0]);
    return {id, go[1]};
}

// Lets the held program run; its wait status once it has ended.
inline int LetRunAndWait(const HeldProgram& held)
{
    const bool told = ::write(held.go, "go\n", 3) == 3;
    ::close(held.go);
    const int status = WaitForProgram(held.id);
    EXPECT_TRUE(told) << "the program was not let run";
    return status;
}

} // namespace test_support
