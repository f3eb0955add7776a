#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The names a drop-down offers from a base-data table, newest first: the
// five name lists and the paying parties. nullopt for a table that has no
// such list, or when the names cannot be read.
namespace BaseDataNames {

// Whether the table is one of those lists.
bool isNameTable(const QString &table);
std::optional<QStringList> newestFirst(const QString &table);

} // namespace BaseDataNames
