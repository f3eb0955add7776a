#include "core/data/AdoHelper.h"

#include "core/data/Database.h"
#include "core/data/SqlDialect.h"
#include "core/messages/MessageBoxes.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>

namespace {

// The transaction running on the program's connection, if any: statements
// inside it must never reconnect (they would go on in autocommit on a new
// connection while the transaction is gone with the old one).
struct TransactionState
{
    int depth = 0;
    bool connectionLost = false;
};

TransactionState &transactionState()
{
    static TransactionState state;
    return state;
}

std::function<void(const QString &)> &statementHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

void beforeStatement(const QString &sql)
{
    if (const auto &hook = statementHook())
        hook(sql);
}

// No statement could run: the database cannot be opened. A file that is
// missing or not ours stays silent (the start-up check names it); a server
// that does not answer is a lost connection, said plainly.
DbResult notConnected()
{
    DbResult result = DbResult::refused();
    if (Database::backend() == SqlBackend::PostgreSQL)
        result.cause = DbResult::Cause::Disconnected;
    return result;
}

DbResult lostConnection(const QString &function)
{
    DbResult result = DbResult::failure(function, QStringLiteral("connection lost"));
    result.cause = DbResult::Cause::Disconnected;
    return result;
}

// The failure of a statement, with what it means to the program.
DbResult failedWith(const QString &function, const QSqlError &error)
{
    DbResult result = DbResult::failure(function, error);
    if (Database::dialect().lostConnection(Database::connection(), error))
        result.cause = DbResult::Cause::Disconnected;
    if (result.cause == DbResult::Cause::Disconnected) {
        // Such a connection stays "open" to the driver. Outside a
        // transaction it is closed here and the next statement connects
        // afresh; inside one, the transaction fails whole and the
        // connection is closed when it ends.
        if (transactionState().depth > 0)
            transactionState().connectionLost = true;
        else
            Database::close();
    }
    return result;
}

DbResult failed(const QString &function, QSqlQuery &query)
{
    const QSqlError error = query.lastError();
    query = QSqlQuery();
    return failedWith(function, error);
}

// A value as it is bound: a null QString (an empty drop-down's text) is an
// empty text to the program, never SQL NULL.
QVariant bindable(const QVariant &param)
{
    if (param.typeId() == QMetaType::QString && param.toString().isNull())
        return QString(QLatin1String(""));
    return param;
}

// Runs sql on the program's connection with its values bound.
DbResult execute(const QString &function, const QString &sql, const QVariantList &params, QSqlQuery &query)
{
    beforeStatement(sql);
    query = QSqlQuery(Database::connection());
    query.setForwardOnly(true);
    bool ok = false;
    if (params.isEmpty()) {
        // The server prepares only queries and data changes, never a
        // statement such as "drop table"; one without values is sent as it is.
        ok = query.exec(sql);
    } else {
        ok = query.prepare(sql);
        if (ok) {
            for (const QVariant &param : params)
                query.addBindValue(bindable(param));
            ok = query.exec();
        }
    }
    if (!ok)
        return failed(function, query);
    return DbResult::success(query.isSelect() ? 0 : query.numRowsAffected());
}

// The first row of an active query into *row.
void takeFirstRow(QSqlQuery &query, QVariantList *row)
{
    if (query.next()) {
        for (int i = 0; i < query.record().count(); ++i)
            *row << query.value(i);
    }
}

// Runs sql on the program's connection with its values bound, prepared
// once for the connection: a write whose rows nobody reads, or (firstRow
// given) a read of which only the first row is taken.
DbResult executePrepared(const QString &function, const QString &sql, const QVariantList &params,
                         QVariantList *firstRow = nullptr)
{
    QSqlQuery *query = Database::preparedStatement(sql);
    if (!query) {
        QSqlQuery own;
        const DbResult result = execute(function, sql, params, own);
        if (result && firstRow)
            takeFirstRow(own, firstRow);
        return result;
    }
    beforeStatement(sql);
    for (int i = 0; i < params.size(); ++i)
        query->bindValue(i, bindable(params.at(i)));
    bool ok = query->exec();
    if (ok && firstRow) {
        takeFirstRow(*query, firstRow);
        ok = !query->lastError().isValid();
    }
    if (!ok) {
        const QSqlError error = query->lastError();
        Database::forgetPreparedStatement(sql);
        return failedWith(function, error);
    }
    const DbResult result = DbResult::success(query->isSelect() ? 0 : query->numRowsAffected());
    query->finish();
    return result;
}

// execute, with the error report shown: the behaviour of the named helpers.
QSqlQuery run(const QString &function, const QString &sql, const QVariantList &params)
{
    QSqlQuery query;
    execute(function, sql, params, query).reportError();
    return query;
}

} // namespace

