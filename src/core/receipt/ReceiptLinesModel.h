#pragma once

#include "core/base/Money.h"
#include "core/base/TitledTableModel.h"
#include "core/receipt/Receipt.h"

#include <array>
#include <optional>

// The fifty lines of the receipt being written. Column 0 holds the line
// numbers, column 5 the amount, which the model computes whenever quantity
// or price change: quantity x unit price as they will be stored (two
// decimals each), exact, two decimals. A line whose amount cannot be
// computed (a number missing or unreadable, an amount beyond the form's
// nine digit boxes) has none, never an old one. The total is the sum of the
// amounts.
//
// Each cell keeps what the clerk typed, for showing it, and the number
// read from it once as it was typed; sums and the receipt to store are
// made from the numbers.
class ReceiptLinesModel : public TitledTableModel
{
    Q_OBJECT
public:
    enum Column {
        ColNumber,
        ColProduct,
        ColUnit,
        ColNum,
        ColPrice,
        ColSubTotal,
        ColRemark,
        ColumnCount
    };
    static constexpr int LineCount = 50;

    explicit ReceiptLinesModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The cell's text as shown.
    QString text(int row, int column) const;
    // A used line as it will be stored: texts trimmed, quantity and price
    // rounded to two decimals as stored, the amount. Only for used rows.
    ReceiptLine line(int row) const;
    // Writes a stored line as it stands (its amount too); no recomputation.
    void setLine(int row, const ReceiptLine &line);
    // Replaces every line at once by lines (as many as the grid holds).
    void setLines(const QList<ReceiptLine> &lines);
    void clearLine(int row);
    void clearAll();

    // The sum of the amounts shown.
    Decimal total() const;
    // The amount of a used line.
    std::optional<Decimal> amount(int row) const { return m_lines[size_t(row)].amount; }

    // A line counts as used when it has an amount.
    bool isUsed(int row) const;
    bool hasUsedLines() const;
    // The rows that hold some text but no amount: storing leaves them out.
    QList<int> linesWithoutAmount() const;
    // Checks every line: quantity and price must be numbers where they are
    // written, a used line must have both, each amount must fit the form's
    // nine digit boxes and the total the form. Returns the message that
    // names the first fault, or an empty text.
    QString validateUsedLines() const;
    // Checks one cell of quantity or price the way validateUsedLines does.
    QString validateCell(int row, int column) const;

signals:
    // The total changed (after any amount changed).
    void totalChanged(const Decimal &total);

private:
    // One line as typed: the texts shown and the numbers read from them.
    struct Line
    {
        QString product;
        QString unit;
        QString numText;
        QString priceText;
        QString remark;
        std::optional<Decimal> num;
        std::optional<Decimal> price;
        std::optional<Decimal> amount;
    };

    QString &textOf(Line &line, int column);
    const QString &textOf(const Line &line, int column) const;
    // Computes the amount of row from its numbers; true when it changed.
    bool recomputeAmount(int row);

    std::array<Line, LineCount> m_lines;
};

// The largest amount one line of the receipt form holds in its nine digit
// boxes (百万 ... 分).
Decimal largestLineAmount();
// "第 n 行的金额超出…": names the line and the largest amount the form holds.
QString lineAmountTooLargeText(int row);

// The text of a number column's name for messages ("数量", "单价").
QString receiptColumnName(int column);
