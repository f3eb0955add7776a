#pragma once

// A TCP relay on 127.0.0.1 that hands every byte for the server on after a
// delay (the answers at once): a database server across a network with
// that round-trip time, for the benchmarks. It runs on a thread of its own,
// so the timed code may block on its connection.

#include <QHostAddress>
#include <QThread>

#include <memory>

class LatencyRelay
{
public:
    // Relays to targetPort on 127.0.0.1 with a round trip of roundTripMs.
    LatencyRelay(quint16 targetPort, int roundTripMs);
    ~LatencyRelay();
    LatencyRelay(const LatencyRelay &) = delete;
    LatencyRelay &operator=(const LatencyRelay &) = delete;

    // The port to connect to instead of the target's; 0 when listening
    // failed.
    quint16 port() const { return m_port; }

private:
    QThread m_thread;
    quint16 m_port = 0;
};
