/*
 * Implements the role rules as pure functions of an Actor. Being an administrator is an exact
 * comparison of the role with Roles::PowerAdmin, and adding users, changing receipts, restoring
 * and uploading all reduce to that. forUserRow adds the top-admin name check to decide what each
 * row of the user list allows.
 */
#include "core/base/Rights.h"

namespace Rights {

bool isAdministrator(const Actor &actor) { return actor.power == Roles::PowerAdmin; }

bool isTopAdminName(const QString &userName)
{
    // Only A-Z are folded, as the database's case-insensitive check does.
    QString folded = userName;
    for (QChar &c : folded) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return folded == QLatin1String("admin");
}

bool mayAddUser(const Actor &actor) { return isAdministrator(actor); }

UserRowRights forUserRow(const Actor &actor, const QString &rowUserName)
{
    if (isAdministrator(actor)) {
        const bool rowIsAdmin = isTopAdminName(rowUserName);
        // Example: actor "Admin" viewing row "admin" gets {false, true, false}, so the top
        // administrator may update their own row but neither change its role and status nor delete
        // it.
        if (isTopAdminName(actor.userName))
            return rowIsAdmin ? UserRowRights{false, true, false} : UserRowRights{true, true, true};
        // Another administrator gets nothing on admin's row and everything on any other row.
        return rowIsAdmin ? UserRowRights{} : UserRowRights{true, true, true};
    }
    // Here the names are compared exactly, case included, unlike the folded top-admin check.
    if (actor.power == Roles::PowerUser && rowUserName == actor.userName)
        return UserRowRights{false, true, false};
    return UserRowRights{};
}

bool mayChangeReceipts(const Actor &actor) { return isAdministrator(actor); }

bool mayRestore(const Actor &actor) { return isAdministrator(actor); }

bool mayUpload(const Actor &actor) { return isAdministrator(actor); }

} // namespace Rights
