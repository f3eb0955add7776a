#pragma once

#include <QObject>
#include <QSet>
#include <QString>

// Tells every open window that base data changed, so the lists it shows
// follow at once. Every store write that changed rows goes through
// tableChanged(), naming its table. changed() comes later, from the event
// loop: never in the middle of a write or of a transaction it belongs to,
// and once per table however many writes there were.
class BaseDataChanges : public QObject
{
    Q_OBJECT
public:
    static BaseDataChanges &instance();

    // A write changed rows of table.
    static void tableChanged(const QString &table);
    // Other desks on a shared server may have changed any table: every list
    // is read again.
    static void othersMayHaveChanged();

signals:
    // Rows of table changed; an empty table means any of them may have.
    void changed(const QString &table);

private:
    BaseDataChanges() = default;
    void schedule(const QString &table);
    void deliver();

    QSet<QString> m_pending;
    bool m_scheduled = false;
};
