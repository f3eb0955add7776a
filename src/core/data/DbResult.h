#pragma once

#include <QString>

class QSqlError;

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

    // Refusals the user can understand without the database's report: the
    // file is held by another program, it may not be written, it was moved
    // away or replaced by another program while this one had it open, or
    // the connection to the server broke, or the record to change was
    // deleted meanwhile (by another desk). Duplicate is a unique key
    // refusing a second row (another desk took the receipt number first).
    enum class Cause {
        Other,
        Busy,
        ReadOnly,
        Replaced,
        Disconnected,
        Gone,
        Duplicate
    };
    Cause cause = Cause::Other;

    explicit operator bool() const { return ok; }
    bool hasError() const { return !error.isEmpty(); }

    static DbResult success(qint64 rows) { return DbResult{true, rows, {}, {}}; }
    static DbResult refused() { return DbResult{}; }
    static DbResult gone()
    {
        DbResult result;
        result.cause = Cause::Gone;
        return result;
    }
    static DbResult failure(const QString &function, const QString &error)
    {
        return DbResult{false, 0, function, error};
    }
    // The failure as the driver reported it, with its cause.
    static DbResult failure(const QString &function, const QSqlError &error);

    // A plain line for a refusal the user can understand (naming the file
    // where it matters); empty for any other result.
    QString plainCause() const;

    // Shows the error report "函数名：…" through the message boxes when the
    // database gave a reason (the plain line instead when there is one);
    // silent otherwise.
    void reportError() const;
};
