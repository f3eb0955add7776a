/*
 * Verifies the receipt record against the stored data on a read snapshot and reports a single
 * problem, the earliest one found. Checker::run first reads tb_ReceiptLog in Seq order, checking
 * each entry's hash and its link to the previous entry. Each sound entry is replayed into
 * m_expected (what every receipt should be now) and m_versions (what changes and deletions must
 * have kept). It then scans the stored receipts, then tb_ReceiptState and tb_ReceiptVersion,
 * comparing each with those expectations. found() keeps the problem with the lowest record
 * position and order, while a break in the record itself replaces it and skips the later
 * comparisons. Progress runs 0–10 for the record, 10–95 for the content scan, then 100.
 */
#include "core/audit/RecordCheck.h"

#include "core/audit/ContentScan.h"
#include "core/audit/RecordEntry.h"
#include "core/audit/RecordSnapshot.h"
#include "core/i18n/UiText.h"

#include <charconv>
#include <limits>
#include <unordered_map>

namespace {

// Receipts the record does not know come after every entry.
constexpr qint64 AfterTheRecord = std::numeric_limits<qint64>::max();
// The cancel flag is polled only once per this many entries while the record is read.
constexpr int CheckRows = 16384;

// Column indexes of the select in readRecord; the order must match that statement's column list.
enum EntryColumn {
    ESeq,
    EEvent,
    ENumber,
    EPrevNumber,
    EUser,
    ETime,
    EDetail,
    ETotal,
    ELineCount,
    EHeaderDigest,
    ELinesDigest,
    EPrevHash,
    EHash
};

// What the record says a receipt is now.
struct Expected
{
    QString receiptNO;
    bool alive = false;
    ReceiptDigest::Digests digests;
    QString total;
    int lineCount = 0;
    // Seq of the last entry that concerned this receipt. Problems with the receipt's current data
    // are placed at this position.
    qint64 lastSeq = 0;
    bool voided = false;
    QString voidReason;
    QString voidUser;
    QString voidTime;
    int printCount = 0;
    bool stored = false; // met among the stored receipts
    bool stated = false; // met among the states
};

// The version a change or deletion kept, as the record has it.
struct KeptVersion
{
    // The folded number of the receipt the entry concerned; a tb_ReceiptVersion row must carry the
    // same folded number.
    std::string key;
    QString receiptNO;
    ReceiptDigest::Digests digests;
    // Set when a version row matched. A second row for the same seq is then treated as not in the
    // record.
    bool found = false;
};

// position is the record Seq the problem belongs to, or AfterTheRecord for data the record has no
// entry for. order breaks ties within a position: the scan order for receipts, 0 for problems
// found from entries or states.
struct Problem
{
    qint64 position = AfterTheRecord;
    qint64 order = std::numeric_limits<qint64>::max();
    QString receiptNO;
    QString text;
};

QString text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }
// Raw bytes copied unchanged, for hashes and digests that are compared byte for byte.
QByteArray latin(std::string_view bytes) { return QByteArray(bytes.data(), qsizetype(bytes.size())); }

class Checker
{
public:
    Checker(RecordSnapshot &snapshot, const std::function<void(int)> &progress, const std::atomic_bool *cancel)
        : m_snapshot(snapshot)
        , m_progress(progress)
        , m_cancel(cancel)
    {
    }

