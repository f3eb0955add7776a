#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The code a printed receipt carries (as a QR code, and its short hash in
// small print under it): the receipt number, date, total and the first
// 16 hex digits of the hash of the record's entry that set the content
// printed, "SJ0000123 2024-05-01 1234.50 3fa2b4c5d6e7f809". Anyone holding
// the paper can have it checked against the books; a record rewritten to
// hide a change no longer holds that hash.
namespace ReceiptCode {

constexpr int ShortHashLength = 16;

// What the print of a stored receipt carries besides its data.
struct PrintMarks
{
    bool voided = false;
    // Outputs recorded so far (0 before the first print).
    int printCount = 0;
    // The code, empty when the record holds no entry of the receipt.
    QString code;
    QString shortHash;
};
// The marks of the receipt stored under receiptNO; nullopt when the record
// cannot be read (reported).
std::optional<PrintMarks> marksFor(const QString &receiptNO);

QString compose(const QString &receiptNO, const QString &date, const QString &total, const QByteArray &shortHash);

// A code as scanned or typed: the whole code, or only the receipt number
// and the short hash (the two printed in plain sight); blanks around and
// between the parts do not matter, nor the letter case of the hash.
struct Code
{
    QString receiptNO;
    QString date; // empty when not given
    QString total; // empty when not given
    QByteArray hash; // lowercase
};
std::optional<Code> parse(const QString &text);

// What the books say of a printed receipt.
struct Verdict
{
    enum class Kind {
        Unchanged,
        Changed,
        Voided,
        Deleted,
        Unknown,
        NotACode,
        Unreadable
    };
    Kind kind = Kind::Unreadable;
    // What to tell, one line each: the verdict first, then when and by whom.
    QStringList lines;
};
// Looks the code up in the record and the stored receipts (the program's
// connection); shows nothing.
Verdict check(const QString &text);

} // namespace ReceiptCode
