#pragma once

#include "core/data/DbResult.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

class QSqlError;

// The two databases the program can keep its data in: the embedded SQLite
// file Data/Data.db, and a PostgreSQL server shared by several computers.
enum class SqlBackend {
    SQLite,
    PostgreSQL
};

// Everything that differs between the two SQL dialects, in one place: the
// stores and windows write the same statements for both and ask here for
// the few pieces that cannot be the same.
namespace SqlDialect {

SqlBackend backendOf(const QSqlDatabase &db);
// The Qt driver of a backend ("QSQLITE", "QPSQL").
QString driverName(SqlBackend backend);

// The resource folder holding the backend's migrations NNN_name.sql.
QString migrationFolder(SqlBackend backend);

// The schema version stored in db: 0 for a database without a stamp,
// nullopt when it cannot be read (not a database, connection lost).
std::optional<int> storedVersion(QSqlDatabase db);
// The statements that stamp db with version, run inside the migration's
// transaction.
QStringList versionStamp(SqlBackend backend, int version);

// The names of the tables in db (the database's own catalogue left out),
// and the columns of one of them; empty when unreadable or absent.
QStringList tableNames(QSqlDatabase db);
QStringList columnNames(QSqlDatabase db, const QString &table);

// A condition comparing column with other (one bound text unless given)
// without regard to the letter case of A-Z: "column = ? collate nocase" on
// SQLite, "lower(column) = lower(?)" in the "C" collation on the server
// (whatever its locale), each served by the receipt numbers' index. Both
// are our own column names, never input.
QString equalsIgnoringCase(SqlBackend backend, const QString &column, const QString &other = QStringLiteral("?"));

// A condition that column holds the bound text (one '?') anywhere, without
// regard to the case of A-Z; an empty text is in every value. No pattern
// characters, so nothing in the text needs escaping.
QString containsIgnoringCase(SqlBackend backend, const QString &column);

// The statement that starts a transaction which only reads, and reads one
// snapshot throughout: statements after the first see no change another
// program commits meanwhile.
QString beginReadSnapshot(SqlBackend backend);

// The sort key of a text column in the same order on both: by character
// code, or ignoring the case of A-Z (receipt numbers).
enum class TextOrder {
    ByCode,
    IgnoringCase
};
QString textSortKey(SqlBackend backend, const QString &column, TextOrder order);

// A pattern match without regard to the case of A-Z, with '\' escaping
// % and _ in the bound pattern: SQLite's LIKE, the server's ILIKE.
QString likeIgnoringCase(SqlBackend backend, const QString &column);

// The statement that starts a transaction which writes from its first
// statement on, so a read inside it (the next receipt number) cannot be
// overtaken by another program on the same database.
QString beginWriteTransaction(SqlBackend backend);

// The statements around migrating a database, so that two programs doing it
// at once take turns: the lock is taken before the schema version is read
// and given back after the last migration. Empty where the database needs
// none (a file is migrated by one program at a time).
QString migrationLock(SqlBackend backend);
QString migrationUnlock(SqlBackend backend);

// Appended to a select of one row that the transaction goes on to change
// (the shared receipt numbering): other desks wait for this one's commit.
// Empty on the file, whose write transaction locks the whole database.
QString forUpdate(SqlBackend backend);

// The statement that keeps every other program from writing to tables
// until the transaction ends (they may still read); empty on SQLite, whose
// write transaction locks the whole file anyway.
QString lockAgainstWriters(SqlBackend backend, const QStringList &tables);

// The column of table whose values the database numbers itself (an
// identity on the server, AUTOINCREMENT in the file); empty when none.
QString identityColumn(QSqlDatabase db, const QString &table);
// The last number that column of table has handed out (0 before the
// first), which may be above every ID left; nullopt when unreadable.
std::optional<qint64> lastIdentity(QSqlDatabase db, const QString &table, const QString &column);
// Makes that column go on after last and after every ID in table, so a
// row added later never takes a number handed out before.
bool continueIdentityAfter(QSqlDatabase db, const QString &table, const QString &column, qint64 last);

// What a refusal of the database means to the program.
DbResult::Cause causeOf(SqlBackend backend, const QSqlError &error);

} // namespace SqlDialect
