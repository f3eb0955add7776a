// The sums the database keeps beside the receipts, on both databases:
// after random stores, changes, voids, deletions and writes from outside
// the program they equal a recomputation from the lines, and the sales
// statistics read from them equal those added up from the lines; the spans
// of a date range cover exactly its days; a restore, an upload and a
// rebuild leave them right; the check names a sum that differs; the list
// of all receipts finds every position through them.
#include "core/audit/ReceiptBook.h"
#include "core/backup/DatabaseBackup.h"
#include "core/backup/ServerBackup.h"
#include "core/base/AppPaths.h"
#include "core/data/AdoHelper.h"
#include "core/data/Database.h"
#include "core/receipt/ReceiptIdIndex.h"
#include "core/stats/KeptSums.h"
#include "core/stats/StatQueries.h"
#include "core/stats/StatStore.h"
#include "support/TestReceipts.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <random>
#include <set>

namespace {

// Every write in these tests is made by this one actor, who holds the PowerAdmin role.
const Actor Admin{QStringLiteral("admin"), Roles::PowerAdmin};

// Names that differ only in letter case, quotes and spaces stay apart.
const QStringList Products = {QStringLiteral("笔"),     QStringLiteral("Pen"),       QStringLiteral("pen"),
                              QStringLiteral("纸 A4"),  QStringLiteral("墨水'盒"),   QStringLiteral("订书机"),
                              QStringLiteral("文件夹"), QStringLiteral("胶水; drop")};

// Each call draws the date, the hour, the minute, the line count and each line's fields from the
// shared generator, so the receipts depend on how many draws came before. The seconds are fixed at
// 5.
Receipt randomReceipt(const QString &number, std::mt19937 &random)
{
    // Dates over two years and a bit, so that days, months and years all
    // hold several receipts.
    const QDate day = QDate(2024, 11, 20).addDays(int(random() % 500));
    // Dates run from 2024-11-20 to at most 499 days later, early April 2026, so every served range
    // below holds receipts.
    TestReceipt r(number);
    r.date(QDateTime(day, QTime(int(random() % 24), int(random() % 60), 5))).parties();
    const int lines = 1 + int(random() % 6);
    for (int i = 0; i < lines; ++i) {
        // The first amount is a quantity of 0.01 to 5.00. The second is a price of 0.99, 2.49 or
        // 3.99 (150 × 0, 1 or 2, plus 99 cents).
        r.line(Products.at(qsizetype(random() % Products.size())), Decimal::fromCents(qint64(1 + random() % 500)),
               Decimal::fromCents(qint64(random() % 3) * 150 + 99),
               random() % 2 ? QStringLiteral("个") : QStringLiteral("盒"));
    }
    return r;
}

// A fresh StatStore per call reads with the chosen source. A failed read is logged and turns into
// an empty result, so it shows up as a mismatch in the comparison rather than a crash.
SaleStatResult sales(const StatConditions &conditions, SaleSource source)
{
    StatStore store;
    store.setSaleSource(source);
    const std::optional<SaleStatResult> result = store.saleStatistics(conditions);
    if (!result)
        qWarning() << store.errorText();
    return result.value_or(SaleStatResult());
}

// Both results become text so that QCOMPARE prints the differing rows. Row order counts: equal
// rows in another order do not compare equal.
QString describe(const SaleStatResult &result)
{
    QStringList rows;
    for (const SaleStatRow &r : result.rows) {
        rows << QStringLiteral("%1/%2/%3/%4/%5")
                    .arg(r.product, r.unit, QString::number(r.price.units()), QString::number(r.totalNum.units()),
                         QString::number(r.amount.units()));
    }
    return rows.join(QLatin1Char('\n')) + QStringLiteral("\nsum ") + QString::number(result.sum.units());
}

// Only the dates are set; the product stays default, so no product narrows the result.
StatConditions between(QDate begin, QDate end)
{
    StatConditions c;
    c.begin = begin;
    c.end = end;
    return c;
}

// The conditions the kept sums answer: all time, ranges of whole and
// partial years and months, one day, a product.
std::vector<StatConditions> servedConditions()
{
    // The 2024-12-17 to 2026-02-03 range starts and ends inside months, so it needs day spans at
    // both ends, month spans and the whole year 2025.
    std::vector<StatConditions> all{StatConditions(),
                                    between(QDate(2025, 1, 1), QDate(2025, 12, 31)),
                                    between(QDate(2024, 12, 17), QDate(2026, 2, 3)),
                                    between(QDate(2025, 3, 1), QDate(2025, 5, 31)),
                                    between(QDate(2025, 6, 15), QDate(2025, 6, 15)),
                                    between(QDate(2025, 2, 10), QDate(2025, 3, 9))};
    // In upper case while the receipts hold "Pen" and "pen". Both sources must match names the
    // same way for the sums to agree.
    StatConditions pen;
    pen.product = QStringLiteral("PEN");
    all.push_back(pen);
    // A piece of "胶水; drop" in other case, holding a quote-free SQL-like word. The end date lies
    // past every random date.
    StatConditions glue = between(QDate(2025, 1, 1), QDate(2026, 12, 31));
    glue.product = QStringLiteral("; DROP");
    all.push_back(glue);
    return all;
}

// Returns an empty string only when the check finds no differing sum. A failed read yields a
// non-empty "unreadable: " text, so it can never pass as equal.
QString difference()
{
    QString error;
    const std::optional<QString> found = KeptSums::firstDifference(&error);
    return found ? *found : QStringLiteral("unreadable: ") + error;
}

} // namespace

