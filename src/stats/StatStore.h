#pragma once

#include "receipt/Money.h"
#include "stats/StatConditions.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <optional>
#include <vector>

// One listed receipt of the receipt statistics. date is the stored wall-clock
// time in Qt::UTC (as in the history list); when the stored text is no date,
// date is invalid and unreadableDate keeps the text.
struct ReceiptStatRow
{
    qint64 id = 0;
    QString receiptNO;
    QDateTime date;
    QString unreadableDate;
    QString payUnit;
    QString payUnitPhone;
    QString payUnitAddress;
    QString payType;
    QString accountant;
    QString payee;
    Decimal total;
    QString remark;
};

struct ReceiptStatResult
{
    std::vector<ReceiptStatRow> rows;   // newest first
    Decimal sum;                        // of every row's total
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
    std::vector<SaleStatRow> rows;      // largest amount first
    Decimal sum;                        // of every row's amount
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
// A run opens a read-only connection of its own to the database file, so it
// may run on any thread while the program's connection goes on serving the
// windows. Values travel as bound parameters. The receipts are selected in
// SQL through the date and number indexes; their lines are added up in one
// pass into a hash table, which is several times faster than letting SQLite
// group and sort millions of lines.
//
// A run stops early when *cancel becomes true; it then returns nullopt with
// cancelled() true. Any other nullopt comes with errorText().
class StatStore
{
public:
    explicit StatStore(const std::atomic_bool *cancel = nullptr);

    std::optional<ReceiptStatResult> receiptStatistics(const StatConditions &conditions);
    std::optional<SaleStatResult> saleStatistics(const StatConditions &conditions);

    QString errorText() const { return m_error; }
    bool cancelled() const { return m_cancelled; }

    // The lines of one receipt in line order, through the program's own
    // connection (errors reported as every query's are); nullopt on error.
    static std::optional<std::vector<StatLineRow>> receiptLines(const QString &receiptNO);

private:
    const std::atomic_bool *m_cancel;
    QString m_error;
    bool m_cancelled = false;
};

// A stored amount, quantity or price: values written by the program have at
// most two decimals and are read exactly by a fast path; others go through
// Decimal::fromDouble.
Decimal storedDecimal(double value);
