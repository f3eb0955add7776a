#pragma once

#include <QString>

struct sqlite3;

// A connection of the caller's own through SQLite's C interface, closed
// when it goes: for what Qt's driver does not offer (the online backup) or
// does too slowly (statistics reading millions of lines). It runs on the
// same libsqlite3 as Qt's driver; two copies of SQLite in one process would
// not see each other's file locks.
class SqliteHandle
{
public:
    // Opens path with SQLite's open flags (SQLITE_OPEN_READONLY, ...). A
    // database that another connection is writing is waited for a while.
    SqliteHandle(const QString &path, int flags);
    ~SqliteHandle();
    SqliteHandle(const SqliteHandle &) = delete;
    SqliteHandle &operator=(const SqliteHandle &) = delete;

    bool isOpen() const { return m_db != nullptr; }
    // The connection; null when it could not be opened.
    sqlite3 *handle() const { return m_db; }
    // SQLite's own report of the last failure, or of the failed opening.
    QString errorText() const;
    // Runs statements without parameters or rows; false when one fails.
    bool exec(const QString &sql) const;

private:
    sqlite3 *m_db = nullptr;
    QString m_openError;
};
