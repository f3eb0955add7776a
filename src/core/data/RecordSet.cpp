/*
 * Copies the rows a query has left into memory together with its column names, then looks values
 * up by name. column() scans the names linearly and returns the first that matches ignoring case,
 * and value() adds bounds checks on top.
 */
#include "core/data/RecordSet.h"

#include <QSqlQuery>
#include <QSqlRecord>

RecordSet RecordSet::fromQuery(QSqlQuery &query)
{
    RecordSet set;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        set.fields << record.fieldName(i);
    while (query.next()) {
        QVariantList row;
        row.reserve(set.fields.size());
        for (int i = 0; i < set.fields.size(); ++i)
            row << query.value(i);
        set.rows.append(row);
    }
    return set;
}

qsizetype RecordSet::column(const QString &field) const
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant RecordSet::value(qsizetype row, const QString &field) const
{
    const qsizetype at = column(field);
    return row >= 0 && row < rows.size() && at >= 0 ? rows.at(row).value(at) : QVariant();
}
