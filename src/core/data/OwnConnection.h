#pragma once

#include "core/data/Database.h"
#include "core/data/SqlDialect.h"

#include <QSqlDatabase>
#include <QString>

// A connection of its own, beside the program's: for work on another
// thread (a connection belongs to the thread that made it) or on another
// file or server. It gets a name no other connection has, the program's
// settings for its kind of database, and is closed and removed with the
// object; an open transaction is rolled back then.
class OwnConnection
{
public:
    // To a database on a server, waiting at most timeoutSeconds for it.
    explicit OwnConnection(const ServerAddress &server, int timeoutSeconds = 3);
    // To a SQLite file (":memory:" for one in memory). Create makes the
    // file when it does not exist.
    enum class FileMode {
        ReadOnly,
        ReadWrite,
        Create
    };
    OwnConnection(const QString &file, FileMode mode);
    ~OwnConnection();
    OwnConnection(const OwnConnection &) = delete;
    OwnConnection &operator=(const OwnConnection &) = delete;

    bool isOpen() const { return m_db.isOpen(); }
    QSqlDatabase db() const { return m_db; }
    const SqlDialect &dialect() const { return SqlDialect::of(m_db); }
    // Why opening or the last exec() failed: the database's own text.
    QString why() const { return m_why; }

    // Runs a statement of the program's own (no input in it); false, with
    // why(), when it fails.
    bool exec(const QString &sql);
    // Ends a transaction begun with exec(); a failed commit rolls back.
    bool commit();
    void rollback();

private:
    bool open();

    QString m_name;
    QSqlDatabase m_db;
    QString m_why;
};
