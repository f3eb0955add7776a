#pragma once

#include <QString>

#include <optional>

class RecordListModel;

// The accounts in tb_User. Passwords are written only as hashes of the
// trimmed password (users/Password.h), never as clear text. Each write
// returns whether at least one row was affected; database errors are
// reported by the access layer.

// Fills the user list, oldest account first, with the columns ID,
// UserName, RealName, Power and Status (never the password). False when
// the list cannot be read; the model then keeps its rows.
bool LoadUserList(RecordListModel &model);

bool InsertUser(const QString &userName, const QString &realName, const QString &password,
                const QString &power, const QString &status);
// Rewrites every column of the account with that ID. Without a password
// the stored one is kept; an empty password is written as the hash of "".
bool UpdateUser(const QString &id, const QString &userName, const QString &realName,
                const std::optional<QString> &password, const QString &power, const QString &status);
bool DeleteUser(const QString &id);

// Whether an account has this user name or full name, ignoring the letter
// case of A-Z. An empty full name is a full name like any other.
bool UserNameExists(const QString &userName);
bool RealNameExists(const QString &realName);

// Whether userName names the top administrator: "admin" once A-Z are
// lower-cased.
bool isTopAdminName(const QString &userName);
