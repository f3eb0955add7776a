/*
 * Holds the display, alignment and sorting shared by every RecordListModel, while the template
 * stores the rows behind rawValue, text and reorder. sort() reads the column once and sorts row
 * positions stably. It then has the subclass reorder its rows and remaps persistent indexes
 * between the layout signals, so views keep their selection.
 */
#include "gui/widgets/RecordListModel.h"

#include <QCollator>
#include <QDateTime>

#include <algorithm>

namespace {

// Only these types count as numbers. A float, a short or a numeric string falls through to text
// comparison.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// Numbers as numbers, dates as dates, everything else as text in the
// user's collation with digits read as numbers.
int compareRaw(const QVariant &x, const QVariant &y, const QCollator &collator)
{
    if (isNumber(x) && isNumber(y)) {
        // An integer paired with a double compares both as doubles, so 2 sorts before 2.5. Two
        // integers stay 64-bit, so large values are not rounded.
        if (x.typeId() == QMetaType::Double || y.typeId() == QMetaType::Double) {
            const double a = x.toDouble();
            const double b = y.toDouble();
            return a < b ? -1 : (b < a ? 1 : 0);
        }
        const qlonglong a = x.toLongLong();
        const qlonglong b = y.toLongLong();
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    if (x.typeId() == QMetaType::QDateTime && y.typeId() == QMetaType::QDateTime) {
        const QDateTime a = x.toDateTime();
        const QDateTime b = y.toDateTime();
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    // Any other pairing, such as a number against text, compares as strings. With numeric mode,
    // "item 9" sorts before "item 10".
    return collator.compare(x.toString(), y.toString());
}

} // namespace

RecordListModelBase::RecordListModelBase(const QStringList &titles, QObject *parent)
    : TitledTableModel(titles, parent)
{
    // Every column starts left-aligned, and the running-number column is centred.
    m_alignments.fill(Qt::AlignLeft | Qt::AlignVCenter, int(titles.size()));
    if (!m_alignments.isEmpty())
        m_alignments[0] = Qt::AlignCenter;
}

void RecordListModelBase::setColumnAlignment(int column, Qt::Alignment alignment)
{
    if (column >= 0 && column < m_alignments.size())
        m_alignments[column] = alignment;
}

QVariant RecordListModelBase::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return column == 0 ? QString::number(m_numbers.at(size_t(row))) : text(row, column);
    case RawValueRole:
        return column == 0 ? QVariant(m_numbers.at(size_t(row))) : rawValue(row, column);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_alignments.value(column, Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

Qt::ItemFlags RecordListModelBase::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

void RecordListModelBase::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount())
        return;
    const int rows = rowCount();
    // Each value is read once, not on every comparison.
    std::vector<QVariant> keys(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row)
        keys[size_t(row)] = column == 0 ? QVariant(m_numbers.at(size_t(row))) : rawValue(row, column);
    QCollator collator;
    collator.setNumericMode(true);
    std::vector<size_t> sorted(static_cast<size_t>(rows));
    for (size_t i = 0; i < sorted.size(); ++i)
        sorted[i] = i;
    // The stable sort keeps tied rows in their current order, so sorting by one column and then
    // another keeps the first order among ties. Descending tests c > 0 rather than reversing,
    // which keeps ties stable too.
    std::stable_sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) {
        const int c = compareRaw(keys[a], keys[b], collator);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // newRowOf inverts the permutation. If sorted is {2,0,1}, old row 2 goes to 0, old 0 to 1 and
    // old 1 to 2, giving newRowOf {1,2,0}.
    std::vector<int> newRowOf(sorted.size());
    for (size_t newRow = 0; newRow < sorted.size(); ++newRow)
        newRowOf[sorted[newRow]] = int(newRow);
    // The rows move between the two layout signals, so views do not read them mid-move.
    reorder(sorted);
    // Selections and the current cell follow their rows.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before)
        after << this->index(newRowOf[size_t(index.row())], index.column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
