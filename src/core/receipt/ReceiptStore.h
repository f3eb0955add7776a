#pragma once

#include "core/base/Money.h"
#include "core/base/Rights.h"
#include "core/data/DbResult.h"
#include "core/data/RecordSet.h"
#include "core/receipt/ReceiptListFilter.h"
#include "core/receipt/ReceiptNumbering.h"
#include "core/receipt/ReceiptSummary.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A receipt as it is stored: the header and its used lines in order.
struct StoredReceiptLine
{
    QString product;
    QString unit;
    Decimal num;
    Decimal price;
    Decimal subTotal;
    QString remark;
};

struct StoredReceipt
{
    QString receiptNO;
    QDateTime date;
    QString payUnit;
    QString payUnitPhone;
    QString payUnitAddress;
    QString payType;
    QString accountant;
    QString payee;
    Decimal total;
    QString totalBig;
    QString remark;
    QList<StoredReceiptLine> lines;
};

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

// Every statement on tb_ReceiptMain and tb_ReceiptDetail: writing,
// replacing, reading, listing, printing and deleting receipts. Every write
// runs in one transaction: a receipt is stored whole or not at all, and the
// result says why it failed (the window shows it). A read that fails has
// been reported through the access layer when a function answers nullopt.
namespace ReceiptStore {

enum class PayUnitPolicy {
    AddWhenNew,
    Leave
};

// Stores a new receipt with its lines numbered 1, 2, 3 ...; with
// AddWhenNew a paying party not stored yet (by name, ignoring letter case)
// is added with the receipt's phone and address. When anything failed
// nothing is stored.
DbResult insertReceipt(const StoredReceipt &receipt, PayUnitPolicy payUnit = PayUnitPolicy::AddWhenNew);

// Stores a new receipt under its number or, when that is taken by then, the
// next free number of the sequence (ReceiptNumbering::planNewReceiptNumber).
// The number is chosen and the receipt written in one write transaction, so
// another desk cannot take the number in between; on a server database the
// shared sequence advances in that transaction too. *plan receives the
// number used and the sequence to store once stored (already stored when
// plan->sequenceStored); it stays empty when the transaction could not
// begin or no number could be planned (that has been reported; the result
// is refused).
DbResult insertNewReceipt(StoredReceipt receipt, ReceiptNumbering::ReceiptNumberPlan *plan,
                          PayUnitPolicy payUnit = PayUnitPolicy::AddWhenNew);

// Replaces the receipt stored under oldNumber by receipt, in one step.
// Refused (nothing written) when actor may not change receipts.
DbResult replaceReceipt(const Actor &actor, const QString &oldNumber, const StoredReceipt &receipt);

// The lines of a stored receipt in the order they were written; nullopt
// when they cannot be read.
std::optional<QList<StoredReceiptLine>> loadLines(const QString &receiptNO);

// Deletes receipts with their lines, all or none. Refused (nothing
// deleted) when actor may not change receipts.
DbResult deleteReceipts(const Actor &actor, const QStringList &receiptNOs);

// Whether a receipt with this number is stored (letter case ignored, as
// the number's unique index does).
bool ReceiptNOExists(const QString &number);

// The IDs of the receipts dated within range (every receipt without one),
// in order; receipts with equal values come the one added last first.
// Numbers sort as numbers, dates chronologically, the receipt number
// ignoring the case of A-Z, other texts by character code.
std::optional<std::vector<qint64>> listReceiptIds(const std::optional<DateRange> &range, ReceiptOrder order);

// The headers of the receipts with these IDs, in no particular order; a
// receipt no longer stored is missing.
std::optional<std::vector<ReceiptSummary>> readSummaries(const std::vector<qint64> &ids);

// The numbers of the receipts dated within range, by ascending ID.
std::optional<std::vector<ReceiptNumberRow>> listReceiptNumbers(const std::optional<DateRange> &range);

// The receipt with its lines as the print templates read it: one record
// per line in line order (a receipt without lines gives one record, its
// line fields null), fields named m... for the header and d... for the
// line; no record for a number that is not stored.
std::optional<RecordSet> readPrintRecords(const QString &receiptNO);

// The number of the receipt stored last; empty when there is none or the
// list cannot be read.
QString newestReceiptNO();

// "yyyy-MM-dd hh:mm:ss", the form receipt dates are stored in.
QString storedDateText(const QDateTime &date);

} // namespace ReceiptStore
