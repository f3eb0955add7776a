/*
 * Holds a report data source as field names plus rows of values, copied out of a SQL query in one
 * pass, and looks values up by row and field name.
 */
#include "print/report/ReportDataset.h"

#include <QSqlQuery>
#include <QSqlRecord>

ReportDataset::ReportDataset(const QStringList &fields, const QList<QVariantList> &rows)
    : m_fields(fields), m_rows(rows)
{
}

ReportDataset ReportDataset::fromQuery(QSqlQuery &query)
{
    ReportDataset data;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        data.m_fields << record.fieldName(i);
    // Reads every remaining row, taking one value per field of the query's record.
    while (query.next()) {
        QVariantList row;
        row.reserve(data.m_fields.size());
        for (int i = 0; i < data.m_fields.size(); ++i)
            row << query.value(i);
        data.m_rows << row;
    }
    return data;
}

// An out-of-range row or an unknown field gives an invalid QVariant. Names compare without case,
// the first match wins, and a short row is searched only as far as it goes.
QVariant ReportDataset::value(int row, const QString &field) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const QVariantList &values = m_rows.at(row);
    for (int column = 0; column < m_fields.size() && column < values.size(); ++column) {
        if (m_fields.at(column).compare(field, Qt::CaseInsensitive) == 0)
            return values.at(column);
    }
    return {};
}
