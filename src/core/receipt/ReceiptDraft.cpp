#include "core/receipt/ReceiptDraft.h"

#include "core/base/Clock.h"
#include "core/base/Formatters.h"
#include "core/i18n/UiText.h"
#include "core/receipt/ReceiptLinesModel.h"

namespace {
QString totalRangeText() { return tx("合计金额超出范围，金额必须小于 1000000000000！"); }
} // namespace

ReceiptDraft::ReceiptDraft(QObject *parent)
    : QObject(parent)
    , m_lines(new ReceiptLinesModel(this))
{
    connect(m_lines, &ReceiptLinesModel::totalChanged, this, &ReceiptDraft::setTotal);
}

void ReceiptDraft::setReceiptNO(const QString &number)
{
    m_receiptNO = number;
    emit receiptNOChanged(m_receiptNO);
}

void ReceiptDraft::setEditing(bool editing)
{
    if (m_editing == editing)
        return;
    m_editing = editing;
    emit editingChanged(m_editing);
}

void ReceiptDraft::setTotal(const Decimal &total)
{
    m_total = total;
    emit totalChanged(m_total);
}

QString ReceiptDraft::totalWords() const { return MoneyToBig(m_total, m_wordsStyle); }

QStringList ReceiptDraft::lineDigitBoxes(int row) const
{
    if (row < 0 || row >= ReceiptLinesModel::LineCount || !m_lines->isUsed(row))
        return {};
    const auto amount = Decimal::parse(m_lines->text(row, ReceiptLinesModel::ColSubTotal).trimmed());
    return amount ? moneyDigitBoxes(*amount) : QStringList();
}

void ReceiptDraft::open(const ReceiptSummary &receipt, const QList<StoredReceiptLine> &lines)
{
    clear();
    if (receipt.date.isValid())
        m_header.date = QDateTime(receipt.date.date(), receipt.date.time());
    setReceiptNO(receipt.receiptNO);
    m_header.payUnit = receipt.payUnit;
    m_header.payUnitPhone = receipt.payUnitPhone;
    m_header.payUnitAddress = receipt.payUnitAddress;
    m_header.payType = receipt.payType;
    m_header.accountant = receipt.accountant;
    m_header.payee = receipt.payee;
    m_header.remark = receipt.remark;
    int row = 0;
    for (const StoredReceiptLine &line : lines) {
        if (row >= ReceiptLinesModel::LineCount)
            break;
        m_lines->setLine(row++, {line.product, line.unit, plainNumberText(line.num), line.price.toMoneyText(),
                                 line.subTotal.toMoneyText(), line.remark});
    }
    // The receipt's own total, as it was stored.
    setTotal(Decimal::fromCents(receipt.totalCents));
    setEditing(true);
}

void ReceiptDraft::clear()
{
    m_header.date = Clock::now();
    m_header.remark.clear();
    m_lines->clearAll();
}

QString ReceiptDraft::validate() const
{
    const QString fault = m_lines->validateUsedLines();
    if (!fault.isEmpty())
        return fault;
    if (!m_total.isWithinMoneyRange())
        return totalRangeText();
    return QString();
}

std::optional<StoredReceipt> ReceiptDraft::build() const
{
    if (!validate().isEmpty())
        return std::nullopt;
    StoredReceipt receipt;
    receipt.receiptNO = m_receiptNO;
    receipt.date = m_header.date;
    receipt.payUnit = m_header.payUnit;
    receipt.payUnitPhone = m_header.payUnitPhone;
    receipt.payUnitAddress = m_header.payUnitAddress;
    receipt.payType = m_header.payType;
    receipt.accountant = m_header.accountant;
    receipt.payee = m_header.payee;
    receipt.total = m_total.roundedToCents();
    receipt.totalBig = totalWords();
    receipt.remark = m_header.remark;
    for (int row = 0; row < ReceiptLinesModel::LineCount; ++row) {
        if (!m_lines->isUsed(row))
            continue;
        const ReceiptLine line = m_lines->line(row);
        receipt.lines.append({line.product.trimmed(), line.unit.trimmed(), *Decimal::parse(line.num),
                              *Decimal::parse(line.price), *Decimal::parse(line.subTotal), line.remark.trimmed()});
    }
    return receipt;
}
