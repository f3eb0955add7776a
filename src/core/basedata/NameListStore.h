#pragma once

#include "core/basedata/BaseDataRead.h"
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

// A name as the lists keep it: without blanks of any kind or control
// characters around it.
QString trimmedName(const QString &text);

// The list's table ("tb_Remark", ...).
QString tableOf(NameList list);
// The list a table name belongs to; nullopt for any other table.
std::optional<NameList> fromTable(const QString &table);

// Every row, newest first; nullopt (after the error report, unless silent)
// when unreadable.
std::optional<QList<NameRow>> load(NameList list, ReadFailure failure = ReadFailure::Report);
enum class NameOrder {
    NewestFirst,
    OldestFirst
};
// The names alone.
std::optional<QStringList> names(NameList list, NameOrder order = NameOrder::NewestFirst);

// Whether the name is listed, ignoring the letter case of A-Z.
bool exists(NameList list, const QString &name);
// Every write that changes rows tells BaseDataChanges.
DbResult insert(NameList list, const QString &name);
// Adds the name unless the list has it already (ignoring the letter case
// of A-Z); succeeds either way when nothing failed. One statement, so it
// may run inside another store's transaction.
DbResult insertWhenNew(NameList list, const QString &name);
DbResult rename(NameList list, qint64 id, const QString &name);
DbResult remove(NameList list, qint64 id);

} // namespace NameListStore
