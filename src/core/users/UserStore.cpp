/*
 * Reads and writes the tb_User table through the shared query helpers, always with bound
 * parameters. The reads used at login connect to the database themselves and return only active
 * rows, ordered by ID, matching names case-insensitively through the dialect. Insert, update and
 * remove check the acting account's rights, update and remove against the row as stored, before
 * writing. Every password they write is hashed from its trimmed form, and they return DbResult,
 * refused when rights or hashing fail.
 */
#include "core/users/UserStore.h"

#include "core/base/Password.h"
#include "core/data/AdoHelper.h"
#include "core/data/Database.h"
#include "core/data/SqlDialect.h"
#include "core/users/Session.h"

namespace {

// Exists takes the table name separately from the SQL strings, so it is kept here.
const QString UserTable = QStringLiteral("tb_User");

// The stored form of a password; empty when it cannot be hashed, which
// must stop the write rather than store something weaker.
QString storedPassword(const QString &password) { return Password::hash(password.trimmed()); }

UserRow userRow(const QSqlQuery &query)
{
    // The column order must match every select list: ID, UserName, RealName, Power, Status.
    // loginCandidates puts PWD sixth, so userRow never reads it.
    return {query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
            query.value(3).toString(), query.value(4).toString()};
}

std::optional<UserRow> findById(qint64 id)
{
    QSqlQuery query =
        GetQuery(QStringLiteral("select ID, UserName, RealName, Power, Status from tb_User where ID = ?"), {id});
    // A failed query and a missing ID both give nullopt.
    if (!query.next())
        return std::nullopt;
    return userRow(query);
}

} // namespace

namespace UserStore {

std::optional<QList<UserRow>> load()
{
    QSqlQuery query =
        GetQuery(QStringLiteral("select ID, UserName, RealName, Power, Status from tb_User order by ID asc"));
    // An inactive query means the select failed, which is told apart from an empty table; an empty
    // table yields an empty list.
    if (!query.isActive())
        return std::nullopt;
    QList<UserRow> rows;
    while (query.next())
        rows.append(userRow(query));
    return rows;
}

std::optional<QStringList> activeUserNames()
{
    // This connects before querying; a failed connection gives nullopt rather than an empty list.
    if (!ConnectDatabase(3))
        return std::nullopt;
    return GetStringList(QStringLiteral("select UserName from tb_User where Status = ? order by ID"),
                         {Roles::StatusActive});
}

std::optional<QList<LoginCandidate>> loginCandidates(const QString &userName)
{
    if (!ConnectDatabase(3))
        return std::nullopt;
    // The dialect supplies the case-insensitive comparison, so a typed "Admin" matches a stored
    // "admin"; the typed name is bound untrimmed.
    QSqlQuery query = GetQuery(QStringLiteral("select ID, UserName, RealName, Power, Status, PWD from tb_User where ")
                                   + Database::dialect().equalsIgnoringCase(QStringLiteral("UserName"))
                                   + QStringLiteral(" and Status = ? order by ID"),
                               {userName, Roles::StatusActive});
    if (!query.isActive())
        return std::nullopt;
    QList<LoginCandidate> candidates;
    while (query.next())
        candidates.append({userRow(query), query.value(5).toString()});
    return candidates;
}

DbResult storePasswordHash(qint64 id, const QString &hash)
{
    // The hash is written as given; Login calls this only after the typed password was verified
    // against the stored clear text.
    return RunWrite(QStringLiteral("update tb_User set PWD = ? where ID = ?"), {hash, id});
}

DbResult insert(const Actor &actor, const UserInput &user, const QString &password)
{
    if (!Rights::mayAddUser(actor))
        return DbResult::refused();
    const QString hash = storedPassword(password);
    if (hash.isEmpty())
        return DbResult::refused();
    // The name and real name are stored trimmed, matching userNameExists, which checks the trimmed
    // name.
    return RunWrite(QStringLiteral("insert into tb_User (UserName, RealName, PWD, Power, Status)"
                                   " values (?, ?, ?, ?, ?)"),
                    {user.userName.trimmed(), user.realName.trimmed(), hash, user.power, user.status});
}

DbResult update(const Actor &actor, qint64 id, const UserInput &user, const std::optional<QString> &password)
{
    const std::optional<UserRow> stored = findById(id);
    if (!stored)
        return DbResult::refused();
    // Rights are judged on the stored user name; update never writes UserName, so the input's name
    // plays no part.
    const Rights::UserRowRights rights = Rights::forUserRow(actor, stored->userName);
    if (!rights.update)
        return DbResult::refused();
    // Without roleAndStatus rights the update passes only when Power and Status are both
    // unchanged; changing Status alone is refused.
    if (!rights.roleAndStatus && (user.power != stored->power || user.status != stored->status))
        return DbResult::refused();
    // nullopt leaves PWD untouched, while any given password, even an empty one, goes through
    // hashing.
    if (!password) {
        return RunWrite(QStringLiteral("update tb_User set RealName = ?, Power = ?, Status = ? where ID = ?"),
                        {user.realName.trimmed(), user.power, user.status, id});
    }
    const QString hash = storedPassword(*password);
    if (hash.isEmpty())
        return DbResult::refused();
    return RunWrite(QStringLiteral("update tb_User set RealName = ?, PWD = ?, Power = ?, Status = ? where ID = ?"),
                    {user.realName.trimmed(), hash, user.power, user.status, id});
}

DbResult remove(const Actor &actor, qint64 id)
{
    const std::optional<UserRow> stored = findById(id);
    // A missing row and missing rights give the same refusal.
    if (!stored || !Rights::forUserRow(actor, stored->userName).remove)
        return DbResult::refused();
    return RunWrite(QStringLiteral("delete from tb_User where ID = ?"), {id});
}

bool userNameExists(const QString &userName)
{
    // The trimmed name goes to Exists, not through the dialect's case-insensitive comparison used
    // at login.
    return Exists(UserTable, QStringLiteral("UserName"), userName.trimmed());
}

bool realNameExists(const QString &realName)
{
    return Exists(UserTable, QStringLiteral("RealName"), realName.trimmed());
}

} // namespace UserStore
