/*
 * Fills drop-downs and file-name grids with the names SearchFileNames() finds in a folder. The
 * template variants point these at the application's template folder, with the ".fr3" filter and
 * the extension left off. The combo box is cleared and refilled; the grid gets the names as its
 * whole set of rows.
 */
#include "gui/print/SearchFileHelper.h"

#include "core/base/AppPaths.h"
#include "core/print/TemplateList.h"
#include "gui/widgets/RecordListModel.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {
const QString TemplateFilter = QStringLiteral(".fr3");
}

FileNameListModel *newFileNameListModel(const QString &nameTitle, QObject *parent)
{
    // A single column titled nameTitle, whose value for each row is the row's own string.
    return new FileNameListModel({{nameTitle, [](const QString &name) { return QVariant(name); }}}, parent);
}

void SearchFileToComboBox(const QString &folder, QComboBox *combo, bool withoutExtension, const QString &filter)
{
    combo->clear();
    combo->addItems(SearchFileNames(folder, withoutExtension, filter));
}

void SearchFileToGrid(const QString &folder, FileNameListModel *grid, bool withoutExtension, const QString &filter)
{
    const QStringList names = SearchFileNames(folder, withoutExtension, filter);
    grid->setRows({names.cbegin(), names.cend()});
}

void BindTemplateComboBox(QComboBox *combo)
{
    // Blocks the combo's signals until return, so clearing, refilling and selecting raise no
    // change signals.
    const QSignalBlocker quiet(combo);
    SearchFileToComboBox(AppPaths::templateDir(), combo, true, TemplateFilter);
    // An empty folder leaves nothing selected (index -1) instead of a stale selection.
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

void BindTemplateGrid(FileNameListModel *grid)
{
    SearchFileToGrid(AppPaths::templateDir(), grid, true, TemplateFilter);
}
