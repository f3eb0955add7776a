/*
 * Builds and checks the code a printed receipt carries. marksFor reads a receipt's record entries
 * and its state row, takes the newest content-setting entry of the receipt's present life, and
 * composes the code from the stored receipt's number and date with that entry's total and short
 * hash. check parses scanned or typed text, finds the entry whose hash starts with the given short
 * hash, and walks the later entries to tell whether the receipt was changed, voided or deleted.
 * When nothing follows that entry, check compares the stored receipt's digests and date with it.
 * All reads go through ReceiptLogStore and ReceiptStore, and nothing here writes.
 */
#include "core/audit/ReceiptCode.h"

#include "core/audit/ReceiptDigest.h"
#include "core/audit/ReceiptLogStore.h"
#include "core/base/Money.h"
#include "core/i18n/UiText.h"
#include "core/receipt/ReceiptStore.h"

#include <QRegularExpression>

namespace ReceiptCode {

namespace {

// The entries of the receipt's present life: from its last store (or
// adoption) on; empty when it has none.
QList<RecordEntry> presentLife(const QList<RecordEntry> &entries)
{
    // born keeps the index of the last Stored or Adopted entry, so a number that was deleted and
    // stored again keeps only its newest life; for example, Stored, Printed, Deleted, Stored,
    // Changed gives born 3 and returns the last two entries.
    qsizetype born = -1;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // An unknown event name yields no event, which equals neither Adopted nor Stored, so it
        // never starts a life.
        const auto event = eventFromName(entries.at(i).event.toStdString());
        if (event == RecordEvent::Adopted || event == RecordEvent::Stored)
            born = i;
    }
    return born < 0 ? QList<RecordEntry>() : entries.mid(born);
}

QString byWhom(const RecordEntry &entry)
{
    // Without a user name only the time is shown; otherwise the time and the user are joined by
    // the localized template.
    return entry.userName.isEmpty() ? entry.time : tx("%1，%2").arg(entry.time, entry.userName);
}

// Who wrote the printed version, and when.
QString issuedBy(const RecordEntry &entry)
{
    // Stored and any other event fall through to the issuing wording; an adoption shows only the
    // time, with no user.
    const auto event = eventFromName(entry.event.toStdString());
    if (event == RecordEvent::Changed)
        return tx("修改：%1").arg(byWhom(entry));
    if (event == RecordEvent::Adopted)
        return tx("升级时封存：%1").arg(entry.time);
    return tx("开出：%1").arg(byWhom(entry));
}

Verdict verdict(Verdict::Kind kind, const QStringList &lines) { return Verdict{kind, lines}; }

// The database's own words stay out: a busy or unreachable database is
// said plainly, anything else as unreadable.
Verdict unreadable(const DbResult &read)
{
    // An empty plainCause means the cause is not one said plainly, which selects the generic retry
    // wording.
    const QString cause = read.plainCause();
    return verdict(Verdict::Kind::Unreadable,
                   {cause.isEmpty() ? tx("数据无法读取，请稍后重试。") : tx("数据无法读取：%1").arg(cause)});
}

} // namespace

std::optional<PrintMarks> marksFor(const QString &receiptNO)
{
    QList<RecordEntry> entries;
    std::optional<ReceiptLogStore::ReceiptState> state;
    // The state is read only after the entries were read, so read holds the first failure and is
    // reported once.
    DbResult read = ReceiptLogStore::readEntries(receiptNO, &entries);
    if (read)
        read = ReceiptLogStore::readState(receiptNO, &state);
    if (!read) {
        read.reportError();
        return std::nullopt;
    }
    PrintMarks marks;
    // Without a state row, voided stays false and printCount stays 0.
    if (state) {
        marks.voided = state->voided;
        marks.printCount = state->printCount;
    }
    const QList<RecordEntry> life = presentLife(entries);
    // Walks backwards to the newest entry that set the content, passing over print entries.
    for (qsizetype i = life.size() - 1; i >= 0; --i) {
        const RecordEntry &entry = life.at(i);
        if (!setsContent(*eventFromName(entry.event.toStdString())))
            continue;
        Receipt receipt;
        // If the read fails or no receipt is stored (id 0), the loop stops and code and shortHash
        // stay empty.
        if (!ReceiptStore::readReceipt(receiptNO, &receipt) || receipt.header.id == 0)
            break;
        // The same date form that check compares a scanned date against.
        const QString date = receipt.header.date.isValid() ? receipt.header.date.toString(QStringLiteral("yyyy-MM-dd"))
                                                           : receipt.header.unreadableDate();
        marks.shortHash = QString::fromLatin1(entry.hash.left(ShortHashLength));
        // The total comes from the entry rather than from the stored receipt, so the code carries
        // what check later compares with origin.total.
        marks.code = compose(receipt.header.receiptNO(), date, entry.total, entry.hash.left(ShortHashLength));
        break;
    }
    return marks;
}

QString compose(const QString &receiptNO, const QString &date, const QString &total, const QByteArray &shortHash)
{
    // The parts are joined by single spaces. parse takes the hash and the date/total pair from the
    // end, so a receipt number that contains spaces still survives the round trip.
    return QStringLiteral("%1 %2 %3 %4").arg(receiptNO, date, total, QString::fromLatin1(shortHash));
}

