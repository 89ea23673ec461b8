// Steps run as another user of the computer, as `setpriv --reuid --regid --groups` runs them: in a forked
// child that takes the user's ids and groups (only root may give them), so that the kernel judges its files
// as another user's game meets them.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

struct UserIds {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups; // the supplementary groups
};

// Why this process cannot give its children other users' ids; empty when it can.
inline std::string WhyNoOtherUsers()
{
    return ::geteuid() == 0 ? std::string() : std::string("only root gives a child another user's ids");
}

// Makes the calling (forked) process the user: empty once it is, else why not.
inline std::string BecomeUser(const UserIds& user)
{
    if (::setgroups(user.groups.size(), user.groups.data()) != 0 || ::setresgid(user.gid, user.gid, user.gid) != 0 ||
        ::setresuid(user.uid, user.uid, user.uid) != 0)
        return std::string("cannot become user ") + std::to_string(user.uid) + ": " + std::strerror(errno);
    return "";
}

// A user the system's user database lists, not root, with a group of their own and the groups the database
// gives them: whose membership a program can look up. None where the database lists no such user.
inline std::optional<UserIds> ListedUser()
{
    ::setpwent();
    std::optional<UserIds> found;
    while (const passwd* entry = ::getpwent()) {
        if (entry->pw_uid == 0 || entry->pw_gid == 0) continue;
        UserIds user{entry->pw_uid, entry->pw_gid, {}};
        int count = 64;
        user.groups.resize(static_cast<std::size_t>(count));
        if (::getgrouplist(entry->pw_name, entry->pw_gid, user.groups.data(), &count) < 0) continue;
        user.groups.resize(static_cast<std::size_t>(count));
        found = user;
        break;
    }
    ::endpwent();
    return found;
}

// For a test whose steps run as a listed user and others: the listed user in `user`, and empty; else why
// not (no root to give ids, or no such user listed).
inline std::string FindListedUser(std::optional<UserIds>& user)
{
    if (std::string why = WhyNoOtherUsers(); !why.empty()) return why;
    user = ListedUser();
    return user ? std::string() : std::string("the user database lists no user with a group of their own");
}

// An id that the user database lists neither as a user nor as a group, from `from` on.
inline uid_t UnlistedId(uid_t from)
{
    for (uid_t id = from;; ++id)
        if (::getpwuid(id) == nullptr && ::getgrgid(static_cast<gid_t>(id)) == nullptr) return id;
}

} // namespace test_support
