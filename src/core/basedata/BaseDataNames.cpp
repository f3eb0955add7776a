#include "core/basedata/BaseDataNames.h"

#include "core/basedata/NameListStore.h"
#include "core/basedata/PayUnitStore.h"

namespace BaseDataNames {

bool isNameTable(const QString &table)
{
    return NameListStore::fromTable(table) || table == QLatin1String("tb_PayUnit");
}

std::optional<QStringList> newestFirst(const QString &table)
{
    if (const auto list = NameListStore::fromTable(table))
        return NameListStore::names(*list);
    if (table == QLatin1String("tb_PayUnit"))
        return PayUnitStore::names();
    return std::nullopt;
}

} // namespace BaseDataNames
