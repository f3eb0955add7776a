/*
 * Turns account edits into parameterised SQL on tb_User through the access layer's ExecSql and
 * Exists and the list model's load. IDs arrive as text and idValue turns them into numbers.
 * Passwords go through storedPassword, and an empty result from it ends a write before any SQL
 * runs. UpdateUser picks one of two statements, so a missing password leaves the PWD column
 * untouched.
 */
#include "users/UserStore.h"

#include "data/AdoHelper.h"
#include "data/RecordListModel.h"
#include "users/Password.h"

namespace {

const QString UserTable = QStringLiteral("tb_User");

// An ID that is not a whole number matches no row.
QVariant idValue(const QString &id)
{
    bool ok = false;
    // Example: " 42 " trims to 42, while "4a" or "" fail to parse and become -1.
    const qlonglong value = id.trimmed().toLongLong(&ok);
    return ok ? QVariant(value) : QVariant(qlonglong(-1));
}

// The stored form of a password; empty when it cannot be hashed, which
// must stop the write rather than store something weaker.
QString storedPassword(const QString &password)
{
    // The password is trimmed before hashing, so "pw " and "pw" give the same stored form.
    return Password::hash(password.trimmed());
}

} // namespace

bool LoadUserList(RecordListModel &model)
{
    // The row lambda keeps the select's column order, so column 0 of each row is the ID and the
    // password never reaches the model.
    return model.load(QStringLiteral("select ID, UserName, RealName, Power, Status from tb_User order by ID asc"),
                      {}, [](const QSqlQuery &query) {
                          return QStringList{query.value(0).toString(), query.value(1).toString(),
                                             query.value(2).toString(), query.value(3).toString(),
                                             query.value(4).toString()};
                      });
}

bool InsertUser(const QString &userName, const QString &realName, const QString &password,
                const QString &power, const QString &status)
{
    // The hash is made before the SQL, and an empty one returns false with no row written.
    const QString hash = storedPassword(password);
    if (hash.isEmpty())
        return false;
    // Names are stored trimmed, the same form UserNameExists and RealNameExists search for; power
    // and status are stored exactly as given.
    return ExecSql(QStringLiteral("insert into tb_User (UserName, RealName, PWD, Power, Status)"
                                  " values (?, ?, ?, ?, ?)"),
                   {userName.trimmed(), realName.trimmed(), hash, power, status});
}

bool UpdateUser(const QString &id, const QString &userName, const QString &realName,
                const std::optional<QString> &password, const QString &power, const QString &status)
{
    // nullopt picks the statement without PWD; an engaged but empty string still goes through
    // hashing below.
    if (!password) {
        return ExecSql(QStringLiteral("update tb_User set UserName = ?, RealName = ?, Power = ?, Status = ?"
                                      " where ID = ?"),
                       {userName.trimmed(), realName.trimmed(), power, status, idValue(id)});
    }
    const QString hash = storedPassword(*password);
    if (hash.isEmpty())
        return false;
    return ExecSql(QStringLiteral("update tb_User set UserName = ?, RealName = ?, PWD = ?, Power = ?, Status = ?"
                                  " where ID = ?"),
                   {userName.trimmed(), realName.trimmed(), hash, power, status, idValue(id)});
}

bool DeleteUser(const QString &id)
{
    // A non-numeric ID becomes -1 here, so the delete matches nothing.
    return ExecSql(QStringLiteral("delete from tb_User where ID = ?"), {idValue(id)});
}

bool UserNameExists(const QString &userName)
{
    // The name is trimmed first, so " bob" is looked up as "bob".
    return Exists(UserTable, QStringLiteral("UserName"), userName.trimmed());
}

bool RealNameExists(const QString &realName)
{
    return Exists(UserTable, QStringLiteral("RealName"), realName.trimmed());
}

bool isTopAdminName(const QString &userName)
{
    // Only A-Z are folded, as the database's case-insensitive check does.
    QString folded = userName;
    // Example: "ADMIN" and "Admin" fold to "admin" and match, but " admin" with a leading space
    // does not, since nothing is trimmed.
    for (QChar &c : folded) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return folded == QLatin1String("admin");
}
