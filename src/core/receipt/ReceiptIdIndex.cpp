/*
 * Turns the per-run receipt counts from ReceiptStore::readIdRuns into running positions, and turns
 * a position into a run plus an offset that ReceiptStore::readHeadersFrom skips inside that run.
 */
#include "core/receipt/ReceiptIdIndex.h"

#include <algorithm>

std::optional<ReceiptIdIndex> ReceiptIdIndex::read(Qt::SortOrder order)
{
    std::optional<ReceiptStore::IdRuns> runs = ReceiptStore::readIdRuns();
    if (!runs)
        return std::nullopt;
    if (order == Qt::DescendingOrder)
        std::reverse(runs->runs.begin(), runs->runs.end());
    ReceiptIdIndex index;
    index.m_order = order;
    index.m_newestId = runs->newestId;
    index.m_runs.reserve(runs->runs.size());
    // Each run records how many receipts come before it: counts 3, 5 and 2 give 0, 3 and 8, and a
    // total count of 10.
    for (const auto &[number, receipts] : runs->runs) {
        index.m_runs.push_back({number, index.m_count});
        index.m_count += receipts;
    }
    return index;
}

std::optional<std::vector<ReceiptHeader>> ReceiptIdIndex::headersAt(qint64 first, int count) const
{
    // Positions outside the index give an empty list, not nullopt. An empty index returns here, so
    // the std::prev below always finds a run.
    if (first < 0 || first >= m_count || count <= 0)
        return std::vector<ReceiptHeader>();
    // The last run that starts at or before first.
    const auto run =
        std::prev(std::upper_bound(m_runs.cbegin(), m_runs.cend(), first,
                                   [](qint64 position, const Run &r) { return position < r.receiptsBefore; }));
    // Position 4, with runs starting at 0, 3 and 8, picks the run at 3 and skips 1 receipt. The
    // read starts at that run's highest ID when descending and at its lowest when ascending.
    const qint64 bound = m_order == Qt::DescendingOrder ? (run->number + 1) * ReceiptStore::IdsPerRun - 1
                                                        : run->number * ReceiptStore::IdsPerRun;
    return ReceiptStore::readHeadersFrom(bound, m_order, m_newestId, first - run->receiptsBefore, count);
}
