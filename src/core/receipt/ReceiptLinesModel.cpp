#include "core/receipt/ReceiptLinesModel.h"

#include "core/i18n/UiText.h"

namespace {

const QString MoneyLimitText = QStringLiteral("1000000000000");

std::optional<Decimal> number(const QString &text) { return Decimal::parse(text.trimmed()); }

bool fitsTheDigitBoxes(const Decimal &amount)
{
    const qint64 cents = amount.cents();
    return cents <= largestLineAmount().cents() && cents >= -largestLineAmount().cents();
}

// Quantity x price as both will be stored, two decimals.
Decimal lineAmount(const Decimal &quantity, const Decimal &price)
{
    return (quantity.roundedToCents() * price.roundedToCents()).roundedToCents();
}

Qt::Alignment columnAlignment(int column)
{
    switch (column) {
    case ReceiptLinesModel::ColProduct:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case ReceiptLinesModel::ColPrice:
    case ReceiptLinesModel::ColSubTotal:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignCenter;
    }
}

} // namespace

Decimal largestLineAmount() { return Decimal::fromCents(Q_INT64_C(999999999)); }

QString lineAmountTooLargeText(int row)
{
    return tx("第 %1 行的金额超出收据的金额格子，每行金额最多为 %2！")
        .arg(row + 1)
        .arg(largestLineAmount().toMoneyText());
}

QString receiptColumnName(int column)
{
    switch (column) {
    case ReceiptLinesModel::ColNum:
        return tx("数量");
    case ReceiptLinesModel::ColPrice:
        return tx("单价");
    case ReceiptLinesModel::ColSubTotal:
        return tx("金额");
    default:
        return QString();
    }
}

ReceiptLinesModel::ReceiptLinesModel(QObject *parent)
    : TitledTableModel({QStringLiteral("序号"), QStringLiteral("名称及规格"), QStringLiteral("单位"),
                        QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额"),
                        QStringLiteral("明细备注")},
                       parent)
{
    for (int row = 0; row < LineCount; ++row)
        m_cells[row][ColNumber] = QString::number(row + 1);
}

int ReceiptLinesModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : LineCount; }

QVariant ReceiptLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_cells[index.row()][index.column()];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(columnAlignment(index.column()));
    return {};
}

Qt::ItemFlags ReceiptLinesModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() != ColNumber && index.column() != ColSubTotal)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ReceiptLinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    QString &cell = m_cells[index.row()][index.column()];
    const QString text = value.toString();
    if (cell == text)
        return true;
    cell = text;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    if (index.column() == ColNum || index.column() == ColPrice)
        recomputeAmount(index.row());
    return true;
}

QString ReceiptLinesModel::text(int row, int column) const { return m_cells[row][column]; }

ReceiptLine ReceiptLinesModel::line(int row) const
{
    const auto &c = m_cells[row];
    return {c[ColProduct], c[ColUnit], c[ColNum], c[ColPrice], c[ColSubTotal], c[ColRemark]};
}

void ReceiptLinesModel::setLine(int row, const ReceiptLine &line)
{
    auto &c = m_cells[row];
    c[ColProduct] = line.product;
    c[ColUnit] = line.unit;
    c[ColNum] = line.num;
    c[ColPrice] = line.price;
    c[ColSubTotal] = line.subTotal;
    c[ColRemark] = line.remark;
    emit dataChanged(index(row, ColProduct), index(row, ColRemark));
    emit totalChanged(total());
}

void ReceiptLinesModel::clearLine(int row) { setLine(row, {}); }

void ReceiptLinesModel::clearAll()
{
    for (auto &c : m_cells)
        for (int column = ColProduct; column < ColumnCount; ++column)
            c[column].clear();
    emit dataChanged(index(0, ColProduct), index(LineCount - 1, ColRemark));
    emit totalChanged(total());
}

// Quantity x price, when both are filled in and numbers and the amount fits
// the form; anything else (a price still being typed as "-", an empty or
// unreadable cell, an amount too large) leaves the line without an amount,
// so no old amount outlives the numbers it came from.
void ReceiptLinesModel::recomputeAmount(int row)
{
    auto &c = m_cells[row];
    const auto quantity = number(c[ColNum]);
    const auto price = number(c[ColPrice]);
    QString amountText;
    if (quantity && price) {
        const Decimal amount = lineAmount(*quantity, *price);
        if (fitsTheDigitBoxes(amount))
            amountText = amount.toMoneyText();
    }
    if (c[ColSubTotal] == amountText)
        return;
    c[ColSubTotal] = amountText;
    emit dataChanged(index(row, ColSubTotal), index(row, ColSubTotal));
    emit totalChanged(total());
}

Decimal ReceiptLinesModel::total() const
{
    Decimal sum;
    for (const auto &c : m_cells) {
        if (const auto amount = number(c[ColSubTotal]))
            sum += *amount;
    }
    return sum;
}

bool ReceiptLinesModel::isUsed(int row) const { return !m_cells[row][ColSubTotal].isEmpty(); }

bool ReceiptLinesModel::hasUsedLines() const
{
    for (int row = 0; row < LineCount; ++row) {
        if (isUsed(row))
            return true;
    }
    return false;
}

QList<int> ReceiptLinesModel::linesWithoutAmount() const
{
    QList<int> rows;
    for (int row = 0; row < LineCount; ++row) {
        if (isUsed(row))
            continue;
        for (int column = ColProduct; column < ColumnCount; ++column) {
            if (!m_cells[row][column].trimmed().isEmpty()) {
                rows << row;
                break;
            }
        }
    }
    return rows;
}

QString ReceiptLinesModel::validateCell(int row, int column) const
{
    const QString text = m_cells[row][column].trimmed();
    if (text.isEmpty())
        return QString();
    if (number(text)) {
        // Both numbers, yet no amount: it does not fit the form.
        const auto quantity = number(m_cells[row][ColNum]);
        const auto price = number(m_cells[row][ColPrice]);
        if (quantity && price && !fitsTheDigitBoxes(lineAmount(*quantity, *price)))
            return lineAmountTooLargeText(row);
        return QString();
    }
    return tx("第 %1 行的%2“%3”不是有效的数字！").arg(row + 1).arg(receiptColumnName(column), text);
}

QString ReceiptLinesModel::validateUsedLines() const
{
    for (int row = 0; row < LineCount; ++row) {
        for (int column : {int(ColNum), int(ColPrice)}) {
            if (isUsed(row) && m_cells[row][column].trimmed().isEmpty())
                return tx("第 %1 行的%2为空！").arg(row + 1).arg(receiptColumnName(column));
            const QString fault = validateCell(row, column);
            if (!fault.isEmpty())
                return fault;
        }
        if (!isUsed(row))
            continue;
        const auto amount = number(m_cells[row][ColSubTotal]);
        if (!amount || !fitsTheDigitBoxes(*amount))
            return lineAmountTooLargeText(row);
    }
    if (!total().isWithinMoneyRange())
        return tx("合计金额超出范围，金额必须小于 %1！").arg(MoneyLimitText);
    return QString();
}
