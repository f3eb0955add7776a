/*
 * Refills every followed combo when BaseDataChanges reports a change, using RefreshNameCombo
 * without error boxes. It signals when the shown text changed.
 */
#include "gui/widgets/NameComboFollower.h"

#include "core/basedata/BaseDataChanges.h"
#include "gui/widgets/ComboHelper.h"

#include <QComboBox>

NameComboFollower::NameComboFollower(QObject *parent)
    : QObject(parent)
{
    connect(&BaseDataChanges::instance(), &BaseDataChanges::changed, this, &NameComboFollower::refresh);
}

void NameComboFollower::follow(const QString &table, QComboBox *combo, WhenNothingChosen empty)
{
    m_combos.append({table, combo, empty});
}

void NameComboFollower::refresh(const QString &table)
{
    for (const Followed &followed : std::as_const(m_combos)) {
        // A combo deleted since follow() reads as null through QPointer and is skipped. An empty
        // table name refreshes every combo.
        if (!followed.combo || (!table.isEmpty() && table != followed.table))
            continue;
        if (RefreshNameCombo(followed.table, followed.combo, ReadFailure::Silent, followed.empty))
            emit shownTextChanged(followed.combo);
    }
}
