/*
 * The SQLite answers to SqlDialect: the short ones are written inline here, and the rest are in
 * SqliteDialect.cpp.
 */
#pragma once

#include "core/data/SqlDialect.h"

// The database file Data/Data.db: SQLite through Qt's QSQLITE driver.
class SqliteDialect final : public SqlDialect
{
public:
    SqlBackend backend() const override { return SqlBackend::SQLite; }
    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    bool configure(QSqlDatabase db) const override;

    QString migrationFolder() const override { return QStringLiteral(":/schema"); }
    std::optional<int> storedVersion(QSqlDatabase db) const override;
    QStringList versionStamp(int version) const override;

    QStringList tableNames(QSqlDatabase db) const override;
    QStringList columnNames(QSqlDatabase db, const QString &table) const override;

    QString equalsIgnoringCase(const QString &column, const QString &other) const override;
    QString inIgnoringCase(const QString &column, int count) const override;
    QString containsIgnoringCase(const QString &column) const override;
    QString likeIgnoringCase(const QString &column) const override;
    QString textSortKey(const QString &column, TextOrder order) const override;
    QString searchTextHolds(const QString &column, bool shortWord) const override;
    QString searchTextParameter(const QString &word, bool shortWord) const override;
    QString joinInWrittenOrder() const override { return QStringLiteral(" cross join "); }
    QString exactMillionths(const QString &expression) const override
    {
        // Rounding before the cast matters because the cast truncates. For example, a stored 0.1
        // times 1000000 may come out a hair under 100000 as a double and would be cut to 99999;
        // rounding gives 100000. A NULL counts as 0.
        return QStringLiteral("cast(round(coalesce(%1, 0) * 1000000) as integer)").arg(expression);
    }

    QString beginReadSnapshot() const override;
    QString beginWriteTransaction() const override;
    // Empty because BEGIN IMMEDIATE already keeps every other writer out of the whole file until
    // the transaction ends.
    QString lockAgainstWriters(const QStringList &) const override { return QString(); }

    QString identityColumn(QSqlDatabase db, const QString &table) const override;
    std::optional<qint64> lastIdentity(QSqlDatabase db, const QString &table, const QString &column) const override;
    bool continueIdentityAfter(QSqlDatabase db, const QString &table, const QString &column,
                               qint64 last) const override;
    QVariant storedValue(const QVariant &value, QMetaType columnType) const override;

    DbResult::Cause causeOf(const QSqlError &error) const override;
    // A file connection has no server link to lose, so a failure is never reported as a lost
    // connection.
    bool lostConnection(QSqlDatabase, const QSqlError &) const override { return false; }
};
