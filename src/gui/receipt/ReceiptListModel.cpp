/*
 * Implements the receipt history list as a table read lazily. refresh and sort build a Listing
 * through readListing, and replaceListing swaps it in with one model reset. The Listing is either
 * the index of all receipts, for the unfiltered list in its own order, or an ID vector from
 * ReceiptStore. data asks summaryAt and stateAt for a row, and both go through blockAt. A block
 * not cached is read by readBlock in one query for up to BlockSize rows, together with the void
 * and print states of their numbers. m_querying stops nested reads while any query of the model
 * runs. m_readFailed stops repeated failing block reads until the next listing is swapped in or
 * rereadRows runs.
 */
#include "gui/receipt/ReceiptListModel.h"

#include "core/base/Clock.h"
#include "core/base/Formatters.h"
#include "core/base/Money.h"
#include "core/i18n/UiText.h"
#include "core/receipt/ReceiptSearch.h"
#include "core/receipt/ReceiptStore.h"

#include <QColor>
#include <QHash>
#include <QScopedValueRollback>

#include <algorithm>

namespace {

// Rows read at once when the view needs one, and blocks kept: enough for
// several screens and a jump back, little memory whatever the list's size.
constexpr int BlockSize = 200;
// With both limits at most 50 × 200 = 10,000 summaries are cached; the least recently used block
// is dropped when a 51st is needed.
constexpr size_t MaxBlocks = 50;

// The stored field each list column sorts by; the row number has none.
std::optional<ReceiptField> sortField(int column)
{
    switch (column) {
    case ReceiptListModel::ColReceiptNO:
        return ReceiptField::ReceiptNO;
    case ReceiptListModel::ColDate:
        return ReceiptField::ReceiptDate;
    case ReceiptListModel::ColTotalMoney:
        return ReceiptField::TotalMoney;
    case ReceiptListModel::ColPayUnit:
        return ReceiptField::PayUnit;
    case ReceiptListModel::ColPayUnitPhone:
        return ReceiptField::PayUnitPhone;
    case ReceiptListModel::ColPayUnitAddress:
        return ReceiptField::PayUnitAddress;
    case ReceiptListModel::ColPayType:
        return ReceiptField::PayType;
    case ReceiptListModel::ColAccountant:
        return ReceiptField::Accountant;
    case ReceiptListModel::ColPayee:
        return ReceiptField::Payee;
    case ReceiptListModel::ColRemark:
        return ReceiptField::Remark;
    // ColNumber, ColState and ColPrintCount land here; orderFor then falls back to the order by
    // ID.
    default:
        return std::nullopt;
    }
}

// Example: ColNumber descending gives ID ascending, oldest receipt first; ColNumber ascending,
// ColState, ColPrintCount or -1 in either order gives ID descending.
ReceiptOrder orderFor(int column, Qt::SortOrder order)
{
    if (const auto field = sortField(column))
        return {*field, order};
    // The list's own order: the receipt added last first. The row numbers
    // are positions in it, so their descending order reverses it.
    return {ReceiptField::Id, column == ReceiptListModel::ColNumber && order == Qt::DescendingOrder
                                  ? Qt::AscendingOrder
                                  : Qt::DescendingOrder};
}

Qt::Alignment columnAlignment(int column)
{
    // Only the total is right aligned so amounts line up at their last digit; all other columns
    // are centred.
    return column == ReceiptListModel::ColTotalMoney ? (Qt::AlignRight | Qt::AlignVCenter)
                                                     : Qt::Alignment(Qt::AlignCenter);
}

} // namespace

ReceiptListModel::ReceiptListModel(QObject *parent)
    : TitledTableModel({QStringLiteral("序号"), QStringLiteral("收据单号"), QStringLiteral("收据日期"),
                        QStringLiteral("总金额"), QStringLiteral("交款单位"), QStringLiteral("联系方式"),
                        QStringLiteral("详细地址"), QStringLiteral("付款方式"), QStringLiteral("会计"),
                        QStringLiteral("收款人"), QStringLiteral("收据备注"), QStringLiteral("状态"),
                        QStringLiteral("打印次数")},
                       parent)
{
}

int ReceiptListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

