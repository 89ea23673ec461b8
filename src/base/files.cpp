// Whole-file streams over the "resources" and "settings" folders beside the executable.
#include "base/files.h"

#include "base/blocked_signals.h"
#include "base/utf.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/magic.h>
#include <pwd.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <ios>
#include <iterator>
#include <limits>
#include <mutex>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::mutex g_folderMutex;
std::u16string g_applicationFolder;
fs::path g_overrideFolder;
bool g_settingsFolderMade = false;
std::atomic<int> g_writeFailures{0};

std::u16string ToWide(const fs::path& p)
{
    return utf8_to_wide(p.generic_string());
}

fs::path ToPath(std::u16string_view wide)
{
    return fs::path(wide_to_utf8(wide));
}

// Writes back a writable settings stream when its last handle goes, and only if it was written.
class SettingsWriteBack final : public HandleDeleter<std::iostream> {
public:
    explicit SettingsWriteBack(std::u16string name) : m_name(std::move(name)) {}

    void Dispose(std::iostream* stream) override
    {
        stream->clear();
        std::streamoff length = stream->tellp();
        if (stream->fail()) length = -1;
        if (length > 0) {
            std::string bytes(static_cast<std::size_t>(length), '\0');
            stream->seekg(0);
            stream->read(bytes.data(), length);
            // Never throw from a release: a failure is counted for the caller to take.
            try {
                if (!stream->fail() && !WriteSettingsFile(m_name, bytes)) ++g_writeFailures;
            } catch (...) {
                ++g_writeFailures;
            }
        }
        delete stream;
    }

private:
    std::u16string m_name;
};

std::iostream* MemoryStream(std::string bytes)
{
    return new std::stringstream(std::move(bytes), std::ios::in | std::ios::out | std::ios::binary);
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Reads into `bytes` from `size` on until they are full or the file ends. The size read up to then;
// none when a read failed (errno tells why).
std::optional<std::size_t> FillFrom(int fd, std::string& bytes, std::size_t size)
{
    while (size < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + size, bytes.size() - size);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        size += static_cast<std::size_t>(n);
    }
    return size;
}

// A settings file's mode, the umask taking its share.
constexpr mode_t kSettingsFileMode = 0644;

// What a read of a pipe, a device or a file of the system's (/proc) takes room for first.
constexpr std::size_t kNamedFileChunk = std::size_t{64} << 10;

// The bytes written to the open file and flushed to the disk: a power loss after a rename that follows
// leaves the new bytes, never an empty file.
bool WriteAndFlush(int fd, const std::string& bytes)
{
    return WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
}

// The file's whole bytes on disk, written and flushed; false (nothing left, errno telling the first
// failure) when any step failed. An existing file is never replaced. The umask takes its share of `mode`.
bool WriteNewFile(const fs::path& path, const std::string& bytes, mode_t mode = kSettingsFileMode)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return false;
    bool ok = WriteAndFlush(fd, bytes);
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(path.c_str());
        errno = error;
    }
    return ok;
}

// A write's temporary is made unnamed in its target's folder, where the file system takes that, and given a
// name beside the target only once whole, just before its rename over it: a write killed until then leaves
// nothing. The name is "<name>.tmp.<writer's pid>.<serial>", shortened as far as the folder's longest name
// needs; one that is taken is passed by, never written into nor removed, as nothing tells a killed write's
// temporary from a file of the user's under that name.
constexpr std::string_view kTemporaryMark = ".tmp.";
// Names a write tries for its temporary before it gives up: one is taken only by a temporary that a write
// killed between its naming and its rename left, or by a file of the user's under that name. Past the first,
// each is drawn at random, so that no number of names taken in a row stops a write.
constexpr int kMostTemporaryNamesTried = 100;

std::string TemporarySuffix(pid_t writer, unsigned serial)
{
    return std::string(kTemporaryMark) + std::to_string(writer) + "." + std::to_string(serial);
}

