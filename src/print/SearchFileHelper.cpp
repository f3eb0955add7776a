/*
 * Fills a drop-down or a grid model with the names SearchFileNames gives for a folder, and binds
 * both to the template folder with the ".fr3" filter. The drop-down is cleared first, so binding
 * again replaces its items.
 */
#include "print/SearchFileHelper.h"

#include "data/AppPaths.h"
#include "data/RecordListModel.h"
#include "print/TemplateList.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {
const QString TemplateFilter = QStringLiteral(".fr3");
}

void SearchFileToComboBox(const QString &folder, QComboBox *combo, bool withoutExtension, const QString &filter)
{
    combo->clear();
    combo->addItems(SearchFileNames(folder, withoutExtension, filter));
}

void SearchFileToGrid(const QString &folder, RecordListModel *grid, bool withoutExtension, const QString &filter)
{
    // Each name becomes a row of its own with the name as its only text.
    QList<QStringList> rows;
    for (const QString &name : SearchFileNames(folder, withoutExtension, filter))
        rows << QStringList{name};
    grid->setTexts(rows);
}

void BindTemplateComboBox(QComboBox *combo)
{
    // Blocks the combo's signals for the whole clear, fill and selection, so no listener sees the
    // passing index changes.
    const QSignalBlocker quiet(combo);
    SearchFileToComboBox(AppPaths::templateDir(), combo, true, TemplateFilter);
    // Selects the first template when there is any; -1 leaves no current item for an empty folder.
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

void BindTemplateGrid(RecordListModel *grid)
{
    SearchFileToGrid(AppPaths::templateDir(), grid, true, TemplateFilter);
}
