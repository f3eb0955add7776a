/*
 * Implements RecordSnapshot for the two kinds of database. FileSnapshot opens the file read-only
 * through SQLite's C interface and starts a transaction whose first read pins one snapshot, while
 * ServerSnapshot opens a connection of its own and starts the dialect's read-snapshot transaction.
 * Each query returns a rows object that runs one statement and hands out column values until
 * next() returns false. open takes the server when Database::server() names one, else the file,
 * and a snapshot that cannot begin yields nullptr with the reason in *error. FileRows keep a
 * reference to their snapshot's connection, so they must not outlive the snapshot.
 */
#include "core/audit/RecordSnapshot.h"

#include "core/data/OwnConnection.h"
#include "core/data/SqlDialect.h"
#include "core/data/SqliteHandle.h"

#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>
#include <vector>

namespace {

class FileRows final : public SnapshotRows
{
public:
    FileRows(const SqliteHandle &connection, const QString &sql, const QStringList &params)
        : m_connection(connection)
    {
        const QByteArray text = sql.toUtf8();
        // On a failed prepare m_stmt stays null, so next() returns false at once and error() holds
        // the reason.
        if (sqlite3_prepare_v2(connection.handle(), text.constData(), int(text.size()), &m_stmt, nullptr)
            != SQLITE_OK) {
            m_error = connection.errorText();
            return;
        }
        for (qsizetype i = 0; i < params.size(); ++i) {
            const QByteArray param = params[i].toUtf8();
            // SQLite numbers parameters from 1, so params[0] binds the first placeholder.
            // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because param is
            // destroyed at the end of each iteration.
            sqlite3_bind_text(m_stmt, int(i) + 1, param.constData(), int(param.size()), SQLITE_TRANSIENT);
        }
    }
    ~FileRows() override { sqlite3_finalize(m_stmt); }

    bool next() override
    {
        if (!m_stmt)
            return false;
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        // SQLITE_DONE is the normal end and leaves error() empty; any other code records the
        // connection's message.
        if (rc != SQLITE_DONE)
            m_error = m_connection.errorText();
        return false;
    }
    std::string_view bytes(int column) override
    {
        // A NULL column gives a null pointer and reads as an empty view, the same as an empty
        // text; the view points into SQLite's memory, valid until the next step.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return text ? std::string_view(text, size_t(sqlite3_column_bytes(m_stmt, column))) : std::string_view();
    }
    qint64 integer(int column) override { return sqlite3_column_int64(m_stmt, column); }
    // The column is read as a double and handed to storedDecimal.
    Decimal decimal(int column) override
    {
        // A text where a number belongs (written by hand) reads as SQLite
        // compares it; the program writes numbers.
        return storedDecimal(sqlite3_column_double(m_stmt, column));
    }
    QString error() const override { return m_error; }

private:
    const SqliteHandle &m_connection;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_error;
};

class FileSnapshot final : public RecordSnapshot
{
public:
    explicit FileSnapshot(const QString &path)
        : m_connection(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX)
    {
    }
    // Fails when the file did not open, when BEGIN fails, or when the first read fails, and writes
    // the reason to *error.
    bool begin(QString *error)
    {
        // A deferred transaction reads one snapshot from its first read on;
        // the first read is made here.
        if (!m_connection.isOpen() || !m_connection.exec(QStringLiteral("BEGIN"))
            || !m_connection.exec(QStringLiteral("select count(*) from sqlite_master"))) {
            *error = m_connection.errorText();
            return false;
        }
        return true;
    }
    std::unique_ptr<SnapshotRows> query(const QString &sql, const QStringList &params) override
    {
        // Each query prepares its own statement on the one read-only connection, inside the
        // transaction begun by begin().
        return std::make_unique<FileRows>(m_connection, sql, params);
    }
    const SqlDialect &dialect() const override { return SqlDialect::of(SqlBackend::SQLite); }

private:
    SqliteHandle m_connection;
};

// The server hands every value over as text; each column is turned into
// UTF-8 once, when it is first asked for.
class ServerRows final : public SnapshotRows
{
public:
    ServerRows(QSqlDatabase db, const QString &sql, const QStringList &params)
        : m_query(db)
    {
        // Forward-only keeps the rows from being cached for scrolling back; HighPrecision makes
        // numbers arrive as text, so amounts keep all their digits.
        m_query.setForwardOnly(true);
        m_query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        bool ok = m_query.prepare(sql);
        if (ok) {
            for (const QString &param : params)
                m_query.addBindValue(param.isNull() ? QString(QLatin1String("")) : param);
            ok = m_query.exec();
        }
        if (!ok)
            m_error = m_query.lastError().text().trimmed();
    }

