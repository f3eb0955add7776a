#include "core/receipt/ReceiptStore.h"

#include "core/basedata/PayUnitStore.h"
#include "core/data/AdoHelper.h"
#include "core/data/Database.h"
#include "core/data/SqlDialect.h"
#include "core/i18n/UiText.h"
#include "core/messages/MessageBoxes.h"
#include "core/receipt/ReceiptNumbering.h"
#include "core/receipt/ReceiptSearch.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <iterator>

namespace {

const QString InsertMain =
    QStringLiteral("insert into tb_ReceiptMain (ReceiptNO, ReceiptDate, PayUnit, PayUnitPhone, PayUnitAddress,"
                   " PayType, Accountant, Payee, TotalMoney, TotalMoneyBig, Remark, SearchText)"
                   " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

const QString InsertDetail =
    QStringLiteral("insert into tb_ReceiptDetail (\"index\", ReceiptNO, Product, ProUnit, Price, Num, SubTotal, Remark,"
                   " Money9, Money8, Money7, Money6, Money5, Money4, Money3, Money2, Money1) values ");
constexpr int DetailColumns = 17;
// Lines go in one statement each this many: a receipt holds at most fifty,
// and fifty rows stay far below the number of values a statement may bind.
constexpr int LinesPerInsert = 50;

// Column positions of the header query; rows are read by position, which
// is cheaper than a lookup by name for every field.
enum HeaderColumn {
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
    QRemark,
    QTotalMoneyBig
};

const QString HeaderColumns = QStringLiteral("select ID, ReceiptNO, ReceiptDate, TotalMoney, PayUnit, PayUnitPhone,"
                                             " PayUnitAddress, PayType, Accountant, Payee, Remark, TotalMoneyBig"
                                             " from tb_ReceiptMain");
const QString RangeCondition = QStringLiteral(" where ReceiptDate between ? and ?");
const QString ListErrorFunction = QStringLiteral("RefreshReceiptList");
const QString ListErrorKind = QStringLiteral("QSqlError");

// The stored column of each field. Column names in statements come only
// from this table.
const char *const FieldColumns[] = {"ID",         "ReceiptNO",    "ReceiptDate",    "TotalMoney",
                                    "PayUnit",    "PayUnitPhone", "PayUnitAddress", "PayType",
                                    "Accountant", "Payee",        "Remark"};
static_assert(std::size(FieldColumns) == size_t(ReceiptField::Remark) + 1);

// "ReceiptNO = ?" as the receipt numbers' unique index compares.
QString sameReceiptNO(const QString &column = QStringLiteral("ReceiptNO"))
{
    return Database::dialect().equalsIgnoringCase(column);
}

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
        key = Database::dialect().textSortKey(column, SqlDialect::TextOrder::IgnoringCase);
    else if (order.field != ReceiptField::TotalMoney && order.field != ReceiptField::ReceiptDate)
        key = Database::dialect().textSortKey(column, SqlDialect::TextOrder::ByCode);
    return QStringLiteral(" order by %1 %2, ID desc")
        .arg(key, descending ? QLatin1String("desc") : QLatin1String("asc"));
}

QString placeholders(qsizetype count, const QString &mark = QStringLiteral("?"))
{
    QStringList marks;
    marks.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        marks << mark;
    return marks.join(QStringLiteral(", "));
}

// The date condition of a list query, or nothing without a range.
QString rangeCondition(const std::optional<DateRange> &range, QVariantList *params)
{
    if (!range)
        return QString();
    *params << range->from << range->to;
    return RangeCondition;
}

void readHeader(const QSqlQuery &query, ReceiptHeader &h)
{
    h.id = query.value(QId).toLongLong();
    const QString dateText = query.value(QReceiptDate).toString();
    h.date = ReceiptStore::readStoredDate(dateText);
    h.total = storedDecimal(query.value(QTotalMoney));
    const auto utf8 = [&query](int column) { return query.value(column).toString().toUtf8(); };
    const QByteArray texts[] = {utf8(QReceiptNO),     utf8(QPayUnit),
                                utf8(QPayUnitPhone),  utf8(QPayUnitAddress),
                                utf8(QPayType),       utf8(QAccountant),
                                utf8(QPayee),         utf8(QRemark),
                                utf8(QTotalMoneyBig), h.date.isValid() ? QByteArray() : dateText.toUtf8()};
    std::array<std::string_view, ReceiptHeader::TextCount> views;
    for (size_t i = 0; i < views.size(); ++i)
        views[i] = std::string_view(texts[i].constData(), size_t(texts[i].size()));
    h.setTexts(views);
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

// Money, quantities and prices are stored rounded to two decimals.
double stored(Decimal value) { return value.roundedToCents().toDouble(); }

DbResult writeLines(const QString &receiptNO, const QList<ReceiptLine> &lines)
{
    DbResult result = DbResult::success(0);
    for (qsizetype first = 0; result && first < lines.size(); first += LinesPerInsert) {
        const qsizetype count = qMin<qsizetype>(LinesPerInsert, lines.size() - first);
        QVariantList values;
        values.reserve(count * DetailColumns);
        for (qsizetype i = first; i < first + count; ++i) {
            const ReceiptLine &line = lines.at(i);
            values << int(i + 1) << receiptNO << line.product << line.unit << stored(line.price) << stored(line.num)
                   << stored(line.subTotal) << line.remark;
            for (const QString &box : moneyDigitBoxes(line.subTotal))
                values << box;
        }
        const QString row = QLatin1Char('(') + placeholders(DetailColumns) + QLatin1Char(')');
        result = RunWrite(InsertDetail + placeholders(count, row), values);
    }
    return result;
}

DbResult writeReceipt(const Receipt &receipt)
{
    const ReceiptHeader &h = receipt.header;
    const DbResult result =
        RunWrite(InsertMain, {h.receiptNO(), ReceiptStore::storedDateText(h.date), h.payUnit(), h.payUnitPhone(),
                              h.payUnitAddress(), h.payType(), h.accountant(), h.payee(), stored(h.total), h.totalBig(),
                              h.remark(), ReceiptSearch::searchText(receipt)});
    return result ? writeLines(h.receiptNO(), receipt.lines) : result;
}

DbResult addPayUnit(const ReceiptHeader &header, ReceiptStore::PayUnitPolicy policy)
{
    if (policy == ReceiptStore::PayUnitPolicy::Leave || header.payUnit().isEmpty())
        return DbResult::success(0);
    return PayUnitStore::insertWhenNew(header.payUnit(), header.payUnitPhone(), header.payUnitAddress());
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

// A read that stepped through every row, or the error that stopped it.
DbResult readToEnd(const QSqlQuery &query)
{
    return query.lastError().isValid() ? DbResult::failure(ListErrorFunction, query.lastError()) : DbResult::success(0);
}

DbResult readLines(const QString &receiptNO, QList<ReceiptLine> *lines)
{
    QSqlQuery query;
    DbResult result = RunStatement(QStringLiteral("GetQuery"),
                                   QStringLiteral("select Product, ProUnit, Num, Price, SubTotal, Remark"
                                                  " from tb_ReceiptDetail where ")
                                       + sameReceiptNO() + QStringLiteral(" order by \"index\", ID"),
                                   {receiptNO}, &query);
    while (result && query.next()) {
        lines->append({query.value(0).toString(), query.value(1).toString(), storedDecimal(query.value(2)),
                       storedDecimal(query.value(3)), storedDecimal(query.value(4)), query.value(5).toString()});
    }
    return result ? readToEnd(query) : result;
}

} // namespace

// The receipt under receiptNO into *receipt (its header.id 0 when there is
// none); shows nothing.
DbResult ReceiptStore::readReceipt(const QString &receiptNO, Receipt *receipt)
{
    QSqlQuery query;
    DbResult result = RunStatement(QStringLiteral("GetQuery"),
                                   HeaderColumns + QStringLiteral(" where ") + sameReceiptNO(), {receiptNO}, &query);
    if (!result)
        return result;
    if (!query.next())
        return readToEnd(query);
    readHeader(query, receipt->header);
    query = QSqlQuery();
    return readLines(receipt->header.receiptNO(), &receipt->lines);
}

namespace {

// After a commit whose answer was lost: whether receipt is stored as it was
// sent.
bool storedAsSent(const Receipt &receipt)
{
    Receipt stored;
    return ReceiptStore::readReceipt(receipt.header.receiptNO(), &stored) && stored.header.id != 0
           && stored.sameContent(receipt);
}

} // namespace

namespace ReceiptStore {

QString storedDateText(const QDateTime &date) { return date.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

// Reads "yyyy-MM-dd hh:mm:ss" (the form the program writes) or
// "yyyy-MM-dd" without Qt's general date parser; other texts go through the
// ISO reader.
QDateTime readStoredDate(const QString &text)
{
    const auto number = [&text](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i) {
            const QChar c = text.at(i);
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return -1;
            value = value * 10 + (c.unicode() - '0');
        }
        return value;
    };
    const bool withTime = text.size() == 19 && text.at(10) == QLatin1Char(' ');
    if ((withTime || text.size() == 10) && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-')) {
        const QDate date(number(0, 4), number(5, 2), number(8, 2));
        const QTime time = withTime && text.at(13) == QLatin1Char(':') && text.at(16) == QLatin1Char(':')
                               ? QTime(number(11, 2), number(14, 2), number(17, 2))
                               : (withTime ? QTime() : QTime(0, 0));
        return date.isValid() && time.isValid() ? QDateTime(date, time, Qt::UTC) : QDateTime();
    }
    const QDateTime iso = QDateTime::fromString(text, Qt::ISODate);
    return iso.isValid() ? QDateTime(iso.date(), iso.time(), Qt::UTC) : QDateTime();
}

NewReceipt insertNewReceipt(const Receipt &receipt, PayUnitPolicy payUnit, ReceiptEvents *events)
{
    // On the file the write lock keeps a second desk out until this one has
    // stored its receipt; on a server the lock of the shared numbering row
    // does. Should two desks still plan the same number (one scheme set
    // back meanwhile), the unique key refuses the later one, which plans
    // again with the number just taken counted.
    constexpr int Attempts = 20;
    NewReceipt outcome;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        Receipt numbered = receipt;
        const auto work = [&]() -> DbResult {
            ReceiptNumbering::ReceiptNumberPlan plan;
            DbResult result = ReceiptNumbering::planNewReceiptNumber(ReceiptStore::isNumberTaken, &plan);
            if (!result)
                return result;
            numbered.header.setReceiptNO(plan.receiptNO);
            if (events)
                result = events->beforeWrite(numbered);
            if (result)
                result = writeReceipt(numbered);
            if (result)
                result = addPayUnit(numbered.header, payUnit);
            // The sequence is advanced under the same lock, before the
            // commit: a receipt stored is never numbered again.
            outcome.sequenceFault.clear();
            if (result) {
                const DbResult advanced = ReceiptNumbering::IncReceiptNOBeginNum(plan);
                if (!advanced && Database::backend() == SqlBackend::SQLite)
                    outcome.sequenceFault = advanced.plainCause();
                else
                    result = advanced;
            }
            if (result && events)
                result = events->afterWrite(numbered);
            return result;
        };
        outcome.result = runInTransaction(Transaction::Lock::Write, work, [&] { return storedAsSent(numbered); });
        if (outcome.result) {
            outcome.receiptNO = numbered.header.receiptNO();
            return outcome;
        }
        if (outcome.result.cause != DbResult::Cause::Duplicate)
            break;
    }
    return outcome;
}

// The writes below take the write lock at once: what they read before
// they write (the receipt replaced, the record's last entry) cannot be
// overtaken by another copy of the program on the same file.
DbResult insertReceipt(const Receipt &receipt, PayUnitPolicy payUnit, ReceiptEvents *events)
{
    const auto work = [&] {
        DbResult result = events ? events->beforeWrite(receipt) : DbResult::success(0);
        if (result)
            result = writeReceipt(receipt);
        if (result)
            result = addPayUnit(receipt.header, payUnit);
        return result && events ? events->afterWrite(receipt) : result;
    };
    return runInTransaction(Transaction::Lock::Write, work, [&] { return storedAsSent(receipt); });
}

DbResult replaceReceipt(const Actor &actor, const QString &oldNumber, const Receipt &receipt, ReceiptEvents *events)
{
    if (!Rights::mayChangeReceipts(actor))
        return DbResult::refused();
    const auto work = [&] {
        DbResult result = events ? events->beforeWrite(receipt) : DbResult::success(0);
        if (result)
            result = deleteOne(oldNumber);
        // A receipt deleted meanwhile (at another desk) is not brought back
        // by a change made to the copy on this page.
        if (result && result.rowsAffected == 0)
            return DbResult::gone();
        if (result)
            result = writeReceipt(receipt);
        return result && events ? events->afterWrite(receipt) : result;
    };
    return runInTransaction(Transaction::Lock::Write, work, [&] { return storedAsSent(receipt); });
}

DbResult deleteReceipts(const Actor &actor, const QStringList &receiptNOs, ReceiptEvents *events,
                        const DeleteProgress &progress)
{
    if (!Rights::mayChangeReceipts(actor))
        return DbResult::refused();
    constexpr int ProgressEvery = 100;
    const auto work = [&] {
        DbResult result = DbResult::success(0);
        int done = 0;
        for (auto number = receiptNOs.cbegin(); result && number != receiptNOs.cend(); ++number, ++done) {
            if (progress && done % ProgressEvery == 0 && !progress(done))
                return DbResult::refusedBecause(tx("已取消，没有删除任何收据。"));
            if (events)
                result = events->beforeDelete(*number);
            if (result)
                result = deleteOne(*number);
            if (result && events)
                result = events->afterDelete(*number);
        }
        return result;
    };
    const auto landed = [&] {
        for (const QString &number : receiptNOs) {
            bool taken = true;
            if (!ReceiptStore::isNumberTaken(number, &taken) || taken)
                return false;
        }
        return true;
    };
    return runInTransaction(Transaction::Lock::Write, work, landed);
}

std::optional<Receipt> loadReceipt(const QString &receiptNO)
{
    Receipt receipt;
    if (const DbResult read = readReceipt(receiptNO, &receipt); !read) {
        read.reportError();
        return std::nullopt;
    }
    return receipt;
}

std::optional<QList<ReceiptLine>> loadLines(const QString &receiptNO)
{
    QList<ReceiptLine> lines;
    if (const DbResult read = readLines(receiptNO, &lines); !read) {
        read.reportError();
        return std::nullopt;
    }
    return lines;
}

bool ReceiptNOExists(const QString &number)
{
    return Exists(QStringLiteral("tb_ReceiptMain"), QStringLiteral("ReceiptNO"), number);
}

DbResult isNumberTaken(const QString &number, bool *taken)
{
    QVariantList row;
    const DbResult result = RunFirstRowRead(QStringLiteral("Exists"),
                                            QStringLiteral("select 1 from tb_ReceiptMain where ") + sameReceiptNO()
                                                + QStringLiteral(" limit 1"),
                                            {number}, &row);
    *taken = result && !row.isEmpty();
    return result;
}

std::optional<std::vector<qint64>> listReceiptIds(const ReceiptQuery &receipts)
{
    QVariantList params;
    QStringList conditions;
    if (receipts.range) {
        conditions << QStringLiteral("ReceiptDate between ? and ?");
        params << receipts.range->from << receipts.range->to;
    }
    const QList<QStringList> terms = ReceiptSearch::termsOf(receipts.search);
    const bool shortWord = std::any_of(terms.cbegin(), terms.cend(), [](const QStringList &forms) {
        return forms.first().size() < ReceiptSearch::IndexedLength;
    });
    for (const QStringList &forms : terms) {
        QStringList any;
        for (const QString &form : forms) {
            any << Database::dialect().searchTextHolds(QStringLiteral("SearchText"), shortWord);
            params << Database::dialect().searchTextParameter(form, shortWord);
        }
        conditions << QLatin1Char('(') + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    QString sql = QStringLiteral("select ID from tb_ReceiptMain");
    if (!conditions.isEmpty())
        sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    if (shortWord) {
        // Read newest first and stop early, then put in the list's order.
        sql = QStringLiteral("select ID from (") + sql
              + QStringLiteral(" order by ID desc limit %1) found").arg(ReceiptSearch::ShortWordHits);
        sql = QStringLiteral("select ID from tb_ReceiptMain where ID in (") + sql + QLatin1Char(')');
    }
    sql += orderClause(receipts.order);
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

std::optional<std::vector<ReceiptHeader>> readHeaders(const std::vector<qint64> &ids)
{
    if (ids.empty())
        return std::vector<ReceiptHeader>();
    QVariantList params;
    params.reserve(qsizetype(ids.size()));
    for (const qint64 id : ids)
        params << id;
    QSqlQuery query = GetQuery(HeaderColumns + QStringLiteral(" where ID in (") + placeholders(qsizetype(ids.size()))
                                   + QLatin1Char(')'),
                               params);
    if (!query.isActive())
        return std::nullopt;
    std::vector<ReceiptHeader> rows;
    rows.reserve(ids.size());
    while (query.next()) {
        rows.emplace_back();
        readHeader(query, rows.back());
    }
    if (!steppedToEnd(query))
        return std::nullopt;
    return rows;
}

std::optional<IdRuns> readIdRuns()
{
    QSqlQuery query = GetQuery(QStringLiteral("select Bucket, Receipts, (select max(ID) from tb_ReceiptMain)"
                                              " from tb_KeptReceiptCount where Receipts <> 0 order by Bucket"));
    if (!query.isActive())
        return std::nullopt;
    IdRuns runs;
    while (query.next()) {
        runs.runs.emplace_back(query.value(0).toLongLong(), query.value(1).toLongLong());
        runs.newestId = query.value(2).toLongLong();
    }
    if (!steppedToEnd(query))
        return std::nullopt;
    return runs;
}

std::optional<std::vector<ReceiptHeader>> readHeadersFrom(qint64 bound, Qt::SortOrder order, qint64 newestId,
                                                          qint64 skip, int count)
{
    const bool descending = order == Qt::DescendingOrder;
    const QString sql = HeaderColumns
                        + (descending ? QStringLiteral(" where ID <= ? order by ID desc")
                                      : QStringLiteral(" where ID >= ? and ID <= ? order by ID"))
                        + QStringLiteral(" limit ? offset ?");
    QVariantList params{descending ? std::min(bound, newestId) : bound};
    if (!descending)
        params << newestId;
    params << count << skip;
    QSqlQuery query = GetQuery(sql, params);
    if (!query.isActive())
        return std::nullopt;
    std::vector<ReceiptHeader> rows;
    rows.reserve(size_t(count));
    while (query.next()) {
        rows.emplace_back();
        readHeader(query, rows.back());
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