std::optional<Code> parse(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    static const QRegularExpression hash(QStringLiteral("^[0-9a-fA-F]{16}$"));
    static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    // For example, "SJ0000123 2024-05-01 1234.50 3fa2b4c5d6e7f809" splits into four parts: the
    // last is the hash, the two before it the date and total, and what remains is the number.
    QStringList parts = text.trimmed().split(blanks, Qt::SkipEmptyParts);
    // Fewer than two parts leaves no receipt number beside the hash.
    if (parts.size() < 2 || !hash.match(parts.last()).hasMatch())
        return std::nullopt;
    Code code;
    code.hash = parts.takeLast().toLower().toLatin1();
    // Date and total are taken together or not at all; if the pair does not match, every remaining
    // part joins into the receipt number.
    if (parts.size() >= 3 && date.match(parts.at(parts.size() - 2)).hasMatch() && Decimal::parse(parts.last())) {
        code.total = parts.takeLast();
        code.date = parts.takeLast();
    }
    code.receiptNO = parts.join(QLatin1Char(' '));
    return code;
}

Verdict check(const QString &text)
{
    const std::optional<Code> code = parse(text);
    if (!code)
        return verdict(Verdict::Kind::NotACode,
                       {tx("无法识别：核验码是收据号码、日期、金额和 16 位核验码，或收据号码和核验码")});
    QList<RecordEntry> entries;
    if (const DbResult read = ReceiptLogStore::readEntries(code->receiptNO, &entries); !read)
        return unreadable(read);

    // The entry that set the printed content, in any life of the number.
    qsizetype printed = -1;
    // Scans every entry rather than only the present life and keeps the last match, so a code
    // printed before a delete and a new store is still found.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const RecordEntry &entry = entries.at(i);
        const auto event = eventFromName(entry.event.toStdString());
        // A prefix match of the 16 lowercase hex digits against the entry's full hash.
        if (event && setsContent(*event) && entry.hash.startsWith(code->hash))
            printed = i;
    }
    if (printed < 0) {
        return verdict(
            Verdict::Kind::Unknown,
            {entries.isEmpty()
                 ? tx("记录中没有收据 %1：不是本程序开出的收据").arg(code->receiptNO)
                 : tx("记录中没有收据 %1 的这一版本：核验码不符，收据或记录可能被伪造或改写").arg(code->receiptNO)});
    }
    const RecordEntry &origin = entries.at(printed);
    // Compared as parsed decimals, so differences of text such as trailing zeros do not count.
    if (!code->total.isEmpty() && Decimal::parse(code->total) != Decimal::parse(origin.total)) {
        return verdict(Verdict::Kind::Unknown,
                       {tx("二维码上的金额 %1 与记录中的 %2 不符：收据可能被伪造").arg(code->total, origin.total)});
    }
    // What happened to the receipt after it was printed.
    for (qsizetype i = printed + 1; i < entries.size(); ++i) {
        const RecordEntry &entry = entries.at(i);
        // An unknown event name counts as Printed and is passed over.
        switch (eventFromName(entry.event.toStdString()).value_or(RecordEvent::Printed)) {
        case RecordEvent::Changed:
            return verdict(Verdict::Kind::Changed,
                           {tx("收据 %1 在打印后被修改过").arg(origin.receiptNO), tx("修改：%1").arg(byWhom(entry))});
        case RecordEvent::Voided:
            return verdict(Verdict::Kind::Voided,
                           {tx("收据 %1 已作废").arg(origin.receiptNO), tx("作废：%1").arg(byWhom(entry)),
                            tx("作废原因：%1").arg(entry.detail)});
        case RecordEvent::Deleted:
        // A later Stored or Adopted entry starts a new life of the number, so the printed version
        // was removed in between.
        case RecordEvent::Stored:
        case RecordEvent::Adopted:
            return verdict(Verdict::Kind::Deleted,
                           {tx("收据 %1 已被删除").arg(origin.receiptNO), tx("删除：%1").arg(byWhom(entry))});
        // Later outputs do not change the verdict, so the walk goes on.
        case RecordEvent::Printed:
            break;
        }
    }
    // The record has nothing after it: the stored receipt must still be
    // what was recorded.
    Receipt stored;
    if (const DbResult read = ReceiptStore::readReceipt(origin.receiptNO, &stored); !read)
        return unreadable(read);
    // id 0 means nothing is stored under the number, although the record shows no deletion.
    if (stored.header.id == 0) {
        return verdict(Verdict::Kind::Deleted, {tx("收据 %1 已不在数据中：在程序之外被删除").arg(origin.receiptNO)});
    }
    // Digests of the receipt as read back now; they must equal the origin entry's digests for the
    // content to count as unchanged.
    const ReceiptDigest::Digests now = ReceiptDigest::digestsOf(ReceiptDigest::ofReceipt(stored));
    if (now.header != origin.headerDigest || now.lines != origin.linesDigest) {
        return verdict(Verdict::Kind::Changed,
                       {tx("收据 %1 的数据与记录不符：在程序之外被改动").arg(origin.receiptNO)});
    }
    const QString date = stored.header.date.isValid() ? stored.header.date.toString(QStringLiteral("yyyy-MM-dd"))
                                                      : stored.header.unreadableDate();
    // The date is checked only after the content, so a receipt altered outside the program is
    // reported as Changed rather than as a date mismatch.
    if (!code->date.isEmpty() && code->date != date) {
        return verdict(Verdict::Kind::Unknown,
                       {tx("二维码上的日期 %1 与记录中的 %2 不符：收据可能被伪造").arg(code->date, date)});
    }
    // The lines are the verdict, then the date with the stored total, then who issued or changed
    // the printed version.
    return verdict(Verdict::Kind::Unchanged, {tx("收据 %1 与记录一致，未修改、未作废").arg(origin.receiptNO),
                                              tx("日期 %1，合计 ￥%2").arg(date, formatMoney(stored.header.total)),
                                              issuedBy(entries.at(printed))});
}

} // namespace ReceiptCode
