/*
 * Collects the table names of writes into a pending set and delivers them through one queued call
 * on the event loop. The empty name stands for every table.
 */
#include "core/basedata/BaseDataChanges.h"

#include <QMetaObject>

BaseDataChanges &BaseDataChanges::instance()
{
    static BaseDataChanges changes;
    return changes;
}

void BaseDataChanges::tableChanged(const QString &table) { instance().schedule(table); }

void BaseDataChanges::othersMayHaveChanged() { instance().schedule(QString()); }

void BaseDataChanges::schedule(const QString &table)
{
    m_pending.insert(table);
    if (m_scheduled)
        return;
    // The flag allows one queued delivery per batch; later writes before it runs only join the
    // set.
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &BaseDataChanges::deliver, Qt::QueuedConnection);
}

void BaseDataChanges::deliver()
{
    m_scheduled = false;
    // Any table at all covers the named ones.
    const QSet<QString> pending = std::exchange(m_pending, {});
    // Example: pending {"tb_Payee", ""} emits only changed("").
    if (pending.contains(QString())) {
        emit changed(QString());
        return;
    }
    for (const QString &table : pending)
        emit changed(table);
}
