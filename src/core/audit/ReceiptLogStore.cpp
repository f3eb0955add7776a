/*
 * SQL access to the receipt record and its side tables: tb_ReceiptLog entries, tb_ReceiptState
 * with one void and print-count row per receipt, tb_ReceiptVersion holding earlier version texts,
 * and the adoption mark in tb_ReceiptLogSetup. Queries go through RunStatement, RunWrite or the
 * Get helpers, and rows are matched by number without regard to letter case through the dialect.
 * lockHead takes the record's lock where the dialect has one and reads the newest entry, the one a
 * new entry chains to, so it belongs at the start of a writer's transaction. Functions returning
 * DbResult leave reporting to their caller, while the optional-returning ones give nullopt on
 * failure.
 */
#include "core/audit/ReceiptLogStore.h"

#include "core/data/AdoHelper.h"
#include "core/data/Database.h"
#include "core/data/SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>

namespace ReceiptLogStore {

namespace {

// The column order matches readEntry's indexes and appendValues, and EntryColumnCount must equal
// the number of names listed.
const QString EntryColumns = QStringLiteral("Seq, Event, ReceiptNO, PrevReceiptNO, UserName, EventTime, Detail, Total,"
                                            " LineCount, HeaderDigest, LinesDigest, PrevHash, Hash");
constexpr int EntryColumnCount = 13;
// Entries go in one statement each this many: far below the number of
// values a statement may bind on either database.
constexpr int EntriesPerInsert = 50;

// The order matches readStateRow and the insert in writeState.
const QString StateColumns = QStringLiteral("ReceiptNO, Voided, VoidReason, VoidUser, VoidTime, PrintCount");

QString sameNumber(const QString &column = QStringLiteral("ReceiptNO"))
{
    // The dialect writes the comparison of the column with a bound number, ignoring letter case.
    return Database::dialect().equalsIgnoringCase(column);
}

// For example, marks(3) gives "?, ?, ?", and marks(0) gives an empty text.
QString marks(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("?");
    return list.join(QStringLiteral(", "));
}

// Checks for an error raised while stepping through the rows, after the stepping has ended.
DbResult readToEnd(const QSqlQuery &query, const QString &function)
{
    return query.lastError().isValid() ? DbResult::failure(function, query.lastError()) : DbResult::success(0);
}

RecordEntry readEntry(const QSqlQuery &query)
{
    RecordEntry e;
    e.seq = query.value(0).toLongLong();
    e.event = query.value(1).toString();
    e.receiptNO = query.value(2).toString();
    e.prevReceiptNO = query.value(3).toString();
    e.userName = query.value(4).toString();
    e.time = query.value(5).toString();
    e.detail = query.value(6).toString();
    e.total = query.value(7).toString();
    e.lineCount = query.value(8).toInt();
    // Digests and hashes are stored as hex text and kept as Latin-1 bytes.
    e.headerDigest = query.value(9).toString().toLatin1();
    e.linesDigest = query.value(10).toString().toLatin1();
    e.prevHash = query.value(11).toString().toLatin1();
    e.hash = query.value(12).toString().toLatin1();
    return e;
}

void appendValues(QVariantList &values, const RecordEntry &e)
{
    values << e.seq << e.event << e.receiptNO << e.prevReceiptNO << e.userName << e.time << e.detail << e.total
           << e.lineCount << QString::fromLatin1(e.headerDigest) << QString::fromLatin1(e.linesDigest)
           << QString::fromLatin1(e.prevHash) << QString::fromLatin1(e.hash);
}

ReceiptState readStateRow(const QSqlQuery &query)
{
    ReceiptState s;
    s.receiptNO = query.value(0).toString();
    // Any nonzero value counts as voided.
    s.voided = query.value(1).toInt() != 0;
    s.voidReason = query.value(2).toString();
    s.voidUser = query.value(3).toString();
    s.voidTime = query.value(4).toString();
    s.printCount = query.value(5).toInt();
    return s;
}

} // namespace

// Only ASCII A to Z is folded to lowercase, and other characters stay as they are; statesOf keys
// its result this way, so callers must fold their lookup number the same way.
QString foldedNumber(const QString &receiptNO)
{
    QString folded = receiptNO;
    for (QChar &c : folded) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return folded;
}

DbResult lockHead(Head *head)
{
    // An empty lock statement means the dialect needs none.
    if (const QString lock = Database::dialect().recordLock(); !lock.isEmpty()) {
        if (const DbResult locked = RunStatement(QStringLiteral("Transaction"), lock); !locked)
            return locked;
    }
    QSqlQuery query;
    const DbResult result = RunStatement(
        QStringLiteral("GetQuery"),
        QStringLiteral("select Seq, Hash, ReceiptNO from tb_ReceiptLog order by Seq desc limit 1"), {}, &query);
    if (!result)
        return result;
    *head = Head();
    if (query.next()) {
        head->seq = query.value(0).toLongLong();
        head->hash = query.value(1).toString().toLatin1();
        head->receiptNO = query.value(2).toString();
    }
    return readToEnd(query, QStringLiteral("GetQuery"));
}

DbResult insertEntry(const RecordEntry &entry) { return insertEntries({entry}); }

DbResult insertEntries(const QList<RecordEntry> &entries)
{
    DbResult result = DbResult::success(0);
    // Batches of 50: 120 entries take three statements of 50, 50 and 20. Writing stops at the
    // first failed batch, and an empty list runs no statement and returns success(0).
    for (qsizetype first = 0; result && first < entries.size(); first += EntriesPerInsert) {
        const qsizetype count = qMin<qsizetype>(EntriesPerInsert, entries.size() - first);
        QVariantList values;
        values.reserve(count * EntryColumnCount);
        QStringList rows;
        for (qsizetype i = first; i < first + count; ++i) {
            appendValues(values, entries.at(i));
            // One parenthesized group of 13 placeholders per entry, filled in the order
            // appendValues wrote the values.
            rows << QLatin1Char('(') + marks(EntryColumnCount) + QLatin1Char(')');
        }
        result = RunWrite(QStringLiteral("insert into tb_ReceiptLog (") + EntryColumns + QStringLiteral(") values ")
                              + rows.join(QStringLiteral(", ")),
                          values);
    }
    return result;
}

DbResult readRecordedNumbers(QStringList *numbers)
{
    QSqlQuery query;
    const DbResult result = RunStatement(QStringLiteral("GetQuery"),
                                         QStringLiteral("select distinct ReceiptNO from tb_ReceiptLog"), {}, &query);
    while (result && query.next())
        numbers->append(query.value(0).toString());
    // A failed statement is returned as it is; otherwise the row stepping is checked for an error.
    return result ? readToEnd(query, QStringLiteral("GetQuery")) : result;
}

DbResult readEntries(const QString &receiptNO, QList<RecordEntry> *entries)
{
    QSqlQuery query;
    const DbResult result =
        RunStatement(QStringLiteral("GetQuery"),
                     QStringLiteral("select ") + EntryColumns + QStringLiteral(" from tb_ReceiptLog")
                         + QStringLiteral(" where ") + sameNumber() + QStringLiteral(" order by Seq"),
                     {receiptNO}, &query);
    while (result && query.next())
        entries->append(readEntry(query));
    return result ? readToEnd(query, QStringLiteral("GetQuery")) : result;
}

std::optional<QList<RecordEntry>> entriesOf(const QString &receiptNO)
{
    QList<RecordEntry> entries;
    if (const DbResult read = readEntries(receiptNO, &entries); !read) {
        read.reportError();
        return std::nullopt;
    }
    return entries;
}

DbResult readState(const QString &receiptNO, std::optional<ReceiptState> *state)
{
    QSqlQuery query;
    const DbResult result = RunStatement(QStringLiteral("GetQuery"),
                                         QStringLiteral("select ") + StateColumns
                                             + QStringLiteral(" from tb_ReceiptState where ") + sameNumber(),
                                         {receiptNO}, &query);
    if (!result)
        return result;
    // Reset first, so a missing row leaves nullopt even when *state held a value before.
    state->reset();
    if (query.next())
        *state = readStateRow(query);
    return readToEnd(query, QStringLiteral("GetQuery"));
}

DbResult writeState(const ReceiptState &s)
{
    // Every write of a state runs under the record's lock (ReceiptBook), so
    // no other desk can add the row between the update and the insert.
    const DbResult updated =
        RunStatement(QStringLiteral("ExecSql"),
                     QStringLiteral("update tb_ReceiptState set Voided = ?, VoidReason = ?, VoidUser = ?, VoidTime = ?,"
                                    " PrintCount = ? where ")
                         + sameNumber(),
                     {s.voided ? 1 : 0, s.voidReason, s.voidUser, s.voidTime, s.printCount, s.receiptNO});
    // A failed update, or one that hit a row, ends here; zero rows affected means no state yet, so
    // one is inserted.
    if (!updated || updated.rowsAffected > 0)
        return updated;
    return RunWrite(QStringLiteral("insert into tb_ReceiptState (") + StateColumns + QStringLiteral(") values (")
                        + marks(6) + QLatin1Char(')'),
                    {s.receiptNO, s.voided ? 1 : 0, s.voidReason, s.voidUser, s.voidTime, s.printCount});
}

DbResult deleteState(const QString &receiptNO)
{
    // The receipt's whole state row goes, void and print count alike.
    return RunStatement(QStringLiteral("ExecSql"), QStringLiteral("delete from tb_ReceiptState where ") + sameNumber(),
                        {receiptNO});
}

std::optional<QHash<QString, ReceiptState>> statesOf(const QStringList &receiptNOs)
{
    QHash<QString, ReceiptState> states;
    // An empty list returns an empty map without running any query.
    if (receiptNOs.isEmpty())
        return states;
    QVariantList params;
    for (const QString &number : receiptNOs)
        params << number;
    QSqlQuery query;
    const DbResult result =
        RunStatement(QStringLiteral("GetQuery"),
                     QStringLiteral("select ") + StateColumns + QStringLiteral(" from tb_ReceiptState where ")
                         + Database::dialect().inIgnoringCase(QStringLiteral("ReceiptNO"), int(receiptNOs.size())),
                     params, &query);
    if (!result)
        return std::nullopt;
    while (query.next()) {
        const ReceiptState state = readStateRow(query);
        // Keyed by the folded number, because the stored number may differ in case from the one
        // asked for.
        states.insert(foldedNumber(state.receiptNO), state);
    }
    if (!readToEnd(query, QStringLiteral("GetQuery")))
        return std::nullopt;
    return states;
}

DbResult insertVersion(const QString &receiptNO, qint64 logSeq, const QByteArray &content)
{
    // The version text is bound as UTF-8 text and read back with toUtf8 in versionsOf.
    return RunWrite(QStringLiteral("insert into tb_ReceiptVersion (ReceiptNO, LogSeq, Content) values (?, ?, ?)"),
                    {receiptNO, logSeq, QString::fromUtf8(content)});
}

std::optional<QList<StoredVersion>> versionsOf(const QString &receiptNO)
{
    // ID orders versions under the same LogSeq by insertion.
    QSqlQuery query = GetQuery(QStringLiteral("select LogSeq, Content from tb_ReceiptVersion where ") + sameNumber()
                                   + QStringLiteral(" order by LogSeq, ID"),
                               {receiptNO});
    // nullopt for a statement that did not run.
    if (!query.isActive())
        return std::nullopt;
    QList<StoredVersion> versions;
    while (query.next())
        versions.append({query.value(0).toLongLong(), query.value(1).toString().toUtf8()});
    if (query.lastError().isValid()) {
        DbResult::failure(QStringLiteral("GetQuery"), query.lastError()).reportError();
        return std::nullopt;
    }
    return versions;
}

DbResult readVersionsReplacedBy(const QList<qint64> &logSeqs, QHash<qint64, QByteArray> *versions)
{
    // Cleared first, so the map holds only what this read finds, even on an empty list.
    versions->clear();
    if (logSeqs.isEmpty())
        return DbResult::success(0);
    QVariantList params;
    for (const qint64 seq : logSeqs)
        params << seq;
    QSqlQuery query;
    const DbResult result =
        RunStatement(QStringLiteral("GetQuery"),
                     QStringLiteral("select LogSeq, Content from tb_ReceiptVersion where LogSeq in (")
                         + marks(int(logSeqs.size())) + QLatin1Char(')'),
                     params, &query);
    // Keyed by LogSeq; a seq with no version row simply has no key.
    while (result && query.next())
        versions->insert(query.value(0).toLongLong(), query.value(1).toString().toUtf8());
    return result ? readToEnd(query, QStringLiteral("GetQuery")) : result;
}

std::optional<QStringList> voidReasons()
{
    // The newest void of each reason first.
    const std::optional<QStringList> reasons =
        GetStringList(QStringLiteral("select Detail from tb_ReceiptLog where Event = ? group by Detail"
                                     " order by max(Seq) desc"),
                      {eventName(RecordEvent::Voided)});
    return reasons;
}

DbResult adoptionPending(bool *pending)
{
    QSqlQuery query;
    const DbResult result =
        RunStatement(QStringLiteral("GetQuery"),
                     QStringLiteral("select AdoptPending from tb_ReceiptLogSetup where id = 1"), {}, &query);
    *pending = result && query.next() && query.value(0).toInt() != 0;
    return result;
}

DbResult finishAdoption()
{
    // Clears the mark, so adoptIfPending does not seal again on later starts.
    return RunStatement(QStringLiteral("ExecSql"),
                        QStringLiteral("update tb_ReceiptLogSetup set AdoptPending = 0 where id = 1"));
}

QString voidedCondition(const SqlDialect &dialect, const QString &numberColumn, bool voided)
{
    // With voided true this gives "exists (...)", with false "not exists (...)"; numberColumn is
    // compared with s.ReceiptNO without regard to case, for use inside a caller's where clause.
    return QStringLiteral("%1 exists (select 1 from tb_ReceiptState s where s.Voided = 1 and %2)")
        .arg(voided ? QString() : QStringLiteral("not"),
             dialect.equalsIgnoringCase(QStringLiteral("s.ReceiptNO"), numberColumn));
}

} // namespace ReceiptLogStore
