/*
 * Keeps the differences between the SQLite and PostgreSQL drivers in one place. It covers which
 * backend a connection uses, where its migration scripts live, how the schema version is read and
 * stamped, how tables and columns are listed, how names are compared ignoring case and how a write
 * transaction begins. Every choice is made by driver name, and any driver other than QPSQL is
 * treated as SQLite.
 */
#include "data/SqlDialect.h"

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

QString driverName(SqlBackend backend)
{
    return backend == SqlBackend::PostgreSQL ? PostgresDriver : SqliteDriver;
}

QString migrationFolder(SqlBackend backend)
{
    // These are resource paths: SQLite's scripts sit at the schema root, and the server's sit in a
    // subfolder.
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
    // to_regclass yields null for a missing table, so this select answers true or false without
    // raising an error.
    if (!query.exec(QStringLiteral("select to_regclass('%1') is not null").arg(VersionTable)) || !query.next())
        return std::nullopt;
    if (!query.value(0).toBool())
        return 0;
    // An empty version table gives null, which toInt turns into 0.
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
    // System tables are left out on both backends, SQLite's own sqlite_ tables and the server's
    // version table, so callers list only the program's tables.
    const bool ok = backendOf(db) == SqlBackend::SQLite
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
    // PostgreSQL stores unquoted names in lower case, so the given name is lowered before the
    // lookup.
    query.addBindValue(table.toLower());
    if (query.exec()) {
        while (query.next())
            columns << query.value(0).toString();
    }
    return columns;
}

// The result is a condition with one placeholder for the caller to bind; for UserName on SQLite it
// is 'UserName = ? collate nocase'.
QString equalsIgnoringCase(SqlBackend backend, const QString &column)
{
    // NOCASE folds A-Z only; lower() folds more letters, which only ever
    // finds a name the clerk would call the same.
    return backend == SqlBackend::PostgreSQL ? QStringLiteral("lower(%1) = lower(?)").arg(column)
                                             : QStringLiteral("%1 = ? collate nocase").arg(column);
}

// BEGIN IMMEDIATE takes SQLite's write lock at the start, so a competing writer is refused at the
// begin and not partway through the transaction.
QString beginWriteTransaction(SqlBackend backend)
{
    // The server has no "immediate" transactions; its receipts take their
    // number under a unique index and retry on a conflict instead.
    return backend == SqlBackend::PostgreSQL ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE");
}

} // namespace SqlDialect