// The folder a name is in: "." for a bare name.
fs::path FolderOf(const fs::path& path)
{
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// The longest file name the folder takes.
std::size_t LongestNameIn(const fs::path& folder)
{
    const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : NAME_MAX;
}

// The temporary's name for a target's file name: the suffix whole, after as much of the target's name as
// leaves room for it, never cut inside a UTF-8 character.
std::string TemporaryName(const std::string& targetName, std::string_view suffix, std::size_t longest)
{
    std::size_t kept = std::min(targetName.size(), longest > suffix.size() ? longest - suffix.size() : 0);
    const auto continues = [&](std::size_t at) { return (static_cast<unsigned char>(targetName[at]) & 0xC0) == 0x80; };
    while (kept > 0 && kept < targetName.size() && continues(kept)) --kept;
    return targetName.substr(0, kept) + std::string(suffix);
}

// Makes a file under the first of the target's temporary names that is free: `make` makes it under the name
// given (false, errno telling why, when it could not), and a name taken (EEXIST) sends it to the next. The
// name made; none, errno telling why, when a making failed otherwise or every name tried was taken.
std::optional<fs::path> MakeUnderFreeName(const fs::path& target, const std::function<bool(const fs::path&)>& make)
{
    static std::atomic<unsigned> s_serial{0};
    const std::string targetName = target.filename().string();
    const fs::path folder = FolderOf(target);
    const std::size_t longest = LongestNameIn(folder);
    unsigned serial = s_serial++;
    for (int tried = 0; tried < kMostTemporaryNamesTried; ++tried) {
        const fs::path path = folder / TemporaryName(targetName, TemporarySuffix(::getpid(), serial), longest);
        if (make(path)) return path;
        if (errno != EEXIST) return std::nullopt;
        // A pid's killed runs each leave the same first serials taken, one after another.
        if (::getrandom(&serial, sizeof serial, GRND_NONBLOCK) != sizeof serial) serial = s_serial++;
    }
    errno = EEXIST;
    return std::nullopt;
}

// Whether an unnamed file's refusal says that the folder's file system makes none (vfat, some network and
// overlay file systems, kernels before 3.11), rather than that the write cannot go.
bool MakesNoUnnamedFiles(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// A write's temporary: written through fd; its name beside the target once it has one.
struct Temporary {
    int fd = -1;
    std::optional<fs::path> name;
};

// Gives up a temporary after a failed step: closed, and its name, when it has one, gone. The error is kept.
int GiveUp(const Temporary& temp, int error)
{
    ::close(temp.fd);
    if (temp.name) ::unlink(temp.name->c_str());
    return error;
}

// A new file of a tool's user: as any program makes one, the umask taking its share.
constexpr mode_t kNewNamedFileMode = 0666;
// The most a replacement's temporary has until it is whole: the new bytes are no one else's to read
// before the old file's rights are theirs.
constexpr mode_t kPrivateFileMode = 0600;
// The bits an existing file's replacement keeps: whose it is to read, write and run, not set-id bits
// (that a write in place would have cleared as well).
constexpr mode_t kKeptModeBits = 0777;

// Who held a replaced settings file, besides its mode bits: a replacement keeps them where it can.
struct Holders {
    uid_t owner = 0;
    gid_t group = 0;
    // The access ACL's bytes as the kernel stores them; none where the file had none.
    std::optional<std::string> acl;
};

// What a replacement keeps of the file it replaces.
struct KeptRights {
    mode_t mode = 0;
    // None for a tool's output, which takes its writer's owner and group as any program's output does.
    std::optional<Holders> holders;
    // A new file's: only its owner and group are given, its mode and ACL stay as the file was made.
    bool isNewFile = false;
};

constexpr const char* kAccessAclName = "system.posix_acl_access";
// Room for one entry of the user database, and for a user's groups at first: far more than any needs.
constexpr std::size_t kUserEntryRoom = 16384;
constexpr int kFirstGroupRoom = 64;
// A second try meets a group list that grew meanwhile; no more are needed.
constexpr int kGroupListTries = 3;

// Whether a user's groups, as the system's user database lists them, hold the group. False where the
// user is not listed: nothing then says that they are in it.
bool IsListedInGroup(uid_t user, gid_t group)
{
    passwd entry {};
    passwd* found = nullptr;
    std::vector<char> text(kUserEntryRoom);
    if (::getpwuid_r(user, &entry, text.data(), text.size(), &found) != 0 || found == nullptr) return false;
    if (entry.pw_gid == group) return true;
    int count = kFirstGroupRoom;
    std::vector<gid_t> groups;
    for (int tried = 0; tried < kGroupListTries; ++tried) {
        groups.resize(static_cast<std::size_t>(count));
        if (::getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) >= 0) {
            groups.resize(static_cast<std::size_t>(count));
            return std::find(groups.begin(), groups.end(), group) != groups.end();
        }
    }
    return false;
}

// Whether everyone who read the replaced file through its owner or group bits reads the temporary too,
// now that it has the owner and group it could be given. Root reads whatever the mode.
bool NobodyLosesRead(const Holders& was, mode_t mode, const struct stat& now)
{
    if (mode & S_IROTH) return true;
    if (now.st_gid != was.group && (mode & S_IRGRP)) return false;
    if (now.st_uid == was.owner || was.owner == 0 || !(mode & S_IRUSR)) return true;
    return (mode & S_IRGRP) && IsListedInGroup(was.owner, now.st_gid);
}

// The replaced file's owner and group (as far as this process may give them: root gives both, a member
// of the group the group) and its access ACL, on the temporary. Refused (EPERM) where its owner or its
// group would no longer read what they read.
bool KeepHolders(int fd, const Holders& was, mode_t mode)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0) return false;
    if (now.st_uid != was.owner || now.st_gid != was.group) {
        const bool both = ::fchown(fd, was.owner, was.group) == 0;
        if (!both && errno != EPERM) return false;
        if (!both && now.st_gid != was.group && ::fchown(fd, static_cast<uid_t>(-1), was.group) != 0 && errno != EPERM)
            return false;
        if (::fstat(fd, &now) != 0) return false;
    }
    if (!NobodyLosesRead(was, mode, now)) {
        errno = EPERM;
        return false;
    }
    // One the folder's default ACL gave the temporary goes: the file had none.
    if (!was.acl) return ::fremovexattr(fd, kAccessAclName) == 0 || errno == ENODATA || errno == EOPNOTSUPP;
    return ::fsetxattr(fd, kAccessAclName, was.acl->data(), was.acl->size(), 0) == 0;
}

