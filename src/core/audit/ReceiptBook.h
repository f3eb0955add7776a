#pragma once

#include "core/audit/RecordEntry.h"
#include "core/base/Rights.h"
#include "core/data/DbResult.h"
#include "core/receipt/ReceiptStore.h"

#include <QString>
#include <QStringList>

#include <functional>

// The books: every write of receipts the windows make, each kept in the
// receipt record (tb_ReceiptLog) in the same transaction as the write, so
// a receipt is never stored, changed, voided, deleted or printed without
// its entry, nor the other way round.
//
// An issued receipt is corrected, never silently rewritten: a change keeps
// the version it replaces, a deletion the version it removes; a voided
// receipt keeps its number and content and can no longer be changed. On a
// server the entry is appended under the same lock as the numbering (and a
// lock of the record's own for the other events), so desks take turns and
// the record never forks.
namespace ReceiptBook {

// Stores a new receipt under the next number (ReceiptStore::insertNewReceipt)
// and records it for actor.
ReceiptStore::NewReceipt storeNew(const Actor &actor, const Receipt &receipt,
                                  ReceiptStore::PayUnitPolicy payUnit = ReceiptStore::PayUnitPolicy::AddWhenNew);
// Stores a receipt under the number it carries and records it.
DbResult store(const Actor &actor, const Receipt &receipt,
               ReceiptStore::PayUnitPolicy payUnit = ReceiptStore::PayUnitPolicy::AddWhenNew);

// Replaces the receipt stored under oldNumber, keeping the version it
// replaces. Refused for an account that may not change receipts and for a
// voided receipt; Gone when it was deleted meanwhile.
DbResult change(const Actor &actor, const QString &oldNumber, const Receipt &receipt);

// Deletes receipts, keeping the version each removes.
DbResult remove(const Actor &actor, const QStringList &receiptNOs, const ReceiptStore::DeleteProgress &progress = {});

// Voids a stored receipt for reason (trimmed, required). Administrators
// only, as for changes; refused for a receipt voided already, Gone for one
// no longer stored.
DbResult voidReceipt(const Actor &actor, const QString &receiptNO, const QString &reason);

// Records one output of a stored receipt: a print, a print from the
// preview or a PDF export. Gone when the receipt is no longer stored.
DbResult recordPrint(const Actor &actor, const QString &receiptNO, const PrintDetail &detail);

// How the first start after the upgrade went: the receipts found without
// an entry, each sealed by an "adopted" one.
struct Adoption
{
    DbResult result;
    qint64 sealed = 0;
};
// Seals the receipts stored before the record existed, once (the upgrade
// leaves a mark that this clears). progress (given) hears the share done,
// 0 to 100.
Adoption adoptIfPending(const std::function<void(int percent)> &progress = {});

} // namespace ReceiptBook
