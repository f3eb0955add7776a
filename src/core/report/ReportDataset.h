#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>

// The records a template's expressions read, such as "d" (the receipt and
// its lines) or "s" (the print settings). A field that a record lacks, and
// any field of a row that does not exist, reads as a null value.
class ReportDataset
{
public:
    ReportDataset() = default;
    ReportDataset(const QStringList &fields, const QList<QVariantList> &rows);

    QStringList fields() const { return m_fields; }
    int count() const { return int(m_rows.size()); }
    void append(const QVariantList &row) { m_rows.append(row); }
    // The field is found without regard to letter case.
    QVariant value(int row, const QString &field) const;

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
};
