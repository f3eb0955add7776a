#include "core/data/SqliteDialect.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

bool SqliteDialect::configure(QSqlDatabase db) const
{
    QSqlQuery query(db);
    // A statement that meets another program's lock waits for it a few
    // seconds before it gives up as busy. A plain rollback journal keeps
    // the one file complete between statements, so backup can simply copy
    // it.
    return query.exec(QStringLiteral("PRAGMA busy_timeout = 3000"))
           && query.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
}

std::optional<int> SqliteDialect::storedVersion(QSqlDatabase db) const
{
    if (!db.isOpen())
        return std::nullopt;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return std::nullopt;
    return query.value(0).toInt();
}

QStringList SqliteDialect::versionStamp(int version) const
{
    return {QStringLiteral("PRAGMA user_version = %1").arg(version)};
}

// The program's own tables: not SQLite's, and not the search index (a
// virtual table and the tables it keeps its index in), which follows the
// receipts by itself.
QStringList SqliteDialect::tableNames(QSqlDatabase db) const
{
    QStringList names;
    QStringList virtualTables;
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("select name, sql from sqlite_master where type = 'table'"
                                  " and name not like 'sqlite_%' order by name"))) {
        while (query.next()) {
            const QString name = query.value(0).toString();
            if (query.value(1).toString().startsWith(QLatin1String("CREATE VIRTUAL TABLE"), Qt::CaseInsensitive))
                virtualTables << name + QLatin1Char('_');
            else
                names << name;
        }
    }
    names.removeIf([&virtualTables](const QString &name) {
        return std::any_of(virtualTables.cbegin(), virtualTables.cend(),
                           [&name](const QString &prefix) { return name.startsWith(prefix); });
    });
    return names;
}

QStringList SqliteDialect::columnNames(QSqlDatabase db, const QString &table) const
{
    QStringList columns;
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table))) {
        while (query.next())
            columns << query.value(1).toString();
    }
    return columns;
}

// NOCASE and SQLite's lower() fold A-Z only, the rule of the receipt
// numbers' unique index.
QString SqliteDialect::equalsIgnoringCase(const QString &column, const QString &other) const
{
    return QStringLiteral("%1 = %2 collate nocase").arg(column, other);
}

QString SqliteDialect::containsIgnoringCase(const QString &column) const
{
    return QStringLiteral("instr(lower(%1), lower(?)) > 0").arg(column);
}

QString SqliteDialect::likeIgnoringCase(const QString &column) const
{
    return column + QStringLiteral(" like ? escape '\\'");
}

QString SqliteDialect::textSortKey(const QString &column, TextOrder order) const
{
    return order == TextOrder::IgnoringCase ? column + QStringLiteral(" collate nocase") : column;
}

// The trigram index (an FTS5 table over tb_ReceiptMain) finds a word of
// three characters or more as a phrase; a shorter one is looked for in the
// texts themselves.
QString SqliteDialect::searchTextHolds(const QString &column, bool shortWord) const
{
    if (shortWord)
        return QStringLiteral("instr(%1, ?) > 0").arg(column);
    return QStringLiteral("ID in (select rowid from tb_ReceiptSearch where tb_ReceiptSearch match ?)");
}

QString SqliteDialect::searchTextParameter(const QString &word, bool shortWord) const
{
    if (shortWord)
        return word;
    QString phrase = word;
    phrase.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + phrase + QLatin1Char('"');
}

// A deferred transaction keeps the snapshot of its first read.
QString SqliteDialect::beginReadSnapshot() const { return QStringLiteral("BEGIN"); }

QString SqliteDialect::beginWriteTransaction() const { return QStringLiteral("BEGIN IMMEDIATE"); }

QString SqliteDialect::identityColumn(QSqlDatabase db, const QString &table) const
{
    // Only AUTOINCREMENT keeps its numbers in sqlite_sequence; a plain
    // integer key reuses the largest one after a delete.
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select sql from sqlite_master where type = 'table' and name = ?"));
    query.addBindValue(table);
    if (!query.exec() || !query.next()
        || !query.value(0).toString().contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive))
        return QString();
    if (query.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table))) {
        while (query.next()) {
            if (query.value(5).toInt() == 1)
                return query.value(1).toString();
        }
    }
    return QString();
}

std::optional<qint64> SqliteDialect::lastIdentity(QSqlDatabase db, const QString &table, const QString &) const
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select coalesce((select seq from sqlite_sequence where name = ?), 0)"));
    query.addBindValue(table);
    if (!query.exec() || !query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}

bool SqliteDialect::continueIdentityAfter(QSqlDatabase db, const QString &table, const QString &column,
                                          qint64 last) const
{
    const QString largest = QStringLiteral("(select coalesce(max(\"%1\"), 0) from \"%2\")").arg(column, table);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("delete from sqlite_sequence where name = ?"));
    query.addBindValue(table);
    if (!query.exec())
        return false;
    query.prepare(QStringLiteral("insert into sqlite_sequence (name, seq) values (?, max(?, %1))").arg(largest));
    query.addBindValue(table);
    query.addBindValue(last);
    return query.exec();
}

// The file keeps money as the program writes it there, the nearest double
// of the decimal: decimal text from the server is converted here, not by
// SQLite, so it is the same double the program would bind.
QVariant SqliteDialect::storedValue(const QVariant &value, QMetaType columnType) const
{
    if (columnType.id() == QMetaType::Double && value.typeId() == QMetaType::QString) {
        bool ok = false;
        const double number = value.toString().toDouble(&ok);
        if (ok)
            return number;
    }
    return value;
}

DbResult::Cause SqliteDialect::causeOf(const QSqlError &error) const
{
    // The primary result codes (the low byte of an extended code).
    constexpr int Busy = 5;
    constexpr int Locked = 6;
    constexpr int ReadOnly = 8;
    constexpr int Full = 13;
    constexpr int Constraint = 19;
    bool isNumber = false;
    const int extended = error.nativeErrorCode().toInt(&isNumber);
    if (!isNumber)
        return DbResult::Cause::Other;
    const int primary = extended & 0xff;
    if (primary == Busy || primary == Locked)
        return DbResult::Cause::Busy;
    // SQLITE_READONLY_DBMOVED: the file this connection has open is no
    // longer the one at its path (moved, or replaced by another program);
    // the file itself may well be writable.
    constexpr int ReadOnlyMoved = ReadOnly | (4 << 8);
    if (extended == ReadOnlyMoved)
        return DbResult::Cause::Replaced;
    if (primary == ReadOnly)
        return DbResult::Cause::ReadOnly;
    if (primary == Full)
        return DbResult::Cause::DiskFull;
    // 2067 is SQLITE_CONSTRAINT_UNIQUE, 1555 a duplicate primary key.
    if (primary == Constraint && (extended == 2067 || extended == 1555))
        return DbResult::Cause::Duplicate;
    return DbResult::Cause::Other;
}
