/*
 * Runs each statistics request on its own QThread and hands the result back through a queued call.
 * Every start sets the previous run's cancel flag, gives the new run a fresh flag and a new run
 * number, and keeps a QPointer to the thread. The queued delivery compares its run number with
 * m_run, so only the newest run reaches receiptsReady, salesReady or failed. The destructor
 * cancels and waits, so no worker outlives the object it calls back into.
 */
#include "core/stats/StatRunner.h"

#include "core/data/Database.h"

#include <QThread>

#include <algorithm>

StatRunner::StatRunner(QObject *parent)
    : QObject(parent)
{
}

StatRunner::~StatRunner()
{
    // Cancelling first lets a running scan stop at its next check instead of reading to the end.
    if (m_cancel)
        m_cancel->store(true);
    waitForThreads();
}

void StatRunner::waitForThreads()
{
    // A QPointer becomes null once deleteLater has removed its finished thread, so only live
    // threads are waited on.
    for (const QPointer<QThread> &thread : m_threads)
        if (thread)
            thread->wait();
    m_threads.clear();
}

template <typename Work, typename Deliver>
void StatRunner::start(Work work, Deliver deliver)
{
    if (m_cancel)
        m_cancel->store(true);
    // Each run gets its own flag; the old thread keeps the old flag, which has just been set to
    // true.
    m_cancel = std::make_shared<std::atomic_bool>(false);
    const quint64 run = ++m_run;
    m_running = true;
    // Threads that ended have been deleted and their pointers are null.
    m_threads.erase(
        std::remove_if(m_threads.begin(), m_threads.end(), [](const QPointer<QThread> &t) { return t.isNull(); }),
        m_threads.end());

    // The database is named here: the program's paths and settings belong
    // to this thread.
    QThread *thread = QThread::create(
        [this, run, cancel = m_cancel, work, deliver, file = Database::filePath(), server = Database::server()] {
            // The store and its connection are created on the worker thread and live only for this
            // run.
            StatStore store = server ? StatStore(cancel.get(), *server) : StatStore(cancel.get(), file);
            auto result = work(store);
            // A cancelled run queues nothing; whatever run replaced it delivers instead.
            if (store.cancelled())
                return;
            using Result = typename decltype(result)::value_type;
            std::shared_ptr<const Result> shared;
            if (result)
                shared = std::make_shared<const Result>(std::move(*result));
            const QString error = store.errorText();
            // Runs on this object's thread; dropped when a newer run started.
            QMetaObject::invokeMethod(
                this,
                [this, run, shared, error, deliver] {
                    // An older run's result arriving after a newer start is dropped, and m_running
                    // is left for the newer run to clear.
                    if (run != m_run)
                        return;
                    m_running = false;
                    if (shared)
                        deliver(shared);
                    else
                        emit failed(error);
                },
                Qt::QueuedConnection);
        });
    // The thread deletes itself once finished, which nulls its QPointer in m_threads.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_threads.emplace_back(thread);
    thread->start(QThread::LowPriority);
}

void StatRunner::runReceipts(const StatConditions &conditions)
{
    start([conditions](StatStore &store) { return store.receiptStatistics(conditions); },
          [this](std::shared_ptr<const ReceiptStatResult> result) { emit receiptsReady(std::move(result)); });
}

void StatRunner::runSales(const StatConditions &conditions)
{
    start([conditions](StatStore &store) { return store.saleStatistics(conditions); },
          [this](std::shared_ptr<const SaleStatResult> result) { emit salesReady(std::move(result)); });
}
