#pragma once

#include <QString>

#include <optional>

// Receipt numbers: custom prefix + date "yyMMdd" (when switched on) +
// sequence, with no separators. The scheme lives in section "Main" of the
// settings file (ReceiptNOPreCustom, ReceiptNOPreDate, ReceiptNOBeginNum)
// and is read afresh at every call; nothing is cached here.
namespace ReceiptNumbering {

// The delivered scheme, used for keys that are missing from the file.
inline const QString DefaultBeginNum = QStringLiteral("0000001");

// The general text-to-boolean conversion: "True"/"False" in any letter case,
// or an integer (non-zero = true). nullopt for anything else.
std::optional<bool> textToBool(const QString &text);

// Whether sequence (trimmed) is a non-empty run of the digits 0-9.
bool isValidSequence(const QString &sequence);
// The sequence plus one in exact decimal, keeping at least its width:
// 0000001 -> 0000002, 0099 -> 0100, 999 -> 1000. Empty when sequence is not
// valid.
QString nextSequence(const QString &sequence);
// prefix + (today "yyMMdd" when withDate) + sequence.
QString composeReceiptNO(const QString &prefix, bool withDate, const QString &sequence);

// The stored scheme. A flag text that is not a boolean reads as off.
QString GetReceiptNOPreCustom();
bool GetReceiptNOPreDate();
QString GetReceiptNOBeginNum();

// The number the next new receipt gets. Reads only.
QString GetNewReceiptNO();

// Writes the whole scheme as the numbering dialog saves it: the prefix and
// the start number trimmed, the date flag as "-1"/"0". False when the
// settings file could not be written (it is then left as it was).
bool storeReceiptNOScheme(const QString &prefix, bool withDate, const QString &beginNum);

// The number a new receipt is written under and the sequence to store once
// it has been written.
struct ReceiptNumberPlan
{
    QString receiptNO;
    QString sequenceAfterSave;
};

// Keeps wanted when it is not stored yet; otherwise takes the first free
// number composed from the stored sequence onwards. Writes nothing. nullopt,
// after a ShowError, when the stored sequence is invalid or no free number
// turned up within maxAttempts. Whether a number is taken is
// ReceiptStore::ReceiptNOExists.
std::optional<ReceiptNumberPlan> planNewReceiptNumber(const QString &wanted, int maxAttempts = 100000);

// The one way the sequence advances: once the receipt of plan has been
// written, the stored sequence becomes plan.sequenceAfterSave (the stored
// one plus one, or past the numbers the plan found taken). A sequence that
// cannot be written is reported with ShowError and gives false.
bool IncReceiptNOBeginNum(const ReceiptNumberPlan &plan);

} // namespace ReceiptNumbering
