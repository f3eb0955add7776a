#include "core/receipt/ReceiptNumberingStore.h"

#include "core/data/AdoHelper.h"
#include "core/data/Database.h"
#include "core/data/SqlDialect.h"

namespace ReceiptNumberingStore {

namespace {

// The row's fixed key: there is one numbering per database.
constexpr int RowID = 1;

// Both databases know this upsert form, so it needs no dialect.
const QString Upsert = QStringLiteral("insert into tb_ReceiptNumbering (id, PreCustom, PreDate, BeginNum)"
                                      " values (?, ?, ?, ?) on conflict (id) do update set ");

} // namespace

namespace {

DbResult read(std::optional<ReceiptNumbering::NumberingScheme> *scheme, const QString &suffix)
{
    scheme->reset();
    const QString sql =
        QStringLiteral("select PreCustom, PreDate, BeginNum from tb_ReceiptNumbering where id = ?") + suffix;
    QVariantList row;
    const DbResult result = RunFirstRowRead(QStringLiteral("GetQuery"), sql, {RowID}, &row);
    if (result && !row.isEmpty())
        *scheme = ReceiptNumbering::NumberingScheme{row.at(0).toString(), row.at(1).toInt() != 0, row.at(2).toString()};
    return result;
}

} // namespace

DbResult load(std::optional<ReceiptNumbering::NumberingScheme> *scheme) { return read(scheme, QString()); }

DbResult lock(const ReceiptNumbering::NumberingScheme &seed, std::optional<ReceiptNumbering::NumberingScheme> *scheme)
{
    // Two desks storing the very first receipts would otherwise both find
    // no row to lock, take the same number and meet at the unique key.
    const DbResult made =
        RunStatement(QStringLiteral("ExecSql"),
                     QStringLiteral("insert into tb_ReceiptNumbering (id, PreCustom, PreDate, BeginNum)"
                                    " values (?, ?, ?, ?) on conflict (id) do nothing"),
                     {RowID, seed.prefix, seed.withDate ? 1 : 0, seed.beginNum});
    if (!made)
        return made;
    return read(scheme, Database::dialect().forUpdate());
}

DbResult store(const ReceiptNumbering::NumberingScheme &scheme)
{
    return RunWrite(Upsert
                        + QStringLiteral("PreCustom = excluded.PreCustom, PreDate = excluded.PreDate,"
                                         " BeginNum = excluded.BeginNum"),
                    {RowID, scheme.prefix, scheme.withDate ? 1 : 0, scheme.beginNum});
}

DbResult storeSequence(const ReceiptNumbering::NumberingScheme &seed, const QString &sequence)
{
    return RunWrite(Upsert + QStringLiteral("BeginNum = excluded.BeginNum"),
                    {RowID, seed.prefix, seed.withDate ? 1 : 0, sequence});
}

} // namespace ReceiptNumberingStore
