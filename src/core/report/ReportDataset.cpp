/*
 * Holds a list of field names and rows of values, read by row index and field name.
 */
#include "core/report/ReportDataset.h"

ReportDataset::ReportDataset(const QStringList &fields, const QList<QVariantList> &rows)
    : m_fields(fields)
    , m_rows(rows)
{
}

QVariant ReportDataset::value(int row, const QString &field) const
{
    // A row outside the dataset reads as a null QVariant.
    if (row < 0 || row >= m_rows.size())
        return {};
    const QVariantList &values = m_rows.at(row);
    // The loop stops at the shorter of the field list and the row, so a short row reads null for
    // its missing columns; with duplicate field names the first one wins.
    for (int column = 0; column < m_fields.size() && column < values.size(); ++column) {
        if (m_fields.at(column).compare(field, Qt::CaseInsensitive) == 0)
            return values.at(column);
    }
    return {};
}
