// korvane-sim: replays a command text, plays a seeded random live game or runs the benchmark,
// headless, and prints how the game ended.
#include "random_player.h"
#include "sim_bench.h"
#include "sim_session.h"

#include "base/blocked_signals.h"
#include "base/files.h"
#include "game/commands/command_text.h"
#include "game/drawing/board_snapshot.h"
#include "game/geometry/board_geometry.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <unistd.h>

namespace {

constexpr const char* kUsage =
    "usage: korvane-sim [--tutorial] [options] FILE | korvane-sim --play SEED [--mode M] [--record FILE] "
    "[options] | korvane-sim --bench | korvane-sim --help; options: --board x0,y0,x1,y1 --trace N --rewrite FILE "
    "--max-ticks N --snapshot T:FILE";

// Far beyond any game, and still clear of overflow when ticks are added to it.
constexpr long long kMostTicks = INT64_MAX / 4;

// The largest picture a snapshot draws: 4096 x 4096 pixels, 64 MiB, made twice over and with the
// skin's pictures at that cell size beside it. The game's own boards are under a third of a million.
constexpr long long kMostSnapshotPixels = 4096LL * 4096;

struct Snapshot {
    long long tick = 0;
    std::string file;
};

struct Options {
    std::string file;
    bool tutorial = false;
    std::optional<int> playSeed;
    int mode = 0;
    std::string record;
    PixelRect board{0, 26, 240, 294};
    long long trace = 0;
    std::string rewrite;
    bool bench = false;
    bool help = false;
    long long maxTicks = 2000000;
    std::vector<Snapshot> snapshots;
};

// Tells the problem; the exit status: 2 for what stops the run before it starts.
int Fail(const std::string& problem, int status = 2)
{
    std::fprintf(stderr, "korvane-sim: %s\n", problem.c_str());
    return status;
}

// The standard output's failed write, told as the reason errno gives.
std::string OutputRefusal(int error)
{
    return std::string("cannot write the output: ") + std::strerror(error != 0 ? error : EIO);
}

// The number when the whole text is one (a leading '+' allowed) and lies in [low, high].
std::optional<long long> ParseInteger(std::string_view text, long long low, long long high)
{
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text[0] == '-') return std::nullopt;
    }
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    if (value < low || value > high) return std::nullopt;
    return value;
}

// "from LOW to HIGH", for the refusals.
std::string RangeText(long long low, long long high)
{
    return "from " + std::to_string(low) + " to " + std::to_string(high);
}

// The refusal of an option's number: "OPTION needs WHAT from LOW to HIGH, not 'VALUE'".
std::string NumberRefusal(std::string_view option, std::string_view what, long long low, long long high,
                          std::string_view value)
{
    return std::string(option) + " needs " + std::string(what) + " " + RangeText(low, high) + ", not '" +
           std::string(value) + "'";
}

std::optional<PixelRect> ParseBoard(std::string_view text)
{
    int values[4];
    for (int i = 0; i < 4; ++i) {
        const size_t comma = i < 3 ? text.find(',') : text.size();
        if (comma == std::string_view::npos) return std::nullopt;
        const auto v = ParseInteger(text.substr(0, comma), INT32_MIN, INT32_MAX);
        if (!v) return std::nullopt;
        values[i] = int(*v);
        text.remove_prefix(i < 3 ? comma + 1 : comma);
    }
    return PixelRect{values[0], values[1], values[2], values[3]};
}

