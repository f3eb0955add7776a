/*
 * Fills QComboBox lists from SQL selects through GetQuery and sets their selection by text.
 * BindComboBox1 reads one named column into the list and selects the first item. BindNameCombo
 * builds the select on a table's Name column, newest ID first, after checking the table name with
 * isPlainIdentifier. SetComboBoxItemIndex picks an item by exact text. An empty list ends with
 * nothing selected.
 */
#include "data/ComboHelper.h"

#include "data/AdoHelper.h"
#include "data/MessageBoxes.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QSqlRecord>

namespace {

// Nothing selected and, for an editable drop-down, no text either.
void clearSelection(QComboBox *combo)
{
    combo->setCurrentIndex(-1);
    if (combo->isEditable())
        combo->setEditText(QString());
}

} // namespace

// Filling and selecting run under a signal blocker: a window's change
// handlers react to the user, not to the program refilling its lists.
int BindComboBox1(QComboBox *combo, const QString &sql, const QString &fieldName,
                  const QVariantList &params)
{
    QSqlQuery query = GetQuery(sql, params);
    if (!query.isActive())
        return 0;
    const int field = query.record().indexOf(fieldName);
    // A missing column is reported, and the combo keeps its old items because nothing has been
    // cleared yet.
    if (field < 0) {
        ShowErrorReport(QStringLiteral("BindComboBox1"), QStringLiteral("InvalidField"),
                        QStringLiteral("the statement has no field %1").arg(fieldName));
        return 0;
    }
    QStringList items;
    while (query.next())
        items << query.value(field).toString();

    // The blocker lasts until the return, so it covers clear, addItems and the selection.
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(items);
    if (items.isEmpty())
        clearSelection(combo);
    else
        combo->setCurrentIndex(0);
    return int(items.size());
}

int BindNameCombo(const QString &table, QComboBox *combo)
{
    if (!isPlainIdentifier(table)) {
        ShowErrorReport(QStringLiteral("BindNameCombo"), QStringLiteral("InvalidName"),
                        QStringLiteral("not a plain table name: %1").arg(table));
        return 0;
    }
    // The table name can only go into the text, not into a bound parameter, so it is used only
    // after isPlainIdentifier accepted it.
    return BindComboBox1(combo, QStringLiteral("select Name from %1 order by ID desc").arg(table),
                         QStringLiteral("Name"));
}

void SetComboBoxItemIndex(QComboBox *combo, const QString &text)
{
    const QSignalBlocker blocker(combo);
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // The match is case-sensitive. Text that is not in the list falls back to the first item:
    // 'Admin' missing from ['User','Guest'] selects 'User'. An empty text or an empty list clears
    // the selection.
    if (index >= 0)
        combo->setCurrentIndex(index);
    else if (!text.isEmpty() && combo->count() > 0)
        combo->setCurrentIndex(0);
    else
        clearSelection(combo);
}
