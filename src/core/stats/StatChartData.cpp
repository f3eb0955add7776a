/*
 * Turns finished statistics into chart points. receiptChartData either gives one point per receipt
 * or, for larger results, adds receipt totals into a QMap keyed by the day or month label; the
 * map's sorted keys then give the point order. saleChartData keeps the leading product rows as
 * points and adds unit and price to a label only where its name repeats among them. It adds the
 * rows beyond those up into the separate rest point and names their count and sum in the title.
 */
#include "core/stats/StatChartData.h"

#include "core/i18n/UiText.h"

#include <QHash>
#include <QMap>

#include <algorithm>

ChartData receiptChartData(const ReceiptStatResult &result)
{
    ChartData chart;
    const auto &rows = result.rows;
    if (rows.size() <= size_t(MaxChartReceipts)) {
        chart.title = tx("每张收据的总金额");
        // `r-- > 0` tests before it decrements, so r runs from size-1 down to 0 and an empty
        // result adds nothing; reversing receiptSelect's newest-first rows puts the oldest receipt
        // first.
        for (size_t r = rows.size(); r-- > 0;)
            chart.points.push_back({rows.text(r, ReceiptHeader::ReceiptNO).toString(), rows.total(r)});
        return chart;
    }

    QDate first;
    QDate last;
    for (size_t r = 0; r < rows.size(); ++r) {
        const QDateTime date = rows.date(r);
        if (!date.isValid())
            continue;
        const QDate day = date.date();
        if (!first.isValid() || day < first)
            first = day;
        if (!last.isValid() || day > last)
            last = day;
    }
    // No readable date leaves first invalid and picks days; the map then stays empty. First and
    // last 59 days apart gives days; 60 apart gives months.
    const bool byDay = !first.isValid() || first.daysTo(last) < MaxChartDays;
    chart.title = byDay ? tx("每日合计金额（收据多于 %1 张）").arg(MaxChartReceipts)
                        : tx("每月合计金额（收据多于 %1 张，跨越 %2 天以上）").arg(MaxChartReceipts).arg(MaxChartDays);
    const QString format = byDay ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM");
    // Keys are the labels themselves, which sort chronologically.
    QMap<QString, Decimal> totals;
    for (size_t r = 0; r < rows.size(); ++r)
        if (const QDateTime date = rows.date(r); date.isValid())
            totals[date.date().toString(format)] += rows.total(r);
    for (auto t = totals.cbegin(); t != totals.cend(); ++t)
        chart.points.push_back({t.key(), t.value()});
    return chart;
}

ChartData saleChartData(const SaleStatResult &result)
{
    ChartData chart;
    chart.ranked = true;
    const auto &rows = result.rows;
    const size_t shown = std::min(rows.size(), size_t(MaxChartProducts));
    chart.title = tx("各产品的金额");

    // Names are counted among the shown rows only, so a name repeated only beyond them keeps its
    // plain label.
    QHash<QString, int> names;
    for (size_t i = 0; i < shown; ++i)
        ++names[rows[i].product];
    for (size_t i = 0; i < shown; ++i) {
        const SaleStatRow &r = rows[i];
        QString label = r.product;
        if (names.value(r.product) > 1)
            label += QStringLiteral("（%1，%2）").arg(r.unit, formatMoney(r.price));
        chart.points.push_back({label, r.amount});
    }
    // With 25 product rows, 20 become points and the amounts of the other 5 make the rest and go
    // into the title.
    if (rows.size() > shown) {
        Decimal rest;
        for (size_t i = shown; i < rows.size(); ++i)
            rest += rows[i].amount;
        chart.rest = ChartPoint{tx("其他"), rest};
        chart.title = tx("金额最大的 %1 种产品（其他 %2 种产品合计 ￥%3）")
                          .arg(MaxChartProducts)
                          .arg(rows.size() - shown)
                          .arg(formatMoney(rest));
    }
    return chart;
}
