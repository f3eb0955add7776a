#pragma once

#include "core/data/DbResult.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>

// The access layer every window uses to reach the database. Values always
// travel as bound parameters (positional '?' placeholders, in order);
// table and column names come only from the program's own code.
//
// Errors of the database are caught here and shown as the error report
// "函数名：<function>\r异常类名：<kind>\r异常信息：<message>"; the function then
// returns its failure result. A database that cannot be opened is silent:
// the failure result without any message.

// The inner call every helper and store is built on: runs one statement
// without showing anything. On success query (when given) is active and
// positioned before the first row. A database that cannot be opened gives a
// failure without an error text, with its cause (a server that does not
// answer) or the reason Database::lastError() gives.
DbResult RunStatement(const QString &function, const QString &sql, const QVariantList &params = {},
                      QSqlQuery *query = nullptr);
// RunStatement for a read whose first row is all the caller takes (a
// lookup by key): prepared once for the connection, as the writes are, so
// a server answers in one round trip instead of three. *row holds the
// first row's values, empty when there is none.
DbResult RunFirstRowRead(const QString &function, const QString &sql, const QVariantList &params, QVariantList *row);
// RunStatement for a write that must change at least one row: no row
// changed counts as a failure (without an error text).
DbResult RunWrite(const QString &sql, const QVariantList &params = {});

// Whether the database can be used (opens it when needed, waiting at most
// timeoutSeconds for a server; opening a local file does not wait).
bool ConnectDatabase(int timeoutSeconds = 3);

// Runs a select. The returned query is active and positioned before the
// first row on success (use next()), inactive on failure.
QSqlQuery GetQuery(const QString &sql, const QVariantList &params = {});

// Runs a statement; true when it affected at least one row.
bool ExecSql(const QString &sql, const QVariantList &params = {});
bool InsertData(const QString &sql, const QVariantList &params = {});
bool UpdateData(const QString &sql, const QVariantList &params = {});
bool DeleteData(const QString &sql, const QVariantList &params = {});

// Whether a row of table has column equal to value, ignoring the letter
// case of A-Z.
bool Exists(const QString &table, const QString &column, const QString &value);
// Exists(table, "Name", name).
bool NameExists(const QString &table, const QString &name);

// The first column of every row, as text; nullopt when the database cannot
// be opened or the query fails.
std::optional<QStringList> GetStringList(const QString &sql, const QVariantList &params = {});

// The column fieldName of every row, as text; nullopt when the query fails
// or has no such column (reported under the name of function, the helper
// the caller is).
std::optional<QStringList> GetColumnValues(const QString &function, const QString &sql, const QString &fieldName,
                                           const QVariantList &params = {});

// Whether name is a plain SQL identifier (letters, digits, '_'), the only
// form in which table and column names are put into statements.
bool isPlainIdentifier(const QString &name);

// Runs a group of statements as one unit: rolls back on destruction unless
// commit() succeeded. active() is false when no transaction could be begun.
// A Write transaction holds the database's write lock from its start (a
// busy database makes it fail after the busy timeout).
//
// Inside a transaction the program's connection is never replaced: when it
// is lost, every statement after it and the commit fail (Disconnected), and
// the connection is given up when the transaction ends, so the next
// statement connects afresh. A transaction begun inside another is part of
// it: the outer one begins and ends it.
//
// The store that begins it reports its failures through result() instead
// of a message box.
class Transaction
{
public:
    enum class Lock {
        Deferred,
        Write
    };
    explicit Transaction(Lock lock = Lock::Deferred);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool active() const { return m_active; }
    bool commit();
    // Why begin or commit failed (ok while neither did).
    const DbResult &result() const { return m_result; }
    // The connection was lost while the commit was under way: it may have
    // landed or not.
    bool lostAtCommit() const { return m_lostAtCommit; }

private:
    void end();

    bool m_active = false;
    bool m_joined = false;
    bool m_lostAtCommit = false;
    DbResult m_result = DbResult::success(0);
};

// Runs work (the statements of one unit) inside a transaction of the given
// kind and commits it. A transaction the server aborted to keep two desks
// apart (Cause::Conflict: a deadlock, a serialization failure) runs again,
// a few times at most; one whose connection was lost runs again once on a
// fresh connection. When the connection was lost during the commit, landed
// (given) says on the fresh connection whether the work is stored after
// all; without it that counts as not stored. work must read what it
// depends on afresh each time it runs.
DbResult runInTransaction(Transaction::Lock lock, const std::function<DbResult()> &work,
                          const std::function<bool()> &landed = {});

// For tests: called with every statement's text just before it runs on the
// program's connection ("COMMIT" too), so a test can cut the connection at
// any statement. Empty: none.
void setStatementHook(std::function<void(const QString &sql)> hook);
