#include "gui/widgets/ComboHelper.h"

#include "core/basedata/BaseDataNames.h"
#include "core/data/AdoHelper.h"
#include "core/messages/MessageBoxes.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {

// Nothing selected and, for an editable drop-down, no text either.
void clearSelection(QComboBox *combo)
{
    combo->setCurrentIndex(-1);
    if (combo->isEditable())
        combo->setEditText(QString());
}

// Replaces the items and selects the first one.
void fill(QComboBox *combo, const QStringList &items)
{
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(items);
    if (items.isEmpty())
        clearSelection(combo);
    else
        combo->setCurrentIndex(0);
}

} // namespace

// Filling and selecting run under a signal blocker: a window's change
// handlers react to the user, not to the program refilling its lists.
int BindComboBox1(QComboBox *combo, const QString &sql, const QString &fieldName, const QVariantList &params)
{
    const std::optional<QStringList> items = GetColumnValues(QStringLiteral("BindComboBox1"), sql, fieldName, params);
    if (!items)
        return 0;
    fill(combo, *items);
    return int(items->size());
}

int BindNameCombo(const QString &table, QComboBox *combo)
{
    if (!BaseDataNames::isNameTable(table)) {
        ShowErrorReport(QStringLiteral("BindNameCombo"), QStringLiteral("InvalidName"),
                        QStringLiteral("not a name list: %1").arg(table));
        return 0;
    }
    const std::optional<QStringList> names = BaseDataNames::newestFirst(table);
    if (!names)
        return 0;
    fill(combo, *names);
    return int(names->size());
}

void SetComboBoxItemIndex(QComboBox *combo, const QString &text)
{
    const QSignalBlocker blocker(combo);
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        combo->setCurrentIndex(index);
    else if (!text.isEmpty() && combo->count() > 0)
        combo->setCurrentIndex(0);
    else
        clearSelection(combo);
}
