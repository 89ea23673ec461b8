// Any bytes as "users.txt": reading never fails unsafely, never takes two players of one name or
// id, and what was read writes back to a list that reads the same, and whole when it holds a player
// (the game never writes a list without one, so such a list reads as damaged: it can only be one cut
// short).
#include "app/profile/user_list.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

namespace {

bool SameList(const UserList& a, const UserList& b)
{
    if (a.NextId() != b.NextId() || a.ActiveId() != b.ActiveId() || a.Users().size() != b.Users().size())
        return false;
    for (std::size_t i = 0; i < a.Users().size(); ++i) {
        if (a.Users()[i]->name != b.Users()[i]->name || a.Users()[i]->id != b.Users()[i]->id) return false;
    }
    return true;
}

// Two players of one id would share one settings file; of two of one name, only the first could be
// chosen.
bool EachNameAndIdOnce(const UserList& list)
{
    std::set<std::u16string> names;
    std::set<int> ids;
    for (const UserPtr& user : list.Users()) {
        if (!names.insert(user->name).second || !ids.insert(user->id).second) return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UserList list;
    list.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    UserList again;
    again.Parse(list.Serialize());
    if ((again.IsDamaged() && !list.Users().empty()) || !SameList(list, again)) std::abort();
    if (!EachNameAndIdOnce(list)) std::abort();

    if (!list.Users().empty()) {
        std::u16string first = list.Users().front()->name;
        list.RemoveUser(first);
        list.AddUser(first);
        list.RenameUser(first, first + u"x");
        try {
            list.GetActiveUserName();
        } catch (const char*) {
        }
    }
    return 0;
}
