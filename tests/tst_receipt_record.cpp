// The receipt record on both databases: every store, change, void,
// deletion and print appends an entry that the check follows to the
// stored receipts; a thousand mixed events verify; each kind of tampering
// done with plain SQL fails the check and names the right receipt; the
// receipts found at the upgrade are sealed once; backups, restores and
// uploads keep the record.
#include "core/audit/ReceiptBook.h"
#include "core/audit/ReceiptDigest.h"
#include "core/audit/ReceiptLogStore.h"
#include "core/audit/RecordCheck.h"
#include "core/audit/RecordSnapshot.h"
#include "core/backup/DatabaseBackup.h"
#include "core/backup/ServerBackup.h"
#include "core/base/AppPaths.h"
#include "core/data/AdoHelper.h"
#include "core/data/Database.h"
#include "core/data/SqlDialect.h"
#include "core/users/Session.h"
#include "gui/main/frmMain.h"
#include "support/TestReceipts.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <random>

namespace {

// Power-admin actor that may void receipts.
const Actor Admin{QStringLiteral("admin"), Roles::PowerAdmin};
// Ordinary-user actor. It records prints here, and voidingKeepsTheReceiptAndStopsChanges shows its
// void being refused.
const Actor Clerk{QStringLiteral("clerk"), Roles::PowerUser};

Receipt receipt(const QString &number, int lines, const QString &payUnit = QStringLiteral("甲公司"))
{
    TestReceipt r(number);
    r.date(QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15))).payUnit(payUnit).parties().remark(QStringLiteral("备注"));
    for (int i = 1; i <= lines; ++i)
        r.line(QStringLiteral("商品%1 规格").arg(i), Decimal::fromCents(i * 50), Decimal::fromCents(1234 + i),
               QStringLiteral("个"), i % 2 ? QStringLiteral("含税") : QString());
    return r;
}

// Returns the first column of the first row, or a null QVariant when there is no row. A null
// max(Seq) therefore converts to 0.
QVariant value(const QString &sql, const QVariantList &params = {})
{
    QSqlQuery query = GetQuery(sql, params);
    return query.next() ? query.value(0) : QVariant();
}

// Highest entry number for this event and receipt. For R4, printed twice, this is its second
// print, which is the last entry.
qint64 seqOf(const QString &event, const QString &number)
{
    return value(QStringLiteral("select max(Seq) from tb_ReceiptLog where Event = ? and ReceiptNO = ?"),
                 {event, number})
        .toLongLong();
}

// Sets only the target and the parts; every other field keeps its default.
PrintDetail printedOn(const QString &printer)
{
    PrintDetail detail;
    detail.target = printer;
    detail.parts = QStringLiteral("① 存根联");
    return detail;
}

} // namespace

