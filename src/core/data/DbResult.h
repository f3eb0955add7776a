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
    // away or replaced by another program while this one had it open, the
    // disk is full, the connection to the server broke, or the record to
    // change was deleted meanwhile (by another desk). Duplicate is a unique
    // key refusing a second row (another desk took the receipt number
    // first); Conflict a transaction the server aborted to keep two desks
    // apart (a deadlock), which may simply be run again. Refused is the
    // program's own refusal, with its reason.
    enum class Cause {
        Other,
        Busy,
        ReadOnly,
        Replaced,
        DiskFull,
        Disconnected,
        Gone,
        Duplicate,
        Conflict,
        Refused
    };
    Cause cause = Cause::Other;
    // The program's own reason for a Refused result, in a plain line.
    QString reason;

    explicit operator bool() const { return ok; }
    bool hasError() const { return !error.isEmpty(); }

    static DbResult success(qint64 rows)
    {
        DbResult result;
        result.ok = true;
        result.rowsAffected = rows;
        return result;
    }
    static DbResult refused() { return DbResult{}; }
    // Refused by the program itself for reason (nothing was written).
    static DbResult refusedBecause(const QString &reason)
    {
        DbResult result;
        result.cause = Cause::Refused;
        result.reason = reason;
        return result;
    }
    static DbResult gone()
    {
        DbResult result;
        result.cause = Cause::Gone;
        return result;
    }
    static DbResult failure(const QString &function, const QString &error)
    {
        DbResult result;
        result.function = function;
        result.error = error;
        return result;
    }
    // The failure as the driver reported it, with its cause.
    static DbResult failure(const QString &function, const QSqlError &error);

    // The refusal in a plain line a user can act on (naming the file or
    // the server where it helps); empty for a failure without a known cause.
    QString plainCause() const;

    // Shows the error report "函数名：…" through the message boxes when the
    // database gave a reason (the plain line instead when there is one);
    // silent otherwise.
    void reportError() const;
};
