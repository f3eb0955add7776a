#include "core/data/SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

const QString SqliteDriver = QStringLiteral("QSQLITE");
const QString PostgresDriver = QStringLiteral("QPSQL");

// The server keeps the version in a table of its own: it has no free
// header field like SQLite's user_version.
const QString VersionTable = QStringLiteral("quillora_schema");

} // namespace

namespace SqlDialect {

SqlBackend backendOf(const QSqlDatabase &db)
{
    return db.driverName() == PostgresDriver ? SqlBackend::PostgreSQL : SqlBackend::SQLite;
}

QString driverName(SqlBackend backend) { return backend == SqlBackend::PostgreSQL ? PostgresDriver : SqliteDriver; }

QString migrationFolder(SqlBackend backend)
{
    return backend == SqlBackend::PostgreSQL ? QStringLiteral(":/schema/postgres") : QStringLiteral(":/schema");
}

std::optional<int> storedVersion(QSqlDatabase db)
{
    if (!db.isOpen())
        return std::nullopt;
    QSqlQuery query(db);
    if (backendOf(db) == SqlBackend::SQLite) {
        if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
            return std::nullopt;
        return query.value(0).toInt();
    }
    if (!query.exec(QStringLiteral("select to_regclass('%1') is not null").arg(VersionTable)) || !query.next())
        return std::nullopt;
    if (!query.value(0).toBool())
        return 0;
    if (!query.exec(QStringLiteral("select max(version) from %1").arg(VersionTable)) || !query.next())
        return std::nullopt;
    return query.value(0).toInt();
}

QStringList versionStamp(SqlBackend backend, int version)
{
    if (backend == SqlBackend::SQLite)
        return {QStringLiteral("PRAGMA user_version = %1").arg(version)};
    return {QStringLiteral("create table if not exists %1 (version integer not null)").arg(VersionTable),
            QStringLiteral("delete from %1").arg(VersionTable),
            QStringLiteral("insert into %1 (version) values (%2)").arg(VersionTable).arg(version)};
}

QStringList tableNames(QSqlDatabase db)
{
    QStringList names;
    QSqlQuery query(db);
    const bool ok =
        backendOf(db) == SqlBackend::SQLite
            ? query.exec(QStringLiteral("select name from sqlite_master where type = 'table'"
                                        " and name not like 'sqlite_%' order by name"))
            : query.exec(QStringLiteral("select table_name from information_schema.tables"
                                        " where table_schema = current_schema() and table_type = 'BASE TABLE'"
                                        " and table_name <> '%1' order by table_name")
                             .arg(VersionTable));
    if (ok) {
        while (query.next())
            names << query.value(0).toString();
    }
    return names;
}

QStringList columnNames(QSqlDatabase db, const QString &table)
{
    QStringList columns;
    QSqlQuery query(db);
    if (backendOf(db) == SqlBackend::SQLite) {
        // Table names come from our own schema, never from input.
        if (query.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table))) {
            while (query.next())
                columns << query.value(1).toString();
        }
        return columns;
    }
    query.prepare(QStringLiteral("select column_name from information_schema.columns"
                                 " where table_schema = current_schema() and table_name = ?"
                                 " order by ordinal_position"));
    query.addBindValue(table.toLower());
    if (query.exec()) {
        while (query.next())
            columns << query.value(0).toString();
    }
    return columns;
}

QString equalsIgnoringCase(SqlBackend backend, const QString &column, const QString &other)
{
    // NOCASE folds A-Z only; so does the server's lower() in the "C"
    // collation, whatever the server's own locale (which would fold Ä to ä
    // as well). The same expression is the receipt numbers' index.
    return backend == SqlBackend::PostgreSQL
               ? QStringLiteral("lower(%1 collate \"C\") = lower(%2 collate \"C\")").arg(column, other)
               : QStringLiteral("%1 = %2 collate nocase").arg(column, other);
}

