/*
 * Maps record events to the names stored for them and back, and computes an entry's chain hash.
 * computedHash turns each field of a RecordEntry into bytes, and entryHash frames them after a
 * fixed mark through ReceiptDigest::appendField and hashes the whole with SHA-256 into hex.
 * PrintDetail writes and reads the key=value text that a print entry keeps in its detail.
 */
#include "core/audit/RecordEntry.h"

#include "core/audit/ReceiptDigest.h"
#include "core/audit/Sha256.h"

#include <QStringList>

namespace {

// Opens every hashed buffer, so changing it changes the hash of every entry and every stored entry
// would then fail its check.
constexpr std::string_view EntryMark = "QE1";

struct EventNames
{
    RecordEvent event;
    const char *name;
};
// One row per event; eventName and eventFromName both search this table, so a row added here works
// in both directions.
const EventNames Names[] = {{RecordEvent::Adopted, "adopted"}, {RecordEvent::Stored, "stored"},
                            {RecordEvent::Changed, "changed"}, {RecordEvent::Voided, "voided"},
                            {RecordEvent::Deleted, "deleted"}, {RecordEvent::Printed, "printed"}};

// Views the bytes without copying; the view holds only while bytes lives unchanged, which is why
// computedHash keeps each converted field in a local of its own.
std::string_view view(const QByteArray &bytes) { return std::string_view(bytes.constData(), size_t(bytes.size())); }

} // namespace

QString eventName(RecordEvent event)
{
    for (const EventNames &n : Names) {
        if (n.event == event)
            return QString::fromLatin1(n.name);
    }
    // An event without a row in Names yields an empty name.
    return QString();
}

std::optional<RecordEvent> eventFromName(std::string_view name)
{
    for (const EventNames &n : Names) {
        if (name == n.name)
            return n.event;
    }
    // Matching is exact and case-sensitive, so "Stored" gives nullopt.
    return std::nullopt;
}

bool setsContent(RecordEvent event)
{
    return event == RecordEvent::Adopted || event == RecordEvent::Stored || event == RecordEvent::Changed;
}

QByteArray entryHash(const EntryFields &f, std::string &buffer)
{
    // Cleared first, so a caller can pass the same string for many entries and reuse its capacity.
    buffer.clear();
    buffer.append(EntryMark);
    // The order of the fields is part of the hash, so reordering this list changes every entry's
    // hash.
    for (const std::string_view field : {f.seq, f.event, f.receiptNO, f.prevReceiptNO, f.userName, f.time, f.detail,
                                         f.total, f.lineCount, f.headerDigest, f.linesDigest, f.prevHash})
        ReceiptDigest::appendField(buffer, field);
    return Sha256::hex(Sha256::of(buffer));
}

// seq and lineCount are hashed as decimal text (seq 12 becomes "12"), and hash itself is left out,
// so the result can be compared with the stored hash.
QByteArray RecordEntry::computedHash() const
{
    const QByteArray seqText = QByteArray::number(seq);
    const QByteArray eventText = event.toUtf8();
    const QByteArray number = receiptNO.toUtf8();
    const QByteArray prevNumber = prevReceiptNO.toUtf8();
    const QByteArray user = userName.toUtf8();
    const QByteArray timeText = time.toUtf8();
    const QByteArray detailText = detail.toUtf8();
    const QByteArray totalText = total.toUtf8();
    const QByteArray lines = QByteArray::number(lineCount);
    std::string buffer;
    return entryHash({view(seqText), view(eventText), view(number), view(prevNumber), view(user), view(timeText),
                      view(detailText), view(totalText), view(lines), view(headerDigest), view(linesDigest),
                      view(prevHash)},
                     buffer);
}

// "copies=2;parts=1,2;reprint=1;to=<printer or file>": the target last, so
// any character may stand in it.
QString PrintDetail::toText() const
{
    return QStringLiteral("copies=%1;parts=%2;reprint=%3;to=%4").arg(copies).arg(parts).arg(reprint).arg(target);
}

PrintDetail PrintDetail::fromText(const QString &text)
{
    PrintDetail detail;
    // Everything after the first ";to=" is the target, even ';' or '='. For example,
    // "copies=2;parts=1,2;reprint=0;to=a;b" gives the target "a;b".
    const qsizetype to = text.indexOf(QLatin1String(";to="));
    detail.target = to >= 0 ? text.mid(to + 4) : QString();
    // Without ";to=" the whole text is parsed as pairs and the target stays empty.
    for (const QString &pair : text.left(to >= 0 ? to : text.size()).split(QLatin1Char(';'))) {
        const QString key = pair.section(QLatin1Char('='), 0, 0);
        // section(…, 1) keeps everything after the first '=', so a value may itself hold '='.
        const QString value = pair.section(QLatin1Char('='), 1);
        // Unknown keys are ignored, a missing key keeps its default (copies 1, reprint 0), and a
        // non-numeric number reads as 0 through toInt.
        if (key == QLatin1String("copies"))
            detail.copies = value.toInt();
        else if (key == QLatin1String("parts"))
            detail.parts = value;
        else if (key == QLatin1String("reprint"))
            detail.reprint = value.toInt();
    }
    return detail;
}
