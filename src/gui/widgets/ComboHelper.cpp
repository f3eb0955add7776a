#include "gui/widgets/ComboHelper.h"

#include "core/basedata/BaseDataNames.h"
#include "core/data/AdoHelper.h"
#include "core/messages/MessageBoxes.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {

// The row ID of a name-list entry; items without one are texts of their own.
constexpr int EntryIdRole = Qt::UserRole + 1;
// The stored text the drop-down was last told to show, until the user
// picks an entry from the list.
constexpr char StoredTextProperty[] = "quilloraStoredText";
constexpr char ForgetsStoredTextProperty[] = "quilloraForgetsStoredText";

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

void addEntries(QComboBox *combo, const QList<NameRow> &entries)
{
    for (const NameRow &entry : entries) {
        combo->addItem(entry.name);
        combo->setItemData(combo->count() - 1, entry.id, EntryIdRole);
    }
}

// Whether combo lists exactly these entries, in this order.
bool listsEntries(const QComboBox *combo, const QList<NameRow> &entries)
{
    if (combo->count() != entries.size())
        return false;
    for (int i = 0; i < entries.size(); ++i) {
        if (combo->itemText(i) != entries.at(i).name
            || combo->itemData(i, EntryIdRole).toLongLong() != entries.at(i).id)
            return false;
    }
    return true;
}

bool hasEntries(const QComboBox *combo)
{
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i, EntryIdRole).isValid())
            return true;
    }
    return false;
}

// Shows text, selecting the first item equal to it, else as a text of its
// own. Runs under the caller's signal blocker.
void showText(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        combo->setCurrentIndex(index);
    } else if (text.isEmpty()) {
        clearSelection(combo);
    } else if (combo->isEditable()) {
        combo->setCurrentIndex(-1);
        combo->setEditText(text);
    } else {
        // A list without typing can show a text only as an item; its data is
        // the text itself, for windows that store an item's data.
        combo->addItem(text, text);
        combo->setCurrentIndex(combo->count() - 1);
    }
}

// A stored text never follows a rename of the entry it came from; an entry
// the user picks from the list does, also when it has the same text.
void rememberStoredText(QComboBox *combo, const QString &text)
{
    if (!combo->property(ForgetsStoredTextProperty).toBool()) {
        combo->setProperty(ForgetsStoredTextProperty, true);
        QObject::connect(combo, &QComboBox::activated, combo,
                         [combo] { combo->setProperty(StoredTextProperty, QVariant()); });
    }
    combo->setProperty(StoredTextProperty, text);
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
    const std::optional<QList<NameRow>> entries = BaseDataNames::entriesNewestFirst(table);
    if (!entries)
        return 0;
    const QSignalBlocker blocker(combo);
    combo->clear();
    addEntries(combo, *entries);
    if (entries->isEmpty())
        clearSelection(combo);
    else
        combo->setCurrentIndex(0);
    return int(entries->size());
}

bool RefreshNameCombo(const QString &table, QComboBox *combo, ReadFailure failure, WhenNothingChosen empty)
{
    const std::optional<QList<NameRow>> entries = BaseDataNames::entriesNewestFirst(table, failure);
    if (!entries || listsEntries(combo, *entries))
        return false;
    const QString shown = combo->currentText();
    const int current = combo->currentIndex();
    // The entry chosen from the list, followed through a rename; a stored
    // text stays as it was stored.
    const bool chosenEntry =
        current >= 0 && combo->itemText(current) == shown && combo->property(StoredTextProperty).toString() != shown;
    const QVariant chosenId = chosenEntry ? combo->itemData(current, EntryIdRole) : QVariant();
    const bool hadEntries = hasEntries(combo);

    const QSignalBlocker blocker(combo);
    combo->clear();
    addEntries(combo, *entries);
    const int followed = chosenId.isValid() ? combo->findData(chosenId, EntryIdRole) : -1;
    if (followed >= 0)
        combo->setCurrentIndex(followed);
    else if (!shown.isEmpty())
        showText(combo, shown);
    else if (!hadEntries && !entries->isEmpty() && empty == WhenNothingChosen::TakeNewest)
        combo->setCurrentIndex(0);
    else
        clearSelection(combo);
    return combo->currentText() != shown;
}

void SetComboBoxItemIndex(QComboBox *combo, const QString &text)
{
    const QSignalBlocker blocker(combo);
    rememberStoredText(combo, text);
    showText(combo, text);
}