QString containsIgnoringCase(SqlBackend backend, const QString &column)
{
    // SQLite's lower() folds A-Z only, the same rule as the receipt
    // numbers' unique index; so does the server's in the "C" collation.
    return backend == SqlBackend::PostgreSQL
               ? QStringLiteral("strpos(lower(%1 collate \"C\"), lower(? collate \"C\")) > 0").arg(column)
               : QStringLiteral("instr(lower(%1), lower(?)) > 0").arg(column);
}

QString beginReadSnapshot(SqlBackend backend)
{
    // A deferred SQLite transaction keeps the snapshot of its first read;
    // the server's default (READ COMMITTED) takes one per statement.
    return backend == SqlBackend::PostgreSQL ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
                                             : QStringLiteral("BEGIN");
}

QString textSortKey(SqlBackend backend, const QString &column, TextOrder order)
{
    if (backend == SqlBackend::SQLite)
        return order == TextOrder::IgnoringCase ? column + QStringLiteral(" collate nocase") : column;
    // The server's own collation follows its locale; "C" is by code.
    return order == TextOrder::IgnoringCase ? QStringLiteral("lower(%1 collate \"C\")").arg(column)
                                            : column + QStringLiteral(" collate \"C\"");
}

QString likeIgnoringCase(SqlBackend backend, const QString &column)
{
    // ILIKE in the "C" collation folds A-Z only, as SQLite's LIKE does.
    return column
           + (backend == SqlBackend::PostgreSQL ? QStringLiteral(" collate \"C\" ilike ? escape '\\'")
                                                : QStringLiteral(" like ? escape '\\'"));
}

QString beginWriteTransaction(SqlBackend backend)
{
    // The server has no "immediate" transactions; its receipts lock the
    // shared numbering row instead (forUpdate), and a unique index with a
    // retry guards the rest.
    return backend == SqlBackend::PostgreSQL ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE");
}

// A lock of the connection's session rather than of one transaction: each
// migration then begins its own transaction after the wait, and so sees the
// tables the other program has just made. The key is ours alone ("QLRA").
QString migrationLock(SqlBackend backend)
{
    return backend == SqlBackend::PostgreSQL ? QStringLiteral("select pg_advisory_lock(1364988481)") : QString();
}

QString migrationUnlock(SqlBackend backend)
{
    return backend == SqlBackend::PostgreSQL ? QStringLiteral("select pg_advisory_unlock(1364988481)") : QString();
}

QString forUpdate(SqlBackend backend)
{
    return backend == SqlBackend::PostgreSQL ? QStringLiteral(" for update") : QString();
}

QString lockAgainstWriters(SqlBackend backend, const QStringList &tables)
{
    if (backend == SqlBackend::SQLite || tables.isEmpty())
        return QString();
    QStringList quoted;
    for (const QString &table : tables)
        quoted << QLatin1Char('"') + table + QLatin1Char('"');
    return QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(quoted.join(QStringLiteral(", ")));
}

QString identityColumn(QSqlDatabase db, const QString &table)
{
    QSqlQuery query(db);
    if (backendOf(db) == SqlBackend::PostgreSQL) {
        query.prepare(QStringLiteral("select column_name from information_schema.columns"
                                     " where table_schema = current_schema() and table_name = ?"
                                     " and is_identity = 'YES' order by ordinal_position"));
        query.addBindValue(table.toLower());
        return query.exec() && query.next() ? query.value(0).toString() : QString();
    }
    // Only AUTOINCREMENT keeps its numbers in sqlite_sequence; a plain
    // integer key reuses the largest one after a delete.
    query.prepare(QStringLiteral("select sql from sqlite_master where type = 'table' and name = ?"));
    query.addBindValue(table);
    if (!query.exec() || !query.next()
        || !query.value(0).toString().contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive))
        return QString();
    // Table names come from our own schema, never from input.
    if (query.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table))) {
        while (query.next()) {
            if (query.value(5).toInt() == 1)
                return query.value(1).toString();
        }
    }
    return QString();
}