// addBackendRows runs every test once per backend, and init gives each run a new database.
class TestKeptSums : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { addBackendRows(); }

    // The database object must exist before Database::open, and open must succeed before
    // ReceiptBook::adoptIfPending is called.
    void init()
    {
        QFETCH_GLOBAL(SqlBackend, backend);
        m_database = std::make_unique<BackendDatabase>(backend);
        QUILLORA_REQUIRE_SERVER(*m_database);
        QVERIFY2(Database::open(), qPrintable(Database::lastError()));
        QVERIFY(ReceiptBook::adoptIfPending().result);
    }

    // Dropping the database after each test lets the next init start from nothing.
    void cleanup() { m_database.reset(); }

    void randomWritesKeepTheSumsEqualToTheLines()
    {
        RecordingPrompter prompts;
        // The fixed seed makes the 300 events the same on every run, so a failure repeats.
        std::mt19937 random(26);
        QStringList alive;
        QSet<QString> voided;
        int next = 1;
        for (int event = 0; event < 300; ++event) {
            // While fewer than five receipts are alive, only stores happen. After that each kind
            // has a 1/7 chance, and stores (kinds 0 and 1) take 2/7.
            const int kind = alive.size() < 5 ? 0 : int(random() % 7);
            // The value is empty only while fewer than five receipts are alive, and then kind 0
            // never reads it.
            const QString some = alive.isEmpty() ? QString() : alive.at(qsizetype(random() % alive.size()));
            switch (kind) {
            case 0:
            case 1: {
                // Numbers run K0001, K0002, and so on. The counter never goes back, so a deleted
                // number is never stored again.
                const QString number = QStringLiteral("K%1").arg(next++, 4, 10, QLatin1Char('0'));
                QVERIFY(ReceiptBook::store(Admin, randomReceipt(number, random)));
                alive << number;
                break;
            }
            // Voided receipts are left unchanged, and case 3 voids each receipt at most once.
            case 2:
                // A change may move the receipt to another day and month.
                if (!voided.contains(some))
                    QVERIFY(ReceiptBook::change(Admin, some, randomReceipt(some, random)));
                break;
            case 3:
                if (!voided.contains(some)) {
                    QVERIFY(ReceiptBook::voidReceipt(Admin, some, QStringLiteral("开错了")));
                    voided.insert(some);
                }
                break;
            case 4:
                // Removal also applies to voided receipts, so both the alive list and the voided
                // set drop the number.
                QVERIFY(ReceiptBook::remove(Admin, {some}));
                alive.removeAll(some);
                voided.remove(some);
                break;
            case 5:
                // Written from outside the program: a line changed, one
                // removed, a receipt's date moved, a number in other case.
                QVERIFY(RunStatement(QStringLiteral("ExecSql"),
                                     QStringLiteral("update tb_ReceiptDetail set Num = Num + 1 where ReceiptNO = ? and "
                                                    "\"index\" = 1"),
                                     {some}));
                QVERIFY(RunStatement(
                    QStringLiteral("ExecSql"),
                    QStringLiteral("delete from tb_ReceiptDetail where ReceiptNO = ? and \"index\" = 2"), {some}));
                break;
            case 6:
                QVERIFY(
                    RunStatement(QStringLiteral("ExecSql"),
                                 QStringLiteral("update tb_ReceiptMain set ReceiptDate = '2025-07-07 07:07:07' where "
                                                "ReceiptNO = ?"),
                                 {some}));
                QVERIFY(
                    RunStatement(QStringLiteral("ExecSql"),
                                 QStringLiteral("insert into tb_ReceiptDetail (\"index\", ReceiptNO, Product, ProUnit,"
                                                " Price, Num, SubTotal) values (9, ?, '外来', '个', 1.5, 2, 3)"),
                                 {some.toLower()}));
                break;
            }
            // The check runs at events 59, 119, 179, 239 and 299: five checks, the last after the
            // final event.
            if (event % 60 == 59) {
                QCOMPARE(difference(), QString());
                for (const StatConditions &conditions : servedConditions()) {
                    // The kept sums must claim each condition, so the first side of the comparison
                    // really reads them.
                    QVERIFY(StatQueries::keptSumsServe(conditions));
                    QCOMPARE(describe(sales(conditions, SaleSource::KeptSumsWhenTheyServe)),
                             describe(sales(conditions, SaleSource::Lines)));
                }
            }
        }
        // Guards against the comparisons passing only because both sides were empty.
        QVERIFY(!sales(StatConditions(), SaleSource::Lines).rows.empty());

        // A rebuild makes the same sums the triggers kept.
        const SaleStatResult before = sales(StatConditions(), SaleSource::KeptSumsWhenTheyServe);
        // The totals are read before the rebuild, so the comparison below tests the rebuild
        // against the sums the triggers kept.
        QVERIFY(KeptSums::rebuild());
        QCOMPARE(difference(), QString());
        QCOMPARE(describe(sales(StatConditions(), SaleSource::KeptSumsWhenTheyServe)), describe(before));
    }

    // Whatever the range, its spans hold each of its days exactly once.
    void spansCoverExactlyTheDays()
    {
        // No database is involved, so the test runs only in the SQLite row and is not repeated per
        // backend.
        QFETCH_GLOBAL(SqlBackend, backend);
        if (backend != SqlBackend::SQLite)
            QSKIP("no database involved");
        std::mt19937 random(7);
        for (int i = 0; i < 400; ++i) {
            // Starting days range from 2019-01-01 to about eight years later.
            const QDate begin = QDate(2019, 1, 1).addDays(int(random() % 3000));
            // Every fourth range may be up to 1999 days long; the rest are under 70 days. Short
            // ranges inside a month and ranges across years both occur.
            const QDate end = begin.addDays(int(random() % (i % 4 == 0 ? 2000 : 70)));
            std::multiset<QDate> covered;
            const std::vector<StatQueries::SpanRange> ranges = StatQueries::spansFor(begin, end);
            // No range may need more than five spans.
            QVERIFY(ranges.size() <= 5);
            for (const StatQueries::SpanRange &range : ranges) {
                // Kinds 4 and 7 match the lengths of their keys, "2025" and "2025-04". Any other
                // kind is read as a day key.
                const QString format = range.kind == 4   ? QStringLiteral("yyyy")
                                       : range.kind == 7 ? QStringLiteral("yyyy-MM")
                                                         : QStringLiteral("yyyy-MM-dd");
                // The scan reaches 400 days past each end, so a span spilling outside the range
                // shows up as extra days. Zero-padded keys compare as strings in date order.
                for (QDate day = begin.addDays(-400); day <= end.addDays(400); day = day.addDays(1)) {
                    const QString span = day.toString(format);
                    if (span >= range.from && span <= range.to)
                        covered.insert(day);
                }
            }
            // A day outside the range would move the first or last day. A day in two spans appears
            // twice in the multiset, and adjacent_find catches it.
            QCOMPARE(qint64(covered.size()), begin.daysTo(end) + 1);
            QCOMPARE(*covered.begin(), begin);
            QCOMPARE(*covered.rbegin(), end);
            QVERIFY(std::adjacent_find(covered.begin(), covered.end()) == covered.end());
        }
        // The spans are the days 2024-12-12 to 12-31, the year 2025, the months 2026-01 to
        // 2026-11, and the days 2026-12-01 to 12-12: four in all.
        const std::vector<StatQueries::SpanRange> twoYears =
            StatQueries::spansFor(QDate(2024, 12, 12), QDate(2026, 12, 12));
        QCOMPARE(twoYears.size(), size_t(4));
        QCOMPARE(twoYears[1].kind, 4);
        QCOMPARE(twoYears[1].from, QStringLiteral("2025"));
        QCOMPARE(twoYears[2].to, QStringLiteral("2026-11"));
    }

    void restoreAndUploadKeepTheSums()
    {
        RecordingPrompter prompts;
        std::mt19937 random(3);
        for (int i = 1; i <= 12; ++i)
            QVERIFY(ReceiptBook::store(Admin, randomReceipt(QStringLiteral("B%1").arg(i), random)));
        QVERIFY(ReceiptBook::voidReceipt(Admin, QStringLiteral("B3"), QStringLiteral("重开")));
        // The expected totals come from the lines as they stand at backup time.
        const QString before = describe(sales(StatConditions(), SaleSource::Lines));
        const QDateTime moment(QDate(2025, 3, 5), QTime(10, 0));
        const QString folder = m_database->program().path(QStringLiteral("备份"));
        // A file database is copied as a file; any other backend goes through ServerBackup.
        const bool onFile = globalBackend() == SqlBackend::SQLite;
        const DatabaseBackup::Outcome backup =
            onFile ? DatabaseBackup::backup(Database::filePath(), folder, DatabaseBackup::backupFileName(moment))
                   : ServerBackup::backup(*Database::server(), folder, DatabaseBackup::backupFileName(moment));
        QVERIFY2(backup.ok, qPrintable(backup.error));

        // These writes happen after the backup, so the restore must undo them. The sums must match
        // the backed-up state, not the later one.
        QVERIFY(ReceiptBook::remove(Admin, {QStringLiteral("B1"), QStringLiteral("B2")}));
        QVERIFY(ReceiptBook::store(Admin, randomReceipt(QStringLiteral("B99"), random)));
        // On a file the restore takes two steps, prepare and then finish; on a server it takes one
        // call.
        if (onFile) {
            const auto prepared = DatabaseBackup::prepareRestore(Admin, backup.file, Database::filePath(), folder,
                                                                 DatabaseBackup::safetyFileName(moment));
            QVERIFY2(prepared.ok, qPrintable(prepared.error));
            QVERIFY(DatabaseBackup::finishRestore(Admin, prepared.file, Database::filePath()).ok);
        } else {
            const auto restored = ServerBackup::restore(Admin, backup.file, *Database::server(), folder,
                                                        DatabaseBackup::safetyFileName(moment));
            QVERIFY2(restored.ok, qPrintable(restored.error));
        }
        QCOMPARE(difference(), QString());
        QCOMPARE(describe(sales(StatConditions(), SaleSource::KeptSumsWhenTheyServe)), before);

        // Stored after the restore, a receipt counts at once.
        QVERIFY(ReceiptBook::store(Admin, randomReceipt(QStringLiteral("B100"), random)));
        QCOMPARE(difference(), QString());
        if (!onFile)
            return;

        // Uploaded to a server, the sums there are made from the rows.
        ServerDatabase server;
        QUILLORA_REQUIRE_SERVER(server);
        const auto uploaded = ServerBackup::upload(Database::filePath(), server.address());
        QVERIFY2(uploaded.ok, qPrintable(uploaded.error));
        // Read from the local file before switching, so the server's sums are compared with the
        // local ones.
        const QString onServer = describe(sales(StatConditions(), SaleSource::KeptSumsWhenTheyServe));
        Database::setServer(server.address());
        QCOMPARE(difference(), QString());
        StatStore serverStore(nullptr, server.address());
        const std::optional<SaleStatResult> fromServer = serverStore.saleStatistics(StatConditions());
        QVERIFY2(fromServer, qPrintable(serverStore.errorText()));
        QCOMPARE(describe(*fromServer), onServer);
        // Clearing the server address keeps later tests on the local database.
        Database::setServer(std::nullopt);
    }

    // A sum changed outside the program: the check names it, --verify
    // says so, and --rebuild-sums mends it.
    void theCheckNamesADifferenceAndTheRebuildMendsIt()
    {
        RecordingPrompter prompts;
        // One line of 2 × 15.50, so the month 2025-04 should hold 31.00.
        QVERIFY(ReceiptBook::store(Admin, TestReceipt(QStringLiteral("C1"))
                                              .date("2025-04-03 10:00:00")
                                              .line(QStringLiteral("订书机"), "2", "15.50")));
        QCOMPARE(difference(), QString());
        // Rows of kind 7 are the month sums, as in the span kinds. The expected message gives the
        // month, the product, the unit, the right total 31.00 and the line count.
        QVERIFY(ExecSql(QStringLiteral("update tb_KeptSaleSum set Amount = Amount + 10000 where Kind = 7")));
        QCOMPARE(difference(),
                 QStringLiteral("2025-04“订书机”（个）的销量合计与收据明细不符：按明细应为 31.00，1 行。"));

        // Done before the separate program runs, so that it finds the same data directory and
        // settings.
        QVERIFY(storeSettingsOfOpenServer());
        // Starts the program with the option and the data directory and waits up to 60 seconds. It
        // returns -1 on a timeout, otherwise the exit code, with stdout and stderr joined.
        const auto run = [](const QString &option, QString *out) {
            QProcess program;
            program.start(QStringLiteral(QUILLORA_PROGRAM),
                          {option, QStringLiteral("--data-dir"), AppPaths::dataDir()});
            if (!program.waitForFinished(60000))
                return -1;
            *out = QString::fromUtf8(program.readAllStandardOutput() + program.readAllStandardError());
            return program.exitCode();
        };
        QString said;
        // Exit code 1 means a difference was found. The output names the product and points to
        // --rebuild-sums.
        QCOMPARE(run(QStringLiteral("--verify"), &said), 1);
        QVERIFY2(said.contains(QStringLiteral("“订书机”")) && said.contains(QStringLiteral("--rebuild-sums")),
                 qPrintable(said));
        QVERIFY2(run(QStringLiteral("--rebuild-sums"), &said) == 0, qPrintable(said));
        QCOMPARE(said, QStringLiteral("统计合计已按收据重新计算。\n"));
        QCOMPARE(run(QStringLiteral("--verify"), &said), 0);
        QCOMPARE(difference(), QString());

        // A run of receipts miscounted is named by its numbers.
        QVERIFY(ExecSql(QStringLiteral("update tb_KeptReceiptCount set Receipts = 5")));
        QCOMPARE(difference(), QStringLiteral("编号 0 至 1023 的收据张数与合计不符。"));
    }

    // Every position of the list of all receipts, in both orders, over
    // runs of IDs with gaps and a receipt deleted in the middle.
    void theListOfAllReceiptsFindsEveryPosition()
    {
        RecordingPrompter prompts;
        // IDs 3, 6, 9 ... and a gap of whole runs after 3000.
        QStringList rows;
        // IDs 3, 6, …, 3000 for the first 1000 rows, then 10001 to 11600. Nothing lies between
        // 3001 and 10000.
        for (int i = 1; i <= 2600; ++i) {
            const qint64 id = i <= 1000 ? i * 3 : 9000 + i;
            rows << QStringLiteral("(%1, 'L%1', '2025-01-01 08:00:00')").arg(id);
        }
        QVERIFY(ExecSql(QStringLiteral("insert into tb_ReceiptMain (ID, ReceiptNO, ReceiptDate) values ")
                        + rows.join(QStringLiteral(", "))));
        // One deletion inside each group leaves 2600 − 2 = 2598 rows.
        QVERIFY(ExecSql(QStringLiteral("delete from tb_ReceiptMain where ID in (300, 10500)")));
        std::vector<qint64> expected;
        QSqlQuery all = GetQuery(QStringLiteral("select ID from tb_ReceiptMain order by ID"));
        while (all.next())
            expected.push_back(all.value(0).toLongLong());
        QCOMPARE(expected.size(), size_t(2598));

        // The expected order is the ascending ID list, reversed for descending reads.
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            std::vector<qint64> ids = expected;
            if (order == Qt::DescendingOrder)
                std::reverse(ids.begin(), ids.end());
            const std::optional<ReceiptIdIndex> index = ReceiptIdIndex::read(order);
            QVERIFY(index);
            QCOMPARE(index->count(), qint64(ids.size()));
            // The starts 1023 and 1024 sit on either side of a run edge. Start 2400 leaves 198
            // rows and start 2597 leaves only the last one.
            for (const qint64 first : {qint64(0), qint64(1), qint64(199), qint64(333), qint64(1000), qint64(1023),
                                       qint64(1024), qint64(2400), qint64(2597)}) {
                const std::optional<std::vector<ReceiptHeader>> rows = index->headersAt(first, 200);
                QVERIFY(rows);
                // For example, start 2400 gives min(200, 2598 − 2400) = 198 rows.
                const size_t shown = std::min<size_t>(200, ids.size() - size_t(first));
                QCOMPARE(rows->size(), shown);
                for (size_t i = 0; i < shown; ++i)
                    QCOMPARE(rows->at(i).id, ids[size_t(first) + i]);
            }
        }
        // A receipt stored after the read stays out of it.
        const std::optional<ReceiptIdIndex> index = ReceiptIdIndex::read(Qt::DescendingOrder);
        // The index was read before this insert, so its first descending row is still the highest
        // old ID, 11600.
        QVERIFY(ExecSql(QStringLiteral("insert into tb_ReceiptMain (ReceiptNO) values ('NEW')")));
        QCOMPARE(index->headersAt(0, 1)->front().id, expected.back());
    }

private:
    // Owns the test database for one test function; it is created in init and destroyed in
    // cleanup.
    std::unique_ptr<BackendDatabase> m_database;
};

// Each test runs once for every backend row that addBackendRows adds.
QTEST_MAIN(TestKeptSums)
#include "tst_kept_sums.moc"
