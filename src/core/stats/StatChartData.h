#pragma once

#include "core/stats/StatStore.h"

#include <QString>

#include <optional>
#include <vector>

// What a statistics chart draws: one value per point with its label, and
// a title that says what the points are. A chart of thousands of points
// tells nothing, so large results are summed up first.
struct ChartPoint
{
    QString label;
    Decimal value;
};

struct ChartData
{
    QString title;
    std::vector<ChartPoint> points;
    // What the points leave out, summed up ("其他"): a slice of its own in
    // a pie, told in the title of the other charts, where its size would
    // flatten every point beside it.
    std::optional<ChartPoint> rest;
    // Points ranked largest first, whose labels are names (products): bars
    // lie across, so every name reads in full.
    bool ranked = false;
};

// Most points a receipt chart shows one by one, and most days it shows a
// day at a time.
constexpr int MaxChartReceipts = 60;
constexpr int MaxChartDays = 60;
// Largest products a sales chart shows; the rest make one point "其他".
constexpr int MaxChartProducts = 20;

// Receipts oldest first: one point per receipt (labelled with its number)
// up to MaxChartReceipts; beyond, the total per day, and per month when the
// receipts span more than MaxChartDays days. Receipts whose date cannot be
// read are left out of the day and month totals.
ChartData receiptChartData(const ReceiptStatResult &result);

// Products largest amount first, up to MaxChartProducts, and as the rest
// "其他" with the amount of all others. Labels are the product names, with unit and price
// added where a name occurs more than once.
ChartData saleChartData(const SaleStatResult &result);
