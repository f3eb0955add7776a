#pragma once

#include "gui/widgets/RecordListModel.h"

#include <QString>

class QComboBox;

// A grid of file names: the running number, then the name.
using FileNameListModel = RecordListModel<QString>;
FileNameListModel *newFileNameListModel(const QString &nameTitle, QObject *parent = nullptr);

// Listing a folder's files into a drop-down or a two-column grid
// (running number, name); the template lists are built on them.
void SearchFileToComboBox(const QString &folder, QComboBox *combo, bool withoutExtension, const QString &filter);
void SearchFileToGrid(const QString &folder, FileNameListModel *grid, bool withoutExtension, const QString &filter);

// The templates of Data/Template without their ".fr3": into a drop-down
// (the first selected, without raising its change signals) or a grid.
void BindTemplateComboBox(QComboBox *combo);
void BindTemplateGrid(FileNameListModel *grid);
