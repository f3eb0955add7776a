#pragma once

// Receipts for tests, built in one expression:
//   ReceiptStore::insertReceipt(TestReceipt("A001").line("纸", "2", "12.50"));
// A receipt starts with a fixed date and 某某公司 as paying party; each line
// adds its amount (quantity x price, two decimals) to the total, and the
// total's words are written in the boxed style.

#include "core/base/Money.h"
#include "core/receipt/Receipt.h"

#include <QDateTime>
#include <QString>

class TestReceipt
{
public:
    explicit TestReceipt(const QString &number)
    {
        m_receipt.header.setReceiptNO(number);
        m_receipt.header.date = QDateTime(QDate(2017, 5, 11), QTime(9, 5, 7));
        m_receipt.header.setPayUnit(QStringLiteral("某某公司"));
        m_receipt.header.setTotalBig(MoneyToBig(Decimal()));
    }

    TestReceipt &date(const QDateTime &date)
    {
        m_receipt.header.date = date;
        return *this;
    }
    // "yyyy-MM-dd hh:mm:ss".
    TestReceipt &date(const char *text)
    {
        return date(QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    }
    TestReceipt &text(ReceiptHeader::Text field, const QString &value)
    {
        m_receipt.header.setText(field, value);
        return *this;
    }
    TestReceipt &payUnit(const QString &value) { return text(ReceiptHeader::PayUnit, value); }
    TestReceipt &remark(const QString &value) { return text(ReceiptHeader::Remark, value); }
    // 现金, 张三 and 李四 as pay type, accountant and payee.
    TestReceipt &parties()
    {
        text(ReceiptHeader::PayType, QStringLiteral("现金"));
        text(ReceiptHeader::Accountant, QStringLiteral("张三"));
        return text(ReceiptHeader::Payee, QStringLiteral("李四"));
    }

    TestReceipt &line(const QString &product, Decimal num, Decimal price, const QString &unit = QStringLiteral("个"),
                      const QString &remark = QString())
    {
        const ReceiptLine line{product, unit, num, price, (num * price).roundedToCents(), remark};
        m_receipt.lines << line;
        m_receipt.header.total += line.subTotal;
        m_receipt.header.setTotalBig(MoneyToBig(m_receipt.header.total));
        return *this;
    }
    // Quantity and price as decimal text ("2", "12.50").
    TestReceipt &line(const QString &product, const char *num, const char *price,
                      const QString &unit = QStringLiteral("个"), const QString &remark = QString())
    {
        return line(product, *Decimal::parse(QLatin1String(num)), *Decimal::parse(QLatin1String(price)), unit, remark);
    }
    // count lines: line i is "商品i", i pieces at 12.50.
    TestReceipt &lines(int count)
    {
        for (int i = 1; i <= count; ++i)
            line(QStringLiteral("商品%1").arg(i), Decimal::fromInt(i), Decimal::fromCents(1250));
        return *this;
    }

    const Receipt &receipt() const { return m_receipt; }
    operator Receipt() const { return m_receipt; }

private:
    Receipt m_receipt;
};
