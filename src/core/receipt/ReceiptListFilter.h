#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// Which receipts the history list shows. The values are the positions of
// the items in the filter drop-down and the number kept in the settings.
enum class ReceiptListFilter {
    All = 0,
    Today = 1,
    ThisMonth = 2
};

// The drop-down items in index order: "全部单据", "当天单据", "当月单据".
QStringList receiptListFilterTexts();
QString filterText(ReceiptListFilter filter);

// The filter an item text names. The list compares the displayed text; a
// text that names none of the items shows all receipts, the first item.
ReceiptListFilter filterFromText(const QString &text);
// The filter at a drop-down position; a position outside the items (a
// settings value edited by hand) falls back to the first item, All.
ReceiptListFilter filterFromIndex(int index);

// Both ends included, as stored receipt dates are written:
// "yyyy-MM-dd hh:mm:ss".
struct DateRange
{
    QString from;
    QString to;
};

// Today: the whole day. ThisMonth: the first day 00:00:00 to the last day
// 23:59:59 of today's month. All: no range.
std::optional<DateRange> dateRangeFor(ReceiptListFilter filter, QDate today);
