#pragma once

#include "core/stats/StatStore.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>
#include <vector>

class QThread;

// Runs the statistics on a worker thread, so the window stays responsive
// while a run over years of receipts reads millions of lines. A new run
// replaces a running one: the old one is told to stop and its result, if
// it still arrives, is dropped. Results are delivered on the thread that
// owns the runner.
class StatRunner : public QObject
{
    Q_OBJECT
public:
    explicit StatRunner(QObject *parent = nullptr);
    // Stops and waits for the runs still going.
    ~StatRunner() override;

    void runReceipts(const StatConditions &conditions);
    void runSales(const StatConditions &conditions);

    bool isRunning() const { return m_running; }
    // Waits until every started thread has ended (tests, shutdown); the
    // result of the last run is then queued for delivery.
    void waitForThreads();

signals:
    void receiptsReady(std::shared_ptr<const ReceiptStatResult> result);
    void salesReady(std::shared_ptr<const SaleStatResult> result);
    // The run failed; error is the database's message.
    void failed(const QString &error);

private:
    // work runs on the worker thread and returns an optional result;
    // deliver gets it on this object's thread.
    template <typename Work, typename Deliver>
    void start(Work work, Deliver deliver);

    std::shared_ptr<std::atomic_bool> m_cancel;
    quint64 m_run = 0;
    bool m_running = false;
    std::vector<QPointer<QThread>> m_threads;
};
