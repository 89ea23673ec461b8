// The player list's lock on the settings folder: an flock, waited for while its holder may still run.
#include "app/profile/list_lock.h"

#include "base/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// The lock itself tells when it is free: it is tried this often at most, so that a step goes on within
// a few milliseconds of its holder letting go.
constexpr auto kFirstTry = std::chrono::milliseconds(1);
constexpr auto kLongestBetweenTries = std::chrono::milliseconds(8);

// A file of the system's (/proc), read as it comes, as its size says nothing; none when it cannot be read.
std::optional<std::string> ReadSystemFile(const fs::path& path)
{
    std::string text;
    std::string problem;
    if (!ReadNamedFile(path, text, problem)) return std::nullopt;
    return text;
}

// The next field of a line, passing over the blanks before it; empty at the line's end.
std::string_view NextField(std::string_view& line)
{
    const std::size_t start = std::min(line.find_first_not_of(" \t"), line.size());
    const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
    const std::string_view field = line.substr(start, end - start);
    line.remove_prefix(end);
    return field;
}

template <class Number>
bool ReadsAs(std::string_view text, Number& value, int base = 10)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    return !text.empty() && error == std::errc() && stop == end;
}

// "<major>:<minor>" as the system writes a device, in decimal (mountinfo) or hexadecimal (locks).
std::optional<dev_t> ReadDevice(std::string_view text, int base)
{
    const std::size_t colon = text.find(':');
    unsigned major = 0;
    unsigned minor = 0;
    if (colon == std::string_view::npos || !ReadsAs(text.substr(0, colon), major, base) ||
        !ReadsAs(text.substr(colon + 1), minor, base))
        return std::nullopt;
    return ::makedev(major, minor);
}

// Calls `each` with every line of `text` until it returns true.
template <class Each>
void ForEachLine(std::string_view text, Each each)
{
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        if (each(text.substr(0, end))) return;
        text.remove_prefix(std::min(end + 1, text.size()));
    }
}

bool IsStoppedState(char state) { return state == 'T' || state == 't'; }
// A thread that has ended: its process may still run in its other threads.
bool IsEndedState(char state) { return state == 'Z' || state == 'X'; }

// One thread's state letter from its "stat": "<tid> (<name>) <state> ...", whose name may hold spaces
// and parentheses; none when it does not read.
std::optional<char> ThreadState(const fs::path& stat)
{
    const std::optional<std::string> text = ReadSystemFile(stat);
    if (!text) return std::nullopt;
    const std::size_t nameEnd = text->rfind(')');
    if (nameEnd == std::string::npos || nameEnd + 2 >= text->size() || (*text)[nameEnd + 1] != ' ')
        return std::nullopt;
    return (*text)[nameEnd + 2];
}

// One stopped thread's processor time in nanoseconds, the first number of its "schedstat"; none when it
// does not read, or reads 0: the thread of a holder has run, and a kernel without scheduler statistics
// writes 0 for every thread, however long it ran.
std::optional<unsigned long long> ThreadRunTime(const fs::path& schedstat)
{
    const std::optional<std::string> text = ReadSystemFile(schedstat);
    if (!text) return std::nullopt;
    std::string_view line = *text;
    unsigned long long nanoseconds = 0;
    if (!ReadsAs(NextField(line), nanoseconds) || nanoseconds == 0) return std::nullopt;
    return nanoseconds;
}

// A holder seen stopped at one look, kept to be compared with the next.
struct StoppedHolder {
    pid_t pid;
    ProcessLook look;
};

} // namespace

std::optional<dev_t> MountDevice(std::string_view mountinfo, int mountId)
{
    std::optional<dev_t> device;
    // "<mount id> <parent id> <major>:<minor> <root> <mount point> ...".
    ForEachLine(mountinfo, [&](std::string_view line) {
        int id = 0;
        if (!ReadsAs(NextField(line), id) || id != mountId) return false;
        NextField(line);
        device = ReadDevice(NextField(line), 10);
        return true;
    });
    return device;
}

std::optional<dev_t> LockTableDevice(int fd, const fs::path& mounts)
{
    // The mount the descriptor is on, by the number /proc/self/mountinfo lists it under.
    const std::optional<std::string> info = ReadSystemFile("/proc/self/fdinfo/" + std::to_string(fd));
    if (!info) return std::nullopt;
    std::optional<int> mountId;
    ForEachLine(*info, [&](std::string_view line) {
        if (NextField(line) != "mnt_id:") return false;
        int id = 0;
        if (ReadsAs(NextField(line), id)) mountId = id;
        return true;
    });
    if (!mountId) return std::nullopt;
    const std::optional<std::string> table = ReadSystemFile(mounts);
    if (!table) return std::nullopt;
    return MountDevice(*table, *mountId);
}

