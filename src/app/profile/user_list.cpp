// Reading and writing the player list: decimal numbers and raw UTF-16LE names, separated by LF.
#include "app/profile/user_list.h"

#include "app/profile/list_lock.h"
#include "app/profile/user_settings.h"
#include "base/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>

namespace {

constexpr char kLineEnd = '\n';
// Put before a list saved by hand in some editors; the game never writes one.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void SkipBlanks(std::string_view bytes, std::size_t& pos)
{
    while (pos < bytes.size() && IsBlank(bytes[pos])) ++pos;
}

// An unsigned decimal number after optional blanks; false (position undefined) when none reads or it
// does not fit an int.
bool ReadNumber(std::string_view bytes, std::size_t& pos, int& value)
{
    SkipBlanks(bytes, pos);
    std::size_t start = pos;
    long long number = 0;
    while (pos < bytes.size() && bytes[pos] >= '0' && bytes[pos] <= '9') {
        number = number * 10 + (bytes[pos] - '0');
        if (number > INT_MAX) return false;
        ++pos;
    }
    if (pos == start) return false;
    value = static_cast<int>(number);
    return true;
}

// A number standing alone up to the next blank; none when it does not read (a sign, a letter, too large
// for an int). It is passed over either way, so that what follows it is still read.
std::optional<int> ReadField(std::string_view bytes, std::size_t& pos)
{
    SkipBlanks(bytes, pos);
    std::size_t end = pos;
    while (end < bytes.size() && !IsBlank(bytes[end])) ++end;
    std::size_t numberEnd = pos;
    int value = 0;
    const bool reads = ReadNumber(bytes, numberEnd, value) && numberEnd == end;
    pos = end;
    if (!reads) return std::nullopt;
    return value;
}

// A name: its unit count, one separator byte, then the units; it ends at its first zero unit.
bool ReadName(std::string_view bytes, std::size_t& pos, std::u16string& name)
{
    int length = 0;
    if (!ReadNumber(bytes, pos, length) || static_cast<std::size_t>(length) > kMaxUserNameUnits) return false;
    if (pos >= bytes.size()) return false;
    ++pos;
    std::size_t size = 2 * static_cast<std::size_t>(length);
    if (bytes.size() - pos < size) return false;
    name.clear();
    for (std::size_t i = 0; i < size; i += 2) {
        auto low = static_cast<unsigned char>(bytes[pos + i]);
        auto high = static_cast<unsigned char>(bytes[pos + i + 1]);
        char16_t unit = static_cast<char16_t>(low | (high << 8));
        if (unit == 0) break;
        name.push_back(unit);
    }
    pos += size;
    return true;
}

std::set<int> PlayerFileIds()
{
    std::set<int> ids;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(SettingsPath(u""), ec)) {
        if (std::optional<int> id = PlayerFileId(entry.path().filename().string())) ids.insert(*id);
    }
    return ids;
}

// One above the ids of the player files present: a new player must never take over one of them.
int FirstIdAboveFiles()
{
    int next = 0;
    for (int id : PlayerFileIds()) {
        if (id < INT_MAX) next = std::max(next, id + 1);
    }
    return next;
}

int LowestIdWithoutFiles()
{
    const std::set<int> taken = PlayerFileIds();
    int id = 0;
    while (taken.contains(id)) ++id;
    return id;
}

// The running game's list; none outside a session (tests of single operations, tools).
std::optional<UserList>& SessionList()
{
    static std::optional<UserList> list;
    return list;
}

// The player whose settings the running game holds; none outside a session.
std::optional<int>& SessionPlayer()
{
    static std::optional<int> player;
    return player;
}

// The name of the session's own player while the game plays as one.
std::optional<std::u16string>& SessionOwnPlayer()
{
    static std::optional<std::u16string> name;
    return name;
}

