/*
 * A table model holding rows of display texts, filled either from a query through the caller's row
 * converter or from ready texts. Both paths prepend the running number as column 0 and replace all
 * rows inside one model reset. Views read cells through data, which supplies the text and the
 * alignment of its column. sort reorders the rows in place and moves persistent indexes, so
 * selections stay on their rows.
 */
#include "data/RecordListModel.h"

#include "data/AdoHelper.h"

#include <QCollator>

#include <algorithm>

RecordListModel::RecordListModel(const QStringList &titles, QObject *parent)
    : TitledTableModel(titles, parent)
{
    // There is one alignment per title, left by default, and the number column is centred.
    m_alignments.fill(Qt::AlignLeft | Qt::AlignVCenter, int(titles.size()));
    if (!m_alignments.isEmpty())
        m_alignments[0] = Qt::AlignCenter;
}

bool RecordListModel::load(const QString &sql, const QVariantList &params, const RowTexts &rowTexts)
{
    QSqlQuery query = GetQuery(sql, params);
    if (!query.isActive())
        return false;
    // Rows are built in a local vector first, so views never see a half-filled list and the model
    // is reset only once.
    std::vector<QStringList> rows;
    int number = 0;
    while (query.next()) {
        QStringList cells = rowTexts(query);
        // Numbers count from 1 in query order and stay with their rows, so after a sort column 0
        // still shows each row's load position.
        cells.prepend(QString::number(++number));
        rows.push_back(std::move(cells));
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    return true;
}

void RecordListModel::setTexts(const QList<QStringList> &rows)
{
    beginResetModel();
    m_rows.clear();
    int number = 0;
    // cells is a copy, so prepending the number leaves the caller's list unchanged.
    for (QStringList cells : rows) {
        cells.prepend(QString::number(++number));
        m_rows.push_back(std::move(cells));
    }
    endResetModel();
}

void RecordListModel::setColumnAlignment(int column, Qt::Alignment alignment)
{
    if (column >= 0 && column < m_alignments.size())
        m_alignments[column] = alignment;
}

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_alignments.value(index.column(), Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags RecordListModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

QString RecordListModel::text(int row, int column) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return QString();
    // QStringList::value gives an empty string for a column past the row's cells, so a short row
    // shows blank cells.
    return m_rows[size_t(row)].value(column);
}

void RecordListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount())
        return;
    QCollator collator;
    collator.setNumericMode(true);
    // Two texts that both parse as numbers compare by value, so '9' comes before '10'. Otherwise
    // QCollator in numeric mode orders them, which still puts 'A9' before 'A10'.
    const auto less = [&](size_t a, size_t b) {
        const QString x = m_rows[a].value(column);
        const QString y = m_rows[b].value(column);
        bool xNumber = false;
        bool yNumber = false;
        const double xValue = x.toDouble(&xNumber);
        const double yValue = y.toDouble(&yNumber);
        if (xNumber && yNumber)
            return xValue < yValue;
        return collator.compare(x, y) < 0;
    };
    // Sorting a permutation of row positions, rather than the rows themselves, keeps each row's
    // old position known for moving the persistent indexes.
    std::vector<size_t> order_(m_rows.size());
    for (size_t i = 0; i < order_.size(); ++i)
        order_[i] = i;
    if (order == Qt::AscendingOrder)
        std::stable_sort(order_.begin(), order_.end(), less);
    else
        std::stable_sort(order_.begin(), order_.end(), [&](size_t a, size_t b) { return less(b, a); });

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(m_rows.size());
    std::vector<QStringList> sorted;
    sorted.reserve(m_rows.size());
    for (size_t newRow = 0; newRow < order_.size(); ++newRow) {
        // newRowOf maps an old row to its new one. For order_ [2,0,1], old row 2 becomes row 0 and
        // old row 0 becomes row 1.
        newRowOf[order_[newRow]] = int(newRow);
        sorted.push_back(std::move(m_rows[order_[newRow]]));
    }
    m_rows = std::move(sorted);
    // Selections and the current cell follow their rows.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    // Each persistent index is rebuilt at its row's new position in the same column.
    for (const QModelIndex &index : before)
        after << this->index(newRowOf[size_t(index.row())], index.column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
