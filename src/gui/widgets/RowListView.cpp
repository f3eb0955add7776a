/*
 * Restores the horizontal scroll position after the base class scrolls to a cell.
 */
#include "gui/widgets/RowListView.h"

#include <QScrollBar>

void RowListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    const int across = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(across);
}
