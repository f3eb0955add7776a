/*
 * Holds the fifty lines as typed text plus the numbers parsed from it, and derives each line's
 * amount and the total from those numbers. setData stores a typed cell and parses quantity or
 * price once. It then recomputes the amount and signals the amount cell and the total only when
 * the amount changed. setLine and setLines write stored lines, amount included, without
 * recomputing. A line counts as used only while it has an amount; build, the digit boxes and the
 * checks all go by that.
 */
#include "core/receipt/ReceiptLinesModel.h"

#include "core/base/Formatters.h"
#include "core/i18n/UiText.h"

#include <algorithm>

namespace {

const QString MoneyLimitText = QStringLiteral("1000000000000");

// A nullopt from Decimal::parse marks an unreadable cell; validateCell turns it into a message.
std::optional<Decimal> number(const QString &text) { return Decimal::parse(text.trimmed()); }

bool fitsTheDigitBoxes(const Decimal &amount)
{
    // The comparison is in cents against plus or minus 999999999 cents, so a negative amount fits
    // down to -9999999.99.
    const qint64 cents = amount.cents();
    return cents <= largestLineAmount().cents() && cents >= -largestLineAmount().cents();
}

// Quantity x price as both will be stored, two decimals.
Decimal lineAmount(const Decimal &quantity, const Decimal &price)
{
    // Both factors are rounded first, exactly as they will be stored. Quantity 3 and price 3.333
    // give 3 x 3.33 = 9.99, not 10.00.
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

// 999999999 cents is 9999999.99, the nine boxes from 百万 down to 分.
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

// The seven titles follow the Column enum order, ColNumber to ColRemark.
ReceiptLinesModel::ReceiptLinesModel(QObject *parent)
    : TitledTableModel({QStringLiteral("序号"), QStringLiteral("名称及规格"), QStringLiteral("单位"),
                        QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额"),
                        QStringLiteral("明细备注")},
                       parent)
{
}

// The table is flat: the root always has LineCount rows, filled or not, and no index has children.
int ReceiptLinesModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : LineCount; }

QString &ReceiptLinesModel::textOf(Line &line, int column)
{
    // The default branch maps ColNumber and ColSubTotal to the remark too. text() and setData
    // never pass those two columns here.
    switch (column) {
    case ColProduct:
        return line.product;
    case ColUnit:
        return line.unit;
    case ColNum:
        return line.numText;
    case ColPrice:
        return line.priceText;
    default:
        return line.remark;
    }
}

const QString &ReceiptLinesModel::textOf(const Line &line, int column) const
{
    // Reuses the one column mapping; the const overload only reads through the cast.
    return const_cast<ReceiptLinesModel *>(this)->textOf(const_cast<Line &>(line), column);
}

QString ReceiptLinesModel::text(int row, int column) const
{
    const Line &line = m_lines[size_t(row)];
    // The line number and the amount are derived rather than stored as text. A line without an
    // amount shows an empty amount cell.
    if (column == ColNumber)
        return QString::number(row + 1);
    if (column == ColSubTotal)
        return line.amount ? line.amount->toMoneyText() : QString();
    return textOf(line, column);
}

QVariant ReceiptLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return text(index.row(), index.column());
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
    // Only EditRole on the five text columns is written; the flags keep the line number and amount
    // columns read-only.
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    Line &line = m_lines[size_t(index.row())];
    QString &cell = textOf(line, index.column());
    const QString text = value.toString();
    // Text that has not changed returns true without reparsing or signals.
    if (cell == text)
        return true;
    cell = text;
    // The number is read once, as it is typed.
    if (index.column() == ColNum)
        line.num = number(text);
    else if (index.column() == ColPrice)
        line.price = number(text);
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    // Edits to product, unit or remark never touch the amount. A quantity or price edit signals
    // the amount cell and the total only when recomputeAmount reports a change.
    if ((index.column() == ColNum || index.column() == ColPrice) && recomputeAmount(index.row())) {
        const QModelIndex amount = this->index(index.row(), ColSubTotal);
        emit dataChanged(amount, amount);
        emit totalChanged(total());
    }
    return true;
}

ReceiptLine ReceiptLinesModel::line(int row) const
{
    const Line &l = m_lines[size_t(row)];
    // Quantity and price are rounded here as lineAmount rounded them. The amount is taken as
    // computed.
    return {l.product.trimmed(),
            l.unit.trimmed(),
            l.num.value_or(Decimal()).roundedToCents(),
            l.price.value_or(Decimal()).roundedToCents(),
            l.amount.value_or(Decimal()),
            l.remark.trimmed()};
}

void ReceiptLinesModel::setLine(int row, const ReceiptLine &line)
{
    // Quantity and price texts are rebuilt from the stored numbers, so later typing starts from
    // what was stored. The stored subTotal becomes the amount, so every written line counts as
    // used.
    m_lines[size_t(row)] = {
        line.product, line.unit,    plainNumberText(line.num), line.price.toMoneyText(), line.remark, line.num,
        line.price,   line.subTotal};
    emit dataChanged(index(row, ColProduct), index(row, ColRemark));
    emit totalChanged(total());
}

