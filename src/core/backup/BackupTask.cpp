/*
 * Runs one Work at a time on a QThread. start numbers the run and the thread stores work's result
 * in a shared outcome; when the thread finishes, complete runs on this object's thread, hands the
 * thread to deleteLater and emits finished. The run number lets progress posts and finish notices
 * from an earlier run be dropped.
 */
#include "core/backup/BackupTask.h"

#include <QThread>

#include <utility>

BackupTask::BackupTask(QObject *parent)
    : QObject(parent)
{
}

BackupTask::~BackupTask()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

bool BackupTask::start(Work work)
{
    if (m_thread)
        return false;
    // Raised before the thread exists, so posts still queued from an earlier run carry an older
    // number and are ignored.
    const quint64 run = ++m_run;
    auto outcome = std::make_shared<DatabaseBackup::Outcome>();
    m_outcome = outcome;
    // The worker posts its progress to this object's thread; the destructor
    // waits for the worker, so this object outlives every post.
    DatabaseBackup::Progress report = [this, run](int percent) {
        QMetaObject::invokeMethod(
            this,
            [this, run, percent] {
                if (run == m_run && m_thread)
                    emit progress(percent);
            },
            Qt::QueuedConnection);
    };
    m_thread =
        QThread::create([work = std::move(work), report = std::move(report), outcome] { *outcome = work(report); });
    connect(m_thread, &QThread::finished, this, [this, run] { complete(run); });
    m_thread->start();
    return true;
}

void BackupTask::waitForFinished()
{
    if (m_thread)
        complete(m_run);
}

void BackupTask::complete(quint64 run)
{
    // Returns early when waitForFinished already completed this run and the queued finished notice
    // arrives afterwards.
    if (run != m_run || !m_thread)
        return;
    QThread *thread = std::exchange(m_thread, nullptr);
    thread->wait();
    thread->deleteLater();
    const DatabaseBackup::Outcome outcome = *m_outcome;
    emit finished(outcome);
}