std::optional<qint64> lastIdentity(QSqlDatabase db, const QString &table, const QString &column)
{
    QSqlQuery query(db);
    if (backendOf(db) == SqlBackend::PostgreSQL) {
        // Null before the sequence has handed out its first number.
        query.prepare(
            QStringLiteral("select coalesce(pg_sequence_last_value(pg_get_serial_sequence(?, ?)::regclass), 0)"));
        query.addBindValue(table.toLower());
        query.addBindValue(column.toLower());
    } else {
        query.prepare(QStringLiteral("select coalesce((select seq from sqlite_sequence where name = ?), 0)"));
        query.addBindValue(table);
    }
    if (!query.exec() || !query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}

bool continueIdentityAfter(QSqlDatabase db, const QString &table, const QString &column, qint64 last)
{
    // Both names come from the database's own catalogue, never from input.
    const QString largest = QStringLiteral("(select coalesce(max(\"%1\"), 0) from \"%2\")").arg(column, table);
    QSqlQuery query(db);
    if (backendOf(db) == SqlBackend::PostgreSQL) {
        // The next number handed out is the one after both.
        query.prepare(
            QStringLiteral("select setval(pg_get_serial_sequence(?, ?), greatest(?, %1) + 1, false)").arg(largest));
        query.addBindValue(table.toLower());
        query.addBindValue(column.toLower());
        query.addBindValue(last);
        return query.exec();
    }
    query.prepare(QStringLiteral("delete from sqlite_sequence where name = ?"));
    query.addBindValue(table);
    if (!query.exec())
        return false;
    query.prepare(QStringLiteral("insert into sqlite_sequence (name, seq) values (?, max(?, %1))").arg(largest));
    query.addBindValue(table);
    query.addBindValue(last);
    return query.exec();
}

DbResult::Cause causeOf(SqlBackend backend, const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    if (backend == SqlBackend::PostgreSQL) {
        // SQLSTATE codes: a unique key, a transaction that lost a race, a
        // read-only server, a broken connection (class 08, and a connection
        // the driver found closed, which has no code).
        if (code == QLatin1String("23505"))
            return DbResult::Cause::Duplicate;
        if (code == QLatin1String("40001") || code == QLatin1String("40P01") || code == QLatin1String("55P03"))
            return DbResult::Cause::Busy;
        if (code == QLatin1String("25006"))
            return DbResult::Cause::ReadOnly;
        if (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01")
            || (code.isEmpty() && error.type() == QSqlError::ConnectionError))
            return DbResult::Cause::Disconnected;
        return DbResult::Cause::Other;
    }
    // SQLite's primary result codes (the low byte of an extended code).
    constexpr int Busy = 5;
    constexpr int Locked = 6;
    constexpr int ReadOnly = 8;
    constexpr int Constraint = 19;
    bool isNumber = false;
    const int primary = code.toInt(&isNumber) & 0xff;
    if (!isNumber)
        return DbResult::Cause::Other;
    if (primary == Busy || primary == Locked)
        return DbResult::Cause::Busy;
    const int extended = code.toInt();
    // SQLITE_READONLY_DBMOVED: the file this connection has open is no
    // longer the one at its path (moved, or replaced by another program);
    // the file itself may well be writable.
    constexpr int ReadOnlyMoved = ReadOnly | (4 << 8);
    if (extended == ReadOnlyMoved)
        return DbResult::Cause::Replaced;
    if (primary == ReadOnly)
        return DbResult::Cause::ReadOnly;
    // 2067 is SQLITE_CONSTRAINT_UNIQUE, 1555 a duplicate primary key.
    if (primary == Constraint && (extended == 2067 || extended == 1555))
        return DbResult::Cause::Duplicate;
    return DbResult::Cause::Other;
}

} // namespace SqlDialect