    RecordCheckResult run()
    {
        RecordCheckResult result;
        report(0);
        if (!readRecord(result) || cancelled(result))
            return result;
        report(10);
        ContentScan scan;
        const bool scanned = scanContents(
            m_snapshot, &scan, [this](int permille) { report(10 + permille * 85 / 1000); }, m_cancel);
        if (cancelled(result))
            return result;
        if (!scanned)
            return unreadable(result, scan.error);
        result.receipts = qint64(scan.receipts.size());
        // After a break in the record the expectations are incomplete, so the later comparisons
        // are skipped and the break is reported alone.
        if (!m_recordBroken) {
            compareReceipts(scan);
            // These functions have already marked the result Unreadable when they return false.
            if (!compareStates(result) || !compareVersions(result))
                return result;
        }
        report(100);
        if (!m_problem) {
            result.status = RecordCheckResult::Status::Intact;
            return result;
        }
        result.status = RecordCheckResult::Status::Broken;
        result.receiptNO = m_problem->receiptNO;
        result.problem = m_problem->text;
        return result;
    }

private:
    void report(int percent)
    {
        // Only a change of percentage is forwarded. m_lastPercent starts at -1, so the first 0 is
        // always reported.
        if (m_progress && percent != m_lastPercent) {
            m_lastPercent = percent;
            m_progress(percent);
        }
    }
    bool cancelled(RecordCheckResult &result) const
    {
        if (!m_cancel || !m_cancel->load())
            return false;
        result.status = RecordCheckResult::Status::Cancelled;
        return true;
    }
    static RecordCheckResult &unreadable(RecordCheckResult &result, const QString &error)
    {
        result.status = RecordCheckResult::Status::Unreadable;
        result.error = error;
        return result;
    }

    void found(qint64 position, qint64 order, const QString &receiptNO, const QString &what)
    {
        // Replacement happens only for a lower position, or the same position with a strictly
        // lower order. Example: the current problem is at seq 40, order 3. A new one at 40/3 is
        // dropped, while one at seq 12 replaces it.
        if (m_problem
            && (m_problem->position < position || (m_problem->position == position && m_problem->order <= order)))
            return;
        m_problem = Problem{position, order, receiptNO, what};
    }
    // A fault of the record itself: nothing after it can be trusted, so it
    // is the one reported.
    void recordBroken(qint64 seq, const QString &receiptNO, const QString &what)
    {
        m_problem = Problem{seq, 0, receiptNO, what};
        m_recordBroken = true;
    }

    // Returns false only when the rows cannot be read. A cancellation returns true, and run() then
    // notices the flag through cancelled().
    bool readRecord(RecordCheckResult &result)
    {
        const auto rows = m_snapshot.query(
            QStringLiteral("select Seq, Event, ReceiptNO, PrevReceiptNO, UserName, EventTime, Detail, Total, LineCount,"
                           " HeaderDigest, LinesDigest, PrevHash, Hash from tb_ReceiptLog order by Seq"));
        qint64 expectedSeq = 1;
        QByteArray lastHash;
        // An entry whose hash is wrong is named after the entry that
        // follows it, when that one still points at it: then only its
        // content was changed, and the next entry knows its receipt.
        struct Altered
        {
            qint64 seq = 0;
            QString receiptNO;
            QByteArray storedHash;
        };
        std::optional<Altered> altered;
        std::string buffer;
        char seqDigits[24];
        char countDigits[16];
        while (rows->next()) {
            // Rows are still counted after a break, so result.entries covers the whole table.
            ++result.entries;
            if (result.entries % CheckRows == 0 && m_cancel && m_cancel->load())
                return true;
            if (m_recordBroken)
                continue;
            const qint64 seq = rows->integer(ESeq);
            const std::string_view prevHash = rows->bytes(EPrevHash);
            // The row after an altered entry names it. If this row's PrevHash equals the altered
            // entry's stored hash, the link is intact and only the content changed, so this row's
            // PrevReceiptNO names the receipt. Otherwise the number read from the altered row
            // itself is used.
            if (altered) {
                recordBroken(
                    altered->seq,
                    prevHash == std::string_view(altered->storedHash.constData(), size_t(altered->storedHash.size()))
                        ? text(rows->bytes(EPrevNumber))
                        : altered->receiptNO,
                    tx("记录第 %1 条被改动").arg(altered->seq));
                continue;
            }
            if (seq != expectedSeq) {
                // A gap in Seq. For example, expecting 8 and reading 11 reports entries 8 to 10 as
                // missing, named after the receipt this row says preceded it.
                recordBroken(expectedSeq, text(rows->bytes(EPrevNumber)),
                             seq == expectedSeq + 1
                                 ? tx("记录第 %1 条缺失：记录被删除").arg(expectedSeq)
                                 : tx("记录第 %1 至 %2 条缺失：记录被删除").arg(expectedSeq).arg(seq - 1));
                continue;
            }
            // Seq and line count become decimal text in stack buffers, so the hash input is built
            // from views without allocating strings.
            const auto seqEnd = std::to_chars(seqDigits, seqDigits + sizeof seqDigits, seq).ptr;
            const auto countEnd =
                std::to_chars(countDigits, countDigits + sizeof countDigits, rows->integer(ELineCount)).ptr;
            const EntryFields fields{std::string_view(seqDigits, size_t(seqEnd - seqDigits)),
                                     rows->bytes(EEvent),
                                     rows->bytes(ENumber),
                                     rows->bytes(EPrevNumber),
                                     rows->bytes(EUser),
                                     rows->bytes(ETime),
                                     rows->bytes(EDetail),
                                     rows->bytes(ETotal),
                                     std::string_view(countDigits, size_t(countEnd - countDigits)),
                                     rows->bytes(EHeaderDigest),
                                     rows->bytes(ELinesDigest),
                                     prevHash};
            const std::string_view storedHash = rows->bytes(EHash);
            // The entry's own hash first: it covers its number and link, so
            // an entry moved or edited in place is named after itself.
            if (entryHash(fields, buffer) != latin(storedHash)) {
                altered = Altered{seq, text(fields.receiptNO), latin(storedHash)};
                continue;
            }
            // Whole and yet not linked: the entry before was replaced by one
            // with a hash of its own making.
            if (prevHash != std::string_view(lastHash.constData(), size_t(lastHash.size()))) {
                recordBroken(seq, text(rows->bytes(EPrevNumber)),
                             tx("记录第 %1 条与前一条不相连：记录被改动或重排").arg(seq));
                continue;
            }
            // Only entries whose own hash and link both hold are replayed, and only then does
            // lastHash advance to this entry's hash.
            apply(*rows, seq);
            lastHash = latin(storedHash);
            ++expectedSeq;
        }
        if (!rows->error().isEmpty()) {
            unreadable(result, rows->error());
            return false;
        }
        // An altered final entry has no following row to name it, so it is reported here under the
        // number in its own row.
        if (altered && !m_recordBroken)
            recordBroken(altered->seq, altered->receiptNO, tx("记录第 %1 条被改动").arg(altered->seq));
        return true;
    }

