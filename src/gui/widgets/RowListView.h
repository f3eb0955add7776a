#pragma once

#include <QTableView>

// A list that selects whole rows: reaching a row (a click, the arrow keys)
// scrolls up or down to it but never sideways to the cell, so a click on a
// column wider than the list does not push the names out of sight.
class RowListView : public QTableView
{
    Q_OBJECT
public:
    using QTableView::QTableView;

    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
};
