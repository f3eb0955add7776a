#pragma once

#include "core/basedata/BaseDataRead.h"
#include "core/data/DbResult.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The paying parties of tb_PayUnit: name, phone and address. All SQL on
// that table is here.
struct PayUnitRow
{
    qint64 id = 0;
    QString name;
    QString phone;
    QString address;
};

namespace PayUnitStore {

// Every party, newest first; nullopt (after the error report, unless
// silent) when unreadable.
std::optional<QList<PayUnitRow>> load(ReadFailure failure = ReadFailure::Report);

// The party stored under exactly this name; nullopt when there is none.
std::optional<PayUnitRow> findByName(const QString &name);
// The party with this name, ignoring the letter case of A-Z; the one with
// exactly this name first. nullopt when there is none.
std::optional<PayUnitRow> findByNameIgnoringCase(const QString &name);
// Whether a party has this name, ignoring the letter case of A-Z.
bool exists(const QString &name);

// Every write that changes rows tells BaseDataChanges.
DbResult insert(const QString &name, const QString &phone, const QString &address);
// Adds the party unless one has this name already (ignoring the letter case
// of A-Z); succeeds either way when nothing failed.
DbResult insertWhenNew(const QString &name, const QString &phone, const QString &address);
DbResult update(qint64 id, const QString &name, const QString &phone, const QString &address);
DbResult remove(qint64 id);

} // namespace PayUnitStore
