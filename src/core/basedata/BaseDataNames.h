#pragma once

#include "core/basedata/BaseDataRead.h"
#include "core/basedata/NameListStore.h"

#include <QList>
#include <QString>

#include <optional>

// The names a drop-down offers from a base-data table, newest first: the
// five name lists and the paying parties. nullopt for a table that has no
// such list, or when the names cannot be read.
namespace BaseDataNames {

// Whether the table is one of those lists.
bool isNameTable(const QString &table);
// The names with the ID of their row, so a drop-down can follow a renamed
// entry.
std::optional<QList<NameRow>> entriesNewestFirst(const QString &table, ReadFailure failure = ReadFailure::Report);

} // namespace BaseDataNames
