// "users.txt" bytes with one player, active, for tests that need an active player.
#pragma once

#include "app/profile/user_list.h"

#include <string>

namespace test_support {

inline std::string OnePlayerList(const std::u16string& name)
{
    UserList users;
    users.AddUser(name);
    users.SelectUser(name);
    return users.Serialize();
}

} // namespace test_support
