/*
 * Runs the statistics queries on a read-only SQLite connection of their own through the C API,
 * except receiptLines, which goes through the program's connection via GetQuery. whereFor turns
 * StatConditions into a where clause with bound text parameters, and ReadConnection and Statement
 * close their handles on every return path. receiptStatistics streams receipt rows into
 * ReceiptStatRow, packing each row's texts into one string. saleStatistics first collects the
 * folded numbers of the matching receipts, then adds up line quantities and amounts per product,
 * unit and price in a hash map, and sorts the groups. Both leave m_error or m_cancelled set
 * whenever they return nullopt.
 */
#include "stats/StatStore.h"

#include "data/AdoHelper.h"
#include "data/Database.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

// How often a long scan looks at the cancel flag.
constexpr int CancelCheckRows = 4096;
// Below this share of all receipts the lines are fetched through the
// number index receipt by receipt; above it one pass over all lines with a
// look-up of each line's receipt is cheaper.
constexpr qint64 IndexedShareDivisor = 4;

// The receipts' condition as SQL over tb_ReceiptMain (with the column prefix
// given) and its text parameters in order.
struct Where
{
    QString sql;
    std::vector<QByteArray> params;
};

// Each condition appends one placeholder with its parameter, so the order of params always matches
// the order of the ? marks. With no conditions, sql stays empty and every receipt counts. The
// dates apply only when both begin and end are set.
Where whereFor(const StatConditions &c, const QString &prefix = QString())
{
    Where where;
    QStringList parts;
    auto add = [&](const QString &condition, const QString &value) {
        parts << condition.arg(prefix);
        where.params.push_back(value.toUtf8());
    };
    if (c.begin && c.end) {
        // Stored dates are "yyyy-MM-dd hh:mm:ss" (or the day alone), so a
        // text comparison with the days themselves takes both days whole.
        add(QStringLiteral("%1ReceiptDate >= ?"), c.begin->toString(QStringLiteral("yyyy-MM-dd")));
        // Adding one day to end and using < keeps every time on the end day itself, while
        // excluding the day after.
        add(QStringLiteral("%1ReceiptDate < ?"), c.end->addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
    }
    // lower() folds A-Z only, the same rule as the number's unique index.
    if (c.receiptNO)
        add(QStringLiteral("instr(lower(%1ReceiptNO), lower(?)) > 0"), *c.receiptNO);
    if (c.payUnit)
        add(QStringLiteral("%1PayUnit = ?"), *c.payUnit);
    if (c.payType)
        add(QStringLiteral("%1PayType = ?"), *c.payType);
    if (c.accountant)
        add(QStringLiteral("%1Accountant = ?"), *c.accountant);
    if (c.payee)
        add(QStringLiteral("%1Payee = ?"), *c.payee);
    if (!parts.isEmpty())
        where.sql = QStringLiteral(" where ") + parts.join(QStringLiteral(" and "));
    return where;
}

// A null handle means SQLite could not even allocate the connection, and then there is no handle
// to ask for a message.
QString errorOf(sqlite3 *db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

// A read-only connection of the run's own; closed when it goes.
class ReadConnection
{
public:
    // When the open fails, the error is stored and handle() returns null, which every caller
    // checks before going on.
    ReadConnection(const QString &database, QString *error)
    {
        const QByteArray path = QFile::encodeName(database);
        if (sqlite3_open_v2(path.constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
            != SQLITE_OK) {
            *error = errorOf(m_db);
            // SQLite may return a handle even when the open fails, and it must still be closed.
            sqlite3_close_v2(m_db);
            m_db = nullptr;
            return;
        }
        // Waits up to three seconds on a file locked by a writer instead of failing at once.
        sqlite3_busy_timeout(m_db, 3000);
    }
    ~ReadConnection() { sqlite3_close_v2(m_db); }
    ReadConnection(const ReadConnection &) = delete;
    ReadConnection &operator=(const ReadConnection &) = delete;

    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

class Statement
{
public:
    // If the connection failed to open, there is nothing to prepare; its error is already in
    // *error, and isValid() stays false.
    Statement(const ReadConnection &connection, const QString &sql, const std::vector<QByteArray> &params,
              QString *error)
        : m_db(connection.handle())
    {
        if (!m_db)
            return;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK) {
            *error = errorOf(m_db);
            return;
        }
        // SQLITE_TRANSIENT makes SQLite copy each value, so params need not outlive the binding.
        // Placeholders are numbered from 1.
        for (size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(m_stmt, int(i) + 1, params[i].constData(), int(params[i].size()), SQLITE_TRANSIENT);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool isValid() const { return m_stmt != nullptr; }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return sqlite3_step(m_stmt); }
    QString error() const { return errorOf(m_db); }

    // The view points into SQLite's buffer and is valid only until the next step(), so callers
    // copy what they keep. A NULL column gives an empty view.
    std::string_view bytes(int column) const
    {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return text ? std::string_view(text, size_t(sqlite3_column_bytes(m_stmt, column))) : std::string_view();
    }
    QString text(int column) const
    {
        const std::string_view b = bytes(column);
        return QString::fromUtf8(b.data(), qsizetype(b.size()));
    }
    double number(int column) const { return sqlite3_column_double(m_stmt, column); }
    qint64 integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};

// Returns -1 on any non-digit, which yields an invalid QDate or QTime, so storedDate then returns
// an invalid QDateTime.
int digitsAt(std::string_view text, size_t from, size_t count)
{
    int value = 0;
    for (size_t i = from; i < from + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// "yyyy-MM-dd hh:mm:ss" or "yyyy-MM-dd", read without Qt's general date
// parser, which would cost more than the rest of a row.
QDateTime storedDate(std::string_view text)
{
    // Only the two exact lengths pass: a 16-character text such as "yyyy-MM-dd hh:mm" yields an
    // invalid QDateTime.
    if (text.size() != 10 && !(text.size() == 19 && text[10] == ' '))
        return QDateTime();
    if (text[4] != '-' || text[7] != '-')
        return QDateTime();
    const QDate date(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2));
    QTime time(0, 0);
    if (text.size() == 19) {
        if (text[13] != ':' || text[16] != ':')
            return QDateTime();
        time = QTime(digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2));
    }
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    // The wall-clock time is tagged UTC so that no time-zone shift is applied to it.
    return QDateTime(date, time, Qt::UTC);
}

// Receipt numbers compare ignoring the case of A-Z, as the stored ones do.
void foldInto(std::string_view text, std::string &folded)
{
    // Only ASCII A-Z are folded, the same as SQLite's default lower(), so multibyte UTF-8 bytes
    // are never changed.
    folded.assign(text.data(), text.size());
    for (char &c : folded)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
}

struct SaleTotals
{
    size_t productSize = 0;
    size_t unitSize = 0;
    Decimal price;
    Decimal num;
    Decimal amount;
};

// The group key: name and unit (each ended by a byte no UTF-8 text holds)
// and the price's exact units.
void saleKey(std::string_view product, std::string_view unit, Decimal price, std::string &key)
{
    key.assign(product.data(), product.size());
    key.push_back('\xff');
    key.append(unit.data(), unit.size());
    key.push_back('\xff');
    // The price's exact units are appended as raw bytes, so equal prices give equal keys without
    // any text formatting.
    const qint64 units = price.units();
    key.append(reinterpret_cast<const char *>(&units), sizeof units);
}

} // namespace

QString ReceiptStatRow::text(Field field) const
{
    // m_ends holds cumulative UTF-16 ends, so field f spans from m_ends[f-1] (0 for the first
    // field) up to m_ends[f].
    const int begin = field == 0 ? 0 : m_ends[size_t(field) - 1];
    return m_texts.mid(begin, m_ends[size_t(field)] - begin);
}

namespace {

// The UTF-16 length of valid UTF-8: one unit per lead byte, two for the
// four-byte sequences.
int utf16Length(std::string_view utf8)
{
    // For example, "é" is two bytes and counts 1, since its second byte is a continuation
    // (10xxxxxx); a four-byte sequence counts 2, as a surrogate pair.
    int units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

} // namespace

void ReceiptStatRow::setTexts(const std::array<std::string_view, FieldCount> &texts)
{
    // One buffer per thread, kept: a row costs one allocation, its string.
    thread_local std::string all;
    all.clear();
    size_t bytes = 0;
    for (const std::string_view text : texts)
        bytes += text.size();
    all.reserve(bytes);
    int end = 0;
    // The ends are computed from the UTF-8 lengths before decoding, so the whole row needs only
    // one fromUtf8 call.
    for (size_t f = 0; f < texts.size(); ++f) {
        all.append(texts[f]);
        end += utf16Length(texts[f]);
        m_ends[f] = end;
    }
    m_texts = QString::fromUtf8(all.data(), qsizetype(all.size()));
    // For valid UTF-8 the decoded length equals the predicted sum, and the precomputed ends are
    // correct.
    if (m_texts.size() == end)
        return;
    // Invalid UTF-8 decodes to a different length: field by field then.
    m_texts.clear();
    for (size_t f = 0; f < texts.size(); ++f) {
        m_texts += QString::fromUtf8(texts[f].data(), qsizetype(texts[f].size()));
        m_ends[f] = int(m_texts.size());
    }
}

// Example: 12.34 scales to about 1234.0000000000002, rounds to 1234 within the tolerance, and
// becomes exactly 12.34. 0.125 scales to 12.5, which is half a cent away from its nearest integer,
// so it goes through fromDouble instead.
Decimal storedDecimal(double value)
{
    const double scaled = value * 100.0;
    // Above 1e15, the scaled value is too large for its fraction to be judged reliably, so such
    // values skip the cent path.
    if (std::fabs(scaled) < 1e15) {
        const double cents = std::nearbyint(scaled);
        if (std::fabs(scaled - cents) <= 1e-9 + std::fabs(scaled) * 1e-13)
            return Decimal::fromCents(qint64(cents));
    }
    return Decimal::fromDouble(value);
}

// An empty database name falls back to the program's own database file.
StatStore::StatStore(const std::atomic_bool *cancel, const QString &database)
    : m_cancel(cancel)
    , m_database(database.isEmpty() ? Database::filePath() : database)
{
}

std::optional<ReceiptStatResult> StatStore::receiptStatistics(const StatConditions &conditions)
{
    m_error.clear();
    m_cancelled = false;
    ReadConnection connection(m_database, &m_error);
    if (!connection.handle())
        return std::nullopt;
    const Where where = whereFor(conditions);
    Statement query(connection,
                    QStringLiteral("select ID, ReceiptNO, ReceiptDate, PayUnit, PayUnitPhone, PayUnitAddress,"
                                   " PayType, Accountant, Payee, TotalMoney, Remark from tb_ReceiptMain")
                        + where.sql + QStringLiteral(" order by ReceiptDate desc, ID desc"),
                    where.params, &m_error);
    if (!query.isValid())
        return std::nullopt;

    ReceiptStatResult result;
    int rc;
    while ((rc = query.step()) == SQLITE_ROW) {
        // The check also runs before the first row, since 0 % CancelCheckRows is 0, and then again
        // every 4096 rows.
        if (result.rows.size() % CancelCheckRows == 0 && m_cancel && m_cancel->load()) {
            m_cancelled = true;
            return std::nullopt;
        }
        ReceiptStatRow &r = result.rows.emplace_back();
        r.id = query.integer(0);
        const std::string_view date = query.bytes(2);
        r.date = storedDate(date);
        r.total = storedDecimal(query.number(9));
        // The field order must match what text(Field) reads back. The raw date text goes into the
        // second field only when it could not be parsed; otherwise that field is left empty.
        r.setTexts({query.bytes(1), r.date.isValid() ? std::string_view() : date, query.bytes(3), query.bytes(4),
                    query.bytes(5), query.bytes(6), query.bytes(7), query.bytes(8), query.bytes(10)});
        result.sum += r.total;
    }
    // Any code other than SQLITE_DONE ends the loop with an error, and no partial result is
    // returned.
    if (rc != SQLITE_DONE) {
        m_error = query.error();
        return std::nullopt;
    }
    return result;
}

std::optional<SaleStatResult> StatStore::saleStatistics(const StatConditions &conditions)
{
    m_error.clear();
    m_cancelled = false;
    ReadConnection connection(m_database, &m_error);
    if (!connection.handle())
        return std::nullopt;
    const auto cancelled = [this] { return m_cancel && m_cancel->load(); };

    // The numbers of the receipts that count, folded.
    const Where where = whereFor(conditions);
    // Numbers are stored folded so that a line's receipt matches however the letter case of its
    // number differs.
    std::unordered_set<std::string> receipts;
    {
        Statement query(connection, QStringLiteral("select ReceiptNO from tb_ReceiptMain") + where.sql, where.params,
                        &m_error);
        if (!query.isValid())
            return std::nullopt;
        std::string folded;
        int rc;
        while ((rc = query.step()) == SQLITE_ROW) {
            foldInto(query.bytes(0), folded);
            receipts.insert(folded);
        }
        if (rc != SQLITE_DONE) {
            m_error = query.error();
            return std::nullopt;
        }
    }
    // The count of all receipts decides below whether the matching receipts are few enough to
    // fetch by index.
    qint64 allReceipts = 0;
    {
        Statement count(connection, QStringLiteral("select count(*) from tb_ReceiptMain"), {}, &m_error);
        if (!count.isValid() || count.step() != SQLITE_ROW) {
            m_error = count.error();
            return std::nullopt;
        }
        allReceipts = count.integer(0);
    }
    if (cancelled()) {
        m_cancelled = true;
        return std::nullopt;
    }

    // A few receipts: their lines through the number index, receipt by
    // receipt. Many: every line once, in file order, kept when its receipt
    // counts.
    const bool indexed = qint64(receipts.size()) * IndexedShareDivisor < allReceipts;
    const Where joined = whereFor(conditions, QStringLiteral("m."));
    // In SQLite, cross join keeps tb_ReceiptMain as the outer loop, so the filtered receipts drive
    // the look-up of their lines. The full pass needs no parameters, because the filtering is done
    // in C++.
    Statement lines(connection,
                    indexed ? QStringLiteral("select d.ReceiptNO, d.Product, d.ProUnit, d.Price, d.Num, d.SubTotal"
                                             " from tb_ReceiptMain m cross join tb_ReceiptDetail d"
                                             " on d.ReceiptNO = m.ReceiptNO")
                                  + joined.sql
                            : QStringLiteral("select ReceiptNO, Product, ProUnit, Price, Num, SubTotal"
                                             " from tb_ReceiptDetail"),
                    indexed ? joined.params : std::vector<QByteArray>(), &m_error);
    if (!lines.isValid())
        return std::nullopt;

    std::unordered_map<std::string, SaleTotals> totals;
    totals.reserve(16384);
    std::string folded;
    std::string lastReceipt;
    bool haveLast = false;
    bool lastCounts = false;
    std::string key;
    qint64 row = 0;
    int rc;
    while ((rc = lines.step()) == SQLITE_ROW) {
        if (++row % CancelCheckRows == 0 && cancelled()) {
            m_cancelled = true;
            return std::nullopt;
        }
        if (!indexed) {
            // Lines of one receipt lie together: most lines ask about the
            // receipt of the line before.
            const std::string_view number = lines.bytes(0);
            // The number is copied into lastReceipt because the view into SQLite's buffer dies at
            // the next step().
            if (!haveLast || number != lastReceipt) {
                haveLast = true;
                lastReceipt.assign(number.data(), number.size());
                foldInto(number, folded);
                lastCounts = receipts.find(folded) != receipts.end();
            }
            if (!lastCounts)
                continue;
        }
        const std::string_view product = lines.bytes(1);
        const std::string_view unit = lines.bytes(2);
        const Decimal price = storedDecimal(lines.number(3));
        saleKey(product, unit, price, key);
        // The first line of a group records where the product ends and where the unit ends in the
        // key, so both can be cut out of the key later.
        auto found = totals.find(key);
        if (found == totals.end()) {
            SaleTotals fresh;
            fresh.productSize = product.size();
            fresh.unitSize = unit.size();
            fresh.price = price;
            found = totals.emplace(key, fresh).first;
        }
        found->second.num += storedDecimal(lines.number(4));
        found->second.amount += storedDecimal(lines.number(5));
    }
    if (rc != SQLITE_DONE) {
        m_error = lines.error();
        return std::nullopt;
    }

    SaleStatResult result;
    result.rows.reserve(totals.size());
    for (const auto &[groupKey, t] : totals) {
        SaleStatRow &r = result.rows.emplace_back();
        r.product = QString::fromUtf8(groupKey.data(), qsizetype(t.productSize));
        // The unit starts one byte after the product, just past the separator that saleKey wrote.
        r.unit = QString::fromUtf8(groupKey.data() + t.productSize + 1, qsizetype(t.unitSize));
        r.price = t.price;
        r.totalNum = t.num;
        r.amount = t.amount;
        result.sum += t.amount;
    }
    // The product, the unit and then the price break ties between equal amounts, so the order does
    // not depend on the hash map's iteration order.
    std::sort(result.rows.begin(), result.rows.end(), [](const SaleStatRow &a, const SaleStatRow &b) {
        if (a.amount != b.amount)
            return b.amount < a.amount;
        if (a.product != b.product)
            return a.product < b.product;
        if (a.unit != b.unit)
            return a.unit < b.unit;
        return a.price < b.price;
    });
    return result;
}

std::optional<std::vector<StatLineRow>> StatStore::receiptLines(const QString &receiptNO)
{
    // Lines come back in stored [index] order, and ID breaks ties, so the result follows the order
    // in which the lines were written.
    QSqlQuery query = GetQuery(QStringLiteral("select ReceiptNO, Product, ProUnit, Num, Price, SubTotal, Remark"
                                              " from tb_ReceiptDetail where ReceiptNO = ? order by [index], ID"),
                               {receiptNO});
    if (!query.isActive())
        return std::nullopt;
    std::vector<StatLineRow> lines;
    while (query.next()) {
        lines.push_back({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                         storedDecimal(query.value(3).toDouble()), storedDecimal(query.value(4).toDouble()),
                         storedDecimal(query.value(5).toDouble()), query.value(6).toString()});
    }
    // A step that fails after some rows yields nullopt instead of a partial list.
    if (query.lastError().isValid())
        return std::nullopt;
    return lines;
}