DbResult RunStatement(const QString &function, const QString &sql, const QVariantList &params, QSqlQuery *query)
{
    if (transactionState().connectionLost)
        return lostConnection(function);
    if (!ConnectDatabase(3))
        return notConnected();
    if (!query && !params.isEmpty())
        return executePrepared(function, sql, params);
    QSqlQuery local;
    const DbResult result = execute(function, sql, params, query ? *query : local);
    return result;
}

DbResult RunFirstRowRead(const QString &function, const QString &sql, const QVariantList &params, QVariantList *row)
{
    row->clear();
    if (transactionState().connectionLost)
        return lostConnection(function);
    if (!ConnectDatabase(3))
        return notConnected();
    return executePrepared(function, sql, params, row);
}

DbResult RunWrite(const QString &sql, const QVariantList &params)
{
    DbResult result = RunStatement(QStringLiteral("ExecSql"), sql, params);
    if (result && result.rowsAffected <= 0)
        result.ok = false;
    return result;
}

bool ConnectDatabase(int timeoutSeconds)
{
    // Inside a transaction the connection it runs on is the only one: a
    // lost one is not replaced until the transaction has ended.
    if (transactionState().depth > 0)
        return Database::isOpen() && !transactionState().connectionLost;
    if (Database::isOpen() && Database::backend() == SqlBackend::SQLite) {
        // A cheap check that the file is still there (it may have been
        // moved away by hand); SQLite would keep working on the old inode.
        if (!QFileInfo::exists(Database::filePath())) {
            Database::close();
            return false;
        }
    }
    return Database::open(timeoutSeconds);
}

QSqlQuery GetQuery(const QString &sql, const QVariantList &params)
{
    if (!ConnectDatabase(3))
        return QSqlQuery();
    return run(QStringLiteral("GetQuery"), sql, params);
}

bool ExecSql(const QString &sql, const QVariantList &params)
{
    if (!ConnectDatabase(3))
        return false;
    const QSqlQuery query = run(QStringLiteral("ExecSql"), sql, params);
    return query.isActive() && query.numRowsAffected() > 0;
}

bool InsertData(const QString &sql, const QVariantList &params) { return ExecSql(sql, params); }
bool UpdateData(const QString &sql, const QVariantList &params) { return ExecSql(sql, params); }
bool DeleteData(const QString &sql, const QVariantList &params) { return ExecSql(sql, params); }

bool Exists(const QString &table, const QString &column, const QString &value)
{
    const QString function = QStringLiteral("Exists");
    if (!isPlainIdentifier(table) || !isPlainIdentifier(column)) {
        ShowErrorReport(function, QStringLiteral("InvalidName"),
                        QStringLiteral("not a plain table or column name: %1.%2").arg(table, column));
        return false;
    }
    if (!ConnectDatabase(3))
        return false;
    // Both forms use the index on receipt numbers (an index on lower() on
    // the server).
    QSqlQuery query = run(
        function,
        QStringLiteral("select 1 from %1 where %2 limit 1").arg(table, Database::dialect().equalsIgnoringCase(column)),
        {value});
    return query.isActive() && query.next();
}

bool NameExists(const QString &table, const QString &name) { return Exists(table, QStringLiteral("Name"), name); }

std::optional<QStringList> GetStringList(const QString &sql, const QVariantList &params)
{
    if (!ConnectDatabase(3))
        return std::nullopt;
    QSqlQuery query = run(QStringLiteral("GetQuery"), sql, params);
    if (!query.isActive())
        return std::nullopt;
    QStringList list;
    while (query.next())
        list << query.value(0).toString();
    return list;
}

