#pragma once

#include "core/audit/ReceiptLogStore.h"
#include "core/base/TitledTableModel.h"
#include "core/receipt/Receipt.h"
#include "core/receipt/ReceiptIdIndex.h"
#include "core/receipt/ReceiptListFilter.h"

#include <QDateTime>
#include <QStringList>

#include <optional>
#include <unordered_map>
#include <vector>

// The receipt history list: the stored receipts of one filter, the receipt
// added last first. Read-only; which receipts are listed changes only
// through refresh(), which reads the database again.
//
// A refresh reads only the IDs of the listed receipts; all receipts in the
// order they were added need not even those (ReceiptIdIndex: a block is
// found by its position). The shown fields are read when a row is first
// needed, for a block of neighbouring rows at once, and a bounded number
// of blocks is kept; a list of a million receipts thus costs a few rows
// plus a block per screen. A receipt deleted after the refresh shows empty
// cells until the next one (in the list of all receipts the rows after it
// move up instead).
//
// The row number shown in column 0 is the row's position in the current
// order: the list's own order after a refresh, or the one sort() chose.
//
// Every statement goes through ReceiptStore; the model keeps only the
// listed IDs and the blocks it read.
class ReceiptListModel : public TitledTableModel
{
    Q_OBJECT
public:
    // The stored value of a cell: the row number and the total as numbers,
    // the date as a QDateTime (its stored text when it is no date), texts
    // as texts. Empty for a receipt no longer stored.
    static constexpr int RawValueRole = Qt::UserRole;

    enum Column {
        ColNumber,
        ColReceiptNO,
        ColDate,
        ColTotalMoney,
        ColPayUnit,
        ColPayUnitPhone,
        ColPayUnitAddress,
        ColPayType,
        ColAccountant,
        ColPayee,
        ColRemark,
        // "已作废" for a voided receipt (its row greyed, the reason and who
        // voided it when in the tooltip).
        ColState,
        // How often the receipt was printed or exported.
        ColPrintCount,
        ColumnCount
    };

    explicit ReceiptListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Lists the receipts of the last refresh again, ordered by the stored
    // value of column (numbers as numbers, dates chronologically, texts as
    // texts), receipts with equal values the one added last first. Column
    // ColNumber, or a column outside the list (-1), gives the list's own
    // order, reversed for DescendingOrder in ColNumber. The order is kept
    // for every later refresh. One model reset; when the query fails the
    // error has been reported and nothing changes.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Reads the IDs of the receipts of filter (the date range taken from
    // Clock::today()) that hold the search words, in the order chosen last,
    // and replaces all rows in one model reset. When the query fails the
    // error has been reported, the rows stay as they were and the result is
    // false.
    bool refresh(ReceiptListFilter filter);
    // The same for the receipts dated within range (every receipt without
    // one).
    bool refresh(const std::optional<DateRange> &range);

    // The words every listed receipt's number, paying party, products,
    // remarks or total must hold (ReceiptSearch); taken at the next refresh.
    void setSearch(const QString &words) { m_search = words; }
    // Reads the shown rows again (their marks and print counts), keeping
    // the listed receipts, their order and the selection.
    void rereadRows();
    QString search() const { return m_search; }

    int count() const { return m_index ? int(m_index->count()) : int(m_ids.size()); }
    // The listed receipt at row, read from the database with its block when
    // not read yet; an empty summary for a row outside the list.
    ReceiptHeader receipt(int row) const;
    // Empty for a row outside the list (no selection) and for a receipt no
    // longer stored.
    QString receiptNO(int row) const;
    // The numbers of the listed receipts that are still stored, in list
    // order, read with one query.
    QStringList receiptNOs() const;

private:
    struct Block
    {
        std::vector<ReceiptHeader> rows;
        // What the record says of the rows' receipts, by folded number; only
        // receipts voided or printed have a state.
        QHash<QString, ReceiptLogStore::ReceiptState> states;
        quint64 lastUse = 0;
    };

    // nullptr for a row outside the list.
    const ReceiptHeader *summaryAt(int row) const;
    // The record's state of the row's receipt; nullptr when it has none.
    const ReceiptLogStore::ReceiptState *stateAt(int row) const;
    QString stateText(int row) const;
    int printCount(int row) const;
    // The block, read when needed; an empty block while a query of the
    // model is running (a message box of a failing query lets the view
    // paint, which must not start another query).
    const Block &blockAt(int blockIndex) const;
    Block readBlock(int blockIndex) const;
    // The listed receipts: their IDs in the order of column, or for all
    // receipts in the order added the index; false when the query failed
    // (reported).
    struct Listing
    {
        std::vector<qint64> ids;
        std::optional<ReceiptIdIndex> index;
    };
    bool readListing(const std::optional<DateRange> &range, const QString &search, int column, Qt::SortOrder order,
                     Listing *listing) const;
    void replaceListing(Listing &listing);
    QString displayText(const ReceiptHeader &r, int column) const;
    QVariant rawValue(const ReceiptHeader &r, int row, int column) const;

    // The listed IDs in the current order, or the index of all receipts.
    std::vector<qint64> m_ids;
    std::optional<ReceiptIdIndex> m_index;
    // The range of the last refresh; sorting keeps it, so the list does not
    // move to another day.
    std::optional<DateRange> m_range;
    QString m_search;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_refreshed = false;

    // Row blocks by block index in the current order.
    mutable std::unordered_map<int, Block> m_blocks;
    mutable quint64 m_useCount = 0;
    // A block query failed: its error was reported, and the blocks not read
    // yet stay empty until the next refresh or sort instead of reporting
    // again for every block the view asks for.
    mutable bool m_readFailed = false;
    mutable bool m_querying = false;
};
