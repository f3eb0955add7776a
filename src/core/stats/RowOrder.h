#pragma once

#include <QtGlobal>

#include <algorithm>
#include <numeric>
#include <vector>

// Orders of result rows for a click on a column title: row indexes sorted
// by one key per row. Rows of equal keys keep their own order either way.

template <typename Key>
std::vector<int> orderByKeys(const std::vector<Key> &keys, bool descending)
{
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    if (descending)
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[size_t(b)] < keys[size_t(a)]; });
    else
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
    return order;
}

// Keys that are ranks below rankCount: counted into place, one pass.
std::vector<int> orderByRanks(const std::vector<quint32> &ranks, quint32 rankCount, bool descending);
