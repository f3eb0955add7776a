#pragma once

#include <QString>
#include <QVariantList>

class QComboBox;

// Filling drop-downs from the database (window side of the access layer).

// Clears combo, appends fieldName of every row, selects item 0; returns the
// number of rows (0 on error, after the error report).
int BindComboBox1(QComboBox *combo, const QString &sql, const QString &fieldName, const QVariantList &params = {});
// Fills combo with the Name column of table, newest entry first, and
// selects the first one.
int BindNameCombo(const QString &table, QComboBox *combo);
// Selects the first item whose text equals text exactly. A non-empty text
// that matches nothing leaves item 0 selected; an empty one leaves the
// drop-down empty.
void SetComboBoxItemIndex(QComboBox *combo, const QString &text);
