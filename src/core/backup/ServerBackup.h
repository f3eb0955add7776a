#pragma once

#include "core/backup/DatabaseBackup.h"
#include "core/data/Database.h"

#include <QString>

// Backup, restore and upload for a database on a shared server, without any
// window; each may run on a worker thread (it opens connections of its own).
//
// A backup of the server is the same kind of file as a backup of Data.db:
// a SQLite database with this program's schema holding every row of every
// table, IDs included, read from one consistent snapshot while the desks
// go on writing. So one restore serves both: a backup of either kind can
// be restored into the file or into the server.
//
// Writing into the server replaces its data in one transaction, so a
// failure at any point leaves it exactly as it was.
namespace ServerBackup {

// Writes a backup of the server's data into folder under fileName (see
// DatabaseBackup::backup() for the file's care and name rules).
DatabaseBackup::Outcome backup(const ServerAddress &server, const QString &folder, const QString &fileName,
                               const DatabaseBackup::Progress &progress = {});

// Replaces all data on the server by the backup file: checks the file as
// DatabaseBackup::checkRestoreFile() does (an older schema is brought up
// to date in a temporary copy; the file itself is only read), saves the
// server's current data into folder under safetyName, then replaces every
// table in one transaction. An actor that Rights::mayRestore() does not
// allow is refused before anything is read or written.
DatabaseBackup::Outcome restore(const Actor &actor, const QString &file, const ServerAddress &server,
                                const QString &folder, const QString &safetyName,
                                const DatabaseBackup::Progress &progress = {});

// Copies the data file databaseFile (which stays unchanged) into a server
// database that holds nothing yet: one without tables, which is given the
// schema first, or one with only what a new database starts with (no
// receipts, products or paying parties, and no account but the delivered
// administrator). Anything else is refused and left as it was. On success
// Outcome::receipts says how many receipts were copied.
DatabaseBackup::Outcome upload(const QString &databaseFile, const ServerAddress &server,
                               const DatabaseBackup::Progress &progress = {});

} // namespace ServerBackup
