// The window tests' own X server: a slow or failing start is told apart from a missing Xvfb, and a
// slow one is waited for.
#include "support/bounded_child.h"
#include "support/temp_folder.h"

#include "virtual_display.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace {

TEST(VirtualDisplay, SaysWhyItHasNoServerAndWaitsForASlowOne)
{
    test_support::TempFolder folder;
    const std::filesystem::path bin = folder.Root() / "bin";
    std::filesystem::create_directories(bin);
    struct Case {
        const char* name;
        // What the stand-in Xvfb does after "#!/bin/sh" (its display's pipe is $2); none: no Xvfb at all.
        const char* standIn;
        // None: the wait the window tests give it.
        std::optional<std::chrono::seconds> wait;
        std::string display;
        std::string failure;
    };
    const Case cases[] = {
        {"no Xvfb on the path", nullptr, std::nullopt, "", "Xvfb is not installed"},
        {"Xvfb that fails", "exit 3", std::nullopt, "", "Xvfb exited with status 3 before naming its display"},
        {"Xvfb ended by a signal", "kill -KILL $$", std::nullopt, "",
         "Xvfb was ended by signal 9 before naming its display"},
        // Its pipe shut a moment before it ends: it is still running when the pipe is seen shut.
        {"Xvfb that shuts its display's pipe and then fails", "eval \"exec $2>&-\"\nsleep 1\nexit 4", std::nullopt, "",
         "Xvfb exited with status 4 before naming its display"},
        {"Xvfb that never names its display", "exec sleep 600", std::chrono::seconds(1), "",
         "Xvfb did not start within 1 s"},
        // As Xvfb on a machine at a load of 80.
        {"Xvfb that names its display after twelve seconds", "sleep 12\necho 42 >&$2\nexec sleep 600", std::nullopt,
         ":42", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(bin / "Xvfb");
        if (c.standIn) {
            test_support::TempFolder::WriteFile(bin / "Xvfb", std::string("#!/bin/sh\n") + c.standIn + "\n");
            std::filesystem::permissions(bin / "Xvfb", std::filesystem::perms::owner_all);
        }
        VirtualDisplay server;
        const DisplayStart started = c.wait ? server.Start(bin.string(), *c.wait) : server.Start(bin.string());
        EXPECT_EQ(started.display, c.display);
        EXPECT_EQ(started.failure, c.failure);
    }
}

// As ctest kills a test program at its time limit: no handler of the program's runs, and its server must
// not outlive it.
TEST(VirtualDisplay, GoesWithItsTestProgramKilledOutright)
{
    test_support::TempFolder folder;
    const std::filesystem::path bin = folder.Root() / "bin";
    const std::filesystem::path serverId = folder.Root() / "server";
    std::filesystem::create_directories(bin);
    test_support::TempFolder::WriteFile(bin / "Xvfb", "#!/bin/sh\necho $$ >" + serverId.string() +
                                                          "\necho 42 >&$2\nexec sleep 600\n");
    std::filesystem::permissions(bin / "Xvfb", std::filesystem::perms::owner_all);
    // Far past the moment a server told to go goes, even on a busy machine.
    constexpr auto kServerGoes = std::chrono::seconds(30);
    const std::string outcome = test_support::RunInChild(
        [&]() -> std::string {
            // The server, orphaned as its program is killed, comes to this process to be waited for.
            if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) return "cannot wait for orphans";
            const pid_t program = ::fork();
            if (program < 0) return "no test program";
            if (program == 0) {
                VirtualDisplay server;
                if (server.Start(bin.string()).display == ":42") ::kill(::getpid(), SIGKILL);
                ::_exit(1);
            }
            int status = 0;
            while (::waitpid(program, &status, 0) < 0 && errno == EINTR) {
            }
            if (!WIFSIGNALED(status)) return "the test program's server did not start";
            const pid_t server = std::stoi(test_support::TempFolder::ReadFile(serverId));
            const auto deadline = std::chrono::steady_clock::now() + kServerGoes;
            while (true) {
                const pid_t ended = ::waitpid(server, &status, WNOHANG);
                if (ended == server) return "";
                if (ended < 0 && errno != EINTR) return "the server was not left to this process";
                if (std::chrono::steady_clock::now() >= deadline) {
                    ::kill(server, SIGKILL);
                    ::waitpid(server, nullptr, 0);
                    return "the server outlived its test program";
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        },
        kServerGoes * 2);
    EXPECT_EQ(outcome, "");
}

} // namespace
