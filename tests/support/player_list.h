// "users.txt" bytes with one player, active, for tests that need an active player; and another game on
// the folder in the middle of a step of the list.
#pragma once

#include "app/profile/user_list.h"
#include "base/files.h"

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace test_support {

inline std::string OnePlayerList(const std::u16string& name)
{
    UserList users;
    users.AddUser(name);
    users.SelectUser(name);
    return users.Serialize();
}

// Another game on the settings folder, in a process of its own, in the middle of a step: from its start
// it holds the player list's lock and has read the list, and it makes its change to what it read at the
// moment the test chooses, then ends. Start it while this process holds no PlayerListLock, as a fork
// shares the lock's descriptor.
class AnotherGamesStep {
public:
    using Change = std::function<void(UserList&)>;
    enum class Moment {
        // After two seconds, longer than a step waits for a stalled one: a step that runs on, slowly, as
        // on a disk busy with flushed writes.
        AfterASlowWhile,
        // Never: it stops itself (SIGSTOP) before its change, as a game stopped in a debugger does.
        Stopped,
        // At the first thing `game` does in the settings folder, `game` held still (SIGSTOP) meanwhile:
        // inside `game`'s step wherever that step reads the list unguarded, or else before it.
        InsideTheStepOf,
    };
    static constexpr std::chrono::seconds kSlowWhile{2};
    // Far past any step: a bound that only catches a hang.
    static constexpr std::chrono::seconds kBound{20};

    AnotherGamesStep(Moment when, Change change, pid_t game = 0)
    {
        int channel[2];
        if (::pipe(channel) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(channel[0]);
            Run(channel[1], when, change, game);
            ::_exit(0);
        }
        ::close(channel[1]);
        m_told = channel[0];
        m_holds = m_pid > 0 && Told() == "holds";
    }
    ~AnotherGamesStep()
    {
        if (m_told >= 0) ::close(m_told);
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    AnotherGamesStep(const AnotherGamesStep&) = delete;
    AnotherGamesStep& operator=(const AnotherGamesStep&) = delete;

    pid_t Pid() const { return m_pid; }
    // True once it holds the list and has read it.
    bool Holds() const { return m_holds; }
    // How its step ended: "made" (for InsideTheStepOf, before `game` wrote anything in the folder);
    // "late" when `game` had written before it stood still, and nothing was made; or what went wrong.
    std::string Outcome() { return Told(); }

private:
    static void Tell(int channel, const std::string& what)
    {
        const std::string line = what + "\n";
        while (::write(channel, line.data(), line.size()) < 0 && errno == EINTR) {
        }
    }

    // One line from the other game, waited for within the bound.
    std::string Told()
    {
        std::string line;
        const auto giveUp = std::chrono::steady_clock::now() + kBound;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
            if (left.count() <= 0) return "still running after the bound";
            pollfd ready{m_told, POLLIN, 0};
            const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
            if (polled < 0 && errno == EINTR) continue;
            if (polled <= 0) return "still running after the bound";
            char c = 0;
            const ssize_t n = ::read(m_told, &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return "ended: " + line;
            if (c == '\n') return line;
            line += c;
        }
    }

    static bool IsStopped(pid_t pid)
    {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const std::size_t name = text.rfind(')');
        return name != std::string::npos && name + 2 < text.size() && text[name + 2] == 'T';
    }

    static void Run(int channel, Moment when, const Change& change, pid_t game)
    {
        PlayerListLock lock;
        UserList list;
        list.Load();
        const int watch = ::inotify_init1(IN_CLOEXEC);
        constexpr std::uint32_t kWrites = IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CLOSE_WRITE;
        if (when == Moment::InsideTheStepOf &&
            (watch < 0 || ::inotify_add_watch(watch, SettingsPath(u"").c_str(), IN_OPEN | kWrites) < 0)) {
            Tell(channel, "no watch on the folder");
            return;
        }
        Tell(channel, "holds");
        switch (when) {
        case Moment::AfterASlowWhile: std::this_thread::sleep_for(kSlowWhile); break;
        case Moment::Stopped: ::raise(SIGSTOP); return;
        case Moment::InsideTheStepOf: {
            pollfd event{watch, POLLIN, 0};
            if (::poll(&event, 1, static_cast<int>(std::chrono::milliseconds(kBound).count())) <= 0) {
                Tell(channel, "the game did nothing in the folder");
                return;
            }
            ::kill(game, SIGSTOP);
            const auto giveUp = std::chrono::steady_clock::now() + kBound;
            while (!IsStopped(game) && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Every event up to the stop is queued by now.
            bool late = false;
            alignas(inotify_event) char events[4096];
            for (;;) {
                pollfd more{watch, POLLIN, 0};
                if (::poll(&more, 1, 0) <= 0) break;
                const ssize_t n = ::read(watch, events, sizeof events);
                if (n <= 0) break;
                for (ssize_t at = 0; at < n;) {
                    const auto* e = reinterpret_cast<const inotify_event*>(events + at);
                    late = late || (e->mask & kWrites) != 0;
                    at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                }
            }
            if (!late) change(list);
            ::kill(game, SIGCONT);
            Tell(channel, late ? "late" : "made");
            return;
        }
        }
        change(list);
        Tell(channel, "made");
    }

    pid_t m_pid = -1;
    int m_told = -1;
    bool m_holds = false;
};

} // namespace test_support
