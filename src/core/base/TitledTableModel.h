#pragma once

#include <QAbstractTableModel>
#include <QStringList>

// A table model whose column titles are plain texts that can be replaced
// (the translation pass rewrites them through setHeaderData).
class TitledTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // A cell's value as stored, for sorting and for code that reads the
    // list: numbers as numbers, dates as QDateTime, never the shown text.
    static constexpr int RawValueRole = Qt::UserRole + 1;

    TitledTableModel(const QStringList &titles, QObject *parent = nullptr);

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;

private:
    QStringList m_titles;
};
