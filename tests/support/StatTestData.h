#pragma once

// A small hand-made set of receipts for the statistics tests, covering
// every condition: dates at both ends of a day, receipt numbers in both
// letter cases, quotes in a name, markup in a product name, amounts that
// only add up exactly in decimal, a line stored with its receipt number in
// another letter case and a line whose receipt is gone.

#include "core/data/AdoHelper.h"
#include "core/receipt/ReceiptStore.h"
#include "support/TestReceipts.h"

#include <QtTest>

namespace StatTestData {

inline const QString QuotedPayUnit = QStringLiteral("O'Brien \"引号\" 公司");
inline const QString Script = QStringLiteral("<script>alert(1)</script>");

inline ReceiptLine line(const QString &product, const QString &unit, const char *num, const char *price)
{
    const Decimal n = *Decimal::parse(QLatin1String(num));
    const Decimal p = *Decimal::parse(QLatin1String(price));
    return {product, unit, n, p, (n * p).roundedToCents(), QString()};
}

inline bool storeReceipt(const QString &number, const QDateTime &date, const QString &payUnit, const QString &payType,
                         const QString &accountant, const QString &payee, const QList<ReceiptLine> &lines)
{
    TestReceipt r(number);
    r.date(date).payUnit(payUnit).remark(QStringLiteral("备注") + number);
    r.text(ReceiptHeader::PayUnitPhone, QStringLiteral("138") + number)
        .text(ReceiptHeader::PayUnitAddress, QStringLiteral("人民路 1 号"))
        .text(ReceiptHeader::PayType, payType)
        .text(ReceiptHeader::Accountant, accountant)
        .text(ReceiptHeader::Payee, payee);
    for (const ReceiptLine &l : lines)
        r.line(l.product, l.num, l.price, l.unit, l.remark);
    return ReceiptStore::insertReceipt(r, ReceiptStore::PayUnitPolicy::Leave).ok;
}

// Newest first by date: AB-SJ003 (2017-05-12 00:00:00, 15.30), sj002
// (2017-05-11 23:59:59, 240.00), SJ001 (2017-05-01 09:00:00, 230.00), X004
// (2017-04-30 18:00:00, 100.00), Y005 (2016-01-01 08:00:00, 1.00).
inline void storeAll()
{
    const QString copyPaper = QStringLiteral("复印纸");
    const QString box = QStringLiteral("箱");
    const QString pen = QStringLiteral("签字笔");
    QVERIFY(storeReceipt(QStringLiteral("SJ001"), QDateTime(QDate(2017, 5, 1), QTime(9, 0)), QStringLiteral("甲公司"),
                         QStringLiteral("现金"), QStringLiteral("王会计"), QStringLiteral("张伟"),
                         {line(copyPaper, box, "2", "100"), line(pen, QStringLiteral("盒"), "1", "30")}));
    QVERIFY(storeReceipt(QStringLiteral("sj002"), QDateTime(QDate(2017, 5, 11), QTime(23, 59, 59)), QuotedPayUnit,
                         QStringLiteral("微信"), QStringLiteral("李敏"), QStringLiteral("张伟"),
                         {line(copyPaper, box, "1.5", "100"), line(copyPaper, box, "1", "90")}));
    QVERIFY(
        storeReceipt(QStringLiteral("AB-SJ003"), QDateTime(QDate(2017, 5, 12), QTime(0, 0)), QStringLiteral("甲公司"),
                     QStringLiteral("现金"), QStringLiteral("王会计"), QStringLiteral("刘洋"),
                     {line(Script, QStringLiteral("个"), "3", "0.1"), line(pen, QStringLiteral("盒"), "0.5", "30")}));
    QVERIFY(storeReceipt(QStringLiteral("X004"), QDateTime(QDate(2017, 4, 30), QTime(18, 0)), QStringLiteral("乙单位"),
                         QStringLiteral("转账"), QStringLiteral("陈静"), QStringLiteral("孙丽"),
                         {line(copyPaper, box, "1", "100")}));
    QList<ReceiptLine> clips;
    for (int i = 0; i < 10; ++i)
        clips << line(QStringLiteral("回形针"), QStringLiteral("盒"), "1", "0.1");
    QVERIFY(storeReceipt(QStringLiteral("Y005"), QDateTime(QDate(2016, 1, 1), QTime(8, 0)), QStringLiteral("丙"),
                         QStringLiteral("现金"), QStringLiteral("王会计"), QStringLiteral("张伟"), clips));
    // Written through the program's connection, so on either database.
    const QString lineSql = QStringLiteral("insert into tb_ReceiptDetail (\"index\", ReceiptNO, Product, ProUnit,"
                                           " Price, Num, SubTotal) values (?, ?, ?, ?, ?, ?, ?)");
    QVERIFY(
        RunWrite(lineSql, {3, QStringLiteral("SJ002"), QStringLiteral("大小写"), QStringLiteral("个"), 1.0, 1.0, 1.0})
            .ok);
    QVERIFY(RunWrite(lineSql, {1, QStringLiteral("ghost"), QStringLiteral("幽灵"), QStringLiteral("个"), 5.0, 1.0, 5.0})
                .ok);
}

} // namespace StatTestData