// The bytes, flushed, and the kept rights when there are some, in the temporary. The mode comes last: an
// ACL set sets the mode's bits as well.
bool Fill(int fd, const std::string& bytes, const std::optional<KeptRights>& kept)
{
    if (!WriteAndFlush(fd, bytes)) return false;
    if (!kept) return true;
    if (kept->isNewFile) return !kept->holders || ::fchown(fd, kept->holders->owner, kept->holders->group) == 0;
    return (!kept->holders || KeepHolders(fd, *kept->holders, kept->mode)) && ::fchmod(fd, kept->mode) == 0;
}

// The target's temporary, filled and named: made unnamed and named once whole where the folder's file
// system takes that (and /proc is there to name it through), made under its name at once otherwise. 0, or
// the errno of the failure, which leaves nothing.
int MakeWholeTemporary(const fs::path& target, const std::string& bytes, mode_t mode,
                       const std::optional<KeptRights>& kept, Temporary& temp)
{
    temp.fd = ::open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (temp.fd >= 0) {
        if (!Fill(temp.fd, bytes, kept)) return GiveUp(temp, errno);
        const std::string opened = "/proc/self/fd/" + std::to_string(temp.fd);
        temp.name = MakeUnderFreeName(target, [&](const fs::path& path) {
            return ::linkat(AT_FDCWD, opened.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
        });
        if (temp.name) return 0;
        // No /proc (ENOENT): the file cannot be named, and a named temporary is made instead.
        if (errno != ENOENT) return GiveUp(temp, errno);
        ::close(temp.fd);
    } else if (!MakesNoUnnamedFiles(errno)) {
        return errno;
    }
    temp.name = MakeUnderFreeName(target, [&](const fs::path& path) {
        temp.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        return temp.fd >= 0;
    });
    if (!temp.name) return errno;
    return Fill(temp.fd, bytes, kept) ? 0 : GiveUp(temp, errno);
}

// Puts the bytes in the target's place whole or not at all: written to a temporary beside it, flushed, given
// the kept rights when there are some, and renamed over it; a new file has newMode less the umask. The
// temporary is made with no right the file it replaces did not give, and none for anyone but its writer:
// where it has a name at once, no one else opens it before it is whole. 0, or the errno of the failure.
int PutInPlace(const fs::path& target, const std::string& bytes, mode_t newMode, const std::optional<KeptRights>& kept)
{
    Temporary temp;
    const mode_t made = kept && !kept->isNewFile ? kept->mode & kPrivateFileMode : newMode;
    if (const int error = MakeWholeTemporary(target, bytes, made, kept, temp); error != 0) return error;
    // Closed before its rename: a close may be the first to tell that the bytes were not stored (some network
    // file systems store a file only then, and meet a quota there), and the old file must then stay. A
    // watcher of the folder also sees the target take its name once, whole.
    if (::close(temp.fd) != 0 || ::rename(temp.name->c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.name->c_str());
        return error;
    }
    return 0;
}

// As many links as the kernel follows in one path.
constexpr int kMostLinksFollowed = 40;

// Where a name leads once its links are followed.
struct LinkEnd {
    fs::path path;         // the last name: what a replacement takes, so that the links stay
    bool heldOpen = false; // a link the kernel keeps for a file a process holds open (/dev/stdout leads to one)
};

LinkEnd FollowLinks(fs::path path)
{
    for (int followed = 0; followed < kMostLinksFollowed; ++followed) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) break;
        // /proc/<pid>/fd/<n>: what it names is the open file, which may have no name left to replace.
        struct statfs fileSystem {};
        if (::statfs(FolderOf(path).c_str(), &fileSystem) == 0 && fileSystem.f_type == PROC_SUPER_MAGIC) return {path, true};
        std::error_code ec;
        const fs::path target = fs::read_symlink(path, ec);
        if (ec) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return {path, false};
}

