#include "core/data/AdoHelper.h"

#include "core/data/Database.h"
#include "core/data/SqlDialect.h"
#include "core/messages/MessageBoxes.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>

namespace {

// The failure of a statement run on query, with what it means to the
// program.
DbResult failed(const QString &function, QSqlQuery &query)
{
    const QSqlError error = query.lastError();
    query = QSqlQuery();
    DbResult result = DbResult::failure(function, error);
    // The driver reports a connection the server dropped without a
    // SQLSTATE; a second statement that fails too tells it apart.
    if (result.cause == DbResult::Cause::Other && Database::backend() == SqlBackend::PostgreSQL
        && error.nativeErrorCode().isEmpty() && !QSqlQuery(Database::connection()).exec(QStringLiteral("select 1")))
        result.cause = DbResult::Cause::Disconnected;
    // Such a connection stays "open" to the driver; closed here, the next
    // statement connects afresh.
    if (result.cause == DbResult::Cause::Disconnected)
        Database::close();
    return result;
}

// Runs sql on the program's connection with its values bound.
DbResult execute(const QString &function, const QString &sql, const QVariantList &params, QSqlQuery &query)
{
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
            for (const QVariant &param : params) {
                // A null QString (an empty drop-down's text) is an empty text
                // to the program, never SQL NULL.
                if (param.typeId() == QMetaType::QString && param.toString().isNull())
                    query.addBindValue(QString(QLatin1String("")));
                else
                    query.addBindValue(param);
            }
            ok = query.exec();
        }
    }
    if (!ok)
        return failed(function, query);
    return DbResult::success(query.isSelect() ? 0 : query.numRowsAffected());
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
    if (!ConnectDatabase(3))
        return DbResult::refused();
    QSqlQuery local;
    const DbResult result = execute(function, sql, params, query ? *query : local);
    return result;
}

DbResult RunWrite(const QString &sql, const QVariantList &params)
{
    DbResult result = RunStatement(QStringLiteral("ExecSql"), sql, params);
    if (result && result.rowsAffected <= 0)
        result.ok = false;
    return result;
}

bool ConnectDatabase(int /*timeoutSeconds*/)
{
    if (Database::isOpen() && Database::backend() == SqlBackend::SQLite) {
        // A cheap check that the file is still there (it may have been
        // moved away by hand); SQLite would keep working on the old inode.
        if (!QFileInfo::exists(Database::filePath())) {
            Database::close();
            return false;
        }
    }
    return Database::open();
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
    QSqlQuery query = run(function,
                          QStringLiteral("select 1 from %1 where %2 limit 1")
                              .arg(table, SqlDialect::equalsIgnoringCase(Database::backend(), column)),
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
    if (!ConnectDatabase(3)) {
        m_result = DbResult::refused();
        return;
    }
    QSqlDatabase db = Database::connection();
    if (lock == Lock::Write) {
        // Takes the write lock at once, so that what is read inside cannot
        // be changed by another program before this transaction writes.
        QSqlQuery begin(db);
        m_active = begin.exec(SqlDialect::beginWriteTransaction(Database::backend()));
        if (!m_active)
            m_result = DbResult::failure(QStringLiteral("Transaction"), begin.lastError());
        return;
    }
    m_active = db.transaction();
    if (!m_active)
        m_result = DbResult::failure(QStringLiteral("Transaction"), db.lastError());
}

Transaction::~Transaction()
{
    if (m_active)
        Database::connection().rollback();
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    QSqlDatabase db = Database::connection();
    if (!db.commit()) {
        m_result = DbResult::failure(QStringLiteral("Transaction"), db.lastError());
        return false;
    }
    m_active = false;
    return true;
}
