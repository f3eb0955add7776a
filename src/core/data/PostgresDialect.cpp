#include "core/data/PostgresDialect.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// The server keeps the version in a table of its own: it has no free
// header field like SQLite's user_version.
const QString VersionTable = QStringLiteral("quillora_schema");

} // namespace

std::optional<int> PostgresDialect::storedVersion(QSqlDatabase db) const
{
    if (!db.isOpen())
        return std::nullopt;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("select to_regclass('%1') is not null").arg(VersionTable)) || !query.next())
        return std::nullopt;
    if (!query.value(0).toBool())
        return 0;
    if (!query.exec(QStringLiteral("select max(version) from %1").arg(VersionTable)) || !query.next())
        return std::nullopt;
    return query.value(0).toInt();
}

QStringList PostgresDialect::versionStamp(int version) const
{
    return {QStringLiteral("create table if not exists %1 (version integer not null)").arg(VersionTable),
            QStringLiteral("delete from %1").arg(VersionTable),
            QStringLiteral("insert into %1 (version) values (%2)").arg(VersionTable).arg(version)};
}

// A lock of the connection's session rather than of one transaction: each
// migration then begins its own transaction after the wait, and so sees the
// tables the other program has just made. The key is ours alone ("QLRA").
QString PostgresDialect::migrationLock() const { return QStringLiteral("select pg_advisory_lock(1364988481)"); }

QString PostgresDialect::migrationUnlock() const { return QStringLiteral("select pg_advisory_unlock(1364988481)"); }

QStringList PostgresDialect::tableNames(QSqlDatabase db) const
{
    QStringList names;
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("select table_name from information_schema.tables"
                                  " where table_schema = current_schema() and table_type = 'BASE TABLE'"
                                  " and table_name <> '%1' order by table_name")
                       .arg(VersionTable))) {
        while (query.next())
            names << query.value(0).toString();
    }
    return names;
}

QStringList PostgresDialect::columnNames(QSqlDatabase db, const QString &table) const
{
    QStringList columns;
    QSqlQuery query(db);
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

// lower() in the "C" collation folds A-Z only, as SQLite's NOCASE does,
// whatever the server's own locale (which would fold Ä to ä as well). The
// same expression is the receipt numbers' index.
QString PostgresDialect::equalsIgnoringCase(const QString &column, const QString &other) const
{
    return QStringLiteral("lower(%1 collate \"C\") = lower(%2 collate \"C\")").arg(column, other);
}

QString PostgresDialect::containsIgnoringCase(const QString &column) const
{
    return QStringLiteral("strpos(lower(%1 collate \"C\"), lower(? collate \"C\")) > 0").arg(column);
}

// ILIKE in the "C" collation folds A-Z only, as SQLite's LIKE does.
QString PostgresDialect::likeIgnoringCase(const QString &column) const
{
    return column + QStringLiteral(" collate \"C\" ilike ? escape '\\'");
}

// The server's own collation follows its locale; "C" is by code.
QString PostgresDialect::textSortKey(const QString &column, TextOrder order) const
{
    return order == TextOrder::IgnoringCase ? QStringLiteral("lower(%1 collate \"C\")").arg(column)
                                            : column + QStringLiteral(" collate \"C\"");
}

// LIKE over the folded text, which the trigram index (pg_trgm) serves for
// words of three characters or more; % and _ in the word are literal.
QString PostgresDialect::searchTextHolds(const QString &column, bool) const
{
    return column + QStringLiteral(" like ? escape '\\'");
}

QString PostgresDialect::searchTextParameter(const QString &word, bool) const
{
    QString literal = word;
    literal.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    literal.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    literal.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + literal + QLatin1Char('%');
}

// The default (READ COMMITTED) takes a snapshot per statement.
QString PostgresDialect::beginReadSnapshot() const
{
    return QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
}

// The server has no "immediate" transactions; its receipts lock the shared
// numbering row instead (forUpdate), and a unique index with a retry guards
// the rest.
QString PostgresDialect::beginWriteTransaction() const { return QStringLiteral("BEGIN"); }

QString PostgresDialect::lockAgainstWriters(const QStringList &tables) const
{
    if (tables.isEmpty())
        return QString();
    QStringList quoted;
    for (const QString &table : tables)
        quoted << QLatin1Char('"') + table + QLatin1Char('"');
    return QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(quoted.join(QStringLiteral(", ")));
}

QString PostgresDialect::identityColumn(QSqlDatabase db, const QString &table) const
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select column_name from information_schema.columns"
                                 " where table_schema = current_schema() and table_name = ?"
                                 " and is_identity = 'YES' order by ordinal_position"));
    query.addBindValue(table.toLower());
    return query.exec() && query.next() ? query.value(0).toString() : QString();
}

std::optional<qint64> PostgresDialect::lastIdentity(QSqlDatabase db, const QString &table, const QString &column) const
{
    // Null before the sequence has handed out its first number.
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select coalesce(pg_sequence_last_value(pg_get_serial_sequence(?, ?)::regclass), 0)"));
    query.addBindValue(table.toLower());
    query.addBindValue(column.toLower());
    if (!query.exec() || !query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}

bool PostgresDialect::continueIdentityAfter(QSqlDatabase db, const QString &table, const QString &column,
                                            qint64 last) const
{
    // The next number handed out is the one after both.
    const QString largest = QStringLiteral("(select coalesce(max(\"%1\"), 0) from \"%2\")").arg(column, table);
    QSqlQuery query(db);
    query.prepare(
        QStringLiteral("select setval(pg_get_serial_sequence(?, ?), greatest(?, %1) + 1, false)").arg(largest));
    query.addBindValue(table.toLower());
    query.addBindValue(column.toLower());
    query.addBindValue(last);
    return query.exec();
}

DbResult::Cause PostgresDialect::causeOf(const QSqlError &error) const
{
    // SQLSTATE codes: a unique key, a transaction the server aborted to
    // break a deadlock or keep transactions apart (worth running again), a
    // lock not granted, a read-only server, a broken connection (class 08,
    // an administrator's termination, and a connection the driver found
    // closed, which has no code).
    const QString code = error.nativeErrorCode();
    if (code == QLatin1String("23505"))
        return DbResult::Cause::Duplicate;
    if (code == QLatin1String("40001") || code == QLatin1String("40P01"))
        return DbResult::Cause::Conflict;
    if (code == QLatin1String("55P03"))
        return DbResult::Cause::Busy;
    if (code == QLatin1String("25006"))
        return DbResult::Cause::ReadOnly;
    if (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01")
        || (code.isEmpty() && error.type() == QSqlError::ConnectionError))
        return DbResult::Cause::Disconnected;
    return DbResult::Cause::Other;
}

bool PostgresDialect::lostConnection(QSqlDatabase db, const QSqlError &error) const
{
    if (causeOf(error) == DbResult::Cause::Disconnected)
        return true;
    // The driver reports a connection the server dropped without a
    // SQLSTATE; a second statement that fails the same way tells it apart
    // (inside a failed transaction it fails with a code of its own).
    if (!error.nativeErrorCode().isEmpty())
        return false;
    QSqlQuery probe(db);
    if (probe.exec(QStringLiteral("select 1")))
        return false;
    const QString code = probe.lastError().nativeErrorCode();
    return code.isEmpty() || causeOf(probe.lastError()) == DbResult::Cause::Disconnected;
}