// How long a step waits for another game's step on the list before it goes on unguarded: a game that
// runs, or that this one cannot check, is waited for, as its flushed writes may take seconds on a busy
// disk, but only one that hangs holds the list for the bound. A game seen stopped in the middle of a step
// (a debugger) is waited for as long as a step takes at most on an idle disk, and a little longer to see
// that it stands still: a traced game reads stopped at every system call.
constexpr auto kListLockBound = std::chrono::seconds(30);
constexpr auto kListLockPatience = std::chrono::seconds(1);
constexpr auto kListLockStillness = std::chrono::milliseconds(250);
constexpr const char* kSystemLocks = "/proc/locks";
constexpr const char* kSystemMounts = "/proc/self/mountinfo";
constexpr const char* kSystemProcesses = "/proc";

std::optional<SavedListFile>& LastSavedList()
{
    static std::optional<SavedListFile> saved;
    return saved;
}

// Taken right after the write, under the lock every save is made under: the file is still this save's.
void RecordSaved(std::string bytes, std::optional<std::string> replaced)
{
    static std::uint64_t saves = 0;
    struct stat file {};
    if (::stat(SettingsPath(kUsersFileName).c_str(), &file) != 0) {
        LastSavedList().reset();
        return;
    }
    LastSavedList() = SavedListFile{std::move(bytes), std::move(replaced), file.st_dev, file.st_ino, ++saves};
}

struct ListLockState {
    int fd = -1;
    int depth = 0;
};

ListLockState& ListLock()
{
    static ListLockState state;
    return state;
}

} // namespace

PlayerListLock::PlayerListLock()
{
    ListLockState& state = ListLock();
    if (state.depth++ == 0)
        state.fd = LockFolder(SettingsPath(u""), {.patience = kListLockPatience,
                                                  .stillness = kListLockStillness,
                                                  .bound = kListLockBound,
                                                  .locks = kSystemLocks,
                                                  .mounts = kSystemMounts,
                                                  .processes = kSystemProcesses});
}

PlayerListLock::~PlayerListLock()
{
    ListLockState& state = ListLock();
    if (--state.depth == 0 && state.fd >= 0) {
        ::close(state.fd);
        state.fd = -1;
    }
}

void UserList::HoldForSession(const UserList& list)
{
    SessionList() = list.DetachedListed();
    SessionPlayer() = list.ActiveId();
    SessionOwnPlayer() = list.m_ownActive ? list.FindActiveUserName() : std::nullopt;
}

void UserList::HoldPlayerForSession(int id)
{
    if (!SessionList()) return;
    SessionPlayer() = id;
    if (id != kOwnPlayerId) SessionOwnPlayer().reset();
}

void UserList::EndSession()
{
    SessionList().reset();
    SessionPlayer().reset();
    SessionOwnPlayer().reset();
}

bool UserList::HasSessionPlayerLeft() const
{
    const std::optional<int>& player = SessionPlayer();
    return player && !FindById(*player);
}

void UserList::Load()
{
    std::string bytes;
    const bool read = ReadWholeFile(SettingsPath(kUsersFileName), bytes);
    Parse(bytes);
    m_fileUnreadable = !read && IsSettingsFileUnreadable(kUsersFileName);
    m_fileNotReplaceable = read && IsSettingsFileAnotherUsersInStickyFolder(kUsersFileName);
    if (std::optional<UserList>& session = SessionList()) {
        if (m_users.empty()) {
            // Missing, or nothing in it reads: the session plays on with its own list. Bytes that did not
            // read stay damage, kept as a copy before the next save replaces them.
            const bool damaged = m_damaged;
            const bool unreadable = m_fileUnreadable;
            const bool notReplaceable = m_fileNotReplaceable;
            *this = session->Detached();
            m_damaged = damaged;
            m_fileUnreadable = unreadable;
            m_fileNotReplaceable = notReplaceable;
        } else {
            // Another game on the folder may have changed the list: its players are read, this game's
            // player stays active while listed, and no id this session gave out is given again.
            if (const std::optional<int>& player = SessionPlayer(); player && FindById(*player)) m_activeId = *player;
            m_nextId = std::max(m_nextId, session->m_nextId);
        }
    }
    // A list that lost its next id, a hand-made one, or a player file that appeared meanwhile must not
    // give a new player the files of a player it does not name.
    m_nextId = std::max(m_nextId, FirstIdAboveFiles());
    if (std::optional<UserList>& session = SessionList()) session = Detached();
    // Matched to no listed player by id or name: the file may come to name anyone, the other user's new
    // player of the id the session's own once had, or a player of their name, and they stay apart.
    if (const std::optional<std::u16string>& own = SessionOwnPlayer()) PlayAsOwnPlayer(*own);
}