// Parses the command line; an error text when it is not usable.
std::optional<std::string> ParseOptions(int argc, char** argv, Options& o)
{
    std::vector<std::string_view> files;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::string_view name) -> std::optional<std::string_view> {
            if (i + 1 >= argc) return std::nullopt;
            (void)name;
            return std::string_view(argv[++i]);
        };
        if (arg == "--help") {
            o.help = true;
            return std::nullopt;
        } else if (arg == "--tutorial") {
            o.tutorial = true;
        } else if (arg == "--bench") {
            o.bench = true;
        } else if (arg == "--play" || arg == "--mode" || arg == "--record" || arg == "--board" || arg == "--trace" ||
                   arg == "--rewrite" || arg == "--max-ticks" || arg == "--snapshot") {
            const auto v = value(arg);
            if (!v) return std::string(arg) + " needs a value";
            if (arg == "--play") {
                const auto seed = ParseInteger(*v, INT32_MIN, INT32_MAX);
                if (!seed) return NumberRefusal(arg, "a seed", INT32_MIN, INT32_MAX, *v);
                o.playSeed = int(*seed);
            } else if (arg == "--mode") {
                const auto mode = ParseInteger(*v, 0, 3);
                if (!mode) return "--mode must be 0, 1, 2 or 3, not '" + std::string(*v) + "'";
                o.mode = int(*mode);
            } else if (arg == "--record") {
                o.record = *v;
            } else if (arg == "--rewrite") {
                o.rewrite = *v;
            } else if (arg == "--board") {
                const auto board = ParseBoard(*v);
                if (!board || !IsUsableBoardRect(*board))
                    return "--board needs a usable rectangle x0,y0,x1,y1, not '" + std::string(*v) + "'";
                o.board = *board;
            } else if (arg == "--snapshot") {
                const size_t colon = v->find(':');
                const auto tick = colon == std::string_view::npos ? std::nullopt
                                                                  : ParseInteger(v->substr(0, colon), 0, kMostTicks);
                if (!tick || colon + 1 >= v->size())
                    return "--snapshot needs T:FILE, a tick " + RangeText(0, kMostTicks) + " and a file name, not '" +
                           std::string(*v) + "'";
                o.snapshots.push_back({*tick, std::string(v->substr(colon + 1))});
            } else if (arg == "--trace") {
                const auto n = ParseInteger(*v, 1, kMostTicks);
                if (!n) return NumberRefusal(arg, "a number of ticks", 1, kMostTicks, *v);
                o.trace = *n;
            } else {
                const auto n = ParseInteger(*v, 0, kMostTicks);
                if (!n) return NumberRefusal(arg, "a number of frames", 0, kMostTicks, *v);
                o.maxTicks = *n;
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            return "unknown option " + std::string(arg);
        } else {
            files.push_back(arg);
        }
    }
    if (o.bench) return files.empty() && !o.playSeed && !o.tutorial ? std::nullopt : std::optional<std::string>(kUsage);
    if (o.playSeed) {
        if (!files.empty() || o.tutorial || !o.rewrite.empty()) return std::string(kUsage);
        return std::nullopt;
    }
    if (files.size() != 1 || !o.record.empty()) return std::string(kUsage);
    o.file = files.front();
    return std::nullopt;
}

// A command text of a file past the cap is refused as the game refuses a replay of that size.
bool ReadCommandText(const std::string& path, std::string& text, std::string& problem)
{
    return ReadNamedFile(path, text, problem, kMaxWholeFileBytes);
}

bool WriteFile(const std::string& path, const std::string& text)
{
    std::string problem;
    if (WriteNamedFile(path, text, problem)) return true;
    std::fprintf(stderr, "korvane-sim: %s\n", problem.c_str());
    return false;
}

int RunBench(const PixelRect& board)
{
    const std::string text = RecordBenchGame(board);
    // The best of three replays: the figure is the simulation's, not the machine's other load.
    BenchReport report = TimeReplay(board, text);
    for (int i = 0; i < 2; ++i) {
        const BenchReport again = TimeReplay(board, text);
        if (again.seconds < report.seconds) report = again;
    }
    const double perSecond = report.seconds > 0 ? double(report.ticks) / report.seconds : 0;
    std::printf("game: mode 3, %d waves, %d towers, %lld ticks, %s\n", report.waves, report.towers, report.ticks,
                report.over ? "over" : "limit");
    std::printf("ticks per second: %.0f\n", perSecond);
    std::printf("peak live objects: %lld\n", report.peakLiveObjects);
    return 0;
}

// The first recorded board rectangle of a command text, so that a snapshot's display geometry can
// equal the game geometry the replay will use.
std::optional<PixelRect> RecordedBoard(std::string_view text)
{
    while (!text.empty()) {
        const size_t end = text.find('\n');
        if (end == std::string_view::npos) break; // a last line without its line feed is not read
        if (const auto f = ParseCommandLine(text.substr(0, end)); f && f->k == 9) {
            const PixelRect rect{f->a, f->b, f->c, f->d};
            if (IsUsableBoardRect(rect)) return rect;
            return std::nullopt;
        }
        text.remove_prefix(end + 1);
    }
    return std::nullopt;
}

// Draws the board into a PNG once the game has run the asked number of ticks.
class SnapshotHook : public FrameHook {
public:
    explicit SnapshotHook(std::vector<Snapshot> pending) : m_pending(std::move(pending)) {}

