#include "gui/stats/StatModels.h"

#include "core/base/Formatters.h"
#include "core/receipt/ReceiptStore.h"
#include "gui/receipt/ReceiptListModel.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

constexpr int Centre = Qt::AlignCenter;
constexpr int Left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int Right = Qt::AlignRight | Qt::AlignVCenter;

double money(Decimal value) { return value.roundedToCents().toDouble(); }

} // namespace

StatTableModel::StatTableModel(const QStringList &titles, const QList<int> &alignments, QObject *parent)
    : TitledTableModel(titles, parent)
    , m_alignments(alignments)
{
}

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
        return index.column() == 0 ? QString::number(index.row() + 1) : text(row, index.column());
    case RawValueRole:
        return index.column() == 0 ? QVariant(index.row() + 1) : rawValue(row, index.column());
    case Qt::TextAlignmentRole:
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
    if (m_order.empty())
        return;
    beginResetModel();
    std::iota(m_order.begin(), m_order.end(), 0);
    if (column <= 0 || column >= columnCount()) {
        if (column == 0 && order == Qt::DescendingOrder)
            std::reverse(m_order.begin(), m_order.end());
    } else {
        sortByKeys(column, order);
    }
    endResetModel();
}

void StatTableModel::sortByKeys(int column, Qt::SortOrder order)
{
    // The keys are read once and compared as what they are: a million rows
    // sort in a fraction of the time comparisons of variants take.
    const auto sortBy = [&](const auto &keys) {
        // Equal values keep the result's own order either way.
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
            return order == Qt::AscendingOrder ? keys[size_t(a)] < keys[size_t(b)] : keys[size_t(b)] < keys[size_t(a)];
        });
    };
    const size_t count = m_order.size();
    switch (rawValue(0, column).typeId()) {
    case QMetaType::Double: {
        std::vector<double> keys(count);
        for (size_t i = 0; i < count; ++i)
            keys[i] = rawValue(int(i), column).toDouble();
        sortBy(keys);
        break;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::QDateTime: {
        // A stored text that is no date sorts before every date.
        std::vector<qint64> keys(count);
        for (size_t i = 0; i < count; ++i) {
            const QVariant value = rawValue(int(i), column);
            if (value.typeId() != QMetaType::QDateTime)
                keys[i] = value.toLongLong();
            else if (const QDateTime date = value.toDateTime(); date.isValid())
                keys[i] = date.toMSecsSinceEpoch();
            else
                keys[i] = std::numeric_limits<qint64>::min();
        }
        sortBy(keys);
        break;
    }
    default: {
        // Most text columns hold few different values (paying parties, pay
        // types): each is compared once, and the rows sort on its rank.
        QHash<QString, int> distinct;
        std::vector<int> ids(count);
        for (size_t i = 0; i < count; ++i) {
            const QString text = rawValue(int(i), column).toString();
            auto found = distinct.constFind(text);
            if (found == distinct.cend())
                found = distinct.insert(text, int(distinct.size()));
            ids[i] = found.value();
        }
        std::vector<QString> values(size_t(distinct.size()));
        for (auto it = distinct.cbegin(); it != distinct.cend(); ++it)
            values[size_t(it.value())] = it.key();
        std::vector<int> byValue(values.size());
        std::iota(byValue.begin(), byValue.end(), 0);
        std::sort(byValue.begin(), byValue.end(), [&](int a, int b) { return values[size_t(a)] < values[size_t(b)]; });
        std::vector<int> rank(values.size());
        for (size_t r = 0; r < byValue.size(); ++r)
            rank[size_t(byValue[r])] = int(r);
        std::vector<int> keys(count);
        for (size_t i = 0; i < count; ++i)
            keys[i] = rank[size_t(ids[i])];
        sortBy(keys);
        break;
    }
    }
}

void StatTableModel::resetOrder()
{
    m_order.resize(size_t(resultCount()));
    std::iota(m_order.begin(), m_order.end(), 0);
}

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

const ReceiptHeader *ReceiptStatModel::receiptAt(int row) const
{
    const int at = resultRow(row);
    return at < 0 ? nullptr : &m_result->rows[size_t(at)];
}

int ReceiptStatModel::resultCount() const { return m_result ? int(m_result->rows.size()) : 0; }

QString ReceiptStatModel::text(int resultRow, int column) const
{
    const ReceiptHeader &r = m_result->rows[size_t(resultRow)];
    switch (column) {
    case ColReceiptNO:
        return r.receiptNO();
    case ColDate:
        return r.date.isValid() ? receiptDateText(r.date) : r.unreadableDate();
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
    case ColTotalMoney:
        return formatMoney(r.total);
    case ColRemark:
        return r.remark();
    default:
        return QString();
    }
}

QVariant ReceiptStatModel::rawValue(int resultRow, int column) const
{
    const ReceiptHeader &r = m_result->rows[size_t(resultRow)];
    switch (column) {
    case ColDate:
        return r.date;
    case ColTotalMoney:
        return money(r.total);
    default:
        return text(resultRow, column);
    }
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

void StatLineModel::setLines(const QString &receiptNO, QList<ReceiptLine> lines)
{
    beginResetModel();
    m_receiptNO = receiptNO;
    m_lines = std::move(lines);
    resetOrder();
    endResetModel();
}

int StatLineModel::resultCount() const { return int(m_lines.size()); }

Decimal StatLineModel::sum() const
{
    Decimal sum;
    for (const ReceiptLine &line : m_lines)
        sum += line.subTotal;
    return sum;
}

QString StatLineModel::text(int resultRow, int column) const
{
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
