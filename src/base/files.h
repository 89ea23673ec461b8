// Whole-file access: every file is read into a memory stream when opened; a writable settings
// stream is written back whole, atomically, when its last handle goes and only if it was written.
#pragma once

#include "base/shared_handle.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

using StreamHandle = SharedHandle<std::iostream>;

// The most a whole-file read takes, and every read of a settings or resource file is refused past it:
// far more than the game writes into any file (its largest are the cached board pictures, 320 KiB at
// 640x480, growing with the screen's area; a replay of a Long game with a command on every tick stays
// under 1 MiB), and little enough to hold in memory. A cache past it is drawn again. A tool's own
// reads (ReadNamedFile) stop there as well.
inline constexpr std::size_t kMaxWholeFileBytes = std::size_t{64} << 20;

// Thrown as a C string where a settings file that could not be written ends what the program was doing.
inline constexpr const char* kCantOpenFileError = "Can't open file!";

// The executable's folder with a trailing '/'; computed once and cached.
std::u16string GetApplicationFolder();
// Application folder + "settings/"; the folder is created when missing.
std::u16string GetSettingsFolder();
std::u16string GetResourceFolder();
// Points both folders below another folder (tests, tools). An empty path returns to the executable's.
void SetApplicationFolder(const std::filesystem::path& folder);
// Forgets the cached folders (shutdown).
void ClearFolderPaths();

std::filesystem::path ResourcePath(std::u16string_view name);
std::filesystem::path SettingsPath(std::u16string_view name);

// Throws std::ios_base::failure "Missing resourrce!" when the file cannot be read.
StreamHandle OpenResource(std::u16string_view name);
// An empty stream when the file is missing or refused (ReadWholeFile); written back at the last release.
StreamHandle OpenSettingsFile(std::u16string_view name);
// Never written back, whatever is written into the stream.
StreamHandle OpenSettingsFileReadOnly(std::u16string_view name);
// The bytes of a settings file of at most maxBytes, read as ReadWholeFile reads; none when it is refused.
std::optional<std::string> ReadSettingsFileUpTo(std::u16string_view name, std::size_t maxBytes);
void DeleteSettingsFile(std::u16string_view name);
// What stands under a settings file's name, as a write that would replace it finds it.
enum class SettingsFileLook {
    Absent,       // nothing, or what is not a regular file (a pipe, a device, a socket, whoever's): it gives way
    Readable,     // a regular file this process may read
    AnotherUsers, // a regular file this process may not read: neither missing nor damaged, never replaced
    Unavailable,  // none of these for the moment (no descriptor left, a lease held): a write fails
};
SettingsFileLook LookAtSettingsFile(std::u16string_view name);
// Whether what stands there is a file the game could not read, another user's or for the moment: it may hold
// what the game never read, and the game leaves it as it is.
constexpr bool IsLeftAsItIs(SettingsFileLook look)
{
    return look == SettingsFileLook::AnotherUsers || look == SettingsFileLook::Unavailable;
}
// True only for another user's file: a regular file under the name that this process may not read. It is
// the game's to leave as it is (WriteSettingsFile refuses to replace it).
bool IsSettingsFileUnreadable(std::u16string_view name);
// True when something stands under the name that is another user's, in a folder where each may replace only
// their own files (the sticky bit, mode 1777, as /tmp has). Whatever this process may do there (root may
// replace it, as may the folder's owner), a file it makes beside that user's is one their game may never
// replace, so the game leaves writing there to that user.
bool IsSettingsFileAnotherUsersInStickyFolder(std::u16string_view name);

// Replaces a settings file atomically, its temporary made as WriteNamedFile makes one, then renamed over
// it; a new one has 0644 less the umask. The file replaced passes on its permission bits, its group where
// this process may give it (a member of that group), its owner as well where this process is root, and
// its access ACL, all on the temporary before it takes the name; where its owner or its group would no
// longer read it, the write is refused. A regular file there that this process cannot read (another
// user's, of mode 0600) is never replaced, nor is one that could not be looked at for the moment; what is
// not a regular file gives way. False when it failed or was refused; the old file is then left as it was.
bool WriteSettingsFile(std::u16string_view name, const std::string& bytes);
// Keeps a copy of a settings file that did not read whole, before anything replaces it: under
// "<name>.damaged", or "<name>.damaged.<n>" when that is taken, never over an earlier copy. A copy with
// the same bytes already kept serves again. isDamaged, when given, judges the bytes first. The copy's
// name; an empty name when there is nothing to keep (no file, no bytes, sound ones, or what the game never
// writes: a pipe or a device in its place, a file past kMaxWholeFileBytes); none when the file could not
// be read or copied (a folder stands in its place, or the folder takes no file).
std::optional<std::u16string> KeepDamagedSettingsFile(std::u16string_view name,
                                                      const std::function<bool(const std::string&)>& isDamaged = {});
// The bytes of every copy of the settings file that KeepDamagedSettingsFile kept.
std::vector<std::string> ReadDamagedSettingsCopies(std::u16string_view name);
// The number of write-backs at release that failed since the last call (and resets it),
// so the caller that let a handle go can still learn of a failure.
int TakeSettingsWriteFailures();

// Reads a whole file into memory, its size checked before a byte is read; false, and out left as it was,
// when it is missing, not a regular file (a pipe is never waited on, a device never read), larger than
// maxBytes, or grows while it is read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& out, std::size_t maxBytes = kMaxWholeFileBytes);
// A file a tool's user names, read whole as it comes: a regular file, or a pipe or a device as well
// (`cat x | tool /dev/stdin`; a named pipe is waited on, as by any shell command). False, with the
// reason in `problem` ("cannot read <path>: ..."), and out left as it was, when it cannot be opened or
// read or holds more than maxBytes: a regular file past it is refused unread, anything else once one
// byte past it has come (so /dev/zero is refused, not read for ever).
bool ReadNamedFile(const std::filesystem::path& path, std::string& out, std::string& problem,
                   std::size_t maxBytes = kMaxWholeFileBytes);
// Writes a file a tool's user names, whatever it is. A regular file, or a name where none is yet, is
// replaced whole or not at all: written to a temporary in its folder, flushed, named beside it
// ("<name>.tmp.<pid>.<serial>", shortened to what the folder takes, a name already taken passed by) and
// renamed over it; through a link, the file at the link's end is replaced and the link stays. The
// temporary has no name until it is whole, where the file system takes that (not vfat, nor some network
// or overlay file systems, which get a named one at once): a write killed before then leaves nothing. No
// other file beside it is ever touched, nor the folder listed. An existing file's permission bits pass to
// the new one (not set-id nor sticky bits); a new file has 0666 less the umask. Every signal but a fault's
// waits meanwhile, so that one ending the program (the size limit's among them) leaves no temporary. A
// pipe, a device, or a file held open named through /dev/stdout or /dev/fd is written where it is; a pipe
// that nothing reads is refused at once, never waited on. False, with the reason in `problem` ("cannot
// write <path>: ..."), when it could not be written whole; a regular file that was there is then left as
// it was.
bool WriteNamedFile(const std::filesystem::path& path, const std::string& bytes, std::string& problem);
// The stream's bytes from its read position on: one read of the size the stream tells, then whatever
// follows (a stream that cannot tell its size is read to its end as it comes). For streams that tell
// their size truly: memory streams and regular files.
std::string ReadRest(std::istream& in);