    void BeforeFrame(long long tick) override { TakeDue(tick); }

    void TakeDue(long long tick)
    {
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (it->tick > tick) {
                ++it;
                continue;
            }
            std::string error;
            if (!WriteBoardSnapshot(it->file, error)) {
                std::fprintf(stderr, "korvane-sim: snapshot %s: %s\n", it->file.c_str(), error.c_str());
                m_failed = true;
            }
            it = m_pending.erase(it);
        }
    }

    // Snapshots whose tick the game never reached; true when all were written.
    bool Finish()
    {
        for (const Snapshot& s : m_pending)
            std::fprintf(stderr, "korvane-sim: snapshot %s: the run stopped before tick %lld\n", s.file.c_str(),
                         s.tick);
        return !m_failed && m_pending.empty();
    }

private:
    std::vector<Snapshot> m_pending;
    bool m_failed = false;
};

// The private folder's paths, for a signal handler: it may only call what is async-signal-safe.
struct FolderPaths {
    char root[PATH_MAX] = {};
    char resources[PATH_MAX] = {};
    char settings[PATH_MAX] = {};
};
FolderPaths g_folder;

// The signals whose default action ends the program, but for the one no handler can catch (SIGKILL):
// from a terminal or kill, a reader gone, timers and limits (timeout, ulimit), the user's own, the
// faults. The real-time ones follow at run time.
constexpr int kEndingStandardSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE,
                                          SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,   SIGSTKFLT, SIGXCPU,
                                          SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,  SIGSYS};

std::vector<int> EndingSignals()
{
    std::vector<int> signals(std::begin(kEndingStandardSignals), std::end(kEndingStandardSignals));
    // Their numbers are the C library's to set, above those it keeps for itself.
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
    return signals;
}

sigset_t EndingSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : EndingSignals()) sigaddset(&set, signal);
    return set;
}

// Removes the folder (it holds only the link and the file made with it), then lets the signal end
// the program as it would have, so that its status tells what ended it.
extern "C" void RemoveFolderAndEnd(int signal)
{
    ::unlink(g_folder.settings);
    ::unlink(g_folder.resources);
    ::rmdir(g_folder.root);
    ::raise(signal); // blocked until the handler returns; the handler is reset by then
}

// Snapshots load the board pictures through the drawing code's caches in "settings", which beside the
// executable is the player's own folder. The tool runs in a folder of its own instead: "resources"
// leads to the real ones, and a plain file stands where "settings" would be, so that no cache is
// read or written at all (the pictures stay in memory for the run, however large the board).
// Removed at the end, and when a signal ends the run.
class PrivateApplicationFolder {
public:
    PrivateApplicationFolder() = default;
    PrivateApplicationFolder(const PrivateApplicationFolder&) = delete;
    PrivateApplicationFolder& operator=(const PrivateApplicationFolder&) = delete;

    ~PrivateApplicationFolder()
    {
        if (m_root.empty()) return;
        // A signal meanwhile waits until the folder and its handlers are gone, then ends the program.
        const BlockedSignals held(EndingSignalSet());
        SetApplicationFolder({});
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
        for (int signal : m_handled) ::signal(signal, SIG_DFL);
    }

    // False with the reason in `problem` when the folder could not be made.
    bool Make(std::string& problem)
    {
        namespace fs = std::filesystem;
        // No signal may find a folder without a handler to remove it.
        const BlockedSignals held(EndingSignalSet());
        std::error_code ec;
        const fs::path resources = ResourcePath(u"");
        const fs::path temporary = fs::temp_directory_path(ec);
        if (ec) {
            problem = "cannot make a folder of its own for the snapshots: " + ec.message();
            return false;
        }
        std::string pattern = (temporary / "korvane-sim-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            problem = "cannot make a folder of its own for the snapshots: " + std::string(std::strerror(errno));
            return false;
        }
        m_root = pattern;
        if (!RemoveOnEndingSignals()) {
            problem = "cannot make a folder of its own for the snapshots: its path is too long";
            return false;
        }
        fs::create_directory_symlink(resources, m_root / "resources", ec);
        if (!ec) std::ofstream(m_root / "settings") << "";
        if (ec || !fs::is_regular_file(m_root / "settings", ec)) {
            problem = "cannot make a folder of its own for the snapshots in " + m_root.string();
            return false;
        }
        SetApplicationFolder(m_root);
        return true;
    }

private:
    // Sets the handlers of the ending signals that still end the program: one it was told to ignore (a
    // hang-up under nohup) is left ignored, and one that has a handler (the sanitizer's, for the faults)
    // is left to it.
    bool RemoveOnEndingSignals()
    {
        const std::string paths[] = {m_root.string(), (m_root / "resources").string(), (m_root / "settings").string()};
        char* const into[] = {g_folder.root, g_folder.resources, g_folder.settings};
        for (std::size_t i = 0; i < std::size(paths); ++i) {
            if (paths[i].size() >= sizeof(g_folder.root)) return false;
            std::memcpy(into[i], paths[i].c_str(), paths[i].size() + 1);
        }
        for (int signal : EndingSignals()) {
            struct sigaction before {};
            if (::sigaction(signal, nullptr, &before) != 0 || before.sa_handler != SIG_DFL) continue;
            struct sigaction action {};
            action.sa_handler = &RemoveFolderAndEnd;
            action.sa_flags = SA_RESETHAND;
            action.sa_mask = EndingSignalSet();
            if (::sigaction(signal, &action, nullptr) == 0) m_handled.push_back(signal);
        }
        return true;
    }

