#include "core/basedata/NameListStore.h"

#include "core/data/AdoHelper.h"

namespace NameListStore {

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
    return QString();
}

std::optional<NameList> fromTable(const QString &table)
{
    for (NameList list :
         {NameList::Remark, NameList::ProductUnit, NameList::PayType, NameList::Accountant, NameList::Payee}) {
        if (tableOf(list) == table)
            return list;
    }
    return std::nullopt;
}

std::optional<QList<NameRow>> load(NameList list)
{
    QSqlQuery query = GetQuery(QStringLiteral("select ID, Name from %1 order by ID desc").arg(tableOf(list)));
    if (!query.isActive())
        return std::nullopt;
    QList<NameRow> rows;
    while (query.next())
        rows.append({query.value(0).toLongLong(), query.value(1).toString()});
    return rows;
}

std::optional<QStringList> names(NameList list, NameOrder order)
{
    return GetStringList(
        QStringLiteral("select Name from %1 order by ID %2")
            .arg(tableOf(list), order == NameOrder::NewestFirst ? QStringLiteral("desc") : QStringLiteral("asc")));
}

bool exists(NameList list, const QString &name) { return NameExists(tableOf(list), name); }

DbResult insert(NameList list, const QString &name)
{
    return RunWrite(QStringLiteral("insert into %1 (Name) values (?)").arg(tableOf(list)), {name});
}

DbResult rename(NameList list, qint64 id, const QString &name)
{
    return RunWrite(QStringLiteral("update %1 set Name = ? where ID = ?").arg(tableOf(list)), {name, id});
}

DbResult remove(NameList list, qint64 id)
{
    return RunWrite(QStringLiteral("delete from %1 where ID = ?").arg(tableOf(list)), {id});
}

} // namespace NameListStore