class TestReceiptRecord : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { addBackendRows(); }

    void init()
    {
        QFETCH_GLOBAL(SqlBackend, backend);
        m_database = std::make_unique<BackendDatabase>(backend);
        QUILLORA_REQUIRE_SERVER(*m_database);
        QVERIFY2(Database::open(), qPrintable(Database::lastError()));
        // A new database has nothing to seal; the first start clears the mark.
        QVERIFY(ReceiptBook::adoptIfPending().result);
    }

    void cleanup() { m_database.reset(); }

    // The first five events are always stores, because fewer than five receipts are alive. After
    // that each of the six kinds is drawn evenly, so a store, covered by both 0 and 1, comes up
    // twice as often. The fixed seed makes every run take the same path.
    void aThousandMixedEventsVerify()
    {
        RecordingPrompter prompts;
        std::mt19937 random(23);
        QStringList alive;
        QStringList voided;
        int next = 1;
        for (int event = 0; event < 1000; ++event) {
            const int kind = alive.size() < 5 ? 0 : int(random() % 6);
            // A receipt is drawn on every event once any is alive, even when the event is a store
            // that does not use it.
            const QString some = alive.isEmpty() ? QString() : alive.at(qsizetype(random() % alive.size()));
            switch (kind) {
            case 0:
            case 1: {
                // Numbers are padded to five digits, from R00001 upward.
                const QString number = QStringLiteral("R%1").arg(next++, 5, 10, QLatin1Char('0'));
                QVERIFY(ReceiptBook::store(Admin, receipt(number, 1 + int(random() % 12))));
                alive << number;
                break;
            }
            case 2:
                // Change and void are skipped on voided receipts, because both are refused there.
                // Prints and deletions still apply to voided receipts.
                if (voided.contains(some))
                    break;
                QVERIFY(
                    ReceiptBook::change(Admin, some, receipt(some, 1 + int(random() % 12), QStringLiteral("乙公司"))));
                break;
            case 3:
                if (voided.contains(some))
                    break;
                QVERIFY(ReceiptBook::voidReceipt(Admin, some, QStringLiteral("开错了")));
                voided << some;
                break;
            case 4:
                QVERIFY(ReceiptBook::recordPrint(Clerk, some, printedOn(QStringLiteral("柜台打印机"))));
                break;
            case 5:
                // A deleted receipt leaves both lists, so alive always matches the receipts still
                // stored.
                QVERIFY(ReceiptBook::remove(Admin, {some}));
                alive.removeOne(some);
                voided.removeOne(some);
                break;
            }
        }
        // New receipts through the numbering too.
        const ReceiptStore::NewReceipt stored = ReceiptBook::storeNew(Clerk, receipt(QStringLiteral("X"), 3));
        // storeNew picks the number itself. The chosen number is added to alive so that the
        // receipt count below includes it.
        QVERIFY(stored.result);
        alive << stored.receiptNO;

        const RecordCheckResult result = RecordCheck::checkDatabase();
        QVERIFY2(result.status == RecordCheckResult::Status::Intact, qPrintable(result.summary()));
        // Voided receipts still count as receipts; deleted ones do not.
        QCOMPARE(result.receipts, qint64(alive.size()));
        QCOMPARE(result.summary(), QStringLiteral("%1 张收据，记录完整").arg(alive.size()));
        // One entry per event, numbered without gaps.
        QCOMPARE(value(QStringLiteral("select count(*) from tb_ReceiptLog")).toLongLong(), result.entries);
        // The entry count and the highest Seq both equal the checked entries, so the numbering
        // runs 1..n with no gaps.
        QCOMPARE(value(QStringLiteral("select max(Seq) from tb_ReceiptLog")).toLongLong(), result.entries);
        QVERIFY(prompts.messages.isEmpty());
    }

    // What the store writes reads back to the same digests on both
    // databases: large amounts, fractions of a cent, empty and unusual texts.
    void storedContentReadsBackAlike()
    {
        // A lower-case number, read back as AB-01, a leap-day date at the last second, an empty
        // pay unit and a remark containing colons and a newline.
        TestReceipt odd(QStringLiteral("ab-01"));
        odd.date("2024-02-29 23:59:59").payUnit(QString()).remark(QStringLiteral("a:b\n3:"));
        // A line far above ordinary sizes, a quantity with three decimals against a price below
        // one cent, a blank line of zeros, and a negative quantity with a remark.
        odd.line(QStringLiteral("大额"), "1", "98765432.10").line(QStringLiteral("零头"), "3.333", "0.015");
        odd.line(QString(), "0", "0").line(QStringLiteral("负数"), "-2", "1.05", QString(), QStringLiteral("退"));
        QVERIFY(ReceiptBook::store(Admin, odd));
        Receipt stored;
        QVERIFY(ReceiptStore::readReceipt(QStringLiteral("AB-01"), &stored));
        // What was read back must digest exactly like what the store should have written, on
        // either backend.
        QCOMPARE(ReceiptDigest::digestsOf(ReceiptDigest::ofReceipt(stored)),
                 ReceiptDigest::digestsOf(ReceiptDigest::asStored(odd)));
        const RecordCheckResult result = RecordCheck::checkDatabase();
        QVERIFY2(result.status == RecordCheckResult::Status::Intact, qPrintable(result.summary()));
    }

    void tamperingIsFoundAndNamed_data()
    {
        // Each row lists the SQL to run, the receipt the check must name, and text its problem
        // must contain.
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("says");

        // The receipts: R1 stored, R2 changed, R3 voided, R4 printed twice
        // (its second print the last entry), R5 deleted, R6 stored. Entry
        // numbers are looked up: "{voided R3}" is the Seq of R3's void.
        QTest::newRow("insert a receipt")
            << QStringList{QStringLiteral("insert into tb_ReceiptMain (ReceiptNO, ReceiptDate, TotalMoney)"
                                          " values ('X9', '2024-03-05 10:00:00', 12)")}
            << "X9"
            << "在程序之外新增";
        // The row above inserts X9 straight into the main table with no entry behind it, so the
        // check calls it added outside the program. This row changes R6's stored total, and the
        // problem quotes the recorded amount after "合计：记录 ".
        QTest::newRow("change an amount")
            << QStringList{QStringLiteral("update tb_ReceiptMain set TotalMoney = 999 where ReceiptNO = 'R6'")} << "R6"
            << "合计：记录 ";
        QTest::newRow("change a line's amount")
            << QStringList{QStringLiteral("update tb_ReceiptDetail set SubTotal = 1 where ReceiptNO = 'R1'"
                                          " and \"index\" = 2")}
            << "R1"
            << "明细与记录不符";
        QTest::newRow("change a line's text")
            << QStringList{QStringLiteral("update tb_ReceiptDetail set Product = '假货' where ReceiptNO = 'R4'"
                                          " and \"index\" = 1")}
            << "R4"
            << "明细与记录不符";
        // R6, being even, has two lines. Inserting a third gives the "2 行, 3 行" count in the
        // problem.
        QTest::newRow("add a line") << QStringList{QStringLiteral(
            "insert into tb_ReceiptDetail (\"index\", ReceiptNO, Product, SubTotal)"
            " values (9, 'R6', '多一行', 5)")}
                                    << "R6"
                                    << "记录 2 行，现在 3 行";
        // Both the main row and its lines go, while R1's entries still point at the receipt.
        QTest::newRow("delete a receipt")
            << QStringList{QStringLiteral("delete from tb_ReceiptMain where ReceiptNO = 'R1'"),
                           QStringLiteral("delete from tb_ReceiptDetail where ReceiptNO = 'R1'")}
            << "R1"
            << "在程序之外被删除";
        QTest::newRow("delete an entry") << QStringList{QStringLiteral(
            "delete from tb_ReceiptLog where Seq = {voided R3}")}
                                         << "R3"
                                         << "缺失";
        // Deleting R4's second print shortens the record at its end. What is caught is the state's
        // print count, which no longer matches the entries.
        QTest::newRow("delete the last entry")
            << QStringList{QStringLiteral("delete from tb_ReceiptLog where Seq = {printed R4}")} << "R4"
            << "打印次数与记录不符";
        QTest::newRow("edit an entry") << QStringList{QStringLiteral(
            "update tb_ReceiptLog set UserName = 'someone' where Seq = {changed R2}")}
                                       << "R2"
                                       << "被改动";
        // The entry now says R6, yet the check names R2.
        QTest::newRow("edit an entry's receipt")
            << QStringList{QStringLiteral("update tb_ReceiptLog set ReceiptNO = 'R6' where Seq = {changed R2}")} << "R2"
            << "被改动";
        QTest::newRow("overwrite an entry's hash")
            << QStringList{QStringLiteral("update tb_ReceiptLog set Hash = '00' where Seq = {voided R3}")} << "R3"
            << "被改动";
        QTest::newRow("link an entry past the one before")
            << QStringList{QStringLiteral("update tb_ReceiptLog set PrevHash = '00' where Seq = {voided R3}")} << "R3"
            << "被改动";
        // Swaps the entry numbers of R1's and R6's stores through a negative temporary, so that no
        // two rows share a number midway. The check names R6.
        QTest::newRow("reorder entries")
            << QStringList{QStringLiteral("update tb_ReceiptLog set Seq = 0 - Seq where Seq = {stored R1}"),
                           QStringLiteral("update tb_ReceiptLog set Seq = {stored R1} where Seq = {stored R6}"),
                           QStringLiteral("update tb_ReceiptLog set Seq = {stored R6} where Seq = 0 - {stored R1}")}
            << "R6"
            << "被改动";
        // The void is undone only in the state table, while R3's void entry remains.
        QTest::newRow("take the void mark off")
            << QStringList{QStringLiteral("update tb_ReceiptState set Voided = 0 where ReceiptNO = 'R3'")} << "R3"
            << "作废标记被去掉";
        // R2's first version was stored with 甲公司. Rewriting it in the stored version content,
        // rather than in the current data, must still be caught.
        QTest::newRow("rewrite an earlier version")
            << QStringList{QStringLiteral("update tb_ReceiptVersion set Content = replace(Content, '甲公司', '丙公司')"
                                          " where ReceiptNO = 'R2'")}
            << "R2"
            << "历史版本与记录不符";
    }

    // R1 to R6 are stored, with odd numbers getting three lines and even numbers two. R2 is then
    // changed to four lines, R3 voided, R5 deleted and R4 printed twice by the clerk. The record
    // is verified intact first, so any break comes from the statements.
    void tamperingIsFoundAndNamed()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, named);
        QFETCH(QString, says);

        RecordingPrompter prompts;
        for (int i = 1; i <= 6; ++i)
            QVERIFY(ReceiptBook::store(Admin, receipt(QStringLiteral("R%1").arg(i), i % 2 ? 3 : 2)));
        QVERIFY(
            ReceiptBook::change(Admin, QStringLiteral("R2"), receipt(QStringLiteral("R2"), 4, QStringLiteral("乙"))));
        QVERIFY(ReceiptBook::voidReceipt(Admin, QStringLiteral("R3"), QStringLiteral("写错了")));
        QVERIFY(ReceiptBook::remove(Admin, {QStringLiteral("R5")}));
        QVERIFY(ReceiptBook::recordPrint(Clerk, QStringLiteral("R4"), printedOn(QStringLiteral("P1"))));
        QVERIFY(ReceiptBook::recordPrint(Clerk, QStringLiteral("R4"), printedOn(QStringLiteral("P1"))));
        const RecordCheckResult before = RecordCheck::checkDatabase();
        QVERIFY2(before.status == RecordCheckResult::Status::Intact, qPrintable(before.summary()));

        // The entry numbers as they were before any statement runs.
        for (QString &statement : statements) {
            // Each "{event Rn}" placeholder, for four events across six receipts, is replaced by
            // that entry's current Seq.
            for (const char *event : {"stored", "changed", "voided", "printed"}) {
                for (int i = 1; i <= 6; ++i) {
                    const QString mark = QStringLiteral("{%1 R%2}").arg(QLatin1String(event)).arg(i);
                    if (statement.contains(mark))
                        statement.replace(mark,
                                          QString::number(seqOf(QLatin1String(event), QStringLiteral("R%1").arg(i))));
                }
            }
        }
        for (const QString &statement : std::as_const(statements))
            QVERIFY2(ExecSql(statement) || statement.startsWith(QLatin1String("delete")), qPrintable(statement));
        const RecordCheckResult result = RecordCheck::checkDatabase();
        // The status is compared as an int so that QCOMPARE can print both values.
        QCOMPARE(int(result.status), int(RecordCheckResult::Status::Broken));
        QCOMPARE(result.receiptNO, named);
        QVERIFY2(result.problem.contains(says), qPrintable(result.problem));
        QVERIFY2(result.summary().startsWith(QStringLiteral("收据 %1：").arg(named)), qPrintable(result.summary()));
    }

    void voidingKeepsTheReceiptAndStopsChanges()
    {
        RecordingPrompter prompts;
        QVERIFY(ReceiptBook::store(Admin, receipt(QStringLiteral("V1"), 2)));
        // The clerk cannot void. A reason of only spaces is refused, and an unknown number reports
        // the receipt as gone.
        QCOMPARE(ReceiptBook::voidReceipt(Clerk, QStringLiteral("V1"), QStringLiteral("x")).ok, false);
        QCOMPARE(ReceiptBook::voidReceipt(Admin, QStringLiteral("V1"), QStringLiteral("  ")).cause,
                 DbResult::Cause::Refused);
        QCOMPARE(ReceiptBook::voidReceipt(Admin, QStringLiteral("NONE"), QStringLiteral("x")).cause,
                 DbResult::Cause::Gone);
        // The lower-case number is accepted, and the reason is stored trimmed, as "客户退款".
        QVERIFY(ReceiptBook::voidReceipt(Admin, QStringLiteral("v1"), QStringLiteral(" 客户退款 ")));
        // A second void and any change are refused. The change's reason mentions 已作废.
        QCOMPARE(ReceiptBook::voidReceipt(Admin, QStringLiteral("V1"), QStringLiteral("again")).cause,
                 DbResult::Cause::Refused);
        const DbResult changed = ReceiptBook::change(Admin, QStringLiteral("V1"), receipt(QStringLiteral("V1"), 5));
        QCOMPARE(changed.cause, DbResult::Cause::Refused);
        QVERIFY(changed.reason.contains(QStringLiteral("已作废")));

        Receipt kept;
        // The voided receipt stays stored with its two lines, and its state records the reason and
        // the user.
        QVERIFY(ReceiptStore::readReceipt(QStringLiteral("V1"), &kept));
        QCOMPARE(kept.lines.size(), 2);
        std::optional<ReceiptLogStore::ReceiptState> state;
        QVERIFY(ReceiptLogStore::readState(QStringLiteral("V1"), &state));
        QVERIFY(state && state->voided);
        QCOMPARE(state->voidReason, QStringLiteral("客户退款"));
        QCOMPARE(state->voidUser, QStringLiteral("admin"));
        QCOMPARE(ReceiptLogStore::voidReasons().value_or(QStringList()), QStringList{QStringLiteral("客户退款")});
        QVERIFY(RecordCheck::checkDatabase().status == RecordCheckResult::Status::Intact);
    }

    // Deleting many receipts says how far it is; stopped halfway, it
    // leaves every receipt and the record as they were.
    void aStoppedDeletionDeletesNothing()
    {
        RecordingPrompter prompts;
        QStringList numbers;
        for (int i = 1; i <= 150; ++i) {
            numbers << QStringLiteral("D%1").arg(i);
            QVERIFY(ReceiptBook::store(Admin, receipt(numbers.last(), 1)));
        }
        QList<int> heard;
        // The callback is told how many receipts are done, and returning false stops the deletion.
        // Here it hears 0 and then 100, where 100 < 100 is false.
        const DbResult stopped = ReceiptBook::remove(Admin, numbers, [&heard](int done) {
            heard << done;
            return done < 100;
        });
        QCOMPARE(heard, QList<int>({0, 100}));
        QCOMPARE(stopped.cause, DbResult::Cause::Refused);
        QCOMPARE(stopped.reason, QStringLiteral("已取消，没有删除任何收据。"));
        // Stopping undoes everything: all 150 receipts remain and the record is still complete.
        QCOMPARE(GetStringList(QStringLiteral("select count(*) from tb_ReceiptMain"))->value(0), QStringLiteral("150"));
        const RecordCheckResult kept = RecordCheck::checkDatabase();
        QCOMPARE(kept.summary(), QStringLiteral("150 张收据，记录完整"));

        // A callback that never stops lets the deletion finish, and the record stays intact
        // without those receipts.
        QVERIFY(ReceiptBook::remove(Admin, numbers, [](int) { return true; }));
        QCOMPARE(GetStringList(QStringLiteral("select count(*) from tb_ReceiptMain"))->value(0), QStringLiteral("0"));
        QVERIFY(RecordCheck::checkDatabase().status == RecordCheckResult::Status::Intact);
        QVERIFY(prompts.messages.isEmpty());
    }

    void theUpgradeSealsStoredReceiptsOnce()
    {
        RecordingPrompter prompts;
        // Receipts of an older version, stored without a record.
        for (int i = 1; i <= 30; ++i)
            QVERIFY(ReceiptStore::insertReceipt(receipt(QStringLiteral("OLD%1").arg(i), i % 7)));
        // The 30 receipts inserted straight into the store have no entries, so the check fails at
        // OLD1. NEW1, stored through the book, is not the one named.
        QVERIFY(ReceiptBook::store(Admin, receipt(QStringLiteral("NEW1"), 2)));
        RecordCheckResult result = RecordCheck::checkDatabase();
        QCOMPARE(int(result.status), int(RecordCheckResult::Status::Broken));
        QCOMPARE(result.receiptNO, QStringLiteral("OLD1"));

        // The upgrade's mark, as the migration leaves it.
        QVERIFY(ExecSql(QStringLiteral("update tb_ReceiptLogSetup set AdoptPending = 1")));
        // Progress is reported in percent, and the last report must be 100.
        int lastPercent = -1;
        const ReceiptBook::Adoption adoption = ReceiptBook::adoptIfPending([&](int percent) { lastPercent = percent; });
        QVERIFY(adoption.result);
        QCOMPARE(adoption.sealed, 30);
        QCOMPARE(lastPercent, 100);
        // Exactly one adopted entry per old receipt. The newly recorded receipt is not sealed
        // again, and 30 old plus NEW1 gives 31 receipts.
        QCOMPARE(value(QStringLiteral("select count(*) from tb_ReceiptLog where Event = 'adopted'")).toInt(), 30);
        result = RecordCheck::checkDatabase();
        QVERIFY2(result.status == RecordCheckResult::Status::Intact, qPrintable(result.summary()));
        QCOMPARE(result.receipts, 31);

        // Once: receipts stored outside the program later are not sealed.
        QVERIFY(ReceiptStore::insertReceipt(receipt(QStringLiteral("LATE"), 1)));
        // With the mark cleared by the first adoption, a second call seals nothing, and LATE
        // remains unrecorded.
        QCOMPARE(ReceiptBook::adoptIfPending().sealed, 0);
        QCOMPARE(RecordCheck::checkDatabase().receiptNO, QStringLiteral("LATE"));
    }

    void backupAndRestoreKeepTheRecord()
    {
        RecordingPrompter prompts;
        // B1 is stored, changed and voided; B2 is stored and printed. Together they put every kind
        // of entry into the backup.
        QVERIFY(ReceiptBook::store(Admin, receipt(QStringLiteral("B1"), 3)));
        QVERIFY(ReceiptBook::change(Admin, QStringLiteral("B1"), receipt(QStringLiteral("B1"), 2)));
        QVERIFY(ReceiptBook::voidReceipt(Admin, QStringLiteral("B1"), QStringLiteral("重开")));
        QVERIFY(ReceiptBook::store(Admin, receipt(QStringLiteral("B2"), 4)));
        QVERIFY(ReceiptBook::recordPrint(Admin, QStringLiteral("B2"), printedOn(QStringLiteral("P"))));
        const QDateTime moment(QDate(2024, 3, 5), QTime(10, 0));
        const QString folder = m_database->program().path(QStringLiteral("备份"));
        DatabaseBackup::Outcome backup;
        // The file database is copied as a file, while the server is backed up through its
        // connection. Both name the file from the same moment.
        if (globalBackend() == SqlBackend::SQLite)
            backup = DatabaseBackup::backup(Database::filePath(), folder, DatabaseBackup::backupFileName(moment));
        else
            backup = ServerBackup::backup(*Database::server(), folder, DatabaseBackup::backupFileName(moment));
        QVERIFY2(backup.ok, qPrintable(backup.error));

        // The backup file itself verifies.
        QString error;
        const auto snapshot = RecordSnapshot::openFile(backup.file, &error);
        // The backup is checked directly as a snapshot, without restoring it.
        QVERIFY2(snapshot, qPrintable(error));
        QCOMPARE(RecordCheck::check(*snapshot).summary(), QStringLiteral("2 张收据，记录完整"));

        // Restored over changed data, the database verifies again.
        QVERIFY(ReceiptBook::remove(Admin, {QStringLiteral("B2")}));
        // The file database restores in two steps: prepare keeps a safety copy in the folder, and
        // finish puts the prepared file in place. The server restores in a single call.
        if (globalBackend() == SqlBackend::SQLite) {
            const auto prepared = DatabaseBackup::prepareRestore(Admin, backup.file, Database::filePath(), folder,
                                                                 DatabaseBackup::safetyFileName(moment));
            QVERIFY2(prepared.ok, qPrintable(prepared.error));
            QVERIFY(DatabaseBackup::finishRestore(Admin, prepared.file, Database::filePath()).ok);
        } else {
            const auto restored = ServerBackup::restore(Admin, backup.file, *Database::server(), folder,
                                                        DatabaseBackup::safetyFileName(moment));
            QVERIFY2(restored.ok, qPrintable(restored.error));
        }
        const RecordCheckResult result = RecordCheck::checkDatabase();
        QVERIFY2(result.status == RecordCheckResult::Status::Intact, qPrintable(result.summary()));
        QCOMPARE(result.receipts, 2);
        // And goes on from where it was.
        QVERIFY(ReceiptBook::recordPrint(Admin, QStringLiteral("B2"), printedOn(QStringLiteral("P"))));
        // A print recorded after the restore must chain onto the restored record.
        QCOMPARE(RecordCheck::checkDatabase().status, RecordCheckResult::Status::Intact);
    }

    void anUploadKeepsTheRecord()
    {
        // The upload copies the file database onto a server, so only the file backend runs it.
        if (globalBackend() != SqlBackend::SQLite)
            QSKIP("the upload goes from the file to a server");
        RecordingPrompter prompts;
        QVERIFY(ReceiptBook::store(Admin, receipt(QStringLiteral("U1"), 3)));
        QVERIFY(ReceiptBook::voidReceipt(Admin, QStringLiteral("U1"), QStringLiteral("重开")));
        QVERIFY(ReceiptBook::store(Admin, receipt(QStringLiteral("U2"), 1)));
        ServerDatabase server;
        QUILLORA_REQUIRE_SERVER(server);
        const auto uploaded = ServerBackup::upload(Database::filePath(), server.address());
        QVERIFY2(uploaded.ok, qPrintable(uploaded.error));
        QString error;
        const auto snapshot = RecordSnapshot::openServer(server.address(), &error);
        QVERIFY2(snapshot, qPrintable(error));
        // U1's void and U2's store arrive with their entries, so the server's copy verifies with
        // both receipts.
        QCOMPARE(RecordCheck::check(*snapshot).summary(), QStringLiteral("2 张收据，记录完整"));
    }

    // quillora --verify, without a display: one line and the exit code.
    void theCommandLineSaysItInOneLine_data()
    {
        QTest::addColumn<QString>("tampering");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("line");
        // Exit code 0 when intact and 1 when a receipt is broken, both on standard output. Exit
        // code 2 when the data cannot be read, on standard error.
        QTest::newRow("intact") << QString() << true << 0 << "2 张收据，记录完整";
        QTest::newRow("changed") << "update tb_ReceiptMain set TotalMoney = 1 where ReceiptNO = 'C2'" << true << 1
                                 << "收据 C2：表头与记录不符（合计：记录 ";
        QTest::newRow("no database") << QString() << false << 2 << "数据无法读取：";
    }

    void theCommandLineSaysItInOneLine()
    {
        QFETCH(QString, tampering);
        QFETCH(bool, readable);
        QFETCH(int, exitCode);
        QFETCH(QString, line);

        RecordingPrompter prompts;
        QVERIFY(ReceiptBook::store(Admin, receipt(QStringLiteral("C1"), 2)));
        QVERIFY(ReceiptBook::store(Admin, receipt(QStringLiteral("C2"), 3)));
        if (!tampering.isEmpty())
            QVERIFY(ExecSql(tampering));
        // The program finds the server through its settings, as at a desk.
        QVERIFY(storeSettingsOfOpenServer());
        // An empty temporary folder serves as the unreadable data folder.
        QTemporaryDir empty;
        QProcess program;
        program.start(QStringLiteral(QUILLORA_PROGRAM), {QStringLiteral("--verify"), QStringLiteral("--data-dir"),
                                                         readable ? AppPaths::dataDir() : empty.path()});
        QVERIFY(program.waitForFinished(60000));
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        const QString err = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(program.exitCode() == exitCode, qPrintable(out + err));
        // The line is read from standard error for exit code 2 and from standard output otherwise.
        // It must end in exactly one newline.
        const QString said = exitCode == 2 ? err : out;
        QVERIFY2(said.startsWith(line) && said.count(QLatin1Char('\n')) == 1, qPrintable(out + err));
    }

    // 系统功能 → 核验数据 says the same line in a box: information when
    // intact, an error naming the receipt when not.
    void theMenuCheckSaysTheSameLine()
    {
        RecordingPrompter prompts;
        // The check is run by an ordinary user, not only by an admin.
        Session::CurrentUserName = QStringLiteral("clerk");
        Session::CurrentUserPower = Roles::PowerUser;
        QVERIFY(ReceiptBook::store(Admin, receipt(QStringLiteral("M1"), 2)));
        QVERIFY(ReceiptBook::store(Admin, receipt(QStringLiteral("M2"), 1)));
        TfrmMain window;
        window.show();
        // Prompts raised while the window opened are discarded, so that only the check's box is
        // counted.
        prompts.clear();
        child<QAction>(window, "mniVerifyData")->trigger();
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.first().first, MessageKind::Info);
        QCOMPARE(prompts.messages.first().second, QStringLiteral("2 张收据，记录完整"));

        // Once M1's line has been altered, the same action must show a single error naming M1.
        QVERIFY(ExecSql(QStringLiteral("update tb_ReceiptDetail set Product = '假货' where ReceiptNO = 'M1'")));
        prompts.clear();
        child<QAction>(window, "mniVerifyData")->trigger();
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.first().first, MessageKind::Error);
        QVERIFY(prompts.messages.first().second.startsWith(QStringLiteral("收据 M1：明细与记录不符")));
    }

private:
    // The current test's database, created in init and released in cleanup.
    std::unique_ptr<BackendDatabase> m_database;
};

QTEST_MAIN(TestReceiptRecord)
#include "tst_receipt_record.moc"
