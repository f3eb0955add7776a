#pragma once

#include "core/base/Money.h"
#include "core/data/Database.h"
#include "core/stats/StatConditions.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <atomic>
#include <optional>
#include <string_view>
#include <vector>

class ServerStatReader;

// One listed receipt of the receipt statistics. date is the stored
// wall-clock time in Qt::UTC (as in the history list); when the stored text
// is no date, date is invalid and unreadableDate() gives the text.
//
// The texts of a row are kept in one string, made in one step when the row
// is read: a list of 100,000 receipts is read several times faster than
// with a string of its own for every field.
class ReceiptStatRow
{
public:
    enum Field {
        ReceiptNO,
        UnreadableDate,
        PayUnit,
        PayUnitPhone,
        PayUnitAddress,
        PayType,
        Accountant,
        Payee,
        Remark,
        FieldCount
    };

    qint64 id = 0;
    QDateTime date;
    Decimal total;

    QString text(Field field) const;
    QString receiptNO() const { return text(ReceiptNO); }
    QString unreadableDate() const { return text(UnreadableDate); }
    QString payUnit() const { return text(PayUnit); }
    QString payUnitPhone() const { return text(PayUnitPhone); }
    QString payUnitAddress() const { return text(PayUnitAddress); }
    QString payType() const { return text(PayType); }
    QString accountant() const { return text(Accountant); }
    QString payee() const { return text(Payee); }
    QString remark() const { return text(Remark); }

    // Sets every text at once, in Field order, from UTF-8.
    void setTexts(const std::array<std::string_view, FieldCount> &texts);

private:
    QString m_texts;
    std::array<int, FieldCount> m_ends = {};
};

struct ReceiptStatResult
{
    std::vector<ReceiptStatRow> rows; // newest first
    Decimal sum; // of every row's total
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

// One line of a receipt as the line view shows it.
struct StatLineRow
{
    QString receiptNO;
    QString product;
    QString unit;
    Decimal num;
    Decimal price;
    Decimal subTotal;
    QString remark;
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
// A run stops early when *cancel becomes true; it then returns nullopt with
// cancelled() true. Any other nullopt comes with errorText().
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

    QString errorText() const { return m_error; }
    bool cancelled() const { return m_cancelled; }

    // The lines of one receipt in line order, through the program's own
    // connection (errors reported as every query's are); nullopt on error.
    static std::optional<std::vector<StatLineRow>> receiptLines(const QString &receiptNO);

private:
    template <typename Result>
    std::optional<Result> fromServer(std::optional<Result> (ServerStatReader::*read)(const StatConditions &),
                                     const StatConditions &conditions);

    const std::atomic_bool *m_cancel;
    QString m_database;
    std::optional<ServerAddress> m_server;
    QString m_error;
    bool m_cancelled = false;
};

// A stored amount, quantity or price: values written by the program have at
// most two decimals and are read exactly by a fast path; others go through
// Decimal::fromDouble.
Decimal storedDecimal(double value);
