#pragma once

#include <QDateTime>
#include <QString>

// One stored receipt's header as the history list shows it.
//
// date holds the receipt's date and time as written on it, in a QDateTime
// in Qt::UTC: a wall-clock time needs no time zone (it is shown as
// stored, even in an hour that daylight saving skips). Compare it with dates of the
// list; to compare it with Clock::now(), take
// QDateTime(date.date(), date.time()).
//
// id is 0 for a listed receipt that is no longer stored (deleted after the
// list was read) or could not be read; every other field is then empty.
struct ReceiptSummary
{
    qint64 id = 0;
    QString receiptNO;
    QDateTime date; // invalid when the stored text is no date
    QString unreadableDate; // the stored text, kept only when date is invalid
    qint64 totalCents = 0;
    QString payUnit;
    QString payUnitPhone;
    QString payUnitAddress;
    QString payType;
    QString accountant;
    QString payee;
    QString remark;
};