// Whether the file that /proc/<pid>/fd/<n> (or /dev/fd/<n>) names was opened for appending by the process
// holding it.
bool IsOpenForAppending(const fs::path& heldOpen)
{
    std::error_code ec;
    const fs::path descriptors = fs::canonical(heldOpen.parent_path(), ec);
    if (ec) return false;
    std::ifstream info(descriptors.parent_path() / "fdinfo" / heldOpen.filename());
    std::string key;
    unsigned long flags = 0;
    while (info >> key) {
        if (key == "flags:") return static_cast<bool>(info >> std::oct >> flags) && (flags & O_APPEND) != 0;
        info.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return false;
}

// Every signal but a fault's, which cannot wait.
sigset_t AllButFaultSignals()
{
    sigset_t signals;
    ::sigfillset(&signals);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) ::sigdelset(&signals, fault);
    return signals;
}

// Replaces a tool's output. An existing target's mode bits (keptMode) pass to the new file. The signals are
// held meanwhile, so that none ends the program with the temporary left behind: one that comes (the size
// limit's own among them) ends it once the temporary is gone. 0, or the errno of the failure.
int ReplaceFile(const fs::path& target, const std::string& bytes, const std::optional<mode_t>& keptMode)
{
    const BlockedSignals held(AllButFaultSignals());
    std::optional<KeptRights> kept;
    if (keptMode) kept = KeptRights{.mode = *keptMode, .holders = std::nullopt};
    return PutInPlace(target, bytes, kNewNamedFileMode, kept);
}

// How many numbered copies of one damaged file are tried before giving up.
constexpr int kMaxDamagedCopies = 1000;
constexpr std::u16string_view kDamagedSuffix = u".damaged";

// "<name>.damaged" for the first copy, "<name>.damaged.<copy>" for the others.
std::u16string DamagedCopyName(std::u16string_view name, int copy)
{
    std::u16string copyName = std::u16string(name) + std::u16string(kDamagedSuffix);
    if (copy > 0) {
        const std::string number = std::to_string(copy);
        copyName += u'.';
        copyName.append(number.begin(), number.end());
    }
    return copyName;
}

// What stands in a file's place but holds nothing the game could have written there: a pipe, a device,
// a socket, or a file past what a read takes. Nothing of it can be kept, and a write may take its place.
bool HoldsNothingOfTheGame(const fs::path& path)
{
    std::error_code ec;
    switch (fs::status(path, ec).type()) {
    case fs::file_type::fifo:
    case fs::file_type::character:
    case fs::file_type::block:
    case fs::file_type::socket: return true;
    case fs::file_type::regular: {
        const std::uintmax_t size = fs::file_size(path, ec);
        return !ec && size > kMaxWholeFileBytes;
    }
    default: return false;
    }
}

// What a write finds under a settings file's name.
struct InTheWay {
    SettingsFileLook standing = SettingsFileLook::Absent;
    std::optional<KeptRights> rights; // a readable file's
    int error = 0;                    // why it could not be looked at
};

