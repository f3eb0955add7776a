/*
 * Keeps the receipt being written as a header plus an owned lines model, and turns them into a
 * Receipt to store. The model's totalChanged signal feeds setTotal, so m_header.total follows
 * every amount change. open() clears first and then loads a stored receipt. setHeader() takes the
 * clerk's fields but keeps the draft's number, ID and total. build() runs validate() and returns a
 * copy with the ID reset, the date cut to whole seconds, the total rounded and its words.
 */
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
    m_header.setReceiptNO(number);
    emit receiptNOChanged(number);
}

void ReceiptDraft::setHeader(const ReceiptHeader &header)
{
    // These three are saved before the copy and put back after it, so the page's fields never
    // replace the proposed number or the lines' sum.
    const QString number = m_header.receiptNO();
    const qint64 id = m_header.id;
    const Decimal total = m_header.total;
    m_header = header;
    m_header.setReceiptNO(number);
    m_header.id = id;
    m_header.total = total;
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
    m_header.total = total;
    emit totalChanged(total);
}

QString ReceiptDraft::totalWords() const { return MoneyToBig(m_header.total, m_wordsStyle); }

QStringList ReceiptDraft::lineDigitBoxes(int row) const
{
    // A row outside the grid or without an amount gives no boxes, so amount() is only dereferenced
    // when it holds a value.
    if (row < 0 || row >= ReceiptLinesModel::LineCount || !m_lines->isUsed(row))
        return {};
    return moneyDigitBoxes(*m_lines->amount(row));
}

void ReceiptDraft::open(const Receipt &receipt)
{
    clear();
    // clear() has just set the date to now, so a stored date that is invalid becomes this moment.
    const QDateTime now = m_header.date;
    m_header = receipt.header;
    // The date is rebuilt from its date and time parts, so the wall-clock time shows as written
    // rather than as a UTC time.
    m_header.date =
        receipt.header.date.isValid() ? QDateTime(receipt.header.date.date(), receipt.header.date.time()) : now;
    emit receiptNOChanged(m_header.receiptNO());
    // setLines emits totalChanged with the sum of the amounts. The setTotal below then puts back
    // the stored total.
    m_lines->setLines(receipt.lines.mid(0, ReceiptLinesModel::LineCount));
    // The receipt's own total, as it was stored.
    setTotal(receipt.header.total);
    setEditing(true);
}

void ReceiptDraft::clear()
{
    m_header.date = Clock::now();
    m_header.setRemark(QString());
    m_lines->clearAll();
}

QString ReceiptDraft::validate() const
{
    const QString fault = m_lines->validateUsedLines();
    if (!fault.isEmpty())
        return fault;
    if (!m_header.total.isWithinMoneyRange())
        return totalRangeText();
    return QString();
}

std::optional<Receipt> ReceiptDraft::build() const
{
    if (!validate().isEmpty())
        return std::nullopt;
    Receipt receipt;
    receipt.header = m_header;
    receipt.header.id = 0;
    // Stored with whole seconds.
    const QTime time = m_header.date.time();
    receipt.header.date = QDateTime(m_header.date.date(), QTime(time.hour(), time.minute(), time.second()));
    receipt.header.total = m_header.total.roundedToCents();
    receipt.header.setTotalBig(totalWords());
    for (int row = 0; row < ReceiptLinesModel::LineCount; ++row) {
        if (m_lines->isUsed(row))
            receipt.lines.append(m_lines->line(row));
    }
    return receipt;
}
