#pragma once

#include "core/base/Money.h"
#include "core/receipt/Receipt.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class ReceiptLinesModel;

// The receipt being written on the entry page: its number, header and
// fifty lines, the total with its words, and whether it is a new receipt
// or a stored one opened to be changed. It checks the values and builds
// the receipt to store; the page only shows it and feeds the clerk's edits
// in.
//
// The number is the one the receipt is written under: the proposed next
// number of a new receipt, or the opened receipt's own, which "修改"
// replaces. Storing a new receipt does not end the editing of an opened
// one; only storing the changes does.
class ReceiptDraft : public QObject
{
    Q_OBJECT
public:
    explicit ReceiptDraft(QObject *parent = nullptr);

    // The lines, edited in place by the line grid; the draft owns them.
    ReceiptLinesModel *lines() const { return m_lines; }

    QString receiptNO() const { return m_header.receiptNO(); }
    void setReceiptNO(const QString &number);

    // The header as the clerk filled it in; its number and total are the
    // draft's own.
    const ReceiptHeader &header() const { return m_header; }
    // Takes the clerk's fields and date from header (not its number, ID or
    // total).
    void setHeader(const ReceiptHeader &header);

    // Whether a stored receipt is open to be changed.
    bool isEditing() const { return m_editing; }
    // The opened receipt's changes were stored: the draft is a new one again.
    void finishEditing() { setEditing(false); }

    // The sum of the line amounts; for an opened receipt its stored total
    // until a line changes.
    Decimal total() const { return m_header.total; }
    // The style the total is written in capital numerals (the print
    // settings' choice, which the page passes in).
    MoneyBigStyle wordsStyle() const { return m_wordsStyle; }
    void setWordsStyle(MoneyBigStyle style) { m_wordsStyle = style; }

    // "1234.56", and in Chinese capital numerals in wordsStyle(): empty for
    // a total the receipt form cannot hold.
    QString totalText() const { return formatMoney(m_header.total); }
    QString totalWords() const;
    // The nine digit boxes of a line's amount (百万 ... 分); empty for a line
    // without an amount.
    QStringList lineDigitBoxes(int row) const;

    // Opens a stored receipt to change it: its number, header, lines (as
    // many as the grid holds) and stored total. A stored date that is no
    // date reads as now.
    void open(const Receipt &receipt);
    // Clears the page for the next receipt: the date becomes Clock::now(),
    // the lines and the receipt remark go. Number, paying party, pay type,
    // accountant, payee and the editing state stay.
    void clear();

    // The message naming what keeps the receipt from being stored (a line
    // that cannot be read, an amount or total too large), or an empty text.
    QString validate() const;
    // The receipt to store, exactly as it will be stored: header, total
    // and words, the used lines in order with their texts trimmed and their
    // numbers rounded as stored. nullopt when validate() names a fault.
    std::optional<Receipt> build() const;

signals:
    void receiptNOChanged(const QString &number);
    void totalChanged(const Decimal &total);
    void editingChanged(bool editing);

private:
    void setEditing(bool editing);
    void setTotal(const Decimal &total);

    ReceiptLinesModel *m_lines = nullptr;
    ReceiptHeader m_header;
    MoneyBigStyle m_wordsStyle = MoneyBigStyle::Boxed;
    bool m_editing = false;
};