    // Follows one sound entry: what it says the receipt is from now on.
    void apply(SnapshotRows &rows, qint64 seq)
    {
        const std::string_view number = rows.bytes(ENumber);
        // Numbers are folded so that entries differing only in the case of A-Z share one
        // expectation, matching how the database compares them.
        const std::string key = foldedKey(number);
        Expected &e = m_expected[key];
        const QString receiptNO = text(number);
        const std::optional<RecordEvent> event = eventFromName(rows.bytes(EEvent));
        const ReceiptDigest::Digests digests{latin(rows.bytes(EHeaderDigest)), latin(rows.bytes(ELinesDigest))};
        const QString outOfOrder = tx("记录第 %1 条与此前的记录不符").arg(seq);
        const QString changedBefore = tx("收据在记录第 %1 条之前已在程序之外被改动").arg(seq);
        if (!event) {
            found(seq, 0, receiptNO, outOfOrder);
            return;
        }
        switch (*event) {
        case RecordEvent::Adopted:
        case RecordEvent::Stored:
            // Storing or adopting a receipt that is already alive is out of order. The state is
            // reset either way, so voids and print counts start over.
            if (e.alive)
                found(seq, 0, receiptNO, outOfOrder);
            e = Expected();
            e.alive = true;
            e.digests = digests;
            e.total = text(rows.bytes(ETotal));
            e.lineCount = int(rows.integer(ELineCount));
            break;
        case RecordEvent::Changed:
            if (!e.alive || e.voided)
                found(seq, 0, receiptNO, outOfOrder);
            // The content before this change must exist in tb_ReceiptVersion under this seq;
            // compareVersions checks for it.
            m_versions[seq] = KeptVersion{key, receiptNO, e.digests};
            e.digests = digests;
            e.total = text(rows.bytes(ETotal));
            e.lineCount = int(rows.integer(ELineCount));
            break;
        case RecordEvent::Voided:
            if (!e.alive || e.voided)
                found(seq, 0, receiptNO, outOfOrder);
            else if (digests != e.digests)
                found(seq, 0, receiptNO, changedBefore);
            e.voided = true;
            e.voidReason = text(rows.bytes(EDetail));
            e.voidUser = text(rows.bytes(EUser));
            e.voidTime = text(rows.bytes(ETime));
            break;
        case RecordEvent::Printed:
            if (!e.alive)
                found(seq, 0, receiptNO, outOfOrder);
            else if (digests != e.digests)
                found(seq, 0, receiptNO, changedBefore);
            ++e.printCount;
            break;
        case RecordEvent::Deleted:
            if (!e.alive)
                found(seq, 0, receiptNO, outOfOrder);
            // The deleted content is expected as a kept version too. The reset marks the receipt
            // not alive, while receiptNO and lastSeq are still set after the switch.
            m_versions[seq] = KeptVersion{key, receiptNO, e.digests};
            e = Expected();
            break;
        }
        e.receiptNO = receiptNO;
        e.lastSeq = seq;
    }

