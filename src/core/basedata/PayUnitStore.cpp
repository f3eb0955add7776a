/*
 * Reads and writes the paying parties in tb_PayUnit. Whole-table loads go through readBaseData
 * with the caller's failure mode, and lookups go through GetQuery, whose inactive query on error
 * ends in nullopt. Every write is passed through told, so BaseDataChanges hears of tb_PayUnit only
 * after a write that changed rows.
 */
#include "core/basedata/PayUnitStore.h"

#include "core/basedata/BaseDataChanges.h"
#include "core/data/AdoHelper.h"
#include "core/data/Database.h"
#include "core/data/SqlDialect.h"

namespace {

const QString Table = QStringLiteral("tb_PayUnit");

// Returns the result unchanged. A write that succeeded without changing a row tells nobody, such
// as insertWhenNew finding the name already there.
DbResult told(const DbResult &result)
{
    if (result && result.rowsAffected > 0)
        BaseDataChanges::tableChanged(Table);
    return result;
}

} // namespace

namespace PayUnitStore {

std::optional<QList<PayUnitRow>> load(ReadFailure failure)
{
    QSqlQuery query =
        readBaseData(QStringLiteral("select ID, Name, Phone, Address from tb_PayUnit order by ID desc"), failure);
    // nullopt stands for a failed read, kept apart from an empty table, which gives an empty list.
    if (!query.isActive())
        return std::nullopt;
    QList<PayUnitRow> rows;
    while (query.next()) {
        rows.append({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                     query.value(3).toString()});
    }
    return rows;
}

std::optional<PayUnitRow> findByName(const QString &name)
{
    QSqlQuery query =
        GetQuery(QStringLiteral("select ID, Name, Phone, Address from tb_PayUnit where Name = ?"), {name});
    // A failed query is inactive, so next() is false and a failure also reads as "no such party".
    if (!query.next())
        return std::nullopt;
    return PayUnitRow{query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                      query.value(3).toString()};
}

std::optional<PayUnitRow> findByNameIgnoringCase(const QString &name)
{
    // The name is bound twice: once for the case-blind match and once for the ordering. With
    // "acme" (ID 5) and "ACME" (ID 9) stored, asking for "acme" returns ID 5 because the exact
    // match sorts first. Asking for "Acme" matches neither exactly, so ID 9 wins by ID.
    QSqlQuery query = GetQuery(QStringLiteral("select ID, Name, Phone, Address from tb_PayUnit where ")
                                   + Database::dialect().equalsIgnoringCase(QStringLiteral("Name"))
                                   + QStringLiteral(" order by Name = ? desc, ID desc limit 1"),
                               {name, name});
    if (!query.next())
        return std::nullopt;
    return PayUnitRow{query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                      query.value(3).toString()};
}

bool exists(const QString &name) { return NameExists(Table, name); }

DbResult insert(const QString &name, const QString &phone, const QString &address)
{
    return told(RunWrite(QStringLiteral("insert into tb_PayUnit (Name, Phone, Address) values (?, ?, ?)"),
                         {name, phone, address}));
}

// RunStatement rather than RunWrite, so finding the name already there (0 rows) is still a
// success. The fourth value feeds the case-blind check.
DbResult insertWhenNew(const QString &name, const QString &phone, const QString &address)
{
    // One statement, so a store inside a transaction never stops for a
    // message box between the check and the insert.
    return told(RunStatement(QStringLiteral("ExecSql"),
                             QStringLiteral("insert into tb_PayUnit (Name, Phone, Address) select ?, ?, ?"
                                            " where not exists (select 1 from tb_PayUnit where %1)")
                                 .arg(Database::dialect().equalsIgnoringCase(QStringLiteral("Name"))),
                             {name, phone, address, name}));
}

// An ID that matches no row changes nothing, and RunWrite turns that into a failure without an
// error text.
DbResult update(qint64 id, const QString &name, const QString &phone, const QString &address)
{
    return told(RunWrite(QStringLiteral("update tb_PayUnit set Name = ?, Phone = ?, Address = ? where ID = ?"),
                         {name, phone, address, id}));
}

DbResult remove(qint64 id) { return told(RunWrite(QStringLiteral("delete from tb_PayUnit where ID = ?"), {id})); }

} // namespace PayUnitStore
