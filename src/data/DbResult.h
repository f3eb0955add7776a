#pragma once

#include <QString>

// What a write came to: whether it landed, how many rows it changed and,
// when the database refused it, the database's own report. A write that
// changes no row (the record was deleted meanwhile) fails without a report;
// so does one made while the database cannot be opened.
//
// Stores return it and never show anything; the window that asked shows
// the report once, beside its own message.
struct DbResult
{
    bool ok = false;
    qint64 rowsAffected = 0;
    // The access helper the report names ("ExecSql", "Transaction", ...).
    QString function;
    // The database's message; empty when nothing was reported.
    QString error;

    explicit operator bool() const { return ok; }
    bool hasError() const { return !error.isEmpty(); }

    static DbResult success(qint64 rows) { return DbResult{true, rows, {}, {}}; }
    static DbResult refused() { return DbResult{}; }
    static DbResult failure(const QString &function, const QString &error)
    {
        return DbResult{false, 0, function, error};
    }

    // Shows the error report "函数名：…" through the message boxes when the
    // database gave a reason; silent otherwise.
    void reportError() const;
};
