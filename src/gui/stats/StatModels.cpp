/*
 * Read-only grid models over statistics results, each mapping grid rows to result rows through
 * m_order. sort() either renumbers the rows by hand or builds an OrderTask on the model's thread,
 * then runs it at once or on a worker thread. A worker's order is handed back through a queued
 * call and shown only if m_sortRun has not moved on since it started. Subclasses supply the row
 * count, the shown text and the raw value of each cell, and may supply a faster OrderTask that
 * reads their shared result directly. Each setResult or setLines brackets resetOrder() in a model
 * reset, so the order always matches the current result.
 */
#include "gui/stats/StatModels.h"

#include "core/base/Formatters.h"
#include "core/receipt/ReceiptStore.h"
#include "core/stats/RowOrder.h"
#include "gui/receipt/ReceiptListModel.h"

#include <QDateTime>
#include <QHash>
#include <QThread>

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

constexpr int Centre = Qt::AlignCenter;
constexpr int Left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int Right = Qt::AlignRight | Qt::AlignVCenter;

// Rounded to cents first, so the raw value and the sort key equal the amount shown: 1.004 and
// 1.001 both become 1.00 and sort as equal.
double money(Decimal value) { return value.roundedToCents().toDouble(); }

} // namespace

StatTableModel::StatTableModel(const QStringList &titles, const QList<int> &alignments, QObject *parent)
    : TitledTableModel(titles, parent)
    , m_alignments(alignments)
{
}

// Counts m_order, not the result; resetOrder() keeps the two the same length.
int StatTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_order.size()); }

int StatTableModel::resultRow(int row) const
{
    return row >= 0 && size_t(row) < m_order.size() ? m_order[size_t(row)] : -1;
}

