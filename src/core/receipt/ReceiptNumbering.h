#pragma once

#include "core/data/DbResult.h"

#include <QString>

#include <functional>
#include <optional>

// Receipt numbers: custom prefix + date "yyMMdd" (when switched on) +
// sequence, with no separators. On a single computer the scheme lives in
// section "Main" of the settings file (ReceiptNOPreCustom, ReceiptNOPreDate,
// ReceiptNOBeginNum); on a server database every desk shares the one in the
// database (ReceiptNumberingStore), which starts from the first desk's
// settings. It is read afresh at every call; nothing is cached here.
namespace ReceiptNumbering {

struct NumberingScheme
{
    QString prefix;
    bool withDate = false;
    QString beginNum;
};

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

// The scheme in use: the server's when the database is on a server and
// holds one, otherwise the settings file's. A flag text that is not a
// boolean reads as off.
NumberingScheme currentScheme();
QString GetReceiptNOPreCustom();
bool GetReceiptNOPreDate();
QString GetReceiptNOBeginNum();

// The number the next new receipt gets. Reads only.
QString GetNewReceiptNO();

// Writes the whole scheme as the numbering dialog saves it, where
// currentScheme() reads it: the prefix and the start number trimmed, the
// date flag in the file as "-1"/"0". False when it could not be written (it
// is then left as it was).
bool storeReceiptNOScheme(const QString &prefix, bool withDate, const QString &beginNum);

// The number a new receipt is written under and the sequence to store with
// it.
struct ReceiptNumberPlan
{
    QString receiptNO;
    QString sequenceAfterSave;
    NumberingScheme scheme; // the scheme the plan was made from
};

// Whether a receipt number is taken: sets *taken, or fails with the
// database's result.
using NumberCheck = std::function<DbResult(const QString &number, bool *taken)>;

// Plans the number of a new receipt into *plan: the first number composed
// from the stored sequence onwards that no receipt has. Numbers come only
// from the sequence, which only goes forward, so a number once given is
// never given again, not even after its receipt was deleted. Writes
// nothing and shows nothing. On a server database, inside a transaction,
// the shared numbering stays locked for this desk until the transaction
// ends, so desks plan one after the other. Fails with a plain reason
// (Cause::Refused) when the stored sequence is invalid or no free number
// turned up within maxAttempts, or with the database's result.
DbResult planNewReceiptNumber(const NumberCheck &isTaken, ReceiptNumberPlan *plan, int maxAttempts = 100000);

// The one way the sequence advances, inside the transaction that stores
// the receipt of plan: the stored sequence becomes plan.sequenceAfterSave
// (the stored one plus one, or past the numbers the plan found taken). On a
// server database in the shared row; on a single computer in the settings
// file (which a failed transaction does not take back: a number is never
// given twice, at worst one is skipped). Shows nothing; the failure names
// what could not be written.
DbResult IncReceiptNOBeginNum(const ReceiptNumberPlan &plan);

} // namespace ReceiptNumbering
