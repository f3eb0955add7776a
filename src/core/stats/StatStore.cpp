/*
 * Computes receipt and sale statistics either from the local SQLite file or, when a server is set,
 * through a ServerStatReader. Statement wraps one prepared SQLite statement and offers the
 * bytes/integer/decimal interface that the StatQueries templates read rows through. Each
 * statistics call opens its own read-only connection and builds its SQL with StatQueries. Sales
 * come from the kept sums when the conditions allow it; otherwise a snapshot is opened, the
 * counting receipt numbers are collected, and their lines are either joined through the index or
 * filtered during a full scan. Cancellation is polled every CancelCheckRows rows, and failures
 * leave their text in m_error.
 */
#include "core/stats/StatStore.h"

#include "core/data/AdoHelper.h"
#include "core/data/Database.h"
#include "core/data/SqliteHandle.h"
#include "core/stats/ServerStatReader.h"
#include "core/stats/StatQueries.h"

#include <QSqlError>
#include <QSqlQuery>

#include <cmath>
#include <sqlite3.h>
#include <string>
#include <unordered_set>

namespace {

// How often a long scan looks at the cancel flag.
constexpr int CancelCheckRows = 4096;
// Below this share of all receipts the lines are fetched through the
// number index receipt by receipt; above it one pass over all lines with a
// look-up of each line's receipt is cheaper.
constexpr qint64 IndexedShareDivisor = 4;

// A read-only connection of the run's own.
constexpr int ReadFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;

class Statement
{
public:
    // On a failed prepare m_stmt stays null, isValid() is false and the connection's message goes
    // into *error.
    Statement(const SqliteHandle &connection, const QString &sql, const QStringList &params, QString *error)
        : m_connection(connection)
    {
        sqlite3 *db = connection.handle();
        if (!db)
            return;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK) {
            *error = connection.errorText();
            return;
        }
        for (qsizetype i = 0; i < params.size(); ++i) {
            const QByteArray param = params[i].toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the text, because param is destroyed at the end
            // of each loop pass.
            sqlite3_bind_text(m_stmt, int(i) + 1, param.constData(), int(param.size()), SQLITE_TRANSIENT);
        }
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool isValid() const { return m_stmt != nullptr; }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return sqlite3_step(m_stmt); }
    QString error() const { return m_connection.errorText(); }

    // The view points into SQLite's row buffer and is valid only until the next step. A NULL
    // column gives an empty view.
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
    // The column is read as a double and then converted by storedDecimal.
    Decimal decimal(int column) const { return storedDecimal(number(column)); }

private:
    // A reference: a Statement must not outlive the SqliteHandle it was prepared on.
    const SqliteHandle &m_connection;
    sqlite3_stmt *m_stmt = nullptr;
};

// Receipt numbers compare ignoring the case of A-Z, as the stored ones do.
void foldInto(std::string_view text, std::string &folded)
{
    // Only A-Z is lowered; UTF-8 bytes above 0x7f stay as they are.
    folded.assign(text.data(), text.size());
    for (char &c : folded)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
}

} // namespace

StatStore::StatStore(const std::atomic_bool *cancel, const QString &database)
    : m_cancel(cancel)
{
    // An explicit path wins; an empty one falls back to the configured server, then to the
    // program's database file.
    if (!database.isEmpty())
        m_database = database;
    else if (const std::optional<ServerAddress> server = Database::server())
        m_server = server;
    else
        m_database = Database::filePath();
}

StatStore::StatStore(const std::atomic_bool *cancel, const ServerAddress &server)
    : m_cancel(cancel)
    , m_server(server)
{
}

template <typename Result>
std::optional<Result> StatStore::fromServer(std::optional<Result> (ServerStatReader::*read)(const StatConditions &),
                                            const StatConditions &conditions)
{
    // A new reader per call opens its own connection; its error and cancel state are copied back
    // so errorText() and cancelled() answer the same as for the file.
    ServerStatReader reader(*m_server, m_cancel);
    reader.setSaleSource(m_saleSource);
    std::optional<Result> result = (reader.*read)(conditions);
    m_error = reader.errorText();
    m_cancelled = reader.cancelled();
    return result;
}

std::optional<SaleStatResult> StatStore::keptSales(const SqliteHandle &connection, const StatConditions &conditions)
{
    if (m_cancel && m_cancel->load()) {
        m_cancelled = true;
        return std::nullopt;
    }
    // The kept sums are read in one statement, so unlike the line path no snapshot is begun here.
    const StatQueries::Where where = StatQueries::keptSumWhere(SqlDialect::of(SqlBackend::SQLite), conditions);
    Statement sums(connection, StatQueries::keptSumSelect(where, false), where.params, &m_error);
    if (!sums.isValid())
        return std::nullopt;
    StatQueries::SaleTotals totals;
    qint64 row = 0;
    int rc;
    while ((rc = sums.step()) == SQLITE_ROW) {
        // The flag is read only on every 4096th row, which keeps the scan loop cheap.
        if (++row % CancelCheckRows == 0 && m_cancel && m_cancel->load()) {
            m_cancelled = true;
            return std::nullopt;
        }
        // The rows are not grouped in SQL; SaleTotals adds rows of equal name, unit and price
        // together.
        totals.addKeptSum(sums);
    }
    if (rc != SQLITE_DONE) {
        m_error = sums.error();
        return std::nullopt;
    }
    return totals.result();
}