    void compareReceipts(const ContentScan &scan)
    {
        // Counts the scanned receipts, so problems sharing a position are reported in scan order.
        qint64 order = 0;
        for (const ScannedReceipt &r : scan.receipts) {
            ++order;
            const auto at = m_expected.find(r.key);
            // A receipt that the record never stored, or last deleted, is placed after every
            // entry.
            if (at == m_expected.end() || !at->second.alive) {
                found(AfterTheRecord, order, r.receiptNO, tx("不在记录中：收据在程序之外新增"));
                continue;
            }
            Expected &e = at->second;
            e.stored = true;
            if (r.digests == e.digests)
                continue;
            const QString now = QString::fromStdString(ReceiptDigest::decimalText(r.total));
            QStringList parts;
            if (r.digests.header != e.digests.header) {
                // When the totals differ, both are named. For example, a record total of 120.00
                // against 150.00 now. Equal totals give the general header message instead.
                parts << (now != e.total ? tx("表头与记录不符（合计：记录 %1，现在 %2）").arg(e.total, now)
                                         : tx("表头与记录不符（日期、交款单位等）"));
            }
            if (r.digests.lines != e.digests.lines) {
                parts << (r.lineCount != e.lineCount
                              ? tx("明细与记录不符（记录 %1 行，现在 %2 行）").arg(e.lineCount).arg(r.lineCount)
                              : tx("明细与记录不符（名称、数量、单价或金额）"));
            }
            found(e.lastSeq, order, r.receiptNO, parts.join(tx("；")) + tx("：收据在程序之外被改动"));
        }
        // A receipt that is alive in the record but was not met in the scan was removed outside
        // the program.
        for (const auto &[key, e] : m_expected) {
            if (e.alive && !e.stored)
                found(e.lastSeq, 0, e.receiptNO, tx("记录中有此收据，数据中已没有：收据在程序之外被删除"));
        }
        // The counter keeps running, so orphan lines sort after every receipt at AfterTheRecord.
        for (const QString &number : scan.orphanLines)
            found(AfterTheRecord, ++order, number, tx("有明细而没有收据：明细在程序之外写入"));
    }