void ReceiptLinesModel::setLines(const QList<ReceiptLine> &lines)
{
    // A model reset replaces per-row signals, since every row may change. Rows past lines.size()
    // become empty, and lines beyond LineCount are ignored.
    beginResetModel();
    for (int row = 0; row < LineCount; ++row) {
        if (row < lines.size()) {
            const ReceiptLine &l = lines.at(row);
            m_lines[size_t(row)] = {
                l.product, l.unit, plainNumberText(l.num), l.price.toMoneyText(), l.remark, l.num, l.price, l.subTotal};
        } else {
            m_lines[size_t(row)] = Line();
        }
    }
    endResetModel();
    emit totalChanged(total());
}

void ReceiptLinesModel::clearLine(int row)
{
    m_lines[size_t(row)] = Line();
    emit dataChanged(index(row, ColProduct), index(row, ColRemark));
    emit totalChanged(total());
}

// Clearing goes through setLines, so the view is reset and totalChanged is emitted once, with the
// sum of no amounts.
void ReceiptLinesModel::clearAll() { setLines({}); }

// Quantity x price, when both are filled in and numbers and the amount fits
// the form; anything else (a price still being typed as "-", an empty or
// unreadable cell, an amount too large) leaves the line without an amount,
// so no old amount outlives the numbers it came from.
bool ReceiptLinesModel::recomputeAmount(int row)
{
    Line &line = m_lines[size_t(row)];
    std::optional<Decimal> amount;
    if (line.num && line.price) {
        const Decimal product = lineAmount(*line.num, *line.price);
        if (fitsTheDigitBoxes(product))
            amount = product;
    }
    // When the amount stays the same, including staying absent, the function returns false, so
    // setData sends no amount or total signal.
    if (line.amount == amount)
        return false;
    line.amount = amount;
    return true;
}

Decimal ReceiptLinesModel::total() const
{
    Decimal sum;
    // Lines without an amount add nothing. The sum's range is checked in validateUsedLines.
    for (const Line &line : m_lines) {
        if (line.amount)
            sum += *line.amount;
    }
    return sum;
}

bool ReceiptLinesModel::isUsed(int row) const { return m_lines[size_t(row)].amount.has_value(); }

bool ReceiptLinesModel::hasUsedLines() const
{
    return std::any_of(m_lines.begin(), m_lines.end(), [](const Line &line) { return line.amount.has_value(); });
}

QList<int> ReceiptLinesModel::linesWithoutAmount() const
{
    QList<int> rows;
    // Rows with an amount are skipped. Any other row with one non-blank typed cell, for example a
    // product with no price yet, is listed once.
    for (int row = 0; row < LineCount; ++row) {
        if (isUsed(row))
            continue;
        const Line &line = m_lines[size_t(row)];
        for (const QString *cell : {&line.product, &line.unit, &line.numText, &line.priceText, &line.remark}) {
            if (!cell->trimmed().isEmpty()) {
                rows << row;
                break;
            }
        }
    }
    return rows;
}

QString ReceiptLinesModel::validateCell(int row, int column) const
{
    const Line &line = m_lines[size_t(row)];
    const QString text = textOf(line, column).trimmed();
    // An empty cell is no fault here. Any column other than ColNum is read as the price.
    if (text.isEmpty())
        return QString();
    const std::optional<Decimal> value = column == ColNum ? line.num : line.price;
    if (!value)
        return tx("第 %1 行的%2“%3”不是有效的数字！").arg(row + 1).arg(receiptColumnName(column), text);
    // Both numbers, yet no amount: it does not fit the form.
    if (line.num && line.price && !fitsTheDigitBoxes(lineAmount(*line.num, *line.price)))
        return lineAmountTooLargeText(row);
    return QString();
}

QString ReceiptLinesModel::validateUsedLines() const
{
    // Rows are checked in order and the first fault wins, quantity before price. Row 2's
    // unreadable price is thus reported before any fault in row 5.
    for (int row = 0; row < LineCount; ++row) {
        const Line &line = m_lines[size_t(row)];
        for (int column : {int(ColNum), int(ColPrice)}) {
            if (isUsed(row) && textOf(line, column).trimmed().isEmpty())
                return tx("第 %1 行的%2为空！").arg(row + 1).arg(receiptColumnName(column));
            const QString fault = validateCell(row, column);
            if (!fault.isEmpty())
                return fault;
        }
        // This also catches an amount written by setLine without recomputation that exceeds the
        // nine boxes.
        if (isUsed(row) && !fitsTheDigitBoxes(*line.amount))
            return lineAmountTooLargeText(row);
    }
    // The total is checked only after every line has passed.
    if (!total().isWithinMoneyRange())
        return tx("合计金额超出范围，金额必须小于 %1！").arg(MoneyLimitText);
    return QString();
}