QVariant ReceiptListModel::data(const QModelIndex &index, int role) const
{
    // Rejects indexes with a parent or from another model, since the list is flat.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // The row number needs no stored value.
        if (index.column() == ColNumber)
            return QString::number(index.row() + 1);
        if (index.column() == ColState)
            return stateText(index.row());
        // An unread or deleted receipt (id 0) shows a blank here rather than 0, while RawValueRole
        // below still gives 0.
        if (index.column() == ColPrintCount)
            return summaryAt(index.row())->id != 0 ? QString::number(printCount(index.row())) : QString();
        return displayText(*summaryAt(index.row()), index.column());
    case RawValueRole:
        if (index.column() == ColState)
            return stateText(index.row());
        if (index.column() == ColPrintCount)
            return printCount(index.row());
        return rawValue(*summaryAt(index.row()), index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columnAlignment(index.column()));
    case Qt::ForegroundRole:
        // The state depends only on the row, so a voided receipt is greyed in every column.
        if (const ReceiptLogStore::ReceiptState *state = stateAt(index.row()); state && state->voided)
            return QColor(Qt::gray);
        return {};
    case Qt::ToolTipRole:
        if (const ReceiptLogStore::ReceiptState *state = stateAt(index.row()); state && state->voided)
            return tx("已作废：%1（%2，%3）").arg(state->voidReason, state->voidUser, state->voidTime);
        return {};
    default:
        return {};
    }
}

QString ReceiptListModel::displayText(const ReceiptHeader &r, int column) const
{
    // id 0 marks the empty summary of a row whose receipt was not read or is no longer stored, so
    // every column shows blank.
    if (r.id == 0)
        return QString();
    switch (column) {
    case ColReceiptNO:
        return r.receiptNO();
    case ColDate:
        // A stored date that did not parse shows as its stored text rather than blank.
        return r.date.isValid() ? receiptDateText(r.date) : r.unreadableDate();
    case ColTotalMoney:
        return formatMoney(r.total);
    case ColPayUnit:
        return r.payUnit();
    case ColPayUnitPhone:
        return r.payUnitPhone();
    case ColPayUnitAddress:
        return r.payUnitAddress();
    case ColPayType:
        return r.payType();
    case ColAccountant:
        return r.accountant();
    case ColPayee:
        return r.payee();
    case ColRemark:
        return r.remark();
    default:
        return QString();
    }
}

QVariant ReceiptListModel::rawValue(const ReceiptHeader &r, int row, int column) const
{
    // The row number is checked before id, so even an empty row keeps its position as a value.
    if (column == ColNumber)
        return row + 1;
    if (r.id == 0)
        return {};
    switch (column) {
    case ColDate:
        return r.date.isValid() ? QVariant(r.date) : QVariant(r.unreadableDate());
    case ColTotalMoney:
        // As a number the total compares numerically, e.g. 99.5 before 100, where text order could
        // put "100" first.
        return r.total.toDouble();
    default:
        return displayText(r, column);
    }
}

Qt::ItemFlags ReceiptListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// The range of a named filter is derived from today's date at the moment of the call, so the same
// filter can list another day after midnight.
bool ReceiptListModel::refresh(ReceiptListFilter filter) { return refresh(dateRangeFor(filter, Clock::today())); }

bool ReceiptListModel::refresh(const std::optional<DateRange> &range)
{
    // The new listing is read before any member changes, so a failed query leaves range, rows and
    // blocks as they were.
    Listing listing;
    if (!readListing(range, m_search, m_sortColumn, m_sortOrder, &listing))
        return false;
    m_range = range;
    m_refreshed = true;
    replaceListing(listing);
    return true;
}

void ReceiptListModel::sort(int column, Qt::SortOrder order)
{
    // Nothing is listed before the first refresh (a view sorts when it is
    // given the model).
    if (!m_refreshed)
        return;
    // Sort uses the current m_search, so words set with setSearch since the last refresh take
    // effect here as well.
    Listing listing;
    if (!readListing(m_range, m_search, column, order, &listing))
        return;
    // Column and order are stored only after the query succeeds, so later refreshes keep the last
    // order that actually listed.
    m_sortColumn = column;
    m_sortOrder = order;
    replaceListing(listing);
}

