/*
 * Runs the name-list writes through ExecSql with bound values. Only the table name is spliced into
 * the SQL text, and only after isPlainIdentifier accepts it; otherwise the function returns false
 * without running anything.
 */
#include "basedata/NameListStore.h"

#include "data/AdoHelper.h"

namespace {
// An ID that is not a whole number matches no row.
QVariant idValue(const QString &id)
{
    // " 42 " gives 42, while "abc" or "" gives -1.
    bool ok = false;
    const qlonglong value = id.trimmed().toLongLong(&ok);
    return ok ? QVariant(value) : QVariant(qlonglong(-1));
}
} // namespace

bool InsertName(const QString &table, const QString &name)
{
    return isPlainIdentifier(table)
        && ExecSql(QStringLiteral("insert into %1 (Name) values (?)").arg(table), {name});
}

bool UpdateName(const QString &table, const QString &id, const QString &name)
{
    return isPlainIdentifier(table)
        && ExecSql(QStringLiteral("update %1 set Name = ? where ID = ?").arg(table), {name, idValue(id)});
}

bool DeleteRecord(const QString &table, const QString &id)
{
    return isPlainIdentifier(table)
        && ExecSql(QStringLiteral("delete from %1 where ID = ?").arg(table), {idValue(id)});
}
