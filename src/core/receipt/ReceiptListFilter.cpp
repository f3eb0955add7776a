/*
 * Converts the history list's filter between drop-down text, drop-down position and enum value,
 * and turns a filter plus today's date into an inclusive text range over stored receipt dates.
 * Text lookup goes through the position, so filterFromIndex decides every fallback.
 */
#include "core/receipt/ReceiptListFilter.h"

namespace {

const QString DateFormat = QStringLiteral("yyyy-MM-dd");

DateRange wholeDays(QDate first, QDate last)
{
    // Both ends carry a time because the dates are compared as text: a bare date as the upper end
    // would sort before every timestamp of that day and drop them.
    return {first.toString(DateFormat) + QStringLiteral(" 00:00:00"),
            last.toString(DateFormat) + QStringLiteral(" 23:59:59")};
}

} // namespace

QStringList receiptListFilterTexts()
{
    return {QStringLiteral("全部单据"), QStringLiteral("当天单据"), QStringLiteral("当月单据")};
}

QString filterText(ReceiptListFilter filter) { return receiptListFilterTexts().value(static_cast<int>(filter)); }

ReceiptListFilter filterFromText(const QString &text)
{
    // indexOf returns -1 for an unknown text, which then falls to the default All.
    return filterFromIndex(receiptListFilterTexts().indexOf(text));
}

ReceiptListFilter filterFromIndex(int index)
{
    switch (index) {
    case static_cast<int>(ReceiptListFilter::Today):
        return ReceiptListFilter::Today;
    case static_cast<int>(ReceiptListFilter::ThisMonth):
        return ReceiptListFilter::ThisMonth;
    default:
        return ReceiptListFilter::All;
    }
}

std::optional<DateRange> dateRangeFor(ReceiptListFilter filter, QDate today)
{
    switch (filter) {
    case ReceiptListFilter::Today:
        return wholeDays(today, today);
    case ReceiptListFilter::ThisMonth: {
        const QDate first(today.year(), today.month(), 1);
        return wholeDays(first, QDate(today.year(), today.month(), first.daysInMonth()));
    }
    case ReceiptListFilter::All:
        break;
    }
    return std::nullopt;
}
