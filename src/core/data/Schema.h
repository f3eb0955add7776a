#pragma once

#include <QSqlDatabase>
#include <QString>

// The database schema and its migrations, for the embedded file and for a
// server (each has its own migration files building the same tables; the
// version is kept where SqlDialect says). Every migration runs in one
// transaction and either lands whole or leaves the database as it was.
namespace Schema {

// The version a fully migrated database has.
int currentVersion();
// The version stored in the database, or -1 when it cannot be read.
int storedVersion(QSqlDatabase db);

// Brings db up to currentVersion(). False (and the database unchanged since
// the last successful step) when a step fails; *error says why.
bool migrate(QSqlDatabase db, QString *error = nullptr);

// A database whose tables were made without a version stamp (by hand or by
// an older tool) is stamped with the first version when it holds every
// table and column of the first schema, and then migrated to the current
// one. False, and nothing changed, when one is missing (*missing names the
// first "table" or "table.column"); false when the stamp or a migration
// could not be written (*error says why, *missing stays empty).
bool adoptUnversioned(QSqlDatabase db, QString *missing, QString *error = nullptr);

// Brings an empty database (a new file, or a new database on a server) to
// the full schema with the required rows (the administrator "admin" with an
// empty password, the print-settings row, starter base data).
bool initialize(QSqlDatabase db, QString *error = nullptr);

// Creates a new database file at path with the full schema and the required
// rows (the administrator "admin" with an empty password, the print-settings
// row, starter base data). Refuses to touch a file that already exists.
bool createDatabaseFile(const QString &path, QString *error = nullptr);

} // namespace Schema
