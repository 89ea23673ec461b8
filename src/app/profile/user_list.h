// The player list "users.txt": every player's name and id, the next free id and the active player.
// Each change is written back at once and every read reads the file, as another game may share the
// folder; a step that reads, changes and writes it holds a PlayerListLock throughout. While the game
// runs, the list start-up settled on is held for the session and stands in where the file is missing or
// nothing in it reads, so that a folder that takes no file, or a list deleted meanwhile, never takes the
// players away; and the session knows its own player, whose settings the game holds. Beside another
// user's list, which the game may not write, that is a player of the session's own, whom no list names.
#pragma once

#include <sys/types.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct User {
    std::u16string name;
    int id = 0;
};
using UserPtr = std::shared_ptr<User>;

// Thrown as C strings, as the entry point expects them.
inline constexpr const char* kNoSuchUserError = "There is no such user!";
inline constexpr const char* kNoActiveUserError = "There is no active user!";

inline constexpr std::u16string_view kUsersFileName = u"users.txt";
// The id of a session's own player: no list holds it, as no id read is negative, and no file is named for
// it, so that nothing the list comes to name is ever taken for that player.
inline constexpr int kOwnPlayerId = -1;
// The longest name a list file may hold, in UTF-16 units.
inline constexpr std::size_t kMaxUserNameUnits = 48;

// Holds the player list against the other games on the folder for one read-change-write, from the read
// to the rename: an advisory lock on the settings folder itself, which the system drops with the process
// however it ends. Taken again while this process holds it, it adds nothing. A folder that takes no
// lock, or a lock held elsewhere for longer than a step may wait, leaves the step unguarded, as it was
// before games on one folder were guarded at all.
class PlayerListLock {
public:
    PlayerListLock();
    ~PlayerListLock();
    PlayerListLock(const PlayerListLock&) = delete;
    PlayerListLock& operator=(const PlayerListLock&) = delete;
};

// A list file as this process saved it: its bytes, the file's identity and which of the process's saves
// it was, so that a step holding the list's lock can tell the list it wrote from one another game wrote
// since; and the bytes it replaced, to take the save back (none: no file this process could read).
struct SavedListFile {
    std::string bytes;
    std::optional<std::string> replaced;
    dev_t device = 0;
    ino_t inode = 0;
    std::uint64_t save = 0;

    bool operator==(const SavedListFile&) const = default;
};

class UserList {
public:
    // Reads "users.txt"; a missing or empty file gives an empty list with both ids 0. While a session
    // holds a list, it stands in for a file that gives no player, and otherwise the session's player
    // stays active while the file lists it; what was read becomes the session's list. The next id is
    // raised above every id read, every id the session gave out and the id of every player file in the
    // folder.
    void Load();
    // Reads the bytes of a list file, after a UTF-8 byte-order mark if one leads. Every record that
    // reads is kept; the list counts as damaged when anything does not. A number that does not read (a
    // sign, a letter, too large for an int) is passed over: a record with such an id is skipped, a
    // header without a next id takes it from the ids read. Reading stops at a name that does not read
    // whole, as the record's end is then unknown. A record repeating an id or a name read before is
    // skipped (damaged too). The next id lies above every id read, skipped records' too. A list whose
    // active id names no player read, or does not read, is damaged too, and the first player read
    // becomes active.
    void Parse(std::string_view bytes);
    // The file's bytes for this list.
    std::string Serialize() const;
    // Replaces "users.txt" atomically; a damaged file it was read from is first kept as a copy
    // (KeepDamagedSettingsFile). Refused for another user's list in a folder with the sticky bit
    // (IsFileAnotherUsers). False when nothing was written. A list written becomes the session's;
    // one that was not leaves the session's list as it was.
    bool Save();
    // The list this process saved last; none before its first save.
    static std::optional<SavedListFile> LastSaved();

