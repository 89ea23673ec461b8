// The window tests' own X server: a slow or failing start is told apart from a missing Xvfb, and a
// slow one is waited for.
#include "support/bounded_child.h"
#include "support/temp_folder.h"

#include "virtual_display.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>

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

// Far past the moment a server told to go goes, even on a busy machine.
constexpr auto kServerGoes = std::chrono::seconds(30);

// A stand-in Xvfb that gives its process id and names display 42, then runs until it is ended. Like an X
// server it ignores SIGPIPE: a test program gone before reading the display does not end it.
struct LingeringXvfb {
    LingeringXvfb()
    {
        std::filesystem::create_directories(bin);
        // Its id goes beside it, named from its own path: the script holds no path, whatever the folder's name.
        test_support::TempFolder::WriteFile(bin / "Xvfb",
                                            "#!/bin/sh\ntrap '' PIPE\necho $$ >\"$0.id\"\necho 42 >&$2\nexec sleep 600\n");
        std::filesystem::permissions(bin / "Xvfb", std::filesystem::perms::owner_all);
    }
    test_support::TempFolder folder;
    const std::filesystem::path bin = folder.Root() / "bin";
    const std::filesystem::path id = bin / "Xvfb.id";
};

// What the body says, run in a child process to which a test program's server, orphaned as the program is
// killed, comes to be waited for.
std::string AsServersReaper(const std::function<std::string()>& body)
{
    return test_support::RunInChild(
        [&]() -> std::string {
            if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) return "cannot wait for orphans";
            return body();
        },
        kServerGoes * 2);
}

// The child's wait status once it has ended.
int WaitStatus(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// In the reaper: empty once the orphaned server has gone; one still running after kServerGoes is ended.
std::string ServerGoes(pid_t server)
{
    const auto deadline = std::chrono::steady_clock::now() + kServerGoes;
    while (true) {
        const pid_t ended = ::waitpid(server, nullptr, WNOHANG);
        if (ended == server) return "";
        if (ended < 0 && errno != EINTR) return "the server was not left to this process";
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(server, SIGKILL);
            WaitStatus(server);
            return "the server outlived its test program";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// As ctest kills a test program at its time limit: no handler of the program's runs, and its server must
// not outlive it.
TEST(VirtualDisplay, GoesWithItsTestProgramKilledOutright)
{
    const LingeringXvfb xvfb;
    const std::string outcome = AsServersReaper([&]() -> std::string {
        const pid_t program = ::fork();
        if (program < 0) return "no test program";
        if (program == 0) {
            VirtualDisplay server;
            if (server.Start(xvfb.bin.string()).display == ":42") ::kill(::getpid(), SIGKILL);
            ::_exit(1);
        }
        if (!WIFSIGNALED(WaitStatus(program))) return "the test program's server did not start";
        return ServerGoes(std::stoi(test_support::TempFolder::ReadFile(xvfb.id)));
    });
    EXPECT_EQ(outcome, "");
}

// Holds the child of the next fork the test program makes, before it asks to go with the program, until
// the test has killed the program: the moment a program killed outright may leave its server unasked.
// Set up in the test program alone; the held child calls only what is safe after a fork.
struct ForkHold {
    static void Prepare() { thisFork = std::exchange(nextFork, false); }
    static void InChild()
    {
        if (!thisFork) return;
        const pid_t self = ::getpid();
        if (::write(tell, &self, sizeof self) != sizeof self) return;
        char any = 0;
        while (::read(release, &any, 1) < 0 && errno == EINTR) {
        }
    }
    static inline int tell = -1;    // the held child writes its process id here
    static inline int release = -1; // and goes on at this pipe's end
    // Taken by the next fork alone, as it starts.
    static inline bool nextFork = false;
    static inline bool thisFork = false;
};

// Killed between starting its server and telling the server to go with it: the server, its parent
// gone before it could ask, must not run on.
TEST(VirtualDisplay, GoesWithItsTestProgramKilledAsItStartsIt)
{
    const LingeringXvfb xvfb;
    const std::string outcome = AsServersReaper([&]() -> std::string {
        int tell[2];
        int release[2];
        if (::pipe2(tell, O_CLOEXEC) != 0) return "no pipe to the held server";
        if (::pipe2(release, O_CLOEXEC) != 0) return "no pipe to the held server";
        const pid_t program = ::fork();
        if (program < 0) return "no test program";
        if (program == 0) {
            ::close(tell[0]);
            ::close(release[1]);
            ForkHold::tell = tell[1];
            ForkHold::release = release[0];
            if (::pthread_atfork(ForkHold::Prepare, nullptr, ForkHold::InChild) != 0) ::_exit(1);
            VirtualDisplay server;
            // Start forks once, for the server.
            ForkHold::nextFork = true;
            server.Start(xvfb.bin.string());
            ::_exit(1);
        }
        ::close(tell[1]);
        ::close(release[0]);
        pid_t server = -1;
        ssize_t told = 0;
        while ((told = ::read(tell[0], &server, sizeof server)) < 0 && errno == EINTR) {
        }
        ::close(tell[0]);
        ::kill(program, SIGKILL);
        WaitStatus(program);
        // Its end of file lets the orphaned server go on.
        ::close(release[1]);
        if (told != sizeof server) return "the test program did not start its server";
        return ServerGoes(server);
    });
    EXPECT_EQ(outcome, "");
}

} // namespace
