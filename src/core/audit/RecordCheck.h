#pragma once

#include <QString>

#include <atomic>
#include <functional>

class RecordSnapshot;

// The check of the books: walks the receipt record (tb_ReceiptLog) entry by
// entry, recomputing every hash and link, works out what the record says
// each receipt is now (its content's digests, voided or not, how often
// printed, its earlier versions), reads every stored receipt and line and
// compares. It reports the first place where they disagree: an entry
// removed, altered or moved (the record is read first: what follows a
// broken record cannot be trusted), else the receipt whose data differs
// from its last entry, in the record's order, and receipts the record does
// not know last.
struct RecordCheckResult
{
    enum class Status {
        Intact,
        Broken,
        Unreadable,
        Cancelled
    };
    Status status = Status::Unreadable;
    qint64 receipts = 0; // receipts stored
    qint64 entries = 0; // entries of the record
    QString receiptNO; // Broken: the first receipt that does not agree
    QString problem; // Broken: what differs, in a plain line
    QString error; // Unreadable: why, as the database reported it

    // One line: "n 张收据，记录完整", "收据 X：…" or that the data cannot be read.
    QString summary() const;
};

namespace RecordCheck {

// Checks the database of snapshot. progress (given) hears the share done,
// 0 to 100; the check stops early when *cancel becomes true.
RecordCheckResult check(RecordSnapshot &snapshot, const std::function<void(int percent)> &progress = {},
                        const std::atomic_bool *cancel = nullptr);
// Checks the program's database (its file or server) on a connection of
// its own; safe on a worker thread.
RecordCheckResult checkDatabase(const std::function<void(int percent)> &progress = {},
                                const std::atomic_bool *cancel = nullptr);

} // namespace RecordCheck
