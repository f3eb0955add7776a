#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>

class QSqlQuery;

// Rows read with their column names, for readers that take whatever
// columns a table has (the print job's datasets).
struct RecordSet
{
    QStringList fields;
    QList<QVariantList> rows;

    // Reads every row the query still has, in order.
    static RecordSet fromQuery(QSqlQuery &query);

    // The column of field, found without regard to letter case (a server
    // hands unquoted names over in lower case); -1 when there is none.
    qsizetype column(const QString &field) const;
    // The value of field in row; null when either is missing.
    QVariant value(qsizetype row, const QString &field) const;
};
