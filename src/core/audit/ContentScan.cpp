/*
 * Reads every receipt header and every receipt line from a snapshot and gives each receipt SHA-256
 * digests of its header and of its lines, plus its line count and total. Headers come in one query
 * ordered by ID. Lines come in one query ordered by ID and are cut into runs of equal receipt
 * number, each run digested when the next one starts. Runs are matched to headers by the
 * case-folded number. A number whose lines form more than one run, or whose line numbers fall back
 * within a run, is marked irregular and read again on its own. Line numbers that no header claims
 * go to orphanLines.
 */
#include "core/audit/ContentScan.h"

#include "core/audit/RecordSnapshot.h"
#include "core/audit/Sha256.h"
#include "core/data/SqlDialect.h"

#include <unordered_map>
#include <unordered_set>

namespace {

// How often a long read looks at the cancel flag and reports progress.
constexpr int CheckRows = 16384;

// Positions of the columns in HeaderSelect's select list; they must follow its order.
enum HeaderColumn {
    HId,
    HNumber,
    HDate,
    HPayUnit,
    HPhone,
    HAddress,
    HPayType,
    HAccountant,
    HPayee,
    HTotal,
    HTotalBig,
    HRemark
};

// Positions of the columns in LineColumns' select list. LId is read only to work out the progress
// share.
enum LineColumn {
    LNumber,
    LIndex,
    LProduct,
    LUnit,
    LNum,
    LPrice,
    LSubTotal,
    LRemark,
    LId
};

const QString HeaderSelect = QStringLiteral("select ID, ReceiptNO, ReceiptDate, PayUnit, PayUnitPhone, PayUnitAddress,"
                                            " PayType, Accountant, Payee, TotalMoney, TotalMoneyBig, Remark"
                                            " from tb_ReceiptMain order by ID");
// Has no where or order by clause, so the full pass and readAlone each append their own.
const QString LineColumns =
    QStringLiteral("select ReceiptNO, \"index\", Product, ProUnit, Num, Price, SubTotal, Remark,"
                   " ID from tb_ReceiptDetail");

// The lines digest for one folded number. matched is set when a header claims it; entries left
// unmatched are reported as orphans.
struct LinesDigest
{
    QByteArray digest;
    int count = 0;
    QString number; // as the first line of the run wrote it
    bool matched = false;
};

// position is the line's place in its run counting from 1, not the stored index column, so a lines
// digest depends on the order the rows are read in.
void appendLineOf(SnapshotRows &rows, std::string &buffer, int position)
{
    ReceiptDigest::appendLine(buffer, position,
                              {rows.bytes(LProduct), rows.bytes(LUnit), rows.decimal(LNum), rows.decimal(LPrice),
                               rows.decimal(LSubTotal), rows.bytes(LRemark)});
}

QString text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

} // namespace

// Only ASCII A-Z is folded and every other byte is kept, so "AB-7x" becomes "ab-7x".
std::string foldedKey(std::string_view number)
{
    std::string key(number);
    for (char &c : key) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return key;
}

