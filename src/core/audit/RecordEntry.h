#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <string_view>

// One entry of the receipt record (tb_ReceiptLog): an event of one
// receipt, who did it and when, the digests of the receipt's content after
// it, and the hash that chains it to the entry before.
enum class RecordEvent {
    // A receipt stored before the record existed, sealed as it was found.
    Adopted,
    Stored,
    Changed,
    Voided,
    Deleted,
    Printed
};

// The event's name as stored ("stored", ...), and back; nullopt for a name
// the program never writes.
QString eventName(RecordEvent event);
std::optional<RecordEvent> eventFromName(std::string_view name);
// Whether the event sets the receipt's content (adopted, stored, changed).
bool setsContent(RecordEvent event);

struct RecordEntry
{
    qint64 seq = 0; // 1, 2, 3 ... without gaps
    QString event; // eventName()
    QString receiptNO;
    // The receipt of the entry before, so a removed entry still names its
    // receipt through the one after it.
    QString prevReceiptNO;
    QString userName;
    QString time; // "yyyy-MM-dd hh:mm:ss"
    // Voided: the reason; printed: PrintDetail; changed: the version kept.
    QString detail;
    QString total; // exact decimal text; empty after a deletion
    int lineCount = 0;
    QByteArray headerDigest; // hex; empty after a deletion
    QByteArray linesDigest;
    QByteArray prevHash; // hex; empty for the first entry
    QByteArray hash;

    // The hash this entry must have, over every field but hash itself.
    QByteArray computedHash() const;
};

// The fields of an entry as the hash takes them, in the order stored.
struct EntryFields
{
    std::string_view seq;
    std::string_view event;
    std::string_view receiptNO;
    std::string_view prevReceiptNO;
    std::string_view userName;
    std::string_view time;
    std::string_view detail;
    std::string_view total;
    std::string_view lineCount;
    std::string_view headerDigest;
    std::string_view linesDigest;
    std::string_view prevHash;
};
// The entry hash over fields (hex), built in buffer.
QByteArray entryHash(const EntryFields &fields, std::string &buffer);

// What a print entry's detail says: where it went, how many copies, which
// parts, and which reprint it was (0 for the original).
struct PrintDetail
{
    QString target;
    int copies = 1;
    QString parts;
    int reprint = 0;

    QString toText() const;
    static PrintDetail fromText(const QString &text);
};
