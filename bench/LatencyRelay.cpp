/*
 * Delays the bytes sent to a database server. The constructor starts a thread, creates a
 * QTcpServer on it listening on a port of localhost, and blocks until the port is known. Each
 * accepted client gets a socket to the target, and forward joins the two in both directions.
 */
#include "LatencyRelay.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <condition_variable>
#include <mutex>

namespace {

// Bytes read from one socket are written to the other after the delay;
// timers of equal delay fire in the order they were started, so the
// stream stays in order.
void forward(QTcpSocket *from, QTcpSocket *to, int delayMs)
{
    // readAll takes everything buffered so far, and each batch is written after the same delay.
    QObject::connect(from, &QTcpSocket::readyRead, to, [from, to, delayMs] {
        const QByteArray bytes = from->readAll();
        if (delayMs == 0)
            to->write(bytes);
        else
            QTimer::singleShot(delayMs, Qt::PreciseTimer, to, [to, bytes] { to->write(bytes); });
    });
    QObject::connect(from, &QTcpSocket::disconnected, to, [to, delayMs] {
        // The disconnect waits one millisecond longer than the data, so delayed writes already
        // started come before it.
        QTimer::singleShot(delayMs + 1, Qt::PreciseTimer, to, [to] { to->disconnectFromHost(); });
    });
}

} // namespace

LatencyRelay::LatencyRelay(quint16 targetPort, int roundTripMs)
{
    // The constructor waits below until the lambda has set started, so these locals outlive the
    // lambda's use of them.
    std::mutex mutex;
    std::condition_variable ready;
    bool started = false;
    m_thread.start();
    auto *server = new QTcpServer;
    // The server has no parent and is moved so that its signals and its sockets run in the relay
    // thread's event loop.
    server->moveToThread(&m_thread);
    QMetaObject::invokeMethod(server, [&, server] {
        QObject::connect(&m_thread, &QThread::finished, server, &QObject::deleteLater);
        QObject::connect(server, &QTcpServer::newConnection, server, [server, targetPort, roundTripMs] {
            while (QTcpSocket *client = server->nextPendingConnection()) {
                // The target socket is a child of the client, so it is deleted with the client.
                auto *target = new QTcpSocket(client);
                client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                target->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                forward(client, target, roundTripMs);
                // Only the direction toward the server is delayed, so roundTripMs falls on one
                // direction and the answers come back at once.
                forward(target, client, 0);
                QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
                target->connectToHost(QHostAddress::LocalHost, targetPort);
            }
        });
        // Port 0 lets the system choose a free port. A failure leaves m_port at 0.
        const bool listening = server->listen(QHostAddress::LocalHost, 0);
        std::lock_guard<std::mutex> lock(mutex);
        m_port = listening ? server->serverPort() : 0;
        started = true;
        ready.notify_one();
    });
    std::unique_lock<std::mutex> lock(mutex);
    ready.wait(lock, [&] { return started; });
}

LatencyRelay::~LatencyRelay()
{
    // Quitting the thread emits finished, which schedules the server's deletion before wait
    // returns.
    m_thread.quit();
    m_thread.wait();
}