    // From here on Load() falls back on this list, until EndSession(); its active player is the
    // session's player. A player of the session's own (PlayAsOwnPlayer) stays so for the session: every
    // Load() lists them after the file's players and keeps them active, whatever the file comes to name.
    static void HoldForSession(const UserList& list);
    // The game now holds the settings of the player of this id (a choice, a delete, a first start); a
    // listed player's id ends the session's own player.
    static void HoldPlayerForSession(int id);
    static void EndSession();
    // True when a session's player is not in this list: another game deleted them, or a hand took them
    // out. The settings the game holds are then nobody's, and the list's active player is another.
    bool HasSessionPlayerLeft() const;

    // Plays as a player of the session's own of that name (beside another user's list): listed last, of
    // id kOwnPlayerId, active; never written with the list, renamed, deleted, nor stored.
    void PlayAsOwnPlayer(const std::u16string& name);
    // True while the active player is the session's own.
    bool IsPlayingAsOwnPlayer() const { return m_ownActive; }

    // Appends {name, next id}. Refused for a name already in the list (compared exactly), a name too
    // long to read back, or when no id is left.
    bool AddUser(const std::u16string& name);
    // For a list without players: adds the player and makes it active. When no id is left, it takes
    // the lowest id no player file uses, so that a start always has a player and no file changes hands.
    void AddFirstPlayer(const std::u16string& name);
    // Makes the first player of that name active; throws kNoSuchUserError when there is none.
    void SelectUser(const std::u16string& name);
    std::optional<int> FindUserId(const std::u16string& name) const;
    // Refused for the last listed player, for the session's own and for an absent name. Removing the list's
    // active player makes the first remaining one active.
    bool RemoveUser(const std::u16string& name);
    // Refused when no player has the old name, it is the session's own, or another name in the list already
    // equals the new one.
    bool RenameUser(const std::u16string& oldName, const std::u16string& newName);
    // Throws kNoActiveUserError when the active id names no player.
    std::u16string GetActiveUserName() const;
    // The same without the throw: none when the active id names no player.
    std::optional<std::u16string> FindActiveUserName() const;

    // The file's players in its order, then the session's own player when the game plays as one.
    const std::vector<UserPtr>& Users() const { return m_users; }
    int NextId() const { return m_nextId; }
    // False once the ids are used up: no player can be added.
    bool HasIdLeft() const { return m_nextId < INT_MAX; }
    // kOwnPlayerId while the session's own player is active.
    int ActiveId() const { return m_ownActive ? kOwnPlayerId : m_activeId; }
    // True when the bytes read ended inside a record or the header, held a number or a name that did not
    // read, repeated an id or a name, or named no player read as active.
    bool IsDamaged() const { return m_damaged; }
    // True when Load found "users.txt" there but may not read it (another user's, of mode 0600): the list
    // is the session's own, and may name players the file no longer does. One that could not be looked at
    // for the moment (no descriptor left, a lease held) is no other user's: its save fails and says so.
    bool IsFileUnreadable() const { return m_fileUnreadable; }
    // True when the file Load found is another user's that this game may not write: unreadable, or another
    // user's in a folder with the sticky bit, where a file this game made could never be replaced by theirs.
    // A start then plays as a player of its own.
    bool IsFileAnotherUsers() const { return m_fileUnreadable || m_fileNotReplaceable; }

private:
    // A copy with players of its own: a rename changes a player in place, and one that was not saved
    // must not reach the session's list.
    UserList Detached() const;
    // The same without the session's own player: what a session holds and a file gets.
    UserList DetachedListed() const;
    // The list's players, the session's own left out.
    std::size_t ListedCount() const;
    UserPtr FindByName(const std::u16string& name) const;
    UserPtr FindById(int id) const;

    std::vector<UserPtr> m_users;
    int m_nextId = 0;
    int m_activeId = 0;
    bool m_damaged = false;
    bool m_fileUnreadable = false;
    bool m_fileNotReplaceable = false;
    // The session's own player is active; m_activeId stays the list's own active player, which a save writes.
    bool m_ownActive = false;
};