void UserList::Parse(std::string_view bytes)
{
    m_users.clear();
    m_nextId = 0;
    m_activeId = 0;
    m_damaged = false;
    m_fileUnreadable = false;
    m_fileNotReplaceable = false;
    m_ownActive = false;
    if (bytes.empty()) return;

    std::size_t pos = bytes.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    const std::optional<int> nextId = ReadField(bytes, pos);
    const std::optional<int> activeId = ReadField(bytes, pos);
    if (!nextId) m_damaged = true;
    // Keeping a readable next id means a fresh list never hands out an id whose files may still exist.
    // Without one, the ids read (and Load, the player files) give it.
    m_nextId = nextId.value_or(0);

    // The players taken so far, looked up once a record: a long list reads in linear time.
    std::unordered_set<int> ids;
    std::unordered_set<std::u16string> names;
    for (;;) {
        SkipBlanks(bytes, pos);
        if (pos == bytes.size()) break;
        auto user = std::make_shared<User>();
        // Without its name, where the record ends is unknown: reading stops.
        if (!ReadName(bytes, pos, user->name)) {
            m_damaged = true;
            break;
        }
        const std::optional<int> id = ReadField(bytes, pos);
        if (!id) {
            m_damaged = true;
            continue;
        }
        user->id = *id;
        // Ids are never reused, not even those of players not taken: their files may still be there.
        if (user->id >= m_nextId && user->id < INT_MAX) m_nextId = user->id + 1;
        // Two players of one id would share, and delete, one settings file; of two of one name, only
        // the first could be chosen or deleted: the later is not taken.
        if (ids.contains(user->id) || names.contains(user->name)) {
            m_damaged = true;
            continue;
        }
        ids.insert(user->id);
        names.insert(user->name);
        m_users.push_back(std::move(user));
    }
    // An active id that names nobody, or does not read, would lock every player out: the first player
    // read takes over, and the list is damaged, so that it is kept and written back.
    if (activeId && FindById(*activeId)) {
        m_activeId = *activeId;
    } else {
        m_damaged = true;
        m_activeId = m_users.empty() ? activeId.value_or(0) : m_users.front()->id;
    }
}

std::string UserList::Serialize() const
{
    std::string bytes = std::to_string(m_nextId);
    bytes += kLineEnd;
    bytes += std::to_string(m_activeId);
    for (const UserPtr& user : m_users) {
        if (user->id == kOwnPlayerId) continue;
        bytes += kLineEnd;
        bytes += std::to_string(user->name.size());
        bytes += kLineEnd;
        for (char16_t unit : user->name) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        bytes += kLineEnd;
        bytes += std::to_string(user->id);
    }
    return bytes;
}

bool UserList::Save()
{
    // Another user's list in a folder with the sticky bit stays theirs, even where this process could
    // replace it (root): their game could never replace this game's.
    if (m_fileNotReplaceable) return false;
    if (m_damaged) {
        if (!KeepDamagedSettingsFile(kUsersFileName)) return false;
        m_damaged = false;
    }
    std::optional<std::string> replaced{std::in_place};
    if (!ReadWholeFile(SettingsPath(kUsersFileName), *replaced)) replaced.reset();
    std::string bytes = Serialize();
    if (!WriteSettingsFile(kUsersFileName, bytes)) return false;
    RecordSaved(std::move(bytes), std::move(replaced));
    if (SessionList()) SessionList() = DetachedListed();
    return true;
}

