/*
 * Sorts row indexes by rank with a counting sort. Rows are counted per rank (mirrored as rankCount
 * minus 1 minus rank when descending), the counts are turned into start offsets, and then each row
 * is placed in its rank's slot. Rows go in ascending row order, so equal ranks keep their order.
 */
#include "core/stats/RowOrder.h"

std::vector<int> orderByRanks(const std::vector<quint32> &ranks, quint32 rankCount, bool descending)
{
    // Where each rank's rows begin.
    std::vector<size_t> starts(size_t(rankCount) + 1, 0);
    for (const quint32 rank : ranks)
        ++starts[(descending ? rankCount - 1 - rank : rank) + 1];
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    std::vector<int> order(ranks.size());
    for (size_t row = 0; row < ranks.size(); ++row) {
        const quint32 rank = ranks[row];
        order[starts[descending ? rankCount - 1 - rank : rank]++] = int(row);
    }
    return order;
}
