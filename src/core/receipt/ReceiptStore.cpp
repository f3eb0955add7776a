#include "core/receipt/ReceiptStore.h"

#include "core/basedata/PayUnitStore.h"
#include "core/data/AdoHelper.h"
#include "core/data/Database.h"
#include "core/data/SqlDialect.h"
#include "core/messages/MessageBoxes.h"

#include <QSqlError>
#include <QSqlQuery>

#include <iterator>

namespace {

const QString InsertMain =
    QStringLiteral("insert into tb_ReceiptMain (ReceiptNO, ReceiptDate, PayUnit, PayUnitPhone, PayUnitAddress,"
                   " PayType, Accountant, Payee, TotalMoney, TotalMoneyBig, Remark)"
                   " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

const QString InsertDetail =
    QStringLiteral("insert into tb_ReceiptDetail (\"index\", ReceiptNO, Product, ProUnit, Price, Num, SubTotal, Remark,"
                   " Money9, Money8, Money7, Money6, Money5, Money4, Money3, Money2, Money1)"
                   " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

QString printLines(const QStringList &parts) { return parts.join(QLatin1Char('\n')) + QLatin1Char('\n'); }

// The receipt with its lines, one record per line in line order; a receipt
// without lines still gives one record, its d-fields null. The names the
// templates know are quoted so a server keeps their letter case.
QString printSelect()
{
    const SqlBackend backend = Database::backend();
    return printLines({
        QStringLiteral(" select                            "),
        QStringLiteral(" m.ReceiptNO      as  \"mReceiptNO\","),
        QStringLiteral(" m.ReceiptDate    as  \"mReceiptDate\","),
        QStringLiteral(" m.PayUnit        as  \"mPayUnit\","),
        QStringLiteral(" m.PayUnitPhone   as  \"mPayUnitPhone\","),
        QStringLiteral(" m.PayUnitAddress as  \"mPayUnitAddress\","),
        QStringLiteral(" m.PayType        as  \"mPayType\","),
        QStringLiteral(" m.Accountant     as  \"mAccountant\","),
        QStringLiteral(" m.Payee          as  \"mPayee\","),
        QStringLiteral(" m.TotalMoney     as  \"mTotalMoney\","),
        QStringLiteral(" m.TotalMoneyBig  as  \"mTotalMoneyBig\","),
        QStringLiteral(" m.Remark         as  \"mRemark\","),
        QStringLiteral(" d.\"index\"        as  \"dIndex\","),
        QStringLiteral(" d.Product        as  \"dProduct\","),
        QStringLiteral(" d.ProUnit        as  \"dProUnit\","),
        QStringLiteral(" d.Num            as  \"dNum\","),
        QStringLiteral(" d.Price          as  \"dPrice\","),
        QStringLiteral(" d.SubTotal       as  \"dSubTotal\","),
        QStringLiteral(" d.Money9         as  \"dMoney9\","),
        QStringLiteral(" d.Money8         as  \"dMoney8\","),
        QStringLiteral(" d.Money7         as  \"dMoney7\","),
        QStringLiteral(" d.Money6         as  \"dMoney6\","),
        QStringLiteral(" d.Money5         as  \"dMoney5\","),
        QStringLiteral(" d.Money4         as  \"dMoney4\","),
        QStringLiteral(" d.Money3         as  \"dMoney3\","),
        QStringLiteral(" d.Money2         as  \"dMoney2\","),
        QStringLiteral(" d.Money1         as  \"dMoney1\","),
        QStringLiteral(" d.Remark         as  \"dRemark\"    "),
        QStringLiteral(" from   tb_ReceiptMain m           "),
        QStringLiteral(" left   outer join  tb_ReceiptDetail d "),
        QStringLiteral(" on     ")
            + SqlDialect::equalsIgnoringCase(backend, QStringLiteral("d.ReceiptNO"), QStringLiteral("m.ReceiptNO")),
        QStringLiteral(" where  ") + SqlDialect::equalsIgnoringCase(backend, QStringLiteral("m.ReceiptNO")),
        QStringLiteral(" order  by d.\"index\" asc  "),
    });
}

// "ReceiptNO = ?" as the receipt numbers' unique index compares.
QString sameReceiptNO() { return SqlDialect::equalsIgnoringCase(Database::backend(), QStringLiteral("ReceiptNO")); }

// Column positions of the summary query; rows are read by position, which
// is cheaper than a lookup by name for every field.
enum SummaryColumn {
    QId,
    QReceiptNO,
    QReceiptDate,
    QTotalMoney,
    QPayUnit,
    QPayUnitPhone,
    QPayUnitAddress,
    QPayType,
    QAccountant,
    QPayee,
    QRemark
};

const QString SummarySelect =
    QStringLiteral("select ID, ReceiptNO, ReceiptDate, TotalMoney, PayUnit, PayUnitPhone, PayUnitAddress,"
                   " PayType, Accountant, Payee, Remark from tb_ReceiptMain where ID in (");
const QString RangeCondition = QStringLiteral(" where ReceiptDate between ? and ?");
const QString ListErrorFunction = QStringLiteral("RefreshReceiptList");
const QString ListErrorKind = QStringLiteral("QSqlError");

// The stored column of each field. Column names in statements come only
// from this table.
const char *const FieldColumns[] = {"ID",         "ReceiptNO",    "ReceiptDate",    "TotalMoney",
                                    "PayUnit",    "PayUnitPhone", "PayUnitAddress", "PayType",
                                    "Accountant", "Payee",        "Remark"};
static_assert(std::size(FieldColumns) == size_t(ReceiptField::Remark) + 1);

// The stored values keep their own order on both databases: TotalMoney is
// a number, ReceiptDate is written "yyyy-MM-dd hh:mm:ss" and so sorts
// chronologically as text in any collation (its index serves the sort),
// ReceiptNO ignores the case of A-Z as its unique index does, other texts
// compare by character code.
QString orderClause(ReceiptOrder order)
{
    const bool descending = order.order == Qt::DescendingOrder;
    if (order.field == ReceiptField::Id)
        return descending ? QStringLiteral(" order by ID desc") : QStringLiteral(" order by ID");
    const QString column = QLatin1String(FieldColumns[int(order.field)]);
    QString key = column;
    if (order.field == ReceiptField::ReceiptNO)
        key = SqlDialect::textSortKey(Database::backend(), column, SqlDialect::TextOrder::IgnoringCase);
    else if (order.field != ReceiptField::TotalMoney && order.field != ReceiptField::ReceiptDate)
        key = SqlDialect::textSortKey(Database::backend(), column, SqlDialect::TextOrder::ByCode);
    return QStringLiteral(" order by %1 %2, ID desc")
        .arg(key, descending ? QLatin1String("desc") : QLatin1String("asc"));
}

QString placeholders(size_t count)
{
    QString text;
    text.reserve(int(count) * 3);
    for (size_t i = 0; i < count; ++i)
        text += i == 0 ? QLatin1String("?") : QLatin1String(", ?");
    return text;
}

// The date condition of a list query, or nothing without a range.
QString rangeCondition(const std::optional<DateRange> &range, QVariantList *params)
{
    if (!range)
        return QString();
    *params << range->from << range->to;
    return RangeCondition;
}

// Reads "yyyy-MM-dd hh:mm:ss" (the form the program writes) or
// "yyyy-MM-dd" as a wall-clock time in UTC (see ReceiptSummary); other
// texts go through the ISO reader.
QDateTime readDate(const QString &text)
{
    const bool withTime = text.size() == 19 && text.at(10) == QLatin1Char(' ');
    if (withTime || text.size() == 10) {
        const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        const QTime time = withTime ? QTime::fromString(text.mid(11), QStringLiteral("hh:mm:ss")) : QTime(0, 0);
        return date.isValid() && time.isValid() ? QDateTime(date, time, Qt::UTC) : QDateTime();
    }
    const QDateTime iso = QDateTime::fromString(text, Qt::ISODate);
    return iso.isValid() ? QDateTime(iso.date(), iso.time(), Qt::UTC) : QDateTime();
}

void readSummary(const QSqlQuery &query, ReceiptSummary &r)
{
    r.id = query.value(QId).toLongLong();
    r.receiptNO = query.value(QReceiptNO).toString();
    QString dateText = query.value(QReceiptDate).toString();
    r.date = readDate(dateText);
    if (!r.date.isValid())
        r.unreadableDate = std::move(dateText);
    r.totalCents = Decimal::fromDouble(query.value(QTotalMoney).toDouble()).cents();
    r.payUnit = query.value(QPayUnit).toString();
    r.payUnitPhone = query.value(QPayUnitPhone).toString();
    r.payUnitAddress = query.value(QPayUnitAddress).toString();
    r.payType = query.value(QPayType).toString();
    r.accountant = query.value(QAccountant).toString();
    r.payee = query.value(QPayee).toString();
    r.remark = query.value(QRemark).toString();
}

// next() also ends on an error while stepping (a locked or damaged file);
// the rows read up to there must not pass for all of them.
bool steppedToEnd(const QSqlQuery &query)
{
    if (!query.lastError().isValid())
        return true;
    ShowErrorReport(ListErrorFunction, ListErrorKind, query.lastError().text());
    return false;
}

double stored(Decimal value) { return value.roundedToCents().toDouble(); }

DbResult writeReceipt(const StoredReceipt &receipt)
{
    DbResult result =
        RunWrite(InsertMain, {receipt.receiptNO, ReceiptStore::storedDateText(receipt.date), receipt.payUnit,
                              receipt.payUnitPhone, receipt.payUnitAddress, receipt.payType, receipt.accountant,
                              receipt.payee, stored(receipt.total), receipt.totalBig, receipt.remark});
    int index = 0;
    for (auto line = receipt.lines.cbegin(); result && line != receipt.lines.cend(); ++line) {
        QVariantList values = {
            ++index,           receipt.receiptNO,      line->product, line->unit, stored(line->price),
            stored(line->num), stored(line->subTotal), line->remark};
        for (const QString &box : moneyDigitBoxes(line->subTotal))
            values << box;
        result = RunWrite(InsertDetail, values);
    }
    return result;
}

// Deletes a receipt with its lines; rowsAffected counts the receipts
// deleted (0 when it was gone already).
DbResult deleteOne(const QString &receiptNO)
{
    // A receipt without lines deletes no detail row; only errors count.
    const DbResult main = RunStatement(
        QStringLiteral("ExecSql"), QStringLiteral("delete from tb_ReceiptMain where ") + sameReceiptNO(), {receiptNO});
    if (!main)
        return main;
    const DbResult lines =
        RunStatement(QStringLiteral("ExecSql"), QStringLiteral("delete from tb_ReceiptDetail where ") + sameReceiptNO(),
                     {receiptNO});
    return lines ? main : lines;
}

// The transaction's own failure when it could not begin or commit.
DbResult committed(Transaction &transaction, const DbResult &work)
{
    if (!work)
        return work;
    if (!transaction.commit())
        return transaction.result();
    return work;
}

} // namespace

namespace ReceiptStore {

QString storedDateText(const QDateTime &date) { return date.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

DbResult insertReceipt(const StoredReceipt &receipt, PayUnitPolicy payUnit)
{
    Transaction transaction;
    if (!transaction.active())
        return transaction.result();
    DbResult result = writeReceipt(receipt);
    if (result && payUnit == PayUnitPolicy::AddWhenNew && !PayUnitStore::exists(receipt.payUnit))
        result = PayUnitStore::insert(receipt.payUnit, receipt.payUnitPhone, receipt.payUnitAddress);
    return committed(transaction, result);
}

namespace {

DbResult insertNewReceiptOnce(StoredReceipt receipt, ReceiptNumbering::ReceiptNumberPlan *plan, PayUnitPolicy payUnit)
{
    *plan = {};
    Transaction transaction(Transaction::Lock::Write);
    if (!transaction.active())
        return transaction.result();
    const auto planned = ReceiptNumbering::planNewReceiptNumber(receipt.receiptNO);
    if (!planned)
        return DbResult::refused();
    receipt.receiptNO = planned->receiptNO;
    ReceiptNumbering::ReceiptNumberPlan used = *planned;
    DbResult result = writeReceipt(receipt);
    if (result && payUnit == PayUnitPolicy::AddWhenNew && !PayUnitStore::exists(receipt.payUnit))
        result = PayUnitStore::insert(receipt.payUnit, receipt.payUnitPhone, receipt.payUnitAddress);
    if (result)
        result = ReceiptNumbering::advanceSharedSequence(&used);
    result = committed(transaction, result);
    *plan = used;
    if (!result)
        plan->sequenceStored = false;
    return result;
}

} // namespace

DbResult insertNewReceipt(StoredReceipt receipt, ReceiptNumbering::ReceiptNumberPlan *plan, PayUnitPolicy payUnit)
{
    // On the file the write lock keeps a second desk out until this one has
    // stored its receipt; on a server the lock of the shared numbering row
    // does. Should two desks still plan the same number (a number typed by
    // hand, the very first receipt on a new server), the unique key refuses
    // the later one, which plans again with the number just taken counted.
    constexpr int Attempts = 20;
    DbResult result;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        result = insertNewReceiptOnce(receipt, plan, payUnit);
        if (result || result.cause != DbResult::Cause::Duplicate)
            break;
    }
    return result;
}

DbResult replaceReceipt(const Actor &actor, const QString &oldNumber, const StoredReceipt &receipt)
{
    if (!Rights::mayChangeReceipts(actor))
        return DbResult::refused();
    Transaction transaction;
    if (!transaction.active())
        return transaction.result();
    DbResult result = deleteOne(oldNumber);
    // A receipt deleted meanwhile (at another desk) is not brought back by
    // a change made to the copy on this page.
    if (result && result.rowsAffected == 0)
        return DbResult::gone();
    if (result)
        result = writeReceipt(receipt);
    return committed(transaction, result);
}

DbResult deleteReceipts(const Actor &actor, const QStringList &receiptNOs)
{
    if (!Rights::mayChangeReceipts(actor))
        return DbResult::refused();
    Transaction transaction;
    if (!transaction.active())
        return transaction.result();
    DbResult result = DbResult::success(0);
    for (auto number = receiptNOs.cbegin(); result && number != receiptNOs.cend(); ++number)
        result = deleteOne(*number);
    return committed(transaction, result);
}

std::optional<RecordSet> readPrintRecords(const QString &receiptNO)
{
    QSqlQuery query = GetQuery(printSelect(), {receiptNO});
    if (!query.isActive())
        return std::nullopt;
    return RecordSet::fromQuery(query);
}

std::optional<QList<StoredReceiptLine>> loadLines(const QString &receiptNO)
{
    QSqlQuery query = GetQuery(QStringLiteral("select Product, ProUnit, Num, Price, SubTotal, Remark"
                                              " from tb_ReceiptDetail where ")
                                   + sameReceiptNO() + QStringLiteral(" order by ID asc"),
                               {receiptNO});
    if (!query.isActive())
        return std::nullopt;
    QList<StoredReceiptLine> lines;
    while (query.next()) {
        lines.append({query.value(0).toString(), query.value(1).toString(),
                      Decimal::fromDouble(query.value(2).toDouble()), Decimal::fromDouble(query.value(3).toDouble()),
                      Decimal::fromDouble(query.value(4).toDouble()), query.value(5).toString()});
    }
    return lines;
}

bool ReceiptNOExists(const QString &number)
{
    return Exists(QStringLiteral("tb_ReceiptMain"), QStringLiteral("ReceiptNO"), number);
}

std::optional<std::vector<qint64>> listReceiptIds(const std::optional<DateRange> &range, ReceiptOrder order)
{
    QVariantList params;
    const QString sql =
        QStringLiteral("select ID from tb_ReceiptMain") + rangeCondition(range, &params) + orderClause(order);
    QSqlQuery query = GetQuery(sql, params);
    if (!query.isActive())
        return std::nullopt;
    std::vector<qint64> ids;
    while (query.next())
        ids.push_back(query.value(0).toLongLong());
    if (!steppedToEnd(query))
        return std::nullopt;
    return ids;
}

std::optional<std::vector<ReceiptSummary>> readSummaries(const std::vector<qint64> &ids)
{
    if (ids.empty())
        return std::vector<ReceiptSummary>();
    QVariantList params;
    params.reserve(qsizetype(ids.size()));
    for (const qint64 id : ids)
        params << id;
    QSqlQuery query = GetQuery(SummarySelect + placeholders(ids.size()) + QLatin1Char(')'), params);
    if (!query.isActive())
        return std::nullopt;
    std::vector<ReceiptSummary> rows;
    rows.reserve(ids.size());
    while (query.next()) {
        rows.emplace_back();
        readSummary(query, rows.back());
    }
    if (!steppedToEnd(query))
        return std::nullopt;
    return rows;
}

std::optional<std::vector<ReceiptNumberRow>> listReceiptNumbers(const std::optional<DateRange> &range)
{
    QVariantList params;
    const QString sql = QStringLiteral("select ID, ReceiptNO from tb_ReceiptMain") + rangeCondition(range, &params)
                        + QStringLiteral(" order by ID");
    QSqlQuery query = GetQuery(sql, params);
    if (!query.isActive())
        return std::nullopt;
    std::vector<ReceiptNumberRow> rows;
    while (query.next())
        rows.push_back({query.value(0).toLongLong(), query.value(1).toString()});
    if (!steppedToEnd(query))
        return std::nullopt;
    return rows;
}

QString newestReceiptNO()
{
    QSqlQuery query = GetQuery(QStringLiteral("select ReceiptNO from tb_ReceiptMain order by ID desc limit 1"));
    return query.next() ? query.value(0).toString() : QString();
}

} // namespace ReceiptStore