std::optional<SavedListFile> UserList::LastSaved() { return LastSavedList(); }

UserList UserList::Detached() const
{
    UserList copy = *this;
    for (UserPtr& user : copy.m_users) user = std::make_shared<User>(*user);
    return copy;
}

UserList UserList::DetachedListed() const
{
    UserList copy = Detached();
    std::erase_if(copy.m_users, [](const UserPtr& user) { return user->id == kOwnPlayerId; });
    copy.m_ownActive = false;
    return copy;
}

std::size_t UserList::ListedCount() const
{
    return static_cast<std::size_t>(
        std::ranges::count_if(m_users, [](const UserPtr& user) { return user->id != kOwnPlayerId; }));
}

void UserList::PlayAsOwnPlayer(const std::u16string& name)
{
    m_users.push_back(std::make_shared<User>(User{name, kOwnPlayerId}));
    m_ownActive = true;
}

UserPtr UserList::FindById(int id) const
{
    auto found = std::find_if(m_users.begin(), m_users.end(), [&](const UserPtr& user) { return user->id == id; });
    return found == m_users.end() ? nullptr : *found;
}

UserPtr UserList::FindByName(const std::u16string& name) const
{
    auto found = std::find_if(m_users.begin(), m_users.end(), [&](const UserPtr& user) { return user->name == name; });
    return found == m_users.end() ? nullptr : *found;
}

bool UserList::AddUser(const std::u16string& name)
{
    if (FindByName(name) || name.size() > kMaxUserNameUnits || !HasIdLeft()) return false;
    m_users.push_back(std::make_shared<User>(User{name, m_nextId}));
    ++m_nextId;
    return true;
}

void UserList::AddFirstPlayer(const std::u16string& name)
{
    const int id = HasIdLeft() ? m_nextId++ : LowestIdWithoutFiles();
    m_users.push_back(std::make_shared<User>(User{name, id}));
    m_activeId = id;
}

void UserList::SelectUser(const std::u16string& name)
{
    UserPtr user = FindByName(name);
    if (!user) throw kNoSuchUserError;
    m_ownActive = user->id == kOwnPlayerId;
    if (!m_ownActive) m_activeId = user->id;
}

std::optional<int> UserList::FindUserId(const std::u16string& name) const
{
    UserPtr user = FindByName(name);
    if (!user) return std::nullopt;
    return user->id;
}

bool UserList::RemoveUser(const std::u16string& name)
{
    if (ListedCount() <= 1) return false;
    auto found = std::find_if(m_users.begin(), m_users.end(), [&](const UserPtr& user) { return user->name == name; });
    if (found == m_users.end() || (*found)->id == kOwnPlayerId) return false;
    bool wasActive = (*found)->id == m_activeId;
    m_users.erase(found);
    // The session's own player, listed last, stays active if it was.
    if (wasActive) m_activeId = m_users.front()->id;
    return true;
}

bool UserList::RenameUser(const std::u16string& oldName, const std::u16string& newName)
{
    UserPtr user = FindByName(oldName);
    if (!user || user->id == kOwnPlayerId || FindByName(newName) || newName.size() > kMaxUserNameUnits) return false;
    user->name = newName;
    return true;
}

std::u16string UserList::GetActiveUserName() const
{
    if (std::optional<std::u16string> name = FindActiveUserName()) return *name;
    throw kNoActiveUserError;
}

std::optional<std::u16string> UserList::FindActiveUserName() const
{
    if (UserPtr user = FindById(ActiveId())) return user->name;
    return std::nullopt;
}
