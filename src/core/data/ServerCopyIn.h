#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

struct pg_conn;

// Rows streamed into a table on a PostgreSQL server through its copy
// protocol, on the connection of db and inside the transaction open there:
// the server reads one stream instead of a statement per batch, and the
// values travel as text without being formatted into SQL. A connection cut
// or a rejected row ends the copy with the server's message; the caller
// rolls the transaction back.
class ServerCopyIn
{
public:
    // Whether db is a connection to a PostgreSQL server this can use.
    static bool canUse(QSqlDatabase db);

    // Starts copying into a table's columns, given as SQL: `table (column,
    // ...)`, the names read from the catalogue and quoted.
    ServerCopyIn(QSqlDatabase db, const QString &tableAndColumns);
    // Ends a copy not finished, as failed.
    ~ServerCopyIn();
    ServerCopyIn(const ServerCopyIn &) = delete;
    ServerCopyIn &operator=(const ServerCopyIn &) = delete;

    bool isOpen() const { return m_open; }
    // Adds one row; false when the connection failed (errorText()).
    bool addRow(const QVariantList &values);
    // Sends the rest and waits for the server's word on the whole copy.
    bool finish();
    QString errorText() const { return m_error; }

private:
    bool send();
    void fail();

    pg_conn *m_connection = nullptr;
    QByteArray m_buffer;
    bool m_open = false;
    QString m_error;
};
