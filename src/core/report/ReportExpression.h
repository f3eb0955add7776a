#pragma once

#include "core/report/ReportDataset.h"

#include <QHash>
#include <QString>
#include <QVariant>

// What an expression can read while a band is output.
struct ReportContext
{
    const QHash<QString, ReportDataset> *datasets = nullptr; // keyed by lower-case name
    int row = 0; // current record of the master dataset; other datasets read their first
    QString masterDataset; // lower-case name
    bool blankRow = false; // a filler row: dataset fields read as null
    int page = 1; // [Page#]
};

// The text with every [expression] replaced by its value, formatted with
// format. Expressions: [dataset.field] (the field may be quoted:
// [d."mReceiptNO"]), [Page#] and [TotalPages#] (left as a marker that the
// engine fills in once the pages are counted). A bracket that does not hold
// a known expression stays as it is.
QString expandReportText(const QString &text, const QString &format, const ReportContext &context);

// One value in a display format: "%<w>.<d>n" or "%<w>.<d>f" gives d decimals
// with a point and no thousands separator; any other non-empty format is a
// date format (yyyy, MM, dd, hh, mm, ss …). A null or empty value gives "".
QString formatReportValue(const QVariant &value, const QString &format);

// The marker of [TotalPages#] in prepared text.
QString totalPagesMarker();
