#pragma once

#include "core/base/Money.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <string_view>

// A receipt as the program knows it everywhere: written on the entry page,
// stored, listed, counted by the statistics and printed.

// One line: what was paid for, how much of it at what price, and the
// amount (quantity x price, two decimals).
struct ReceiptLine
{
    QString product;
    QString unit;
    Decimal num;
    Decimal price;
    Decimal subTotal;
    QString remark;

    bool operator==(const ReceiptLine &other) const
    {
        return product == other.product && unit == other.unit && num == other.num && price == other.price
               && subTotal == other.subTotal && remark == other.remark;
    }
};

// The header of a receipt: its number, date, paying party, how it was paid,
// who took it and the total.
//
// date is the date and time written on the receipt, a wall-clock time (it
// is shown as written, even in an hour daylight saving skips; stored ones
// read back in Qt::UTC). A stored text that is no date reads as an invalid
// date, and unreadableDate() keeps the text.
//
// The texts of a header are kept in one string, made in one step when a
// header is read: a list of a million receipts is read several times
// faster, and held in less than half the memory, than with a string of its
// own for every field.
class ReceiptHeader
{
public:
    enum Text {
        ReceiptNO,
        PayUnit,
        PayUnitPhone,
        PayUnitAddress,
        PayType,
        Accountant,
        Payee,
        Remark,
        TotalBig,
        UnreadableDate,
        TextCount
    };

    // The stored row's ID; 0 for a receipt not stored (yet), and for a
    // listed one that is no longer stored.
    qint64 id = 0;
    QDateTime date;
    Decimal total;

    QString text(Text field) const;
    QStringView textView(Text field) const;
    void setText(Text field, const QString &value);
    // Sets every text at once, in Text order, from UTF-8.
    void setTexts(const std::array<std::string_view, TextCount> &texts);

    QString receiptNO() const { return text(ReceiptNO); }
    QString payUnit() const { return text(PayUnit); }
    QString payUnitPhone() const { return text(PayUnitPhone); }
    QString payUnitAddress() const { return text(PayUnitAddress); }
    QString payType() const { return text(PayType); }
    QString accountant() const { return text(Accountant); }
    QString payee() const { return text(Payee); }
    QString remark() const { return text(Remark); }
    // The total in Chinese capital numerals as it was written when stored.
    QString totalBig() const { return text(TotalBig); }
    QString unreadableDate() const { return text(UnreadableDate); }

    void setReceiptNO(const QString &value) { setText(ReceiptNO, value); }
    void setPayUnit(const QString &value) { setText(PayUnit, value); }
    void setPayUnitPhone(const QString &value) { setText(PayUnitPhone, value); }
    void setPayUnitAddress(const QString &value) { setText(PayUnitAddress, value); }
    void setPayType(const QString &value) { setText(PayType, value); }
    void setAccountant(const QString &value) { setText(Accountant, value); }
    void setPayee(const QString &value) { setText(Payee, value); }
    void setRemark(const QString &value) { setText(Remark, value); }
    void setTotalBig(const QString &value) { setText(TotalBig, value); }

    // The same receipt content: every text, the date to the second and the
    // total (the ID is where it is stored, not what it says).
    bool sameContent(const ReceiptHeader &other) const;

private:
    QString m_texts;
    std::array<int, TextCount> m_ends = {};
};

struct Receipt
{
    ReceiptHeader header;
    QList<ReceiptLine> lines;

    bool sameContent(const Receipt &other) const { return header.sameContent(other.header) && lines == other.lines; }
};
