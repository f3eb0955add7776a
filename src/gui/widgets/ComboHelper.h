#pragma once

#include "core/basedata/BaseDataRead.h"

#include <QString>
#include <QVariantList>

class QComboBox;

// Filling drop-downs from the database (window side of the access layer).
//
// A drop-down that shows a stored text (a product's unit, an opened
// receipt's payee) shows exactly that text and keeps it, whether or not
// the list still has such an entry, so storing again never swaps in
// another entry. Refilling a list keeps what the drop-down shows; only a
// drop-down that had nothing to choose from takes the newest entry.

// Clears combo, appends fieldName of every row, selects item 0; returns the
// number of rows (0 on error, after the error report).
int BindComboBox1(QComboBox *combo, const QString &sql, const QString &fieldName, const QVariantList &params = {});
// Fills combo with the Name column of table, newest entry first, and
// selects the first one: the first filling of a drop-down.
int BindNameCombo(const QString &table, QComboBox *combo);
// What an empty drop-down that had no entries to choose from takes when its
// list gets some: the newest (a payee, a pay type: one is always wanted),
// or nothing (a remark, which a receipt has only when chosen).
enum class WhenNothingChosen {
    TakeNewest,
    StayEmpty
};
// Fills combo with table's names again, newest first, keeping what it
// shows: the same entry (under its new name when it was renamed since it
// was chosen from the list), or the same text when the list no longer has
// it or the text is a stored one (a stored text never follows a rename,
// unless the user has picked it from the list since). A
// drop-down that was deliberately left empty stays empty. Returns whether
// the text shown changed; false too when the names could not be read (the
// drop-down stays as it was).
bool RefreshNameCombo(const QString &table, QComboBox *combo, ReadFailure failure = ReadFailure::Report,
                      WhenNothingChosen empty = WhenNothingChosen::TakeNewest);
// Shows the stored text in combo: the first item whose text equals it
// exactly (the letter case counts); a text the list does not have is
// shown as it is (typed into an editable drop-down, added as an item of
// its own to a list); an empty text leaves the drop-down empty.
void SetComboBoxItemIndex(QComboBox *combo, const QString &text);