std::optional<ReceiptStatResult> StatStore::receiptStatistics(const StatConditions &conditions)
{
    if (m_server)
        return fromServer(&ServerStatReader::receiptStatistics, conditions);
    m_error.clear();
    m_cancelled = false;
    // The connection belongs to this call and closes when the function returns, on success or
    // failure.
    const SqliteHandle connection(m_database, ReadFlags);
    if (!connection.isOpen()) {
        m_error = connection.errorText();
        return std::nullopt;
    }
    const StatQueries::Where where = StatQueries::whereFor(SqlDialect::of(SqlBackend::SQLite), conditions);
    Statement query(connection, StatQueries::receiptSelect(where), where.params, &m_error);
    if (!query.isValid())
        return std::nullopt;

    ReceiptStatResult result;
    ReceiptHeader r;
    int rc;
    while ((rc = query.step()) == SQLITE_ROW) {
        // The size is 0 before the first row, so cancellation is checked before any row is read
        // and then after every 4096 rows.
        if (result.rows.size() % CancelCheckRows == 0 && m_cancel && m_cancel->load()) {
            m_cancelled = true;
            return std::nullopt;
        }
        StatQueries::readReceipt(query, r);
        result.rows.append(r);
        result.sum += r.total;
    }
    if (rc != SQLITE_DONE) {
        m_error = query.error();
        return std::nullopt;
    }
    // Frees the capacity left over from growing the list.
    result.rows.squeeze();
    // The voided count uses the same conditions with the voided test reversed.
    const StatQueries::Where voided = StatQueries::whereFor(SqlDialect::of(SqlBackend::SQLite), conditions, {}, true);
    Statement count(connection, StatQueries::countSelect(voided), voided.params, &m_error);
    if (!count.isValid() || count.step() != SQLITE_ROW) {
        m_error = count.error();
        return std::nullopt;
    }
    result.voided = count.integer(0);
    return result;
}

std::optional<SaleStatResult> StatStore::saleStatistics(const StatConditions &conditions)
{
    if (m_server)
        return fromServer(&ServerStatReader::saleStatistics, conditions);
    m_error.clear();
    m_cancelled = false;
    const SqliteHandle connection(m_database, ReadFlags);
    if (!connection.isOpen()) {
        m_error = connection.errorText();
        return std::nullopt;
    }
    // The kept sums are used only when the sale source allows it and the conditions need no
    // receipt fields.
    if (m_saleSource == SaleSource::KeptSumsWhenTheyServe && StatQueries::keptSumsServe(conditions))
        return keptSales(connection, conditions);
    const auto cancelled = [this] { return m_cancel && m_cancel->load(); };
    // The receipts and their lines are read from one snapshot, so a receipt
    // stored meanwhile is counted whole or not at all.
    if (!connection.exec(SqlDialect::of(SqlBackend::SQLite).beginReadSnapshot())) {
        m_error = connection.errorText();
        return std::nullopt;
    }

    // The numbers of the receipts that count, folded.
    const StatQueries::Where where = StatQueries::whereFor(SqlDialect::of(SqlBackend::SQLite), conditions);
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
    // The count of all receipts, ignoring the conditions, is the base the counting share is
    // compared with.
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
    const StatQueries::Where joined =
        StatQueries::whereFor(SqlDialect::of(SqlBackend::SQLite), conditions, QStringLiteral("m."));
    // Indexed reads go through the join, which already limits lines to counting receipts; the full
    // scan reads every line and leaves the filtering to the loop below.
    Statement lines(
        connection,
        StatQueries::lineSelect(SqlDialect::of(SqlBackend::SQLite), joined, indexed, conditions.product.has_value()),
        StatQueries::lineParams(joined, indexed, conditions), &m_error);
    if (!lines.isValid())
        return std::nullopt;

    StatQueries::SaleTotals totals;
    std::string folded;
    std::string lastReceipt;
    bool haveLast = false;
    bool lastCounts = false;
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
            const std::string_view number = lines.bytes(StatQueries::LNumber);
            // Raw bytes are compared first, so folding and the hash look-up happen only when the
            // receipt number changes.
            if (!haveLast || number != lastReceipt) {
                haveLast = true;
                // The number is copied because the view from bytes() becomes invalid after the
                // next step.
                lastReceipt.assign(number.data(), number.size());
                foldInto(number, folded);
                lastCounts = receipts.find(folded) != receipts.end();
            }
            if (!lastCounts)
                continue;
        }
        totals.addLine(lines);
    }
    if (rc != SQLITE_DONE) {
        m_error = lines.error();
        return std::nullopt;
    }
    return totals.result();
}