// The access ACL of an open file: none where it has none, or its file system takes none. False where it
// could not be read.
bool ReadAccessAcl(int fd, std::optional<std::string>& acl)
{
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, kAccessAclName, nullptr, 0);
        if (size < 0) return errno == ENODATA || errno == EOPNOTSUPP;
        std::string bytes(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::fgetxattr(fd, kAccessAclName, bytes.data(), bytes.size());
        if (got >= 0) {
            bytes.resize(static_cast<std::size_t>(got));
            acl = std::move(bytes);
            return true;
        }
        // One gone meanwhile is none; one that grew since it was measured is measured again.
        if (errno == ENODATA) return true;
        if (errno != ERANGE) return false;
    }
}

// A new settings file's holders where root writes it into a folder another user owns: that user and the
// folder's group, as the folder's owner would have made it, so that a game run once with sudo leaves no
// file its player's own game may not read. None otherwise: the file is its writer's.
std::optional<KeptRights> NewFileRights(const fs::path& path)
{
    struct stat folder {};
    if (::geteuid() != 0 || ::stat(FolderOf(path).c_str(), &folder) != 0 || folder.st_uid == 0) return std::nullopt;
    return KeptRights{.mode = 0, .holders = Holders{.owner = folder.st_uid, .group = folder.st_gid, .acl = std::nullopt},
                      .isNewFile = true};
}

InTheWay LookInTheWay(const fs::path& path)
{
    const auto unavailable = [](int error) {
        return InTheWay{.standing = SettingsFileLook::Unavailable, .rights = std::nullopt, .error = error};
    };
    // Only a regular file is ever opened: whoever's a pipe, a device or a socket is, it gives way.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return errno == ENOENT ? InTheWay{} : unavailable(errno);
    if (!S_ISREG(status.st_mode)) return {};
    // Opened as a read opens it, should something else have taken the name since: a pipe is never waited
    // on, a terminal never becomes the game's.
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == EACCES) return {.standing = SettingsFileLook::AnotherUsers, .rights = std::nullopt, .error = errno};
        return errno == ENOENT ? InTheWay{} : unavailable(errno);
    }
    InTheWay there;
    Holders holders;
    if (::fstat(fd, &status) != 0 || !ReadAccessAcl(fd, holders.acl)) {
        there = unavailable(errno);
    } else if (S_ISREG(status.st_mode)) {
        holders.owner = status.st_uid;
        holders.group = status.st_gid;
        there.standing = SettingsFileLook::Readable;
        there.rights = KeptRights{.mode = status.st_mode & kKeptModeBits, .holders = std::move(holders)};
    }
    ::close(fd);
    return there;
}

} // namespace

std::u16string GetApplicationFolder()
{
    std::lock_guard lock(g_folderMutex);
    if (g_applicationFolder.empty()) {
        fs::path folder = g_overrideFolder;
        if (folder.empty()) {
            std::error_code ec;
            fs::path exe = fs::read_symlink("/proc/self/exe", ec);
            folder = ec ? fs::current_path() : exe.parent_path();
        }
        std::u16string text = ToWide(folder);
        if (text.empty() || text.back() != u'/') text.push_back(u'/');
        g_applicationFolder = text;
    }
    return g_applicationFolder;
}

std::u16string GetSettingsFolder()
{
    std::u16string folder = GetApplicationFolder() + u"settings/";
    std::lock_guard lock(g_folderMutex);
    if (!g_settingsFolderMade) {
        std::error_code ec;
        g_settingsFolderMade = fs::create_directories(ToPath(folder), ec) || fs::is_directory(ToPath(folder), ec);
    }
    return folder;
}

std::u16string GetResourceFolder()
{
    return GetApplicationFolder() + u"resources/";
}

void SetApplicationFolder(const fs::path& folder)
{
    std::lock_guard lock(g_folderMutex);
    g_overrideFolder = folder;
    g_applicationFolder.clear();
    g_settingsFolderMade = false;
}

void ClearFolderPaths()
{
    std::lock_guard lock(g_folderMutex);
    g_applicationFolder.clear();
    g_settingsFolderMade = false;
}

fs::path ResourcePath(std::u16string_view name)
{
    return ToPath(GetResourceFolder() + std::u16string(name));
}

fs::path SettingsPath(std::u16string_view name)
{
    return ToPath(GetSettingsFolder() + std::u16string(name));
}

