#pragma once

#include "core/data/Database.h"
#include "core/data/OwnConnection.h"
#include "core/stats/StatStore.h"

#include <QString>

#include <atomic>
#include <memory>
#include <optional>

// The statistics read from a database server, for StatStore.
//
// A reader opens a connection of its own (so it may run on any thread) and
// reads inside one read-only REPEATABLE READ transaction, so the receipts
// and their lines come from the same moment while other desks go on
// writing. The server adds the lines (or the kept sums) up itself and
// sends only the sums. Money arrives as the server's
// exact decimal text, never through a double.
//
// A run stops early when *cancel becomes true: nullopt with cancelled().
// Any other nullopt comes with errorText().
class ServerStatReader
{
public:
    ServerStatReader(const ServerAddress &address, const std::atomic_bool *cancel);
    // Ends the transaction and removes the connection.
    ~ServerStatReader();
    ServerStatReader(const ServerStatReader &) = delete;
    ServerStatReader &operator=(const ServerStatReader &) = delete;

    std::optional<ReceiptStatResult> receiptStatistics(const StatConditions &conditions);
    std::optional<SaleStatResult> saleStatistics(const StatConditions &conditions);
    void setSaleSource(SaleSource source) { m_saleSource = source; }

    QString errorText() const { return m_error; }
    bool cancelled() const { return m_cancelled; }

private:
    // Connects and begins the transaction once; false with errorText().
    bool begin();
    // Whether the run was told to stop; sets cancelled().
    bool stopped();

    ServerAddress m_address;
    const std::atomic_bool *m_cancel;
    std::unique_ptr<OwnConnection> m_connection;
    bool m_begun = false;
    QString m_beginError;
    QString m_error;
    bool m_cancelled = false;
    SaleSource m_saleSource = SaleSource::KeptSumsWhenTheyServe;
};
