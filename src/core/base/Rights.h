#pragma once

#include <QString>

// Who may do what. Every rule that depends on the logged-in account's role
// lives here, as pure functions of that account, so windows enable their
// controls from it and stores refuse what it forbids whatever window asks.
//
// The role is compared with "管理员" exactly; anything else counts as a
// normal user. The top administrator is the account whose user name is
// "admin" once A-Z are lower-cased.

// The roles and statuses as they are stored (and compared) in Chinese.
namespace Roles {
inline const QString PowerAdmin = QStringLiteral("管理员");
inline const QString PowerUser = QStringLiteral("普通用户");
inline const QString StatusActive = QStringLiteral("有效");
inline const QString StatusInactive = QStringLiteral("失效");
} // namespace Roles

// The account an action is done for: the login's user name and role.
struct Actor
{
    QString userName;
    QString power;
};

namespace Rights {

// What an account may do with one row of the user list.
struct UserRowRights
{
    bool roleAndStatus = false; // change the row's role and status
    bool update = false; // 修改: full name, password (and role, status when allowed)
    bool remove = false; // 删除

    bool operator==(const UserRowRights &other) const
    {
        return roleAndStatus == other.roleAndStatus && update == other.update && remove == other.remove;
    }
};

bool isAdministrator(const Actor &actor);
// Whether userName names the top administrator "admin".
bool isTopAdminName(const QString &userName);

bool mayAddUser(const Actor &actor);
// The row's user name decides: admin's own row, another administrator's
// view of admin, a normal user's own row (the name compared exactly).
UserRowRights forUserRow(const Actor &actor, const QString &rowUserName);

// Opening a stored receipt to change it, replacing it, deleting receipts.
bool mayChangeReceipts(const Actor &actor);
// Replacing the whole database from a backup.
bool mayRestore(const Actor &actor);
// Copying every receipt and account of this computer to a database server.
bool mayUpload(const Actor &actor);

} // namespace Rights
