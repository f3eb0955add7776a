#pragma once

#include "core/base/Rights.h"
#include "core/data/DbResult.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The accounts in tb_User. All SQL on that table is here. Passwords are
// written only as hashes of the trimmed password (data/Password.h), never
// as clear text, and never read into the user list.
//
// Every write takes the acting account and refuses (writes nothing, no
// error text) what Rights forbids it, whatever window asks.
struct UserRow
{
    qint64 id = 0;
    QString userName;
    QString realName;
    QString power;
    QString status;
};

// The values of the user window's fields.
struct UserInput
{
    QString userName;
    QString realName;
    QString power;
    QString status;
};

namespace UserStore {

// Every account, oldest first; nullopt (after the error report) when unreadable.
std::optional<QList<UserRow>> load();
// The user names of the active accounts, oldest first, for the login.
std::optional<QStringList> activeUserNames();

// An active account a login may be for: its row and stored password (a
// hash, or an old clear text).
struct LoginCandidate
{
    UserRow user;
    QString storedPassword;
};
// The active accounts with this user name, ignoring letter case, oldest
// first; nullopt when they cannot be read.
std::optional<QList<LoginCandidate>> loginCandidates(const QString &userName);
// Replaces an account's stored password by a hash (used when an old clear
// text password is upgraded at login).
DbResult storePasswordHash(qint64 id, const QString &hash);

DbResult insert(const Actor &actor, const UserInput &user, const QString &password);
// Changes full name, role, status and, when given, the password of the
// account with that ID (an empty password is stored as the hash of "").
// The user name never changes. Role and status stay as stored when the
// actor may not change them for this row; a different value is refused.
DbResult update(const Actor &actor, qint64 id, const UserInput &user, const std::optional<QString> &password);
DbResult remove(const Actor &actor, qint64 id);

// Whether an account has this user name or full name, ignoring the letter
// case of A-Z. An empty full name is a full name like any other.
bool userNameExists(const QString &userName);
bool realNameExists(const QString &realName);

} // namespace UserStore