bool ReceiptListModel::readListing(const std::optional<DateRange> &range, const QString &search, int column,
                                   Qt::SortOrder order, Listing *listing) const
{
    // The rollback sets m_querying for the whole query and restores its earlier value on every
    // return path.
    const QScopedValueRollback<bool> querying(m_querying, true);
    const ReceiptOrder receiptOrder = orderFor(column, order);
    // Only the unfiltered list in ID order can use the index, which finds rows by position without
    // reading IDs; a range, a search term or a field order needs an explicit ID list.
    if (!range && ReceiptSearch::termsOf(search).isEmpty() && receiptOrder.field == ReceiptField::Id) {
        listing->index = ReceiptIdIndex::read(receiptOrder.order);
        // ids stays empty in this case, and count() then reads the index's count.
        return listing->index.has_value();
    }
    std::optional<std::vector<qint64>> ids = ReceiptStore::listReceiptIds({range, search, receiptOrder});
    if (!ids)
        return false;
    listing->ids = std::move(*ids);
    return true;
}

void ReceiptListModel::replaceListing(Listing &listing)
{
    beginResetModel();
    // Swapping hands the old IDs and index to the caller's Listing, which frees them when it goes
    // out of scope.
    m_ids.swap(listing.ids);
    m_index.swap(listing.index);
    // Cached blocks belong to the old order and must be dropped inside the reset, before views
    // read again.
    m_blocks.clear();
    m_readFailed = false;
    endResetModel();
}

void ReceiptListModel::rereadRows()
{
    // Same listing, fresh reads: with the cache empty, the next data() call reads each visible
    // block again, states included.
    m_blocks.clear();
    m_readFailed = false;
    // A dataChanged over every cell instead of a reset, so views only repaint.
    if (count() > 0)
        emit dataChanged(index(0, 0), index(count() - 1, ColumnCount - 1));
}

const ReceiptHeader *ReceiptListModel::summaryAt(int row) const
{
    if (row < 0 || row >= count())
        return nullptr;
    // A block returned while a query runs has no rows, so its offsets fall past the end and get
    // this shared empty summary.
    static const ReceiptHeader none;
    // Example: row 450 is in block 2 at offset 50.
    const Block &block = blockAt(row / BlockSize);
    const size_t offset = size_t(row % BlockSize);
    return offset < block.rows.size() ? &block.rows[offset] : &none;
}

const ReceiptListModel::Block &ReceiptListModel::blockAt(int blockIndex) const
{
    auto found = m_blocks.find(blockIndex);
    if (found == m_blocks.end()) {
        static const Block unread;
        // The static empty block is not stored in m_blocks, so the row is read for real once the
        // running query ends.
        if (m_querying)
            return unread;
        // At the limit the block with the smallest lastUse is evicted before the new one is added,
        // by a linear scan over at most 50 entries.
        if (m_blocks.size() >= MaxBlocks) {
            m_blocks.erase(std::min_element(m_blocks.begin(), m_blocks.end(), [](const auto &a, const auto &b) {
                return a.second.lastUse < b.second.lastUse;
            }));
        }
        found = m_blocks.emplace(blockIndex, readBlock(blockIndex)).first;
    }
    // Each access, hit or miss, stamps the block with a fresh counter value, which is what
    // eviction compares.
    found->second.lastUse = ++m_useCount;
    return found->second;
}

