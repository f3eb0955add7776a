#include "core/stats/ServerStatReader.h"

#include "core/data/OwnConnection.h"
#include "core/stats/StatQueries.h"

#include <QSqlError>
#include <QSqlQuery>

#include <vector>

namespace {

// How often a long read looks at the cancel flag.
constexpr int CancelCheckRows = 4096;

// The current row of a query as the shared readers take it: each column
// once as UTF-8 text, which is also how the server sends it.
class RowReader
{
public:
    RowReader(const QSqlQuery &query, int columns)
        : m_query(query)
        , m_bytes(size_t(columns))
    {
    }

    void load()
    {
        for (size_t c = 0; c < m_bytes.size(); ++c)
            m_bytes[c] = m_query.value(int(c)).toString().toUtf8();
    }

    std::string_view bytes(int column) const
    {
        const QByteArray &b = m_bytes[size_t(column)];
        return std::string_view(b.constData(), size_t(b.size()));
    }
    qint64 integer(int column) const { return m_bytes[size_t(column)].toLongLong(); }
    Decimal decimal(int column) const { return storedDecimal(bytes(column)); }

private:
    const QSqlQuery &m_query;
    std::vector<QByteArray> m_bytes;
};

} // namespace

ServerStatReader::ServerStatReader(const ServerAddress &address, const std::atomic_bool *cancel)
    : m_address(address)
    , m_cancel(cancel)
{
}

// Closing the connection ends the transaction; it only read.
ServerStatReader::~ServerStatReader() = default;

bool ServerStatReader::stopped()
{
    m_cancelled = m_cancel && m_cancel->load();
    return m_cancelled;
}

bool ServerStatReader::begin()
{
    if (m_begun)
        return true;
    if (m_connection) {
        m_error = m_beginError; // connecting failed before
        return false;
    }
    m_connection = std::make_unique<OwnConnection>(m_address);
    if (!m_connection->isOpen()) {
        m_error = m_beginError = m_address.displayName() + QStringLiteral("：") + m_connection->why();
        return false;
    }
    if (!m_connection->exec(m_connection->dialect().beginReadSnapshot())) {
        m_error = m_beginError = m_connection->why();
        return false;
    }
    m_begun = true;
    return true;
}

namespace {

// Prepares and runs sql with params on query, reading forward only (the
// driver then hands over rows as they come) and money as exact text.
bool runQuery(QSqlQuery &query, const QString &sql, const QStringList &params, QString *error)
{
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ok = query.prepare(sql);
    if (ok) {
        // An empty input is an empty text, never NULL (which would match
        // nothing).
        for (const QString &param : params)
            query.addBindValue(param.isNull() ? QString(QLatin1String("")) : param);
        ok = query.exec();
    }
    if (!ok)
        *error = query.lastError().text().trimmed();
    return ok;
}

} // namespace

std::optional<ReceiptStatResult> ServerStatReader::receiptStatistics(const StatConditions &conditions)
{
    m_error.clear();
    m_cancelled = false;
    if (stopped() || !begin())
        return std::nullopt;
    const StatQueries::Where where = StatQueries::whereFor(m_connection->dialect(), conditions);
    QSqlQuery query(m_connection->db());
    if (!runQuery(query, StatQueries::receiptSelect(where), where.params, &m_error))
        return std::nullopt;

    if (stopped())
        return std::nullopt;

    ReceiptStatResult result;
    ReceiptHeader r;
    RowReader row(query, StatQueries::RRemark + 1);
    while (query.next()) {
        if (result.rows.size() % CancelCheckRows == 0 && stopped())
            return std::nullopt;
        row.load();
        StatQueries::readReceipt(row, r);
        result.rows.append(r);
        result.sum += r.total;
    }
    if (query.lastError().isValid()) {
        m_error = query.lastError().text().trimmed();
        return std::nullopt;
    }
    result.rows.squeeze();
    const StatQueries::Where voided = StatQueries::whereFor(m_connection->dialect(), conditions, {}, true);
    QSqlQuery count(m_connection->db());
    if (!runQuery(count, StatQueries::countSelect(voided), voided.params, &m_error) || !count.next()) {
        if (m_error.isEmpty())
            m_error = count.lastError().text().trimmed();
        return std::nullopt;
    }
    result.voided = count.value(0).toLongLong();
    return result;
}

std::optional<SaleStatResult> ServerStatReader::saleStatistics(const StatConditions &conditions)
{
    m_error.clear();
    m_cancelled = false;
    if (stopped() || !begin())
        return std::nullopt;
    // The server joins each counted receipt to its lines through the
    // number index or in one pass, whichever its plan finds cheaper, and
    // adds them up itself (exactly: its amounts are decimals): only the
    // sums cross the network.
    const bool kept = m_saleSource == SaleSource::KeptSumsWhenTheyServe && StatQueries::keptSumsServe(conditions);
    QSqlQuery query(m_connection->db());
    if (kept) {
        const StatQueries::Where where = StatQueries::keptSumWhere(m_connection->dialect(), conditions);
        if (!runQuery(query, StatQueries::keptSumSelect(where, true), where.params, &m_error))
            return std::nullopt;
    } else {
        const StatQueries::Where where =
            StatQueries::whereFor(m_connection->dialect(), conditions, QStringLiteral("m."));
        if (!runQuery(query, StatQueries::saleSumSelect(m_connection->dialect(), where, conditions.product.has_value()),
                      StatQueries::lineParams(where, true, conditions), &m_error))
            return std::nullopt;
    }

    if (stopped())
        return std::nullopt;

    StatQueries::SaleTotals totals;
    RowReader row(query, StatQueries::LSubTotal + 1);
    qint64 rows = 0;
    while (query.next()) {
        if (++rows % CancelCheckRows == 0 && stopped())
            return std::nullopt;
        row.load();
        if (kept)
            totals.addKeptSum(row);
        else
            totals.addLine(row);
    }
    if (query.lastError().isValid()) {
        m_error = query.lastError().text().trimmed();
        return std::nullopt;
    }
    return totals.result();
}