    bool next() override
    {
        // Once an error is recorded, every later next() returns false; an error found at the end
        // of the rows is kept as well.
        if (!m_error.isEmpty() || !m_query.next()) {
            if (m_error.isEmpty() && m_query.lastError().isValid())
                m_error = m_query.lastError().text().trimmed();
            return false;
        }
        // Marks every cached column stale for the new row; the buffers are kept and refilled only
        // when asked for.
        m_loaded.assign(m_bytes.size(), false);
        return true;
    }
    std::string_view bytes(int column) override
    {
        // The cache grows to the highest column asked for: asking for column 3 first sizes both
        // vectors to 4.
        if (size_t(column) >= m_bytes.size()) {
            m_bytes.resize(size_t(column) + 1);
            m_loaded.resize(size_t(column) + 1, false);
        }
        if (!m_loaded[size_t(column)]) {
            // The UTF-8 copy stays in m_bytes, so repeated reads of a column convert only once per
            // row.
            m_bytes[size_t(column)] = m_query.value(column).toString().toUtf8();
            m_loaded[size_t(column)] = true;
        }
        const QByteArray &b = m_bytes[size_t(column)];
        return std::string_view(b.constData(), size_t(b.size()));
    }
    qint64 integer(int column) override { return m_query.value(column).toLongLong(); }
    // Goes through the text form, so the server's exact digits reach storedDecimal.
    Decimal decimal(int column) override { return storedDecimal(bytes(column)); }
    QString error() const override { return m_error; }

private:
    QSqlQuery m_query;
    std::vector<QByteArray> m_bytes;
    std::vector<bool> m_loaded;
    QString m_error;
};

class ServerSnapshot final : public RecordSnapshot
{
public:
    explicit ServerSnapshot(const ServerAddress &server)
        : m_connection(server)
    {
    }
    bool begin(const ServerAddress &server, QString *error)
    {
        // A failed connection names the server, followed by the reason.
        if (!m_connection.isOpen()) {
            *error = server.displayName() + QStringLiteral("：") + m_connection.why();
            return false;
        }
        // The dialect supplies the statement, so each server kind gets its own syntax for the read
        // snapshot.
        if (!m_connection.exec(m_connection.dialect().beginReadSnapshot())) {
            *error = m_connection.why();
            return false;
        }
        return true;
    }
    std::unique_ptr<SnapshotRows> query(const QString &sql, const QStringList &params) override
    {
        return std::make_unique<ServerRows>(m_connection.db(), sql, params);
    }
    const SqlDialect &dialect() const override { return m_connection.dialect(); }

private:
    OwnConnection m_connection;
};

} // namespace

std::unique_ptr<RecordSnapshot> RecordSnapshot::open(QString *error)
{
    // A configured server takes precedence over the file.
    if (const std::optional<ServerAddress> server = Database::server())
        return openServer(*server, error);
    return openFile(Database::filePath(), error);
}

std::unique_ptr<RecordSnapshot> RecordSnapshot::openFile(const QString &path, QString *error)
{
    auto snapshot = std::make_unique<FileSnapshot>(path);
    // Returning nullptr destroys the half-opened snapshot and with it its connection.
    if (!snapshot->begin(error))
        return nullptr;
    return snapshot;
}

std::unique_ptr<RecordSnapshot> RecordSnapshot::openServer(const ServerAddress &server, QString *error)
{
    auto snapshot = std::make_unique<ServerSnapshot>(server);
    if (!snapshot->begin(server, error))
        return nullptr;
    return snapshot;
}
