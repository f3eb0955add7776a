/*
 * Keeps the horizontal header titles in a list whose length fixes the column count; rows and cell
 * data come from subclasses. Replacing a title emits headerDataChanged, so attached views repaint
 * it.
 */
#include "core/base/TitledTableModel.h"

TitledTableModel::TitledTableModel(const QStringList &titles, QObject *parent)
    : QAbstractTableModel(parent)
    , m_titles(titles)
{
}

int TitledTableModel::columnCount(const QModelIndex &parent) const
{
    // Child indexes report no columns, as a flat table requires.
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant TitledTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_titles.size()
        && (role == Qt::DisplayRole || role == Qt::EditRole))
        return m_titles.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool TitledTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    // Only an in-range horizontal title with the display or edit role can be replaced; anything
    // else returns false and leaves the titles unchanged.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_titles.size()
        || (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    m_titles[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}