    std::filesystem::path m_root;
    std::vector<int> m_handled;
};

// Whether a snapshot of the display board fits the picture cap; the picture reaches from the
// screen's corner to the board's far one.
bool SnapshotFits(const PixelRect& display, std::string& problem)
{
    const long long pixels = (1LL + std::max(display.x1, 0)) * (1LL + std::max(display.y1, 0));
    if (pixels <= kMostSnapshotPixels) return true;
    problem = "--snapshot: the board " + std::to_string(display.x0) + "," + std::to_string(display.y0) + "," +
              std::to_string(display.x1) + "," + std::to_string(display.y1) + " makes a picture of " +
              std::to_string(pixels) + " pixels, more than the " + std::to_string(kMostSnapshotPixels) +
              " a snapshot may have";
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (const auto problem = ParseOptions(argc, argv, o)) return Fail(*problem);
    if (o.help) {
        std::printf("%s\n", kUsage);
        return 0;
    }
    if (o.bench) return RunBench(o.board);

    std::string text;
    if (!o.playSeed) {
        std::string problem;
        if (!ReadCommandText(o.file, text, problem)) return Fail(problem);
    }

    // A snapshot draws the board as the game sees it: the display geometry is the recorded one.
    PixelRect display = o.board;
    if (!o.snapshots.empty() && !o.playSeed) {
        if (const auto recorded = RecordedBoard(text)) display = *recorded;
    }
    PrivateApplicationFolder folder;
    if (!o.snapshots.empty()) {
        std::string problem;
        if (!SnapshotFits(display, problem) || !folder.Make(problem)) return Fail(problem);
    }
    SimSession session(display);
    // A failed write of the output (its reader gone, its disk full) ends the run: nothing would see the rest.
    int outputError = 0;
    if (o.trace > 0)
        session.SetTrace(o.trace, [&session, &outputError](long long tick, uint64_t hash) {
            std::printf("tick %lld hash %016" PRIx64 "\n", tick, hash);
            if (std::ferror(stdout) && outputError == 0) {
                outputError = errno != 0 ? errno : EIO;
                session.StopRun();
            }
        });

    std::unique_ptr<SnapshotHook> hook;
    if (!o.snapshots.empty()) hook = std::make_unique<SnapshotHook>(o.snapshots);

    RunLimits limits;
    limits.maxFrames = o.maxTicks;
    SimResult result;
    if (o.playSeed) {
        session.StartLive(*o.playSeed, o.mode);
        RandomPlayer player(uint64_t(uint32_t(*o.playSeed)));
        result = session.Run(limits, &player, hook.get());
    } else {
        const bool started = o.tutorial ? session.StartTutorial(text) : session.StartReplay(text);
        if (!started) return Fail(o.file + ": the text gives no commands");
        result = session.Run(limits, nullptr, hook.get());
    }
    if (outputError != 0) return Fail(OutputRefusal(outputError), 1);
    int status = 0;
    if (hook) {
        if (!result.over) hook->TakeDue(session.Ticks());
        if (!hook->Finish()) status = 1;
    }
    std::fputs(FormatResult(result).c_str(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        Fail(OutputRefusal(errno));
        status = 1;
    }

    const std::string& out = o.playSeed ? o.record : o.rewrite;
    if (!out.empty() && !WriteFile(out, session.LogText())) status = 1;
    return status;
}
