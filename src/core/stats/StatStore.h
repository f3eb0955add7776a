#pragma once

#include "core/base/Money.h"
#include "core/data/Database.h"
#include "core/receipt/Receipt.h"
#include "core/stats/ReceiptStatRows.h"
#include "core/stats/StatConditions.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <atomic>
#include <optional>
#include <string_view>
#include <vector>

class ServerStatReader;
class SqliteHandle;

struct ReceiptStatResult
{
    ReceiptStatRows rows; // newest first, voided receipts left out
    Decimal sum; // of every row's total
    qint64 voided = 0; // receipts of the conditions left out as voided
};

// One product of the sales statistics: the lines with the same name, unit
// and unit price, their quantities and amounts added up exactly.
struct SaleStatRow
{
    QString product;
    QString unit;
    Decimal price;
    Decimal totalNum;
    Decimal amount;
};

struct SaleStatResult
{
    std::vector<SaleStatRow> rows; // largest amount first
    Decimal sum; // of every row's amount
};

// The statistics queries over the stored receipts.
//
// A run opens a read-only connection of its own, so it may run on any
// thread while the program's connection goes on serving the windows: to
// the database file through SQLite's C interface, or to the server
// (ServerStatReader). Values travel as bound parameters. The receipts are
// selected in SQL through the date and number indexes; their lines are
// added up in one pass into a hash table, which is several times faster
// than letting SQLite group and sort millions of lines. Receipts and lines
// are read from one snapshot.
//
// The sales statistics of whole days (and a product) read the sums the
// database keeps per day, month and year (KeptSums) instead of the lines:
// a few thousand rows whatever the history's size. A condition on the
// receipts themselves needs the lines.
//
// A run stops early when *cancel becomes true; it then returns nullopt with
// cancelled() true. Any other nullopt comes with errorText().

// Where the sales statistics come from: the kept sums when they answer the
// conditions, or always the lines (for checks and measurements).
enum class SaleSource {
    KeptSumsWhenTheyServe,
    Lines
};

class StatStore
{
public:
    // database is the file to read; by default the program's database, its
    // file or its server.
    explicit StatStore(const std::atomic_bool *cancel = nullptr, const QString &database = QString());
    // Reads the database on server.
    StatStore(const std::atomic_bool *cancel, const ServerAddress &server);

    std::optional<ReceiptStatResult> receiptStatistics(const StatConditions &conditions);
    std::optional<SaleStatResult> saleStatistics(const StatConditions &conditions);
    void setSaleSource(SaleSource source) { m_saleSource = source; }

    QString errorText() const { return m_error; }
    bool cancelled() const { return m_cancelled; }

private:
    template <typename Result>
    std::optional<Result> fromServer(std::optional<Result> (ServerStatReader::*read)(const StatConditions &),
                                     const StatConditions &conditions);

    // The sales of whole days from the kept sums of the file.
    std::optional<SaleStatResult> keptSales(const SqliteHandle &connection, const StatConditions &conditions);

    const std::atomic_bool *m_cancel;
    QString m_database;
    std::optional<ServerAddress> m_server;
    QString m_error;
    bool m_cancelled = false;
    SaleSource m_saleSource = SaleSource::KeptSumsWhenTheyServe;
};