    bool compareStates(RecordCheckResult &result)
    {
        const auto rows = m_snapshot.query(QStringLiteral(
            "select ReceiptNO, Voided, VoidReason, VoidUser, VoidTime, PrintCount from tb_ReceiptState"));
        while (rows->next()) {
            const std::string_view number = rows->bytes(0);
            const auto at = m_expected.find(foldedKey(number));
            const bool voided = rows->integer(1) != 0;
            const int printCount = int(rows->integer(5));
            // A state row for a receipt that is not alive matters only if it carries a void mark
            // or a print count.
            if (at == m_expected.end() || !at->second.alive) {
                if (voided || printCount != 0)
                    found(AfterTheRecord, 0, text(number), tx("作废标记或打印次数不在记录中"));
                continue;
            }
            Expected &e = at->second;
            e.stated = true;
            if (voided != e.voided) {
                found(e.lastSeq, 0, e.receiptNO, e.voided ? tx("作废标记被去掉") : tx("作废标记不在记录中"));
            } else if (voided
                       && (text(rows->bytes(2)) != e.voidReason || text(rows->bytes(3)) != e.voidUser
                           || text(rows->bytes(4)) != e.voidTime)) {
                found(e.lastSeq, 0, e.receiptNO, tx("作废原因、作废人或作废时间与记录不符"));
            }
            if (printCount != e.printCount)
                found(e.lastSeq, 0, e.receiptNO,
                      tx("打印次数与记录不符（记录 %1 次，现在 %2 次）").arg(e.printCount).arg(printCount));
        }
        if (!rows->error().isEmpty()) {
            unreadable(result, rows->error());
            return false;
        }
        // A receipt without any state row is still wrong if the record says it was voided or
        // printed, since a missing row means never voided or printed.
        for (const auto &[key, e] : m_expected) {
            if (e.alive && !e.stated && (e.voided || e.printCount != 0)) {
                found(e.lastSeq, 0, e.receiptNO,
                      e.voided ? tx("作废标记被去掉")
                               : tx("打印次数与记录不符（记录 %1 次，现在 %2 次）").arg(e.printCount).arg(0));
            }
        }
        return true;
    }

    bool compareVersions(RecordCheckResult &result)
    {
        const auto rows =
            m_snapshot.query(QStringLiteral("select ReceiptNO, LogSeq, Content from tb_ReceiptVersion order by ID"));
        while (rows->next()) {
            const std::string_view number = rows->bytes(0);
            const qint64 seq = rows->integer(1);
            const auto at = m_versions.find(seq);
            // A version row matches only an expected seq not yet found, with the same folded
            // number. Rows for an unknown seq are placed after the record.
            if (at == m_versions.end() || at->second.found || at->second.key != foldedKey(number)) {
                found(at == m_versions.end() ? AfterTheRecord : seq, 0, text(number), tx("历史版本不在记录中"));
                continue;
            }
            at->second.found = true;
            const std::string_view content = rows->bytes(2);
            const auto digests = ReceiptDigest::digestsOfVersion(QByteArray(content.data(), qsizetype(content.size())));
            // Content whose digests cannot be computed counts as a mismatch.
            if (!digests || *digests != at->second.digests)
                found(seq, 0, at->second.receiptNO, tx("历史版本与记录不符"));
        }
        if (!rows->error().isEmpty()) {
            unreadable(result, rows->error());
            return false;
        }
        // A change or deletion whose kept version never appeared among the rows.
        for (const auto &[seq, version] : m_versions) {
            if (!version.found)
                found(seq, 0, version.receiptNO, tx("历史版本缺失"));
        }
        return true;
    }

    RecordSnapshot &m_snapshot;
    std::function<void(int)> m_progress;
    const std::atomic_bool *m_cancel;
    int m_lastPercent = -1;
    std::unordered_map<std::string, Expected> m_expected;
    std::unordered_map<qint64, KeptVersion> m_versions;
    std::optional<Problem> m_problem;
    bool m_recordBroken = false;
};

} // namespace

QString RecordCheckResult::summary() const
{
    switch (status) {
    case Status::Intact:
        return tx("%1 张收据，记录完整").arg(receipts);
    case Status::Broken:
        return tx("收据 %1：%2").arg(receiptNO, problem);
    case Status::Unreadable:
        // The database's own report stays in error: it is no text for users.
        return tx("数据无法读取，未能核验。");
    case Status::Cancelled:
        return tx("核验已取消");
    }
    return QString();
}

namespace RecordCheck {

RecordCheckResult check(RecordSnapshot &snapshot, const std::function<void(int)> &progress,
                        const std::atomic_bool *cancel)
{
    return Checker(snapshot, progress, cancel).run();
}

RecordCheckResult checkDatabase(const std::function<void(int)> &progress, const std::atomic_bool *cancel)
{
    QString error;
    const std::unique_ptr<RecordSnapshot> snapshot = RecordSnapshot::open(&error);
    // When the snapshot cannot be opened, only the error is filled in and the status keeps its
    // default.
    if (!snapshot) {
        RecordCheckResult result;
        result.error = error;
        return result;
    }
    return check(*snapshot, progress, cancel);
}

} // namespace RecordCheck
