#pragma once

// Helpers for tests that copy and replace the database: receipts to store,
// and everything a database holds, to compare two of them exactly.
//
// receiptWithLines(number, n): a receipt of n lines, line i "商品i", i
// pieces at 12.50.

#include "core/data/AdoHelper.h"
#include "core/data/Database.h"
#include "core/data/SqlDialect.h"
#include "core/receipt/ReceiptStore.h"
#include "core/stats/KeptSums.h"
#include "support/TestReceipts.h"

#include <QFile>
#include <QSqlRecord>
#include <QStringList>

inline Receipt receiptWithLines(const QString &number, int lines) { return TestReceipt(number).parties().lines(lines); }

// Every row of every table of the program's database, table by table in
// order of name, rows in the order they were stored, one text per row. (The
// search index and the kept sums are left out: they are made from the
// receipts.)
inline QStringList databaseContents()
{
    QStringList rows;
    if (!ConnectDatabase())
        return {QStringLiteral("<unreadable>")};
    QStringList tables = Database::dialect().tableNames(Database::connection());
    if (tables.isEmpty())
        return {QStringLiteral("<unreadable>")};
    tables.sort();
    for (const QString &table : tables) {
        if (!isPlainIdentifier(table) || KeptSums::isKeptTable(table))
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
