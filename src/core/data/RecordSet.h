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
};
