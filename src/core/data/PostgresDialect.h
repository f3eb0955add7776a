/*
 * Answers the SqlDialect questions for a database on a PostgreSQL server reached through Qt's
 * QPSQL driver. These cover which driver and migration folder to use, how the schema version is
 * read and stamped, and how the catalogue is listed. They also cover which SQL fragments fold
 * case, sort, search, lock and begin transactions, how identity sequences are read and moved, and
 * how driver errors are classified. Most answers are defined out of line; the inline ones are
 * fixed fragments or pass-throughs that callers splice into their own statements.
 */
#pragma once

#include "core/data/SqlDialect.h"

// A database on a PostgreSQL server shared by several desks, through Qt's
// QPSQL driver.
class PostgresDialect final : public SqlDialect
{
public:
    SqlBackend backend() const override { return SqlBackend::PostgreSQL; }
    QString driverName() const override { return QStringLiteral("QPSQL"); }
    // Nothing is set up on the connection here; the call reports success unconditionally.
    bool configure(QSqlDatabase) const override { return true; }

    QString migrationFolder() const override { return QStringLiteral(":/schema/postgres"); }
    std::optional<int> storedVersion(QSqlDatabase db) const override;
    QStringList versionStamp(int version) const override;
    QString migrationLock() const override;
    QString migrationUnlock() const override;

    QStringList tableNames(QSqlDatabase db) const override;
    QStringList columnNames(QSqlDatabase db, const QString &table) const override;

    QString equalsIgnoringCase(const QString &column, const QString &other) const override;
    QString inIgnoringCase(const QString &column, int count) const override;
    QString containsIgnoringCase(const QString &column) const override;
    QString likeIgnoringCase(const QString &column) const override;
    QString textSortKey(const QString &column, TextOrder order) const override;
    QString searchTextHolds(const QString &column, bool shortWord) const override;
    QString searchTextParameter(const QString &word, bool shortWord) const override;
    QString joinInWrittenOrder() const override { return QStringLiteral(" join "); }
    QString exactMillionths(const QString &expression) const override
    {
        // Null counts as zero and the product is cast to a whole number: an expression worth 1.25
        // gives 1250000.
        return QStringLiteral("(coalesce(%1, 0) * 1000000)::bigint").arg(expression);
    }

    QString beginReadSnapshot() const override;
    QString beginWriteTransaction() const override;
    QString forUpdate() const override { return QStringLiteral(" for update"); }
    QString recordLock() const override;
    QString lockAgainstWriters(const QStringList &tables) const override;

    QString identityColumn(QSqlDatabase db, const QString &table) const override;
    std::optional<qint64> lastIdentity(QSqlDatabase db, const QString &table, const QString &column) const override;
    bool continueIdentityAfter(QSqlDatabase db, const QString &table, const QString &column,
                               qint64 last) const override;
    // Values go to the driver exactly as given, whatever type is requested.
    QVariant storedValue(const QVariant &value, QMetaType) const override { return value; }

    DbResult::Cause causeOf(const QSqlError &error) const override;
    bool lostConnection(QSqlDatabase db, const QSqlError &error) const override;
};
