#pragma once

#include "core/data/DbResult.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The five name lists receipts draw on: tables with an ID and a Name. All
// their SQL is here.
enum class NameList {
    Remark,
    ProductUnit,
    PayType,
    Accountant,
    Payee
};

struct NameRow
{
    qint64 id = 0;
    QString name;
};

namespace NameListStore {

// The list's table ("tb_Remark", ...).
QString tableOf(NameList list);
// The list a table name belongs to; nullopt for any other table.
std::optional<NameList> fromTable(const QString &table);

// Every row, newest first; nullopt (after the error report) when unreadable.
std::optional<QList<NameRow>> load(NameList list);
enum class NameOrder {
    NewestFirst,
    OldestFirst
};
// The names alone.
std::optional<QStringList> names(NameList list, NameOrder order = NameOrder::NewestFirst);

// Whether the name is listed, ignoring the letter case of A-Z.
bool exists(NameList list, const QString &name);
DbResult insert(NameList list, const QString &name);
DbResult rename(NameList list, qint64 id, const QString &name);
DbResult remove(NameList list, qint64 id);

} // namespace NameListStore