ReceiptListModel::Block ReceiptListModel::readBlock(int blockIndex) const
{
    const size_t first = size_t(blockIndex) * BlockSize;
    // The last block can be short: with 450 rows, block 2 starts at 400 and holds 50.
    const size_t size = std::min(size_t(BlockSize), size_t(count()) - first);
    Block block;
    // Rows are sized first, so even a failed read yields a block of empty summaries that is cached
    // and not read again.
    block.rows.resize(size);
    // After one failure no further query is tried.
    if (m_readFailed)
        return block;

    const QScopedValueRollback<bool> querying(m_querying, true);
    if (m_index) {
        std::optional<std::vector<ReceiptHeader>> rows = m_index->headersAt(qint64(first), int(size));
        if (!rows) {
            m_readFailed = true;
            return block;
        }
        // At most size rows are moved, fewer if the index returned fewer, and the rest stay empty.
        std::move(rows->begin(), rows->begin() + std::ptrdiff_t(std::min(size, rows->size())), block.rows.begin());
    } else {
        const auto firstId = m_ids.cbegin() + std::ptrdiff_t(first);
        const std::vector<qint64> ids(firstId, firstId + std::ptrdiff_t(size));
        // positions maps each ID to its slot, so rows are placed by ID whatever order readHeaders
        // returns them in.
        QHash<qint64, size_t> positions;
        positions.reserve(qsizetype(size));
        for (size_t i = 0; i < size; ++i)
            positions.insert(ids[i], i);

        std::optional<std::vector<ReceiptHeader>> rows = ReceiptStore::readHeaders(ids);
        if (!rows) {
            m_readFailed = true;
            return block;
        }
        // A receipt deleted since the IDs were read is missing and keeps its
        // empty summary.
        for (ReceiptHeader &row : *rows) {
            const auto at = positions.constFind(row.id);
            if (at != positions.cend())
                block.rows[*at] = std::move(row);
        }
    }
    // Only receipts actually read add numbers to the state query.
    QStringList numbers;
    for (const ReceiptHeader &row : block.rows) {
        if (row.id != 0)
            numbers << row.receiptNO();
    }
    // Without the states the list still serves; the marks show again with
    // the next block read.
    block.states = ReceiptLogStore::statesOf(numbers).value_or(QHash<QString, ReceiptLogStore::ReceiptState>());
    return block;
}

const ReceiptLogStore::ReceiptState *ReceiptListModel::stateAt(int row) const
{
    const ReceiptHeader *r = summaryAt(row);
    if (!r || r->id == 0)
        return nullptr;
    const Block &block = blockAt(row / BlockSize);
    // States are keyed by folded number, so the row's number is folded the same way for the
    // lookup.
    const auto state = block.states.constFind(ReceiptLogStore::foldedNumber(r->receiptNO()));
    return state != block.states.cend() ? &*state : nullptr;
}

QString ReceiptListModel::stateText(int row) const
{
    const ReceiptLogStore::ReceiptState *state = stateAt(row);
    return state && state->voided ? tx("已作废") : QString();
}

int ReceiptListModel::printCount(int row) const
{
    const ReceiptLogStore::ReceiptState *state = stateAt(row);
    // A receipt without a state counts as printed zero times.
    return state ? state->printCount : 0;
}

ReceiptHeader ReceiptListModel::receipt(int row) const
{
    const ReceiptHeader *r = summaryAt(row);
    // Returns a copy, which stays valid after its block is evicted.
    return r ? *r : ReceiptHeader();
}

QString ReceiptListModel::receiptNO(int row) const
{
    const ReceiptHeader *r = summaryAt(row);
    return r ? r->receiptNO() : QString();
}

QStringList ReceiptListModel::receiptNOs() const
{
    // An empty list skips the query.
    if (count() == 0)
        return {};
    // The numbers of the listed range by ID, put into list order by the
    // listed IDs: one query, and receipts stored since the refresh stay out.
    const QScopedValueRollback<bool> querying(m_querying, true);
    const std::optional<std::vector<ReceiptNumberRow>> stored = ReceiptStore::listReceiptNumbers(m_range);
    if (!stored)
        return {};

    QStringList numbers;
    numbers.reserve(count());
    if (m_index) {
        for (const ReceiptNumberRow &row : *stored) {
            // IDs above the index's newest belong to receipts added after the refresh and are not
            // listed, so their numbers are left out.
            if (row.id <= m_index->newestId())
                numbers << row.receiptNO;
        }
        // This reversal and the binary search below both rely on the stored rows being in
        // ascending ID order.
        if (m_index->order() == Qt::DescendingOrder)
            std::reverse(numbers.begin(), numbers.end());
        return numbers;
    }
    // Each listed ID is found by binary search; IDs whose receipt is gone are skipped, so the
    // result can be shorter than count().
    for (const qint64 id : m_ids) {
        const auto at = std::lower_bound(stored->cbegin(), stored->cend(), id,
                                         [](const ReceiptNumberRow &row, qint64 value) { return row.id < value; });
        if (at != stored->cend() && at->id == id)
            numbers << at->receiptNO;
    }
    return numbers;
}