std::optional<QStringList> GetColumnValues(const QString &function, const QString &sql, const QString &fieldName,
                                           const QVariantList &params)
{
    QSqlQuery query = GetQuery(sql, params);
    if (!query.isActive())
        return std::nullopt;
    const int field = query.record().indexOf(fieldName);
    if (field < 0) {
        ShowErrorReport(function, QStringLiteral("InvalidField"),
                        QStringLiteral("the statement has no field %1").arg(fieldName));
        return std::nullopt;
    }
    QStringList values;
    while (query.next())
        values << query.value(field).toString();
    return values;
}

bool isPlainIdentifier(const QString &name)
{
    if (name.isEmpty() || name.front().isDigit())
        return false;
    for (const QChar c : name) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                           || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                           || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
        if (!plain)
            return false;
    }
    return true;
}

Transaction::Transaction(Lock lock)
{
    TransactionState &state = transactionState();
    if (state.depth > 0) {
        // Inside another transaction: part of it, begun and ended there.
        m_joined = true;
        m_active = !state.connectionLost;
        if (!m_active)
            m_result = lostConnection(QStringLiteral("Transaction"));
        ++state.depth;
        return;
    }
    if (!ConnectDatabase(3)) {
        m_result = notConnected();
        return;
    }
    ++state.depth;
    state.connectionLost = false;
    const QString begin = lock == Lock::Write ? Database::dialect().beginWriteTransaction() : QStringLiteral("BEGIN");
    // Takes the write lock at once when asked, so that what is read inside
    // cannot be changed by another program before this transaction writes.
    QSqlQuery query;
    m_result = execute(QStringLiteral("Transaction"), begin, {}, query);
    m_active = m_result.ok;
    if (!m_active)
        end();
}

Transaction::~Transaction()
{
    if (m_joined) {
        --transactionState().depth;
        return;
    }
    if (m_active)
        QSqlQuery(Database::connection()).exec(QStringLiteral("ROLLBACK"));
    if (m_active || m_result.cause == DbResult::Cause::Disconnected)
        end();
}

void Transaction::end()
{
    TransactionState &state = transactionState();
    if (state.depth > 0)
        --state.depth;
    // The connection a transaction lost is given up with it; the next
    // statement connects afresh.
    if (state.connectionLost || m_result.cause == DbResult::Cause::Disconnected)
        Database::close();
    state.connectionLost = false;
    m_active = false;
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    if (m_joined)
        return true;
    if (transactionState().connectionLost) {
        m_result = lostConnection(QStringLiteral("Transaction"));
        end();
        return false;
    }
    QSqlQuery query;
    m_result = execute(QStringLiteral("Transaction"), QStringLiteral("COMMIT"), {}, query);
    if (!m_result) {
        // A commit the server did not answer may have landed or not;
        // lostAtCommit() tells the caller to look.
        m_lostAtCommit = m_result.cause == DbResult::Cause::Disconnected;
        QSqlQuery(Database::connection()).exec(QStringLiteral("ROLLBACK"));
        end();
        return false;
    }
    end();
    m_result = DbResult::success(0);
    return true;
}

void setStatementHook(std::function<void(const QString &sql)> hook) { statementHook() = std::move(hook); }

DbResult runInTransaction(Transaction::Lock lock, const std::function<DbResult()> &work,
                          const std::function<bool()> &landed)
{
    // Deadlocks and serialization failures are the server's way of keeping
    // two desks apart: the whole transaction simply runs again. A lost
    // connection is tried once more on a fresh one.
    constexpr int ConflictAttempts = 5;
    int conflicts = 0;
    bool reconnected = false;
    for (;;) {
        DbResult result;
        bool lostAtCommit = false;
        {
            Transaction transaction(lock);
            result = transaction.active() ? work() : transaction.result();
            if (result && transaction.active() && !transaction.commit()) {
                result = transaction.result();
                lostAtCommit = transaction.lostAtCommit();
            }
        }
        if (result)
            return result;
        if (result.cause == DbResult::Cause::Conflict && ++conflicts < ConflictAttempts)
            continue;
        if (result.cause != DbResult::Cause::Disconnected || reconnected)
            return result;
        reconnected = true;
        if (lostAtCommit && landed) {
            // Whether the commit landed is read on a fresh connection.
            if (!ConnectDatabase(3))
                return result;
            if (landed())
                return DbResult::success(0);
        }
    }
}
