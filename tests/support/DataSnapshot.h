#pragma once

// Helpers for tests that copy and replace the database: receipts to store,
// and everything a database holds, to compare two of them exactly.

#include "core/data/AdoHelper.h"
#include "core/receipt/ReceiptStore.h"

#include <QFile>
#include <QSqlRecord>
#include <QStringList>

// A receipt with that many lines: line i is "商品i", i pieces at 12.50.
inline StoredReceipt receiptWithLines(const QString &number, int lines)
{
    StoredReceipt r;
    r.receiptNO = number;
    r.date = QDateTime(QDate(2017, 5, 11), QTime(9, 5, 7));
    r.payUnit = QStringLiteral("某某公司");
    r.payType = QStringLiteral("现金");
    r.accountant = QStringLiteral("张三");
    r.payee = QStringLiteral("李四");
    for (int i = 1; i <= lines; ++i) {
        StoredReceiptLine line;
        line.product = QStringLiteral("商品%1").arg(i);
        line.unit = QStringLiteral("个");
        line.num = Decimal::fromInt(i);
        line.price = Decimal::fromCents(1250);
        line.subTotal = (line.num * line.price).roundedToCents();
        r.total += line.subTotal;
        r.lines << line;
    }
    return r;
}

// Every row of every table of the program's database, table by table in
// order of name, rows in the order they were stored, one text per row.
inline QStringList databaseContents()
{
    QStringList rows;
    const auto tables =
        GetStringList(QStringLiteral("select name from sqlite_master where type = 'table' order by name"));
    if (!tables)
        return {QStringLiteral("<unreadable>")};
    for (const QString &table : *tables) {
        if (!isPlainIdentifier(table))
            continue;
        QSqlQuery query = GetQuery(QStringLiteral("select * from %1 order by rowid").arg(table));
        while (query.next()) {
            QStringList values{table};
            for (int i = 0; i < query.record().count(); ++i)
                values << query.value(i).toString();
            rows << values.join(QLatin1Char('|'));
        }
    }
    return rows;
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
