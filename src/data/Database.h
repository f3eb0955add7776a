#pragma once

#include <QSqlDatabase>
#include <QString>

// The one connection to the program's SQLite file Data/Data.db.
//
// The connection is opened on first use and kept, so a statement costs no
// connect time. Only a file that already exists is opened (never created
// behind the user's back), and it must be a Quillora database; an older
// schema is brought up to date on opening. Backup and restore call close()
// around copying or replacing the file; the next call opens it again.
namespace Database {

// Opens the database file if it is not open yet. False, silently, when the
// file is missing, unreadable or not a database; lastError() says why.
bool open();
// Why the last open() failed, in a line a user can act on (the file and
// the cause); empty after a successful open.
QString lastError();
// Closes the connection (no statement may be running); a no-op when closed.
void close();
bool isOpen();

// The open connection (invalid when closed).
QSqlDatabase connection();

// The file the program works on: AppPaths::databaseFile(), unless set
// (tests and the build tool use other files). Setting it closes the
// current connection.
QString filePath();
void setFilePath(const QString &path);

} // namespace Database
