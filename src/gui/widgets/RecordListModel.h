#pragma once

#include "core/base/TitledTableModel.h"

#include <QVariant>

#include <functional>
#include <vector>

// The small read-only lists of the editor windows: typed rows from a store,
// one column description per shown column. Column 0 holds the running
// number 1, 2, 3 ... of the load order, which moves with its row when the
// list is sorted. RawValueRole gives each cell's value as the store read it
// (numbers as numbers, dates as dates) and sorting compares those values.
class RecordListModelBase : public TitledTableModel
{
    Q_OBJECT
public:
    RecordListModelBase(const QStringList &titles, QObject *parent = nullptr);

    void setColumnAlignment(int column, Qt::Alignment alignment);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    // Cells of the columns after the running number (column >= 1).
    virtual QVariant rawValue(int row, int column) const = 0;
    virtual QString text(int row, int column) const = 0;
    // Puts the rows into the order given as old row positions.
    virtual void reorder(const std::vector<size_t> &order) = 0;

    std::vector<int> m_numbers; // running number of each row

private:
    QList<Qt::Alignment> m_alignments;
};

template <typename Row>
class RecordListModel : public RecordListModelBase
{
public:
    struct Column
    {
        QString title;
        std::function<QVariant(const Row &)> value;
        // How the cell is shown; the value's own text when empty.
        std::function<QString(const Row &)> text = {};
    };

    explicit RecordListModel(const std::vector<Column> &columns, QObject *parent = nullptr)
        : RecordListModelBase(titlesOf(columns), parent)
        , m_columns(columns)
    {
    }

    // Replaces every row; they are numbered in the order given.
    void setRows(std::vector<Row> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        m_numbers.resize(m_rows.size());
        for (size_t i = 0; i < m_numbers.size(); ++i)
            m_numbers[i] = int(i) + 1;
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    // The row shown at position row (in the shown, possibly sorted, order).
    const Row &row(int row) const { return m_rows.at(size_t(row)); }
    bool isRow(int row) const { return row >= 0 && row < int(m_rows.size()); }

protected:
    QVariant rawValue(int row, int column) const override
    {
        return m_columns.at(size_t(column - 1)).value(m_rows.at(size_t(row)));
    }
    QString text(int row, int column) const override
    {
        const Column &c = m_columns.at(size_t(column - 1));
        return c.text ? c.text(m_rows.at(size_t(row))) : c.value(m_rows.at(size_t(row))).toString();
    }
    void reorder(const std::vector<size_t> &order) override
    {
        std::vector<Row> rows;
        std::vector<int> numbers;
        rows.reserve(order.size());
        numbers.reserve(order.size());
        for (size_t old : order) {
            rows.push_back(std::move(m_rows[old]));
            numbers.push_back(m_numbers[old]);
        }
        m_rows = std::move(rows);
        m_numbers = std::move(numbers);
    }

private:
    static QStringList titlesOf(const std::vector<Column> &columns)
    {
        QStringList titles{QStringLiteral("序号")};
        for (const Column &column : columns)
            titles << column.title;
        return titles;
    }

    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
};
