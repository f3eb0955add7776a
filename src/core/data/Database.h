#pragma once

#include "core/data/SqlDialect.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

class QSqlQuery;

// Where a shared database lives: a PostgreSQL server and the database on it.
struct ServerAddress
{
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password;
    // libpq's sslmode: "prefer" (encrypted when the server offers it),
    // "require", or "disable".
    QString sslMode = QStringLiteral("prefer");

    // "host:port/database", for messages (never the password).
    QString displayName() const;
};

// The one connection to the program's database: the SQLite file
// Data/Data.db, or a database on a PostgreSQL server when one is set.
//
// The connection is opened on first use and kept, so a statement costs no
// connect time. Only a file that already exists is opened (never created
// behind the user's back), and it must be a Quillora database; an older
// schema is brought up to date on opening. Backup and restore call close()
// around copying or replacing the file; the next call opens it again.
namespace Database {

// Opens the database if it is not open yet, waiting at most
// timeoutSeconds for a server to answer. False, silently, when the file is
// missing, unreadable or not a database, or the server cannot be reached;
// lastError() says why.
bool open(int timeoutSeconds = 3);
// Why the last open() failed, in a line a user can act on (the file and
// the cause); empty after a successful open.
QString lastError();
// The server's own words behind lastError() (English, for "详细信息");
// empty when there are none.
QString lastErrorDetail();
// Closes the connection (no statement may be running); a no-op when closed.
void close();
bool isOpen();

// The open connection (invalid when closed).
QSqlDatabase connection();
// sql prepared on the program's connection once and kept until it closes,
// for statements run again and again whose rows nobody reads; nullptr
// when it is not open or sql cannot be prepared (the caller then runs it
// on a query of its own, which reports why).
QSqlQuery *preparedStatement(const QString &sql);
// Prepares sql anew next time (after it failed).
void forgetPreparedStatement(const QString &sql);

// The file the program works on: AppPaths::databaseFile(), unless set
// (tests and the build tool use other files). Setting it closes the
// current connection.
QString filePath();
void setFilePath(const QString &path);

// Works on a database server instead of the file from now on (nullopt:
// the file again). Setting it closes the current connection. An empty
// database on the server is given the schema and the required rows on
// first opening.
void setServer(const std::optional<ServerAddress> &server);
std::optional<ServerAddress> server();
// The dialect of the database the program works on (whether open or not).
const SqlDialect &dialect();
SqlBackend backend();

// A connection named name to address, not opened yet, with the same
// settings as the program's own (a server that does not answer is given up
// after timeoutSeconds). For work on a thread of its own, which needs a
// connection of its own (a connection belongs to one thread); OwnConnection
// makes and removes one.
QSqlDatabase addServerConnection(const ServerAddress &address, const QString &name, int timeoutSeconds = 3);

// Whether a connection to address can be made (within a few seconds), on
// a connection of its own; *why holds the server's reason when not. Safe
// to call from a worker thread.
bool canConnect(const ServerAddress &address, QString *why);

} // namespace Database