bool scanContents(RecordSnapshot &snapshot, ContentScan *scan, const std::function<void(int)> &progress,
                  const std::atomic_bool *cancel)
{
    // A null cancel means the scan never stops early.
    const auto cancelled = [cancel] { return cancel && cancel->load(); };
    Sha256 hasher;
    std::string buffer;
    std::string dateBuffer;

    {
        const auto rows = snapshot.query(HeaderSelect);
        while (rows->next()) {
            ScannedReceipt &r = scan->receipts.emplace_back();
            r.id = rows->integer(HId);
            const std::string_view number = rows->bytes(HNumber);
            r.receiptNO = text(number);
            r.key = foldedKey(number);
            r.total = rows->decimal(HTotal);
            buffer.clear();
            ReceiptDigest::beginHeader(buffer);
            ReceiptDigest::appendHeader(buffer, {number, ReceiptDigest::canonicalDate(rows->bytes(HDate), dateBuffer),
                                                 rows->bytes(HPayUnit), rows->bytes(HPhone), rows->bytes(HAddress),
                                                 rows->bytes(HPayType), rows->bytes(HAccountant), rows->bytes(HPayee),
                                                 r.total, rows->bytes(HTotalBig), rows->bytes(HRemark)});
            hasher.add(buffer);
            r.digests.header = Sha256::hex(hasher.finish());
            // Cancel is checked only when the header count reaches a multiple of CheckRows, for
            // example at 16384 and 32768 headers.
            if (scan->receipts.size() % CheckRows == 0 && cancelled())
                return false;
        }
        if (!rows->error().isEmpty()) {
            scan->error = rows->error();
            return false;
        }
    }

    qint64 lastId = 0;
    {
        // The largest line ID scales the progress reports: a line with ID 5000 out of a largest ID
        // of 20000 reports 250 per mille. With no lines the value is 0 and progress is not
        // reported during the pass.
        const auto rows = snapshot.query(QStringLiteral("select coalesce(max(ID), 0) from tb_ReceiptDetail"));
        if (!rows->next()) {
            scan->error = rows->error();
            return false;
        }
        lastId = rows->integer(0);
    }

    // Each run of lines of one receipt is digested when it ends.
    std::unordered_map<std::string, LinesDigest> lines;
    lines.reserve(scan->receipts.size() + 16);
    std::unordered_set<std::string> irregular;
    std::string runNumber;
    std::string runKey;
    bool inRun = false;
    int runCount = 0;
    qint64 lastIndex = 0;
    buffer.clear();
    // A key that already has a digest means its lines were split by other receipts' lines: number
    // A at IDs 1-2, B at ID 3 and A again at ID 4 gives a second run of A. That key becomes
    // irregular, and its first digest stays only until readAlone replaces it. A key that is
    // already irregular stores no new digest.
    const auto finishRun = [&] {
        if (!inRun)
            return;
        if (irregular.count(runKey) == 0) {
            const auto [at, fresh] = lines.try_emplace(runKey);
            if (fresh) {
                hasher.add(buffer);
                at->second.digest = Sha256::hex(hasher.finish());
                at->second.count = runCount;
                at->second.number = text(runNumber);
            } else {
                irregular.insert(runKey);
            }
        }
        buffer.clear();
        inRun = false;
    };
    {
        const auto rows = snapshot.query(LineColumns + QStringLiteral(" order by ID"));
        qint64 read = 0;
        while (rows->next()) {
            const std::string_view number = rows->bytes(LNumber);
            const qint64 index = rows->integer(LIndex);
            // A run starts when the number changes byte for byte. Spellings that differ only in
            // case, such as "X1" then "x1", start separate runs with the same key, so that key
            // ends up irregular.
            if (!inRun || number != runNumber) {
                finishRun();
                runNumber.assign(number);
                runKey = foldedKey(number);
                inRun = true;
                runCount = 0;
                lastIndex = index;
                ReceiptDigest::beginLines(buffer);
            }
            // Lines go in line order, then by ID: a run whose line numbers
            // fall back is not in that order.
            if (index < lastIndex)
                irregular.insert(runKey);
            lastIndex = index;
            appendLineOf(*rows, buffer, ++runCount);
            // Progress is the current line's ID over the largest ID, capped at 1000.
            if (++read % CheckRows == 0) {
                if (cancelled())
                    return false;
                if (progress && lastId > 0)
                    progress(int(qMin<qint64>(1000, rows->integer(LId) * 1000 / lastId)));
            }
        }
        if (!rows->error().isEmpty()) {
            scan->error = rows->error();
            return false;
        }
        // The last run has no following number to end it, so it is finished here.
        finishRun();
    }

    // The receipts whose lines are read on their own, in line order.
    const auto readAlone = [&](const std::string &key, const QString &number, LinesDigest *digest) {
        // The number is matched ignoring case, so every spelling of it is read, ordered by index
        // and then ID. The new digest overwrites any earlier one, and the key leaves irregular, so
        // only keys no header resolved remain there for the orphan pass.
        const auto rows = snapshot.query(LineColumns + QStringLiteral(" where ")
                                             + snapshot.dialect().equalsIgnoringCase(QStringLiteral("ReceiptNO"))
                                             + QStringLiteral(" order by \"index\", ID"),
                                         {number});
        buffer.clear();
        ReceiptDigest::beginLines(buffer);
        int count = 0;
        while (rows->next())
            appendLineOf(*rows, buffer, ++count);
        if (!rows->error().isEmpty()) {
            scan->error = rows->error();
            return false;
        }
        hasher.add(buffer);
        digest->digest = Sha256::hex(hasher.finish());
        digest->count = count;
        digest->number = number;
        irregular.erase(key);
        return true;
    };

    // The digest for a receipt without lines is the empty lines section, computed once and shared.
    std::string none;
    ReceiptDigest::beginLines(none);
    const QByteArray noLines = Sha256::hex(Sha256::of(none));
    for (ScannedReceipt &r : scan->receipts) {
        auto found = lines.find(r.key);
        if (irregular.count(r.key) != 0) {
            LinesDigest alone;
            if (!readAlone(r.key, r.receiptNO, &alone))
                return false;
            // The digest read on its own replaces the split-run digest, or creates one when the
            // key had been marked irregular within its first run.
            found = lines.insert_or_assign(r.key, alone).first;
        }
        if (found == lines.end()) {
            r.digests.lines = noLines;
            r.lineCount = 0;
            continue;
        }
        found->second.matched = true;
        r.digests.lines = found->second.digest;
        r.lineCount = found->second.count;
    }
    // Unmatched digests report the number as their first line spelled it.
    for (const auto &[key, digest] : lines) {
        if (!digest.matched)
            scan->orphanLines.push_back(digest.number);
    }
    // Irregular keys that no header claimed and that got no digest are reported by their folded
    // key.
    for (const std::string &key : irregular) {
        if (lines.count(key) == 0)
            scan->orphanLines.push_back(text(key));
    }
    if (progress)
        progress(1000);
    return true;
}