// A line of the table: "1: FLOCK  ADVISORY  WRITE 1234 fd:00:5678 0 EOF"; a waiter's has "->" after the
// number. A holder in a pid namespace this one cannot see is listed as 0, or not at all.
std::optional<pid_t> FlockHolder(dev_t device, ino_t inode, const fs::path& locks)
{
    const std::optional<std::string> table = ReadSystemFile(locks);
    if (!table) return std::nullopt;
    std::optional<pid_t> holder;
    ForEachLine(*table, [&](std::string_view line) {
        NextField(line);
        if (NextField(line) != "FLOCK" || NextField(line) != "ADVISORY" || NextField(line) != "WRITE") return false;
        pid_t pid = 0;
        const bool named = ReadsAs(NextField(line), pid) && pid > 0;
        const std::string_view file = NextField(line);
        const std::size_t inodeAt = file.rfind(':');
        ino_t fileInode = 0;
        if (inodeAt == std::string_view::npos || !ReadsAs(file.substr(inodeAt + 1), fileInode) || fileInode != inode ||
            ReadDevice(file.substr(0, inodeAt), 16) != device)
            return false;
        // The lock is exclusive: no other line can name a holder of this file.
        if (named) holder = pid;
        return true;
    });
    return holder;
}

ProcessLook LookAtProcess(pid_t pid, const fs::path& processes)
{
    std::error_code ec;
    fs::directory_iterator thread(processes / std::to_string(pid) / "task", ec);
    ProcessLook look;
    bool timed = true;
    for (; !ec && thread != fs::directory_iterator(); thread.increment(ec)) {
        const std::optional<char> state = ThreadState(thread->path() / "stat");
        // A thread that ended meanwhile leaves its process to the others.
        if (!state || IsEndedState(*state)) continue;
        if (!IsStoppedState(*state)) return {ProcessState::Running, {}};
        pid_t tid = 0;
        ReadsAs(thread->path().filename().native(), tid);
        const std::optional<unsigned long long> ran = ThreadRunTime(thread->path() / "schedstat");
        timed = timed && ran;
        look.stoppedThreads.emplace_back(tid, ran.value_or(0));
    }
    // Without its threads' processor times a stopped process cannot be told from a traced one that runs.
    if (!look.stoppedThreads.empty() && timed && !ec) look.state = ProcessState::Stopped;
    if (look.state != ProcessState::Stopped) look.stoppedThreads.clear();
    return look;
}

int LockFolder(const fs::path& folder, const FolderLockWait& wait)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    const auto start = Clock::now();
    auto nextLookUp = start + wait.patience;
    auto betweenTries = std::chrono::duration_cast<Clock::duration>(kFirstTry);
    // Where the table names the folder, found at the first look-up.
    std::optional<dev_t> device;
    struct stat opened {};
    // The holder as the last look-up saw it stopped, to be seen so again after the stillness.
    std::optional<StoppedHolder> seenStopped;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
        if (errno == EINTR) continue;
        // A folder that takes no lock is not waited on.
        if (errno != EWOULDBLOCK) break;
        const auto now = Clock::now();
        if (now - start >= wait.bound) break;
        if (now >= nextLookUp) {
            if (!device && ::fstat(fd, &opened) == 0) device = LockTableDevice(fd, wait.mounts);
            const std::optional<pid_t> holder = device ? FlockHolder(*device, opened.st_ino, wait.locks) : std::nullopt;
            // Waiting on another descriptor of this process's own would last the whole bound for nothing.
            bool inVain = holder == ::getpid();
            const bool confirming = seenStopped.has_value();
            if (holder && !inVain) {
                StoppedHolder seen{*holder, LookAtProcess(*holder, wait.processes)};
                const bool stopped = seen.look.state == ProcessState::Stopped;
                // Stopped at both looks and not run between them, and still the holder after that: a holder
                // that let go meanwhile and was stopped after, the lock taken by another, is not it.
                inVain = stopped && confirming && seenStopped->pid == seen.pid && seenStopped->look == seen.look &&
                         FlockHolder(*device, opened.st_ino, wait.locks) == holder;
                seenStopped.reset();
                if (stopped && !confirming) seenStopped = std::move(seen);
            } else {
                seenStopped.reset();
            }
            // A holder that stands stopped may stand so for good (a debugger). One last try, for one killed
            // since; refused, the step goes on only while that holder still holds the lock, not another game.
            if (inVain) {
                if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
                if (FlockHolder(*device, opened.st_ino, wait.locks) == holder) break;
            }
            nextLookUp = Clock::now() + (seenStopped ? wait.stillness : wait.patience);
        }
        std::this_thread::sleep_for(std::min(betweenTries, start + wait.bound - now));
        betweenTries = std::min<Clock::duration>(2 * betweenTries, kLongestBetweenTries);
    }
    ::close(fd);
    return -1;
}
