#pragma once

#include <QString>

class QComboBox;
class RecordListModel;

// Listing a folder's files into a drop-down or a two-column grid
// (running number, name); the template lists are built on them.
void SearchFileToComboBox(const QString &folder, QComboBox *combo, bool withoutExtension, const QString &filter);
void SearchFileToGrid(const QString &folder, RecordListModel *grid, bool withoutExtension, const QString &filter);

// The templates of Data/Template without their ".fr3": into a drop-down
// (the first selected, without raising its change signals) or a grid.
void BindTemplateComboBox(QComboBox *combo);
void BindTemplateGrid(RecordListModel *grid);
