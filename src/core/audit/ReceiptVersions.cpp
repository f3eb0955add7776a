/*
 * Rebuilds a receipt's version history from its record entries and compares two receipts field by
 * field for display. versionsOf reads the receipt's entries oldest first and, in one call, the
 * contents that Changed and Deleted entries kept. It then walks the entries: each entry that sets
 * content opens a version, and that version's receipt is filled in later, either from the content
 * the next replacing entry kept or, if it is still open at the end, from the receipt stored now.
 * compare flattens the header through headerFields and each line through lineTexts, pairing the
 * lines by position. Titles come from tx on every call, so they follow the current language.
 */
#include "core/audit/ReceiptVersions.h"

#include "core/audit/ReceiptDigest.h"
#include "core/audit/ReceiptLogStore.h"
#include "core/base/Formatters.h"
#include "core/i18n/UiText.h"
#include "core/receipt/ReceiptStore.h"

#include <QHash>

#include <functional>

namespace ReceiptVersions {

namespace {

// An invalid date falls back to the header's unreadableDate() text, so the field is still shown
// and compared rather than left empty.
QString dateText(const ReceiptHeader &header)
{
    return header.date.isValid() ? receiptDateText(header.date) : header.unreadableDate();
}

// One header row of a comparison: its title and how to take its text from a receipt, so compare()
// can handle every header field the same way.
struct Field
{
    QString title;
    std::function<QString(const Receipt &)> text;
};

// Made on each use: the titles follow the program's language.
QList<Field> headerFields()
{
    return {
        {tx("收据单号"), [](const Receipt &r) { return r.header.receiptNO(); }},
        {tx("收据日期"), [](const Receipt &r) { return dateText(r.header); }},
        {tx("交款单位"), [](const Receipt &r) { return r.header.payUnit(); }},
        {tx("联系方式"), [](const Receipt &r) { return r.header.payUnitPhone(); }},
        {tx("详细地址"), [](const Receipt &r) { return r.header.payUnitAddress(); }},
        {tx("付款方式"), [](const Receipt &r) { return r.header.payType(); }},
        {tx("会计"), [](const Receipt &r) { return r.header.accountant(); }},
        {tx("收款人"), [](const Receipt &r) { return r.header.payee(); }},
        {tx("总金额"), [](const Receipt &r) { return r.header.total.toMoneyText(); }},
        {tx("收据备注"), [](const Receipt &r) { return r.header.remark(); }},
    };
}

// The texts follow the order of lineTitles(), because compare() pairs a text with its title by
// index. The two lists must keep the same length and order.
QStringList lineTexts(const ReceiptLine &line)
{
    return {
        line.product, line.unit, plainNumberText(line.num), plainNumberText(line.price), line.subTotal.toMoneyText(),
        line.remark};
}

QStringList lineTitles() { return {tx("产品名称"), tx("单位"), tx("数量"), tx("单价"), tx("金额"), tx("备注")}; }

} // namespace

// An enum value not covered by the switch falls through to an empty string.
QString eventText(RecordEvent event)
{
    switch (event) {
    case RecordEvent::Adopted:
        return tx("升级时收录");
    case RecordEvent::Stored:
        return tx("开具收据");
    case RecordEvent::Changed:
        return tx("修改收据");
    case RecordEvent::Voided:
        return tx("作废");
    case RecordEvent::Deleted:
        return tx("删除");
    case RecordEvent::Printed:
        return tx("打印");
    }
    return QString();
}

DbResult versionsOf(const QString &receiptNO, QList<Version> *versions)
{
    // The output is cleared first, so an early return on a failed read leaves it empty rather than
    // holding stale versions.
    versions->clear();
    QList<RecordEntry> entries;
    if (const DbResult read = ReceiptLogStore::readEntries(receiptNO, &entries); !read)
        return read;
    // A change or a deletion keeps the version it replaced under its entry.
    const QString changed = eventName(RecordEvent::Changed);
    const QString deleted = eventName(RecordEvent::Deleted);
    // Collected first so that every replaced version is fetched in a single readVersionsReplacedBy
    // call instead of one read per entry.
    QList<qint64> replacing;
    for (const RecordEntry &entry : entries) {
        if (entry.event == changed || entry.event == deleted)
            replacing << entry.seq;
    }
    QHash<qint64, QByteArray> replaced;
    if (const DbResult read = ReceiptLogStore::readVersionsReplacedBy(replacing, &replaced); !read)
        return read;

    // Each entry that set the content starts a version; its content is the
    // one the next such entry replaced, or the receipt as stored now.
    QList<Version> made;
    bool open = false; // whether the last version is the content stored now
    for (const RecordEntry &entry : entries) {
        // Entries whose event name the program does not recognise are skipped entirely; they
        // neither open nor close a version.
        const std::optional<RecordEvent> event = eventFromName(entry.event.toStdString());
        if (!event)
            continue;
        // Trace for Stored(1), Changed(5), Printed(7). Stored opens version A. Changed fills A
        // with the content kept under 5, then opens B. Printed sets no content. At the end B is
        // still open and takes the stored receipt. If the kept content cannot be parsed, the
        // earlier version keeps an empty Receipt.
        if ((*event == RecordEvent::Changed || *event == RecordEvent::Deleted) && open) {
            if (const std::optional<Receipt> before = ReceiptDigest::receiptOfVersion(replaced.value(entry.seq)))
                made.last().receipt = *before;
        }
        // After a deletion nothing is open. A later Stored starts afresh, and a receipt that stays
        // deleted is not read from the receipt store.
        if (*event == RecordEvent::Deleted)
            open = false;
        // Events for which setsContent() is false add no version, although they may already have
        // filled or closed the previous one above.
        if (!setsContent(*event))
            continue;
        made.append({*event, entry.userName, entry.time, Receipt()});
        open = true;
    }
    // The last version is still open, so its content is whatever the receipt store holds now. A
    // failed read returns that error, leaving the output cleared.
    if (open) {
        Receipt current;
        if (const DbResult read = ReceiptStore::readReceipt(receiptNO, &current); !read)
            return read;
        made.last().receipt = current;
    }
    *versions = made;
    // The success value carries the number of versions returned.
    return DbResult::success(versions->size());
}

QList<Change> compare(const Receipt &before, const Receipt &after)
{
    // Every field is appended, changed or not, so the caller sees the whole of both versions; only
    // the flag tells them apart.
    QList<Change> changes;
    for (const Field &field : headerFields()) {
        const QString was = field.text(before);
        const QString is = field.text(after);
        changes.append({field.title, was, is, was != is});
    }
    const QStringList titles = lineTitles();
    // Example: 2 lines before and 3 after gives lineCount 3. At i = 2, was is false and old is
    // empty, and QStringList::value() returns an empty string for each field.
    const int lineCount = int(qMax(before.lines.size(), after.lines.size()));
    for (int i = 0; i < lineCount; ++i) {
        const bool was = i < before.lines.size();
        const bool is = i < after.lines.size();
        const QStringList old = was ? lineTexts(before.lines.at(i)) : QStringList();
        const QStringList now = is ? lineTexts(after.lines.at(i)) : QStringList();
        for (int f = 0; f < titles.size(); ++f) {
            const QString a = old.value(f);
            const QString b = now.value(f);
            // An added or removed line shows whole, marked, even its empty fields.
            changes.append({tx("第%1行 %2").arg(i + 1).arg(titles.at(f)), a, b, a != b || was != is});
        }
    }
    return changes;
}

} // namespace ReceiptVersions
