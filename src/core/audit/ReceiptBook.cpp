/*
 * Keeps a hash-chained record of receipt events. Each entry takes the next sequence number after
 * the log's head, links to the previous entry's hash and receipt number, and carries its own hash.
 * Stores, changes and deletions hand a Recorder to ReceiptStore, which calls its before and after
 * hooks inside the store's transaction. Voiding and printing run their own write transaction and
 * read the receipt and its state after taking the head lock. adoptIfPending seals, once, every
 * receipt that has no entry yet, chaining one Adopted entry per receipt from a full content scan.
 */
#include "core/audit/ReceiptBook.h"

#include "core/audit/ContentScan.h"
#include "core/audit/ReceiptDigest.h"
#include "core/audit/ReceiptLogStore.h"
#include "core/audit/RecordSnapshot.h"
#include "core/base/Clock.h"
#include "core/data/AdoHelper.h"
#include "core/i18n/UiText.h"

#include <QHash>
#include <QSet>

#include <unordered_set>

namespace ReceiptBook {

namespace {

// Local clock time as text to the second. Adoption takes one such value for all of its entries.
QString now() { return Clock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

// Fills only the event, number, user and time; setContent adds the content fields and append adds
// the chain fields and the hash.
RecordEntry entryFor(RecordEvent event, const Actor &actor, const QString &receiptNO)
{
    RecordEntry entry;
    entry.event = eventName(event);
    entry.receiptNO = receiptNO;
    entry.userName = actor.userName;
    entry.time = now();
    return entry;
}

// Fills the content part of an entry from one Content: the total as decimal text, the line count,
// and the header and lines digests.
void setContent(RecordEntry &entry, const ReceiptDigest::Content &content)
{
    const ReceiptDigest::Digests digests = ReceiptDigest::digestsOf(content);
    entry.total = QString::fromStdString(ReceiptDigest::decimalText(content.total));
    entry.lineCount = content.lineCount;
    entry.headerDigest = digests.header;
    entry.linesDigest = digests.lines;
}

// Appends entry after the record's last one (taking the record's turn):
// its number, the link and the hash are set here.
DbResult append(RecordEntry &entry)
{
    ReceiptLogStore::Head head;
    if (const DbResult locked = ReceiptLogStore::lockHead(&head); !locked)
        return locked;
    // The head comes from lockHead, so numbering and linking use the head as read under that lock.
    entry.seq = head.seq + 1;
    entry.prevHash = head.hash;
    entry.prevReceiptNO = head.receiptNO;
    // The hash is set last, after the number and links, so it is computed over the finished entry.
    entry.hash = entry.computedHash();
    return ReceiptLogStore::insertEntry(entry);
}

QString voidedText(const QString &receiptNO) { return tx("收据 %1 已作废，不能修改。").arg(receiptNO); }

// The record's part in a store, change or deletion (ReceiptStore's
// transaction calls it).
class Recorder final : public ReceiptEvents
{
public:
    Recorder(RecordEvent event, const Actor &actor)
        : m_event(event)
        , m_actor(actor)
    {
    }

    DbResult beforeWrite(const Receipt &) override
    {
        // A stored receipt has no older version, so nothing is read before it is written.
        if (m_event != RecordEvent::Changed)
            return DbResult::success(0);
        // The version the change replaces, read before its rows go.
        return readOld(m_oldNumber);
    }

    DbResult afterWrite(const Receipt &receipt) override
    {
        // The entry records the receipt as written (asStored). Stores append at once; for a
        // change, an empty m_old means the old receipt was already gone when beforeWrite looked,
        // so the change reports gone.
        RecordEntry entry = entryFor(m_event, m_actor, receipt.header.receiptNO());
        setContent(entry, ReceiptDigest::asStored(receipt));
        if (m_event != RecordEvent::Changed)
            return append(entry);
        if (!m_old)
            return DbResult::gone();
        // Voided at another desk meanwhile: the record's lock is taken by
        // now, so the state read is the last word.
        std::optional<ReceiptLogStore::ReceiptState> state;
        if (const DbResult read = ReceiptLogStore::readState(m_oldNumber, &state); !read)
            return read;
        if (state && state->voided)
            return DbResult::refusedBecause(voidedText(m_oldNumber));
        // The replaced version is kept under the old number and the seq that append has just set;
        // if append fails, it is not written.
        DbResult result = append(entry);
        if (result)
            result = ReceiptLogStore::insertVersion(m_oldNumber, entry.seq, m_old->versionText);
        return result;
    }

    // With several numbers this runs once per receipt, and readOld resets m_old each time, so one
    // receipt's old version never carries over to the next.
    DbResult beforeDelete(const QString &receiptNO) override { return readOld(receiptNO); }

    DbResult afterDelete(const QString &receiptNO) override
    {
        // A receipt deleted at another desk already leaves nothing to record.
        if (!m_old)
            return DbResult::success(0);
        // The entry uses the number as it was stored. The state row is deleted by the number as
        // passed in, after the version is kept.
        RecordEntry entry = entryFor(RecordEvent::Deleted, m_actor, m_old->receiptNO);
        DbResult result = append(entry);
        if (result)
            result = ReceiptLogStore::insertVersion(m_old->receiptNO, entry.seq, m_old->versionText);
        if (result)
            result = ReceiptLogStore::deleteState(receiptNO);
        return result;
    }

    // change sets this before handing the Recorder to the store, so beforeWrite reads the right
    // receipt.
    void setOldNumber(const QString &number) { m_oldNumber = number; }

private:
    // The receipt as it stood before a change or deletion: its stored number and its version text.
    struct Old
    {
        QString receiptNO;
        QByteArray versionText;
    };

    // A header id of 0 means no such receipt: m_old stays empty and the read still reports
    // success, leaving the decision to the after hook.
    DbResult readOld(const QString &receiptNO)
    {
        m_old.reset();
        Receipt stored;
        const DbResult read = ReceiptStore::readReceipt(receiptNO, &stored);
        if (read && stored.header.id != 0)
            m_old = Old{stored.header.receiptNO(), ReceiptDigest::versionText(ReceiptDigest::ofReceipt(stored))};
        return read;
    }

    RecordEvent m_event;
    Actor m_actor;
    QString m_oldNumber;
    std::optional<Old> m_old;
};

// Reads the stored receipt and its state for an event that leaves its
// content as it is (voided, printed): the entry then carries the digests
// of the content as it stands. The record's turn is taken first, so the
// state read is the last word (no other desk changes it meanwhile).
DbResult readCurrent(const QString &receiptNO, Receipt *receipt, std::optional<ReceiptLogStore::ReceiptState> *state)
{
    ReceiptLogStore::Head head;
    DbResult result = ReceiptLogStore::lockHead(&head);
    if (result)
        result = ReceiptStore::readReceipt(receiptNO, receipt);
    // An id of 0 after a successful read means the receipt does not exist; it is reported as gone
    // before any state is read.
    if (result && receipt->header.id == 0)
        return DbResult::gone();
    // The state is read under the stored spelling of the number.
    if (result)
        result = ReceiptLogStore::readState(receipt->header.receiptNO(), state);
    return result;
}

} // namespace

// Each call builds its own Recorder, so nothing from an earlier write is held over.
ReceiptStore::NewReceipt storeNew(const Actor &actor, const Receipt &receipt, ReceiptStore::PayUnitPolicy payUnit)
{
    Recorder recorder(RecordEvent::Stored, actor);
    return ReceiptStore::insertNewReceipt(receipt, payUnit, &recorder);
}

DbResult store(const Actor &actor, const Receipt &receipt, ReceiptStore::PayUnitPolicy payUnit)
{
    Recorder recorder(RecordEvent::Stored, actor);
    return ReceiptStore::insertReceipt(receipt, payUnit, &recorder);
}

DbResult change(const Actor &actor, const QString &oldNumber, const Receipt &receipt)
{
    Recorder recorder(RecordEvent::Changed, actor);
    recorder.setOldNumber(oldNumber);
    return ReceiptStore::replaceReceipt(actor, oldNumber, receipt, &recorder);
}

// One Recorder serves every number in the list, one pair of hooks per receipt.
DbResult remove(const Actor &actor, const QStringList &receiptNOs, const ReceiptStore::DeleteProgress &progress)
{
    Recorder recorder(RecordEvent::Deleted, actor);
    return ReceiptStore::deleteReceipts(actor, receiptNOs, &recorder, progress);
}

DbResult voidReceipt(const Actor &actor, const QString &receiptNO, const QString &reason)
{
    // Rights and the reason are checked before any transaction starts. The reason is trimmed, so
    // one made of spaces only counts as missing.
    if (!Rights::mayChangeReceipts(actor))
        return DbResult::refused();
    const QString why = reason.trimmed();
    if (why.isEmpty())
        return DbResult::refusedBecause(tx("请填写作废原因。"));
    const auto work = [&]() -> DbResult {
        Receipt receipt;
        std::optional<ReceiptLogStore::ReceiptState> state;
        DbResult result = readCurrent(receiptNO, &receipt, &state);
        if (!result)
            return result;
        if (state && state->voided)
            return DbResult::refusedBecause(tx("收据 %1 已经作废。").arg(receipt.header.receiptNO()));
        RecordEntry entry = entryFor(RecordEvent::Voided, actor, receipt.header.receiptNO());
        entry.detail = why;
        setContent(entry, ReceiptDigest::ofReceipt(receipt));
        result = append(entry);
        if (!result)
            return result;
        // The state keeps its other fields, such as the print count, and takes its void user and
        // time from the entry, so they match the log.
        ReceiptLogStore::ReceiptState voided = state.value_or(ReceiptLogStore::ReceiptState());
        voided.receiptNO = receipt.header.receiptNO();
        voided.voided = true;
        voided.voidReason = why;
        voided.voidUser = entry.userName;
        voided.voidTime = entry.time;
        return ReceiptLogStore::writeState(voided);
    };
    return runInTransaction(Transaction::Lock::Write, work);
}

// Printing a voided receipt is recorded too. Each print raises printCount by one, starting from a
// default state when the receipt has none.
DbResult recordPrint(const Actor &actor, const QString &receiptNO, const PrintDetail &detail)
{
    const auto work = [&]() -> DbResult {
        Receipt receipt;
        std::optional<ReceiptLogStore::ReceiptState> state;
        DbResult result = readCurrent(receiptNO, &receipt, &state);
        if (!result)
            return result;
        RecordEntry entry = entryFor(RecordEvent::Printed, actor, receipt.header.receiptNO());
        entry.detail = detail.toText();
        setContent(entry, ReceiptDigest::ofReceipt(receipt));
        result = append(entry);
        if (!result)
            return result;
        ReceiptLogStore::ReceiptState printed = state.value_or(ReceiptLogStore::ReceiptState());
        printed.receiptNO = receipt.header.receiptNO();
        ++printed.printCount;
        return ReceiptLogStore::writeState(printed);
    };
    return runInTransaction(Transaction::Lock::Write, work);
}

Adoption adoptIfPending(const std::function<void(int)> &progress)
{
    Adoption adoption;
    const auto work = [&]() -> DbResult {
        adoption.sealed = 0;
        bool pending = false;
        // The mark is first read without the head lock, so when nothing is pending the call
        // returns without taking it.
        DbResult result = ReceiptLogStore::adoptionPending(&pending);
        if (!result || !pending)
            return result;
        // Under the record's lock the mark is read again: another desk may
        // have sealed them meanwhile.
        ReceiptLogStore::Head head;
        result = ReceiptLogStore::lockHead(&head);
        if (result)
            result = ReceiptLogStore::adoptionPending(&pending);
        if (!result || !pending)
            return result;

        // Every stored receipt, read in one pass on a connection of its own
        // (this transaction holds the write lock, which lets readers in).
        QString error;
        ContentScan scan;
        {
            const std::unique_ptr<RecordSnapshot> snapshot = RecordSnapshot::open(&error);
            // The scan's 0-1000 maps onto 0-80 of this call's 0-100, so 500 per mille reports 40.
            // Building the entries then reports 85, and 100 comes at the end whatever the result.
            if (!snapshot || !scanContents(*snapshot, &scan, [&](int permille) {
                    if (progress)
                        progress(permille * 80 / 1000);
                })) {
                // The error comes from the scan when a snapshot was opened, and from opening it
                // otherwise.
                return DbResult::failure(QStringLiteral("GetQuery"), snapshot ? scan.error : error);
            }
        }
        // Receipts with an entry already (stored by this version before the
        // mark was cleared) keep it.
        std::unordered_set<std::string> recorded;
        QStringList numbers;
        result = ReceiptLogStore::readRecordedNumbers(&numbers);
        if (!result)
            return result;
        for (const QString &number : std::as_const(numbers))
            recorded.insert(foldedKey(number.toStdString()));
        QList<RecordEntry> entries;
        // The new entries chain in memory from the locked head: each takes the next seq and links
        // to the entry before it, starting from the head's hash and number.
        qint64 seq = head.seq;
        QByteArray prevHash = head.hash;
        QString prevNumber = head.receiptNO;
        const QString time = now();
        for (const ScannedReceipt &r : scan.receipts) {
            if (recorded.count(r.key) != 0)
                continue;
            RecordEntry entry;
            entry.seq = ++seq;
            entry.event = eventName(RecordEvent::Adopted);
            entry.receiptNO = r.receiptNO;
            entry.prevReceiptNO = prevNumber;
            entry.time = time;
            entry.total = QString::fromStdString(ReceiptDigest::decimalText(r.total));
            entry.lineCount = r.lineCount;
            entry.headerDigest = r.digests.header;
            entry.linesDigest = r.digests.lines;
            entry.prevHash = prevHash;
            entry.hash = entry.computedHash();
            prevHash = entry.hash;
            prevNumber = entry.receiptNO;
            entries.append(entry);
        }
        if (progress)
            progress(85);
        // All entries are inserted and the pending mark is cleared within this one transaction.
        result = ReceiptLogStore::insertEntries(entries);
        if (result)
            result = ReceiptLogStore::finishAdoption();
        // sealed is the number of entries built in this run; read it together with
        // adoption.result.
        adoption.sealed = entries.size();
        return result;
    };
    adoption.result = runInTransaction(Transaction::Lock::Write, work);
    if (progress)
        progress(100);
    return adoption;
}

} // namespace ReceiptBook