std::string ReadRest(std::istream& in)
{
    std::string bytes;
    const std::istream::pos_type start = in.tellg();
    if (start != std::istream::pos_type(-1) && in.seekg(0, std::ios::end)) {
        const std::istream::pos_type end = in.tellg();
        in.seekg(start);
        if (end != std::istream::pos_type(-1) && end > start) {
            bytes.resize(static_cast<std::size_t>(end - start));
            in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            bytes.resize(static_cast<std::size_t>(in.gcount()));
        }
    }
    in.clear(in.rdstate() & std::ios::badbit);
    // A file that grew since, or one whose size says nothing (as under /proc).
    if (in) bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return bytes;
}

bool ReadWholeFile(const fs::path& path, std::string& out, std::size_t maxBytes)
{
    // Never waits: a pipe without a writer would hold the reader, and SIGTERM with it. A terminal under
    // the name never becomes the game's controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    bool read = false;
    struct stat status {};
    // Only a regular file tells the size it has; a device or a pipe may never end.
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<std::uintmax_t>(status.st_size) <= maxBytes) {
        // One byte more than its size shows a file that grew meanwhile.
        std::string bytes(static_cast<std::size_t>(status.st_size) + 1, '\0');
        const std::optional<std::size_t> size = FillFrom(fd, bytes, 0);
        if (size && *size < bytes.size()) {
            bytes.resize(*size);
            out = std::move(bytes);
            read = true;
        }
    }
    ::close(fd);
    return read;
}

bool ReadNamedFile(const fs::path& path, std::string& out, std::string& problem, std::size_t maxBytes)
{
    const auto refuse = [&](const std::string& reason) {
        problem = "cannot read " + path.string() + ": " + reason;
        return false;
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return refuse(std::strerror(errno));
    const std::string tooLarge = "it holds more than " + std::to_string(maxBytes) + " bytes";
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        return refuse(std::strerror(error));
    }
    const bool regular = S_ISREG(status.st_mode);
    if (regular && static_cast<std::uintmax_t>(status.st_size) > maxBytes) {
        ::close(fd);
        return refuse(tooLarge);
    }
    // Read as it comes: only a regular file tells its size, and even that may grow meanwhile. One byte
    // past the bound shows that there is more. A file of the system's tells none (size 0) and comes a read
    // at a time: a line that went away between two reads hides the next, so it is read a chunk at once.
    const std::size_t most = maxBytes < SIZE_MAX ? maxBytes + 1 : maxBytes;
    std::string bytes;
    std::size_t size = 0;
    std::size_t room = regular && status.st_size > 0 ? static_cast<std::size_t>(status.st_size) + 1 : kNamedFileChunk;
    while (true) {
        bytes.resize(std::min(room, most));
        const std::optional<std::size_t> filled = FillFrom(fd, bytes, size);
        if (!filled) {
            const int error = errno;
            ::close(fd);
            return refuse(std::strerror(error));
        }
        size = *filled;
        if (size < bytes.size()) break;
        if (size > maxBytes) {
            ::close(fd);
            return refuse(tooLarge);
        }
        room = std::max(bytes.size() * 2, kNamedFileChunk);
    }
    ::close(fd);
    bytes.resize(size);
    out = std::move(bytes);
    return true;
}

bool WriteNamedFile(const fs::path& path, const std::string& bytes, std::string& problem)
{
    const auto refuse = [&](int error) {
        problem = "cannot write " + path.string() + ": " + (error == ENXIO ? "nothing reads it" : std::strerror(error));
        return false;
    };
    // Opened only to learn what the name leads to: never made nor emptied here, and never waited on (a pipe
    // that nothing reads is refused at once, ENXIO).
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const bool exists = fd >= 0;
    if (!exists && errno != ENOENT) return refuse(errno);
    struct stat status {};
    if (exists && ::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        return refuse(error);
    }
    const LinkEnd end = FollowLinks(path);
    if (!exists || (S_ISREG(status.st_mode) && !end.heldOpen)) {
        if (exists) ::close(fd);
        const std::optional<mode_t> keptMode =
            exists ? std::optional<mode_t>(status.st_mode & kKeptModeBits) : std::nullopt;
        const int error = ReplaceFile(end.path, bytes, keptMode);
        return error == 0 || refuse(error);
    }
    // A pipe, a device or a file held open is written where it is; a reader that is there is waited on,
    // as any writer waits. A file its holder appends to (`>> log`) is appended to, not emptied.
    const int flags = ::fcntl(fd, F_GETFL);
    const bool appended = S_ISREG(status.st_mode) && end.heldOpen && IsOpenForAppending(end.path);
    bool written = flags >= 0 && ::fcntl(fd, F_SETFL, (flags & ~O_NONBLOCK) | (appended ? O_APPEND : 0)) == 0 &&
                   (!S_ISREG(status.st_mode) || appended || ::ftruncate(fd, 0) == 0) &&
                   WriteAll(fd, bytes.data(), bytes.size());
    int error = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    return written || refuse(error);
}

