#pragma once

#include "gui/widgets/ComboHelper.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QComboBox;

// Drop-downs filled from base-data tables that follow every change of
// their table at once (BaseDataChanges), each keeping what it shows
// (RefreshNameCombo). A list that cannot be read then stays as it was,
// without a box: the change was not the user's request.
class NameComboFollower : public QObject
{
    Q_OBJECT
public:
    explicit NameComboFollower(QObject *parent);

    void follow(const QString &table, QComboBox *combo, WhenNothingChosen empty = WhenNothingChosen::TakeNewest);

signals:
    // A refill changed the text combo shows (the entry shown was renamed, or
    // it had no entries before and now shows the newest one).
    void shownTextChanged(QComboBox *combo);

private:
    void refresh(const QString &table);

    struct Followed
    {
        QString table;
        QPointer<QComboBox> combo;
        WhenNothingChosen empty;
    };
    QList<Followed> m_combos;
};
