#include "core/users/Login.h"

#include "core/base/Password.h"
#include "core/users/UserStore.h"

namespace Login {

std::optional<QStringList> activeUserNames() { return UserStore::activeUserNames(); }

std::optional<LoginUser> authenticate(const QString &typedUserName, const QString &typedPassword)
{
    // Names are only checked for uniqueness before insert, so several rows
    // may match; the first whose password fits wins.
    const auto candidates = UserStore::loginCandidates(typedUserName);
    if (!candidates)
        return std::nullopt;
    const QString password = typedPassword.trimmed();
    for (const UserStore::LoginCandidate &candidate : *candidates) {
        if (!Password::verify(password, candidate.storedPassword))
            continue;
        // A password still kept in clear text is replaced by its hash now
        // that the user has typed it.
        if (!Password::isHash(candidate.storedPassword)) {
            const QString hash = Password::hash(password);
            if (!hash.isEmpty())
                UserStore::storePasswordHash(candidate.user.id, hash).reportError();
        }
        return LoginUser{candidate.user.userName, candidate.user.realName, candidate.user.power};
    }
    return std::nullopt;
}

} // namespace Login