QVariant StatTableModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = resultRow(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // Column 0 numbers the grid position, not the result row, so the numbers stay 1, 2, 3…
        // after any sort.
        return index.column() == 0 ? QString::number(index.row() + 1) : text(row, index.column());
    case RawValueRole:
        return index.column() == 0 ? QVariant(index.row() + 1) : rawValue(row, index.column());
    case Qt::TextAlignmentRole:
        // Columns past the alignment list get no alignment and take the view's default.
        return index.column() < m_alignments.size() ? QVariant(m_alignments.at(index.column())) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags StatTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void StatTableModel::sort(int column, Qt::SortOrder order)
{
    // Every sort, inline ones too, takes a new run number, so a background sort still pending
    // finds a newer number and its order is dropped. Example: a large sort starts as run 5; a
    // click on column 0 makes run 6 and shows the own order; run 5's order then arrives and is
    // ignored.
    const quint64 run = ++m_sortRun;
    // Column 0 gives the result's own order, reversed only when descending; an out-of-range column
    // gives the own order whatever the direction.
    if (column <= 0 || column >= columnCount()) {
        std::vector<int> own(m_order.size());
        std::iota(own.begin(), own.end(), 0);
        if (column == 0 && order == Qt::DescendingOrder)
            std::reverse(own.begin(), own.end());
        showOrder(std::move(own));
        return;
    }
    // Built here, on the model's thread, because building it may read the model; what it holds
    // afterwards is its own.
    OrderTask task = orderTask(column, order);
    // At or under BackgroundSortRows rows the order is shown at once and m_sorting never turns
    // true.
    if (m_order.size() <= size_t(BackgroundSortRows)) {
        showOrder(task());
        return;
    }
    // Stays true until showOrder() runs for this or a later sort, or resetOrder() clears it.
    m_sorting = true;
    // Threads that have finished and been deleted leave null QPointers; they are pruned here so
    // the list does not grow with every sort.
    m_sortThreads.erase(std::remove_if(m_sortThreads.begin(), m_sortThreads.end(),
                                       [](const QPointer<QThread> &t) { return t.isNull(); }),
                        m_sortThreads.end());
    QThread *thread = QThread::create([this, run, task = std::move(task)] {
        // Held by a shared_ptr so the queued functor carries the vector without copying it; it is
        // moved out when shown.
        auto order = std::make_shared<std::vector<int>>(task());
        // Shown on the model's thread; dropped when a newer sort or result came.
        QMetaObject::invokeMethod(
            this,
            [this, run, order] {
                if (run == m_sortRun)
                    showOrder(std::move(*order));
            },
            Qt::QueuedConnection);
    });
    // Deleting on finish nulls the QPointer kept in m_sortThreads.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_sortThreads.emplace_back(thread);
    thread->start();
}

StatTableModel::~StatTableModel()
{
    // Each thread still alive is joined, so a running task finishes before the model it was
    // started from is destroyed; its queued result, bound to this object as context, is then not
    // delivered.
    for (const QPointer<QThread> &thread : m_sortThreads)
        if (thread)
            thread->wait();
}

void StatTableModel::showOrder(std::vector<int> order)
{
    // A full reset, because every row may now show a different result row; sorted() is emitted
    // only after the view has been told.
    beginResetModel();
    m_order = std::move(order);
    m_sorting = false;
    endResetModel();
    emit sorted();
}

StatTableModel::OrderTask StatTableModel::orderTask(int column, Qt::SortOrder order) const
{
    // The keys are read once and compared as what they are: a million rows
    // sort in a fraction of the time comparisons of variants take.
    const bool descending = order == Qt::DescendingOrder;
    const auto count = size_t(resultCount());
    // The first row's raw value decides the key type for the whole column; an empty result falls
    // to the text branch and sorts nothing.
    switch (count == 0 ? QMetaType::UnknownType : rawValue(0, column).typeId()) {
    case QMetaType::Double: {
        std::vector<double> keys(count);
        for (size_t i = 0; i < count; ++i)
            keys[i] = rawValue(int(i), column).toDouble();
        // The keys are captured by value, so the task touches nothing of the model when it runs.
        return [keys = std::move(keys), descending] { return orderByKeys(keys, descending); };
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::QDateTime: {
        // A stored text that is no date sorts before every date.
        std::vector<qint64> keys(count);
        for (size_t i = 0; i < count; ++i) {
            const QVariant value = rawValue(int(i), column);
            // Int and LongLong keys are taken as they are; an invalid date becomes the lowest key,
            // first when ascending and last when descending.
            if (value.typeId() != QMetaType::QDateTime)
                keys[i] = value.toLongLong();
            else if (const QDateTime date = value.toDateTime(); date.isValid())
                keys[i] = date.toMSecsSinceEpoch();
            else
                keys[i] = std::numeric_limits<qint64>::min();
        }
        return [keys = std::move(keys), descending] { return orderByKeys(keys, descending); };
    }
    default: {
        // Most text columns hold few different values (paying parties, pay
        // types): each is compared once, and the rows sort on its rank.
        QHash<QString, quint32> distinct;
        std::vector<quint32> ids(count);
        // Ids are given in first-seen order: texts "B", "A", "B" get ids 0, 1, 0.
        for (size_t i = 0; i < count; ++i) {
            const QString text = rawValue(int(i), column).toString();
            auto found = distinct.constFind(text);
            if (found == distinct.cend())
                found = distinct.insert(text, quint32(distinct.size()));
            ids[i] = found.value();
        }
        // Indexed by id, so values[id] is that id's text.
        std::vector<QString> values(size_t(distinct.size()));
        for (auto it = distinct.cbegin(); it != distinct.cend(); ++it)
            values[it.value()] = it.key();
        // Mutable because ids is rewritten in place. Continuing the example: sorting the distinct
        // texts gives byValue [1, 0], so rank[1] = 0 and rank[0] = 1, and ids become 1, 0, 1. Text
        // compares as QString operator< does, by UTF-16 code unit.
        return [ids = std::move(ids), values = std::move(values), descending]() mutable {
            std::vector<quint32> byValue(values.size());
            std::iota(byValue.begin(), byValue.end(), 0);
            std::sort(byValue.begin(), byValue.end(), [&](quint32 a, quint32 b) { return values[a] < values[b]; });
            std::vector<quint32> rank(values.size());
            for (size_t r = 0; r < byValue.size(); ++r)
                rank[byValue[r]] = quint32(r);
            for (quint32 &id : ids)
                id = rank[id];
            return orderByRanks(ids, quint32(values.size()), descending);
        };
    }
    }
}

// Does not reset the model itself; the caller's begin/endResetModel pair makes the view reread the
// new identity order.
void StatTableModel::resetOrder()
{
    // A sort still running was for the result before.
    ++m_sortRun;
    m_sorting = false;
    m_order.resize(size_t(resultCount()));
    std::iota(m_order.begin(), m_order.end(), 0);
}

// Eleven titles and eleven alignments, one of each per Column up to ColumnCount.
ReceiptStatModel::ReceiptStatModel(QObject *parent)
    : StatTableModel({QStringLiteral("序号"), QStringLiteral("收据编号"), QStringLiteral("开单日期"),
                      QStringLiteral("交款单位"), QStringLiteral("联系方式"), QStringLiteral("详细地址"),
                      QStringLiteral("付款方式"), QStringLiteral("会计"), QStringLiteral("收款人"),
                      QStringLiteral("总金额"), QStringLiteral("收据备注")},
                     {Centre, Centre, Centre, Left, Left, Left, Centre, Centre, Centre, Right, Centre}, parent)
{
}

void ReceiptStatModel::setResult(std::shared_ptr<const ReceiptStatResult> result)
{
    beginResetModel();
    m_result = std::move(result);
    resetOrder();
    endResetModel();
}

// A grid row outside m_order gives -1 and so nothing; with no result m_order is empty, so m_result
// is never read while null.
std::optional<ReceiptHeader> ReceiptStatModel::receiptAt(int row) const
{
    const int at = resultRow(row);
    if (at < 0)
        return std::nullopt;
    return m_result->rows.header(size_t(at));
}

// No result counts as zero rows, so resetOrder() leaves an empty order.
int ReceiptStatModel::resultCount() const { return m_result ? int(m_result->rows.size()) : 0; }

namespace {

// The columns read straight from a stored text field; the date and the total have none and are
// handled apart.
std::optional<ReceiptHeader::Text> receiptText(int column)
{
    switch (column) {
    case ReceiptStatModel::ColReceiptNO:
        return ReceiptHeader::ReceiptNO;
    case ReceiptStatModel::ColPayUnit:
        return ReceiptHeader::PayUnit;
    case ReceiptStatModel::ColPayUnitPhone:
        return ReceiptHeader::PayUnitPhone;
    case ReceiptStatModel::ColPayUnitAddress:
        return ReceiptHeader::PayUnitAddress;
    case ReceiptStatModel::ColPayType:
        return ReceiptHeader::PayType;
    case ReceiptStatModel::ColAccountant:
        return ReceiptHeader::Accountant;
    case ReceiptStatModel::ColPayee:
        return ReceiptHeader::Payee;
    case ReceiptStatModel::ColRemark:
        return ReceiptHeader::Remark;
    default:
        return std::nullopt;
    }
}

} // namespace

QString ReceiptStatModel::text(int resultRow, int column) const
{
    const ReceiptStatRows &rows = m_result->rows;
    const auto row = size_t(resultRow);
    if (const auto field = receiptText(column))
        return rows.text(row, *field).toString();
    switch (column) {
    case ColDate:
        // A stored date that does not parse is shown as its stored text, and its raw value is then
        // an invalid QDateTime.
        if (const QDateTime date = rows.date(row); date.isValid())
            return receiptDateText(date);
        return rows.text(row, ReceiptHeader::UnreadableDate).toString();
    case ColTotalMoney:
        return formatMoney(rows.total(row));
    default:
        return QString();
    }
}

QVariant ReceiptStatModel::rawValue(int resultRow, int column) const
{
    switch (column) {
    case ColDate:
        return m_result->rows.date(size_t(resultRow));
    case ColTotalMoney:
        return money(m_result->rows.total(size_t(resultRow)));
    default:
        return text(resultRow, column);
    }
}

StatTableModel::OrderTask ReceiptStatModel::orderTask(int column, Qt::SortOrder order) const
{
    // The rows are read where they lie, typed: no variants, no copies of texts.
    const bool descending = order == Qt::DescendingOrder;
    // The task holds its own reference, so a setResult() during a background sort cannot free the
    // rows it reads.
    std::shared_ptr<const ReceiptStatResult> result = m_result;
    if (!result)
        return [] { return std::vector<int>(); };
    if (const auto field = receiptText(column)) {
        return [result, field = *field, descending] {
            quint32 rankCount = 0;
            // textRanks supplies a rank for each row and, through rankCount, how many distinct
            // ranks there are.
            const std::vector<quint32> ranks = result->rows.textRanks(field, &rankCount);
            return orderByRanks(ranks, rankCount, descending);
        };
    }
    if (column == ColDate)
        return [result, descending] { return orderByKeys(result->rows.dateKeys(), descending); };
    if (column == ColTotalMoney)
        return [result, descending] { return orderByKeys(result->rows.totalKeys(), descending); };
    // The remaining columns fall back to keys read through rawValue(); column 0 never gets here,
    // sort() handles it.
    return StatTableModel::orderTask(column, order);
}

SaleStatModel::SaleStatModel(QObject *parent)
    : StatTableModel({QStringLiteral("序号"), QStringLiteral("产品名称"), QStringLiteral("产品单位"),
                      QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额")},
                     {Centre, Left, Centre, Centre, Right, Right}, parent)
{
}

void SaleStatModel::setResult(std::shared_ptr<const SaleStatResult> result)
{
    beginResetModel();
    m_result = std::move(result);
    resetOrder();
    endResetModel();
}

int SaleStatModel::resultCount() const { return m_result ? int(m_result->rows.size()) : 0; }

QString SaleStatModel::text(int resultRow, int column) const
{
    // Indexed without a bounds check: callers pass only result rows taken from m_order.
    const SaleStatRow &r = m_result->rows[size_t(resultRow)];
    switch (column) {
    case ColProduct:
        return r.product;
    case ColUnit:
        return r.unit;
    case ColNum:
        return plainNumberText(r.totalNum);
    case ColPrice:
        return formatMoney(r.price);
    case ColAmount:
        return formatMoney(r.amount);
    default:
        return QString();
    }
}

QVariant SaleStatModel::rawValue(int resultRow, int column) const
{
    const SaleStatRow &r = m_result->rows[size_t(resultRow)];
    switch (column) {
    case ColNum:
        // The quantity is not rounded to cents, unlike price and amount.
        return r.totalNum.toDouble();
    case ColPrice:
        return money(r.price);
    case ColAmount:
        return money(r.amount);
    default:
        return text(resultRow, column);
    }
}

StatLineModel::StatLineModel(QObject *parent)
    : StatTableModel({QStringLiteral("序号"), QStringLiteral("收据编号"), QStringLiteral("产品名称"),
                      QStringLiteral("单位"), QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额"),
                      QStringLiteral("明细备注")},
                     {Centre, Centre, Left, Centre, Centre, Right, Right, Centre}, parent)
{
}

// receiptNO fills the 收据编号 column of every line.
void StatLineModel::setLines(const QString &receiptNO, QList<ReceiptLine> lines)
{
    beginResetModel();
    m_receiptNO = receiptNO;
    m_lines = std::move(lines);
    resetOrder();
    endResetModel();
}

int StatLineModel::resultCount() const { return int(m_lines.size()); }

// Adds the exact Decimal subtotals, so it can differ in the last cent from adding the rounded
// amounts shown.
Decimal StatLineModel::sum() const
{
    Decimal sum;
    for (const ReceiptLine &line : m_lines)
        sum += line.subTotal;
    return sum;
}

QString StatLineModel::text(int resultRow, int column) const
{
    // at() expects a valid row; rows come only from m_order, which resetOrder() sized to m_lines.
    const ReceiptLine &l = m_lines.at(resultRow);
    switch (column) {
    case ColReceiptNO:
        return m_receiptNO;
    case ColProduct:
        return l.product;
    case ColUnit:
        return l.unit;
    case ColNum:
        return plainNumberText(l.num);
    case ColPrice:
        return formatMoney(l.price);
    case ColSubTotal:
        return formatMoney(l.subTotal);
    case ColRemark:
        return l.remark;
    default:
        return QString();
    }
}

QVariant StatLineModel::rawValue(int resultRow, int column) const
{
    const ReceiptLine &l = m_lines.at(resultRow);
    switch (column) {
    case ColNum:
        return l.num.toDouble();
    case ColPrice:
        return money(l.price);
    case ColSubTotal:
        return money(l.subTotal);
    default:
        return text(resultRow, column);
    }
}
