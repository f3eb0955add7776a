/*
 * Routes a table name to NameListStore for the five name lists, or to PayUnitStore for tb_PayUnit,
 * whose paying-party rows become NameRow pairs of ID and name.
 */
#include "core/basedata/BaseDataNames.h"

#include "core/basedata/PayUnitStore.h"

namespace BaseDataNames {

bool isNameTable(const QString &table)
{
    return NameListStore::fromTable(table) || table == QLatin1String("tb_PayUnit");
}

std::optional<QList<NameRow>> entriesNewestFirst(const QString &table, ReadFailure failure)
{
    if (const auto list = NameListStore::fromTable(table))
        return NameListStore::load(*list, failure);
    // Any other table gives nullopt, and so does a failed read of the parties.
    if (table != QLatin1String("tb_PayUnit"))
        return std::nullopt;
    const auto parties = PayUnitStore::load(failure);
    if (!parties)
        return std::nullopt;
    QList<NameRow> entries;
    entries.reserve(parties->size());
    for (const PayUnitRow &party : *parties)
        entries.append({party.id, party.name});
    return entries;
}

} // namespace BaseDataNames
