#pragma once

#include "core/base/Rights.h"

#include <QDateTime>
#include <QString>

#include <functional>

// Backup and restore of the database file, without any window.
//
// The program keeps its connection open and SQLite may hold part of a
// transaction in its journal, so a byte copy of Data.db can be torn. A
// backup is therefore read through SQLite's online backup on a connection
// of its own: it sees committed data only, also while a receipt is being
// written, and it may run on a worker thread. The copy goes to a temporary
// file in the backup folder, is checked, and only then gets its name; an
// existing file is never replaced, and no backup is ever deleted.
//
// A restore checks the chosen file before it touches anything, prepares a
// checked copy beside Data.db and a copy of the current data in the backup
// folder, and then swaps the prepared file in with one rename. Whatever
// fails on the way, Data.db stays exactly as it was. Both halves take the
// account that asks and refuse one that Rights::mayRestore() does not
// allow, whichever window asks.
namespace DatabaseBackup {

struct Outcome
{
    bool ok = false;
    // The backup written, or the prepared file of a restore.
    QString file;
    // Why it failed, in words for the user.
    QString error;
    // The receipts copied, for work that copies data into the server.
    qint64 receipts = 0;
};

// Reports how far the work is, 0 to 100; -1 while its length is unknown
// (checking a file).
using Progress = std::function<void(int percent)>;

// "Data_yyyy_MM_dd_HH：mm：ss.bak". The time is joined by full-width colons
// because ':' is not allowed in file names on every system.
QString backupFileName(const QDateTime &moment);
// "Data_还原前_yyyy_MM_dd_HH：mm：ss.bak", the copy of the current data that a
// restore takes before replacing it.
QString safetyFileName(const QDateTime &moment);

// Writes a copy of databaseFile into folder (created with every missing
// level) under fileName. Fails when that name is taken, the database cannot
// be read, or the copy does not pass quick_check with this program's tables.
Outcome backup(const QString &databaseFile, const QString &folder, const QString &fileName,
               const Progress &progress = {});

// Fills a new, empty database file (the temporary name of a backup) and
// says why it could not, or nothing.
using Writer = std::function<QString(const QString &file)>;

// Writes a backup made by write into folder (created with every missing
// level) under fileName, with the same care as backup(): write fills a
// temporary file there, which must then pass quick_check with this
// program's tables before it gets its name. Fails when that name is taken.
Outcome writeBackupFile(const QString &folder, const QString &fileName, const Writer &write,
                        const Progress &progress = {});

// Whether file may be restored over databaseFile: an existing file other
// than databaseFile itself, a readable SQLite database that passes
// integrity_check and holds this program's tables at a schema version this
// program knows (an older one is migrated when the program opens it).
Outcome checkRestoreFile(const QString &file, const QString &databaseFile);

// Why actor may not restore, in words for the user; empty when it may.
QString restoreRefusal(const Actor &actor);

// The first half of a restore; it changes nothing the program uses and may
// run on a worker thread. Checks file, copies it beside databaseFile as a
// temporary file that is flushed to disk and checked again, and saves the
// current data into folder under safetyName. On success Outcome::file is
// the prepared file, for finishRestore() or discardRestore().
Outcome prepareRestore(const Actor &actor, const QString &file, const QString &databaseFile, const QString &folder,
                       const QString &safetyName, const Progress &progress = {});

// The second half, on the thread that owns the program's connection:
// closes the connection and renames the prepared file over databaseFile in
// one step. On failure the prepared file is removed and databaseFile is as
// it was.
Outcome finishRestore(const Actor &actor, const QString &preparedFile, const QString &databaseFile);

// Removes a prepared file that will not be used.
void discardRestore(const QString &preparedFile);

// Removes what a backup or restore cut short (the program killed) left in
// folder, the data folder or a backup folder: "Data_XXXXXX.restore",
// "Data_XXXXXX.tmp", temporary backup files and their journals, not
// changed for a minute. Returns how many were removed.
int removeStaleFiles(const QString &folder);

} // namespace DatabaseBackup