StreamHandle OpenResource(std::u16string_view name)
{
    std::string bytes;
    if (!ReadWholeFile(ResourcePath(name), bytes))
        throw std::ios_base::failure("Missing resourrce!");
    return StreamHandle(MemoryStream(std::move(bytes)));
}

StreamHandle OpenSettingsFile(std::u16string_view name)
{
    std::string bytes;
    ReadWholeFile(SettingsPath(name), bytes);
    std::iostream* stream = MemoryStream(std::move(bytes));
    SettingsWriteBack* deleter = nullptr;
    try {
        deleter = new SettingsWriteBack(std::u16string(name));
    } catch (...) {
        delete stream;
        throw;
    }
    return StreamHandle(stream, deleter);
}

StreamHandle OpenSettingsFileReadOnly(std::u16string_view name)
{
    std::string bytes;
    ReadWholeFile(SettingsPath(name), bytes);
    return StreamHandle(MemoryStream(std::move(bytes)));
}

std::optional<std::string> ReadSettingsFileUpTo(std::u16string_view name, std::size_t maxBytes)
{
    std::string bytes;
    if (!ReadWholeFile(SettingsPath(name), bytes, maxBytes)) return std::nullopt;
    return bytes;
}

void DeleteSettingsFile(std::u16string_view name)
{
    std::error_code ec;
    fs::remove(SettingsPath(name), ec);
}

SettingsFileLook LookAtSettingsFile(std::u16string_view name)
{
    return LookInTheWay(SettingsPath(name)).standing;
}

bool IsSettingsFileUnreadable(std::u16string_view name)
{
    return LookAtSettingsFile(name) == SettingsFileLook::AnotherUsers;
}

bool WriteSettingsFile(std::u16string_view name, const std::string& bytes)
{
    const fs::path path = SettingsPath(name);
    const InTheWay there = LookInTheWay(path);
    if (IsLeftAsItIs(there.standing)) {
        errno = there.error;
        return false;
    }
    return PutInPlace(path, bytes, kSettingsFileMode, there.rights ? there.rights : NewFileRights(path)) == 0;
}

std::optional<std::u16string> KeepDamagedSettingsFile(std::u16string_view name,
                                                      const std::function<bool(const std::string&)>& isDamaged)
{
    std::string bytes;
    std::error_code ec;
    const fs::path original = SettingsPath(name);
    if (!fs::exists(original, ec) && !ec) return std::u16string();
    if (HoldsNothingOfTheGame(original)) return std::u16string();
    if (!ReadWholeFile(original, bytes)) return std::nullopt;
    if (bytes.empty() || (isDamaged && !isDamaged(bytes))) return std::u16string();
    for (int copy = 0; copy < kMaxDamagedCopies; ++copy) {
        const std::u16string copyName = DamagedCopyName(name, copy);
        const fs::path path = SettingsPath(copyName);
        if (fs::exists(path, ec)) {
            std::string kept;
            if (ReadWholeFile(path, kept) && kept == bytes) return copyName;
            continue;
        }
        if (WriteNewFile(path, bytes)) return copyName;
        // Taken between the test and the write: try the next number.
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

std::vector<std::string> ReadDamagedSettingsCopies(std::u16string_view name)
{
    std::vector<std::string> copies;
    for (int copy = 0; copy < kMaxDamagedCopies; ++copy) {
        std::string bytes;
        if (ReadWholeFile(SettingsPath(DamagedCopyName(name, copy)), bytes)) copies.push_back(std::move(bytes));
    }
    return copies;
}

int TakeSettingsWriteFailures()
{
    return g_writeFailures.exchange(0);
}

bool IsSettingsFileAnotherUsersInStickyFolder(std::u16string_view name)
{
    const fs::path path = SettingsPath(name);
    struct stat file {};
    struct stat folder {};
    if (::lstat(path.c_str(), &file) != 0 || ::stat(FolderOf(path).c_str(), &folder) != 0) return false;
    return (folder.st_mode & S_ISVTX) != 0 && file.st_uid != ::geteuid();
}
