// "users.txt" bytes with one player, for tests that need an active player or a list whose active id
// names nobody.
#pragma once

#include "app/profile/user_list.h"

#include <string>

namespace test_support {

inline std::string OnePlayerList(const std::u16string& name, bool active = true)
{
    UserList users;
    users.AddUser(name);
    users.SelectUser(name);
    std::string bytes = users.Serialize();
    if (!active) {
        // The second number is the active id.
        const std::size_t from = bytes.find_first_not_of("0123456789");
        const std::size_t at = bytes.find_first_of("0123456789", from);
        bytes.replace(at, bytes.find_first_not_of("0123456789", at) - at, "999");
    }
    return bytes;
}

} // namespace test_support
