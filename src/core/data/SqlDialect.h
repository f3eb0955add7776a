#pragma once

#include "core/data/DbResult.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class QSqlError;

// The two databases the program can keep its data in: the embedded SQLite
// file Data/Data.db, and a PostgreSQL server shared by several computers.
enum class SqlBackend {
    SQLite,
    PostgreSQL
};

// Everything that differs between the SQL of the two databases, in one
// object per database kind: the stores and windows write the same
// statements for both and ask the dialect of their connection for the few
// pieces that cannot be the same. A connection's dialect follows from its
// driver (SqlDialect::of); the program's own connection has
// Database::dialect().
//
// Column and table names passed in are the program's own, never input.
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;

    static const SqlDialect &of(SqlBackend backend);
    static const SqlDialect &of(const QSqlDatabase &db);

    virtual SqlBackend backend() const = 0;
    // The Qt driver ("QSQLITE", "QPSQL").
    virtual QString driverName() const = 0;

    // Settings every connection of the program gets right after opening
    // (how long to wait for a lock, the journal); false when they failed.
    virtual bool configure(QSqlDatabase db) const = 0;

    // The resource folder holding the migrations NNN_name.sql.
    virtual QString migrationFolder() const = 0;
    // The schema version stored in db: 0 for a database without a stamp,
    // nullopt when it cannot be read (not a database, connection lost).
    virtual std::optional<int> storedVersion(QSqlDatabase db) const = 0;
    // The statements that stamp a database with version, run inside the
    // migration's transaction.
    virtual QStringList versionStamp(int version) const = 0;
    // The statements around migrating a database, so that two programs
    // doing it at once take turns: the lock is taken before the schema
    // version is read and given back after the last migration. Empty where
    // none is needed (a file is migrated by one program at a time).
    virtual QString migrationLock() const { return QString(); }
    virtual QString migrationUnlock() const { return QString(); }

    // The names of the tables in db (the database's own catalogue left
    // out), and the columns of one of them; empty when unreadable or absent.
    virtual QStringList tableNames(QSqlDatabase db) const = 0;
    virtual QStringList columnNames(QSqlDatabase db, const QString &table) const = 0;

    // A condition comparing column with other (one bound text unless
    // given) without regard to the letter case of A-Z, served by the
    // receipt numbers' index.
    virtual QString equalsIgnoringCase(const QString &column, const QString &other = QStringLiteral("?")) const = 0;
    // A condition that column holds the bound text (one '?') anywhere,
    // without regard to the case of A-Z; an empty text is in every value.
    // No pattern characters, so nothing in the text needs escaping.
    virtual QString containsIgnoringCase(const QString &column) const = 0;
    // A pattern match without regard to the case of A-Z, with '\' escaping
    // % and _ in the bound pattern.
    virtual QString likeIgnoringCase(const QString &column) const = 0;

    // A condition that a receipt's search text (column of tb_ReceiptMain)
    // holds one bound word, and the value to bind for word: through the
    // trigram index, or (shortWord: fewer characters than a trigram) by
    // reading the texts. The word is taken literally.
    virtual QString searchTextHolds(const QString &column, bool shortWord) const = 0;
    virtual QString searchTextParameter(const QString &word, bool shortWord) const = 0;

    // The sort key of a text column in the same order on both: by character
    // code, or ignoring the case of A-Z (receipt numbers).
    enum class TextOrder {
        ByCode,
        IgnoringCase
    };
    virtual QString textSortKey(const QString &column, TextOrder order) const = 0;

    // A stored amount or quantity (NULL as 0) as whole millionths in a
    // 64-bit integer: sums of these are exact on both databases.
    virtual QString exactMillionths(const QString &expression) const = 0;

    // "from a join b on ...": the join that makes the database read a first
    // and b through its index (SQLite keeps the written order only for a
    // cross join; the server plans the order itself).
    virtual QString joinInWrittenOrder() const = 0;

    // The statement that starts a transaction which only reads, and reads
    // one snapshot throughout: statements after the first see no change
    // another program commits meanwhile.
    virtual QString beginReadSnapshot() const = 0;
    // The statement that starts a transaction which writes from its first
    // statement on, so a read inside it (the next receipt number) cannot be
    // overtaken by another program on the same database.
    virtual QString beginWriteTransaction() const = 0;
    // Appended to a select of one row that the transaction goes on to
    // change (the shared receipt numbering): other desks wait for this
    // one's commit. Empty on the file, whose write transaction locks the
    // whole database.
    virtual QString forUpdate() const { return QString(); }
    // The statement that makes the appends of desks to the receipt record
    // take turns, held to the end of the write transaction it runs in; empty
    // on the file, whose write transaction locks the whole database.
    virtual QString recordLock() const { return QString(); }
    // A condition that column equals one of count bound texts without
    // regard to the letter case of A-Z, served by the column's index.
    virtual QString inIgnoringCase(const QString &column, int count) const = 0;
    // The statement that keeps every other program from writing to tables
    // until the transaction ends (they may still read); empty where the
    // write transaction locks everything anyway.
    virtual QString lockAgainstWriters(const QStringList &tables) const = 0;

    // The column of table whose values the database numbers itself; empty
    // when none.
    virtual QString identityColumn(QSqlDatabase db, const QString &table) const = 0;
    // The last number that column of table has handed out (0 before the
    // first), which may be above every ID left; nullopt when unreadable.
    virtual std::optional<qint64> lastIdentity(QSqlDatabase db, const QString &table, const QString &column) const = 0;
    // Makes that column go on after last and after every ID in table, so a
    // row added later never takes a number handed out before.
    virtual bool continueIdentityAfter(QSqlDatabase db, const QString &table, const QString &column,
                                       qint64 last) const = 0;

    // A copied value as this database stores it in a column of the given
    // type (the server hands exact numbers over as decimal text).
    virtual QVariant storedValue(const QVariant &value, QMetaType columnType) const = 0;

    // What a refusal of the database means to the program.
    virtual DbResult::Cause causeOf(const QSqlError &error) const = 0;
    // Whether a failed statement on db lost its connection, also when the
    // driver gave no cause for it.
    virtual bool lostConnection(QSqlDatabase db, const QSqlError &error) const = 0;
};
