#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct LoginUser
{
    QString userName; // as stored
    QString realName;
    QString power;
};

namespace Login {

// The names of the active users, in the order they were created; nullopt
// when the database cannot be opened.
std::optional<QStringList> activeUserNames();

// Checks a login: the user name as typed (not trimmed) matched without
// regard to letter case, the password trimmed and compared exactly, the
// account active. An old clear-text password that matches is replaced by
// its hash. nullopt on failure.
std::optional<LoginUser> authenticate(const QString &typedUserName, const QString &typedPassword);

} // namespace Login
