/*
 * Reads and writes the five name-list tables, each with an ID and a Name column, choosing the
 * table through tableOf. Every write passes its result through told, which announces the table to
 * BaseDataChanges only when the write succeeded and changed rows, so a failed write, or an update
 * or delete matching no ID, stays silent. load reads through readBaseData with its failure mode,
 * names through GetStringList.
 */
#include "core/basedata/NameListStore.h"

#include "core/basedata/BaseDataChanges.h"
#include "core/data/AdoHelper.h"
#include "core/data/Database.h"
#include "core/data/SqlDialect.h"

namespace {

DbResult told(NameList list, const DbResult &result)
{
    // Rows changed are required as well as success, so no-op writes cause no refresh.
    if (result && result.rowsAffected > 0)
        BaseDataChanges::tableChanged(NameListStore::tableOf(list));
    return result;
}

} // namespace

namespace NameListStore {

QString trimmedName(const QString &text)
{
    const auto isTrimmed = [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmed(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString tableOf(NameList list)
{
    switch (list) {
    case NameList::Remark:
        return QStringLiteral("tb_Remark");
    case NameList::ProductUnit:
        return QStringLiteral("tb_ProductUnit");
    case NameList::PayType:
        return QStringLiteral("tb_PayType");
    case NameList::Accountant:
        return QStringLiteral("tb_Accountant");
    case NameList::Payee:
        return QStringLiteral("tb_Payee");
    }
    // Reached only for a value outside the five enumerators; the empty name then matches no table
    // in fromTable.
    return QString();
}

std::optional<NameList> fromTable(const QString &table)
{
    // A linear search over the five lists; the table name must match exactly, case included.
    for (NameList list :
         {NameList::Remark, NameList::ProductUnit, NameList::PayType, NameList::Accountant, NameList::Payee}) {
        if (tableOf(list) == table)
            return list;
    }
    return std::nullopt;
}

std::optional<QList<NameRow>> load(NameList list, ReadFailure failure)
{
    // The table name comes from tableOf's fixed texts; the highest ID comes first.
    QSqlQuery query =
        readBaseData(QStringLiteral("select ID, Name from %1 order by ID desc").arg(tableOf(list)), failure);
    // An inactive query means the read failed; an empty table still gives an empty list, not
    // nullopt.
    if (!query.isActive())
        return std::nullopt;
    QList<NameRow> rows;
    while (query.next())
        rows.append({query.value(0).toLongLong(), query.value(1).toString()});
    return rows;
}

std::optional<QStringList> names(NameList list, NameOrder order)
{
    // NameOrder only chooses between desc and asc on ID.
    return GetStringList(
        QStringLiteral("select Name from %1 order by ID %2")
            .arg(tableOf(list), order == NameOrder::NewestFirst ? QStringLiteral("desc") : QStringLiteral("asc")));
}

bool exists(NameList list, const QString &name) { return NameExists(tableOf(list), name); }

DbResult insert(NameList list, const QString &name)
{
    return told(list, RunWrite(QStringLiteral("insert into %1 (Name) values (?)").arg(tableOf(list)), {name}));
}

DbResult insertWhenNew(NameList list, const QString &name)
{
    const QString table = tableOf(list);
    // The insert happens only when no row matches case-insensitively through the dialect, so
    // "cash" is not added beside "Cash". The name is bound twice, once for the selected value and
    // once for the comparison. A skipped insert affects zero rows, and told stays silent.
    return told(list, RunStatement(QStringLiteral("ExecSql"),
                                   QStringLiteral("insert into %1 (Name) select ? where not exists"
                                                  " (select 1 from %1 where %2)")
                                       .arg(table, Database::dialect().equalsIgnoringCase(QStringLiteral("Name"))),
                                   {name, name}));
}

DbResult rename(NameList list, qint64 id, const QString &name)
{
    // Renaming an ID that does not exist affects no rows and sends no change notice.
    return told(list, RunWrite(QStringLiteral("update %1 set Name = ? where ID = ?").arg(tableOf(list)), {name, id}));
}

DbResult remove(NameList list, qint64 id)
{
    return told(list, RunWrite(QStringLiteral("delete from %1 where ID = ?").arg(tableOf(list)), {id}));
}

} // namespace NameListStore
