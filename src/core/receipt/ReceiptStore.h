#pragma once

#include "core/base/Rights.h"
#include "core/data/DbResult.h"
#include "core/receipt/Receipt.h"
#include "core/receipt/ReceiptListFilter.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The stored fields a receipt list can be ordered by; Id is the order in
// which receipts were added.
enum class ReceiptField {
    Id,
    ReceiptNO,
    ReceiptDate,
    TotalMoney,
    PayUnit,
    PayUnitPhone,
    PayUnitAddress,
    PayType,
    Accountant,
    Payee,
    Remark
};

struct ReceiptOrder
{
    ReceiptField field = ReceiptField::Id;
    Qt::SortOrder order = Qt::DescendingOrder;
};

// A listed receipt's number by its ID.
struct ReceiptNumberRow
{
    qint64 id = 0;
    QString receiptNO;
};

// What else a write of receipts does in its transaction: the record of
// events (core/audit) keeps every change of a receipt there. Every call
// runs again from scratch whenever the transaction does, and a failure
// fails the whole write. The before calls come once the number is planned,
// before any row changes (they read what the write replaces); the after
// calls once the rows are written, so the record's tables are written after
// the receipts' (one order of table locks for every desk and a restore).
class ReceiptEvents
{
public:
    virtual ~ReceiptEvents() = default;
    virtual DbResult beforeWrite(const Receipt &receipt) = 0;
    virtual DbResult afterWrite(const Receipt &receipt) = 0;
    virtual DbResult beforeDelete(const QString &receiptNO) = 0;
    virtual DbResult afterDelete(const QString &receiptNO) = 0;
};

// Every statement on tb_ReceiptMain and tb_ReceiptDetail but the
// statistics': writing, replacing, reading, listing and deleting receipts.
// Every write runs in one transaction: a receipt is stored whole or not at
// all, and the result says why it failed in a plain line where there is
// one (the window shows it; nothing here shows anything). A transaction
// the server aborts to keep desks apart runs again; one whose connection
// is lost runs again once on a fresh connection, and a lost commit is
// looked up before it counts as failed. A read that fails has been
// reported through the access layer when a function answers nullopt.
namespace ReceiptStore {

enum class PayUnitPolicy {
    AddWhenNew,
    Leave
};

// How storing a new receipt went.
struct NewReceipt
{
    DbResult result;
    // The number it was stored under; empty when it was not stored.
    QString receiptNO;
    // Stored, but the settings file would not take the next sequence (a
    // single computer keeps it there): said after the receipt. The next
    // receipt still gets a number of its own, found past the stored ones.
    QString sequenceFault;
};

// Stores a new receipt with its lines numbered 1, 2, 3 ... under the next
// free number of the sequence (the number it carries is only what the desk
// showed; another desk may have taken it). The number is planned, the
// receipt written and the sequence advanced in one write transaction, so
// another desk cannot take the number in between. With AddWhenNew a paying party not stored yet
// (by name, ignoring letter case) is added with the receipt's phone and
// address. When anything failed nothing is stored.
// events (given) records it in the same transaction.
NewReceipt insertNewReceipt(const Receipt &receipt, PayUnitPolicy payUnit = PayUnitPolicy::AddWhenNew,
                            ReceiptEvents *events = nullptr);

// Stores a receipt exactly under the number it carries (no numbering).
DbResult insertReceipt(const Receipt &receipt, PayUnitPolicy payUnit = PayUnitPolicy::AddWhenNew,
                       ReceiptEvents *events = nullptr);

// Replaces the receipt stored under oldNumber by receipt, in one step.
// Refused (nothing written) when actor may not change receipts; Gone when
// it was deleted meanwhile (at another desk).
DbResult replaceReceipt(const Actor &actor, const QString &oldNumber, const Receipt &receipt,
                        ReceiptEvents *events = nullptr);

// Deletes receipts with their lines, all or none. Refused (nothing
// deleted) when actor may not change receipts.
// Hears how many of the receipts are deleted so far, every hundred;
// returning false stops the deletion, which is then undone whole.
using DeleteProgress = std::function<bool(int deleted)>;
DbResult deleteReceipts(const Actor &actor, const QStringList &receiptNOs, ReceiptEvents *events = nullptr,
                        const DeleteProgress &progress = {});

// The receipt under this number (letter case ignored) into *receipt, its
// header.id 0 when none is stored; shows nothing (for use inside a
// transaction).
DbResult readReceipt(const QString &receiptNO, Receipt *receipt);

// The receipt stored under this number (letter case ignored) with its
// lines in line order; header.id is 0 when none is stored. nullopt when it
// cannot be read.
std::optional<Receipt> loadReceipt(const QString &receiptNO);

// The lines of a stored receipt in line order; nullopt when they cannot be
// read.
std::optional<QList<ReceiptLine>> loadLines(const QString &receiptNO);

// Whether a receipt with this number is stored (letter case ignored, as
// the number's unique index does).
bool ReceiptNOExists(const QString &number);
// The same without a message box on failure (the numbering asks inside the
// store's transaction): sets *taken or fails with the database's result.
DbResult isNumberTaken(const QString &number, bool *taken);

// Which receipts a list shows: those dated within range (every receipt
// without one) whose search text holds every word typed in search
// (ReceiptSearch), in order.
struct ReceiptQuery
{
    std::optional<DateRange> range;
    QString search;
    ReceiptOrder order;
};

// The IDs of the receipts the query finds, in its order; receipts with
// equal values come the one added last first. Numbers sort as numbers,
// dates chronologically, the receipt number ignoring the case of A-Z,
// other texts by character code. A word shorter than the index serves
// (ReceiptSearch::IndexedLength) finds the newest ShortWordHits receipts
// that hold it, not all of them.
std::optional<std::vector<qint64>> listReceiptIds(const ReceiptQuery &query);

// The headers of the receipts with these IDs, in no particular order; a
// receipt no longer stored is missing.
std::optional<std::vector<ReceiptHeader>> readHeaders(const std::vector<qint64> &ids);

// How many receipts each run of IDs holds (kept by the database as
// receipts come and go: ID / IdsPerRun is a run's number), by ascending
// run, and the newest ID, read together.
constexpr qint64 IdsPerRun = 1024;
struct IdRuns
{
    std::vector<std::pair<qint64, qint64>> runs; // run number, receipts
    qint64 newestId = 0;
};
std::optional<IdRuns> readIdRuns();

// The headers of count receipts in the order of ID (descending or not),
// after skipping skip of those from bound on (bound included: the first
// ID of the order to look at), none newer than newestId.
std::optional<std::vector<ReceiptHeader>> readHeadersFrom(qint64 bound, Qt::SortOrder order, qint64 newestId,
                                                          qint64 skip, int count);

// The numbers of the receipts dated within range, by ascending ID.
std::optional<std::vector<ReceiptNumberRow>> listReceiptNumbers(const std::optional<DateRange> &range);

// The number of the receipt stored last; empty when there is none or the
// list cannot be read.
QString newestReceiptNO();

// "yyyy-MM-dd hh:mm:ss", the form receipt dates are stored in.
QString storedDateText(const QDateTime &date);
// A stored date text as a wall-clock time in Qt::UTC (see ReceiptHeader);
// invalid for a text that is no date.
QDateTime readStoredDate(const QString &text);

} // namespace ReceiptStore
