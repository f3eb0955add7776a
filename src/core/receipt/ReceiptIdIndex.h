#pragma once

#include "core/receipt/Receipt.h"
#include "core/receipt/ReceiptStore.h"

#include <Qt>

#include <optional>
#include <vector>

// Every stored receipt in the order of its ID, found by position without
// reading the IDs: the database keeps how many receipts each run of IDs
// holds, so a position is a run plus a short skip inside it. The list of
// all receipts thus costs a few rows at first and one query per block of
// rows shown, whatever the number of receipts stored.
//
// The index is what the database held when it was read: receipts stored
// after it stay out; one deleted afterwards moves the rows after it up by
// one until the next read.
class ReceiptIdIndex
{
public:
    // nullopt when the runs cannot be read (reported).
    static std::optional<ReceiptIdIndex> read(Qt::SortOrder order);

    qint64 count() const { return m_count; }
    Qt::SortOrder order() const { return m_order; }
    // The newest ID the index knows.
    qint64 newestId() const { return m_newestId; }
    // The headers of the receipts at positions first, first + 1, ... (at
    // most count of them); nullopt when they cannot be read (reported).
    std::optional<std::vector<ReceiptHeader>> headersAt(qint64 first, int count) const;

private:
    struct Run
    {
        qint64 number = 0;
        qint64 receiptsBefore = 0; // in the index's order
    };

    std::vector<Run> m_runs; // in the index's order
    qint64 m_count = 0;
    qint64 m_newestId = 0;
    Qt::SortOrder m_order = Qt::DescendingOrder;
};
