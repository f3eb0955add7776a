#pragma once

#include "core/audit/RecordEntry.h"
#include "core/data/DbResult.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class SqlDialect;

// Every statement on the record's tables, on the program's connection:
// tb_ReceiptLog (the entries), tb_ReceiptState (whether a receipt is voided,
// how often it was printed), tb_ReceiptVersion (earlier versions) and
// tb_ReceiptLogSetup (the adoption mark). The writes run inside the
// caller's transaction (ReceiptBook's); the functions that return a
// DbResult show nothing, those that return optional report a failed read.
namespace ReceiptLogStore {

// The last entry of the record (seq 0 and no hash while it is empty).
struct Head
{
    qint64 seq = 0;
    QByteArray hash;
    QString receiptNO;
};

// Inside a write transaction: takes this desk's turn at the record (on a
// server other desks' appends wait until the transaction ends) and reads
// the last entry, as committed by any desk.
DbResult lockHead(Head *head);
DbResult insertEntry(const RecordEntry &entry);
// Many entries in few statements (the adoption of a large database).
DbResult insertEntries(const QList<RecordEntry> &entries);

// The receipt numbers the record has entries of, each once.
DbResult readRecordedNumbers(QStringList *numbers);

// The entries of a receipt (its number ignoring the case of A-Z), oldest
// first.
DbResult readEntries(const QString &receiptNO, QList<RecordEntry> *entries);
std::optional<QList<RecordEntry>> entriesOf(const QString &receiptNO);

// What the record says of a receipt now.
struct ReceiptState
{
    QString receiptNO;
    bool voided = false;
    QString voidReason;
    QString voidUser;
    QString voidTime;
    int printCount = 0;
};
// The state of a receipt; a receipt never voided or printed has none.
DbResult readState(const QString &receiptNO, std::optional<ReceiptState> *state);
DbResult writeState(const ReceiptState &state);
DbResult deleteState(const QString &receiptNO);
// The states of these receipts by their numbers folded (foldedNumber());
// nullopt when they cannot be read (shown nowhere: the list goes on without).
std::optional<QHash<QString, ReceiptState>> statesOf(const QStringList &receiptNOs);

// An earlier version of a receipt, replaced or deleted by entry logSeq.
struct StoredVersion
{
    qint64 logSeq = 0;
    QByteArray content; // ReceiptDigest::versionText
};
DbResult insertVersion(const QString &receiptNO, qint64 logSeq, const QByteArray &content);
std::optional<QList<StoredVersion>> versionsOf(const QString &receiptNO);
// The versions the entries logSeqs replaced, by the entry's number.
DbResult readVersionsReplacedBy(const QList<qint64> &logSeqs, QHash<qint64, QByteArray> *versions);

// The reasons receipts were voided for, the most recent first, each once.
std::optional<QStringList> voidReasons();

// Whether the receipts found stored at the upgrade are still to be sealed.
DbResult adoptionPending(bool *pending);
DbResult finishAdoption();

// A condition on a receipt number column that the receipt is (not) voided,
// for the statistics' queries.
QString voidedCondition(const SqlDialect &dialect, const QString &numberColumn, bool voided);

// A receipt number with A-Z lower-cased, as the database compares them.
QString foldedNumber(const QString &receiptNO);

} // namespace ReceiptLogStore
