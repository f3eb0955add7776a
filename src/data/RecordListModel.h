#pragma once

#include "data/TitledTableModel.h"

#include <QSqlQuery>
#include <QStringList>

#include <functional>
#include <vector>

// A small read-only list of database rows as texts, for the editor windows'
// grids: column 0 holds the running number 1, 2, 3 ... of the load order,
// the other columns the texts a row converter makes of each record.
// Sorting compares numbers as numbers and everything else as text.
class RecordListModel : public TitledTableModel
{
    Q_OBJECT
public:
    using RowTexts = std::function<QStringList(const QSqlQuery &)>;

    RecordListModel(const QStringList &titles, QObject *parent = nullptr);

    // Runs the select and replaces every row; false (rows kept, the error
    // reported by the access layer) when it cannot be read.
    bool load(const QString &sql, const QVariantList &params, const RowTexts &rowTexts);

    // Replaces every row with texts that do not come from the database.
    void setTexts(const QList<QStringList> &rows);

    void setColumnAlignment(int column, Qt::Alignment alignment);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The text of a cell (column 0 included).
    QString text(int row, int column) const;

private:
    std::vector<QStringList> m_rows;   // cells of columns 1 ..
    QList<Qt::Alignment> m_alignments;
};
