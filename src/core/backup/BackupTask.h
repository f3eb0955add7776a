#pragma once

#include "core/backup/DatabaseBackup.h"

#include <QObject>

#include <functional>
#include <memory>

class QThread;

// Runs one backup or restore step at a time on a worker thread, so that the
// window which started it stays responsive. Progress and the outcome arrive
// as signals on the thread that owns this object.
class BackupTask : public QObject
{
    Q_OBJECT
public:
    using Work = std::function<DatabaseBackup::Outcome(const DatabaseBackup::Progress &)>;

    explicit BackupTask(QObject *parent = nullptr);
    // Waits for work still running; its outcome is dropped.
    ~BackupTask() override;

    // Starts work; false, and nothing started, while other work runs.
    bool start(Work work);
    bool isRunning() const { return m_thread != nullptr; }
    // Blocks until the running work has ended and finished() was emitted.
    void waitForFinished();

signals:
    void progress(int percent);
    void finished(const DatabaseBackup::Outcome &outcome);

private:
    void complete(quint64 run);

    QThread *m_thread = nullptr;
    // Numbers the runs, so that signals of an earlier run are told apart.
    quint64 m_run = 0;
    std::shared_ptr<DatabaseBackup::Outcome> m_outcome;
};
