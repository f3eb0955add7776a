// The receipt store below every window: it refuses to replace or delete
// receipts for an account that may not change them, and finds stored
// numbers whatever their letter case, on the database file and on a server.
#include "core/data/AdoHelper.h"
#include "core/data/SqlDialect.h"
#include "core/receipt/ReceiptStore.h"
#include "core/users/Session.h"
#include "support/TestReceipts.h"
#include "support/TestSupport.h"

#include <QtTest>

#include <memory>

namespace {

// Builds a receipt with one line, a fixed date and a fixed pay unit, so two receipts differ only
// in number, product and price. The price is passed as text, like the quantity "1".
Receipt receipt(const QString &number, const QString &product, const char *price)
{
    return TestReceipt(number)
        .date(QDateTime(QDate(2024, 3, 5), QTime(9, 0)))
        .payUnit(QStringLiteral("甲公司"))
        .line(product, "1", price);
}

// Every stored header and line, so a refused call can be shown to have
// changed nothing at all.
QStringList storedRows()
{
    // Headers and lines are collected separately and each is ordered by ID. Two snapshots are
    // equal only if no row was added, removed or renumbered, and no number, total or product
    // changed.
    QStringList rows;
    QSqlQuery main = GetQuery(QStringLiteral("select ID, ReceiptNO, TotalMoney from tb_ReceiptMain order by ID"));
    while (main.next())
        rows << QStringLiteral("main %1 %2 %3")
                    .arg(main.value(0).toString(), main.value(1).toString(), main.value(2).toString());
    QSqlQuery lines = GetQuery(QStringLiteral("select ID, ReceiptNO, Product from tb_ReceiptDetail order by ID"));
    while (lines.next())
        rows << QStringLiteral("line %1 %2 %3")
                    .arg(lines.value(0).toString(), lines.value(1).toString(), lines.value(2).toString());
    return rows;
}

} // namespace

// Each test runs once per backend row that initTestCase_data adds. init opens that backend afresh
// and cleanup drops it, so every test works on the stores of a database made for it alone.
class TestReceiptStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { addBackendRows(); }

    void init()
    {
        // The global row's backend decides which database the whole test runs against.
        QFETCH_GLOBAL(SqlBackend, backend);
        m_database = std::make_unique<BackendDatabase>(backend);
        QUILLORA_REQUIRE_SERVER(*m_database);
    }

    // Resetting the pointer closes this row's database before the next init builds another one.
    void cleanup() { m_database.reset(); }

    void changesNeedTheRight_data()
    {
        QTest::addColumn<QString>("power");
        QTest::addColumn<bool>("allowed");

        QTest::newRow("administrator") << Roles::PowerAdmin << true;
        QTest::newRow("normal user") << Roles::PowerUser << false;
        // An empty power counts as no right at all.
        QTest::newRow("no role") << QString() << false;
        // This row expects refusal, so the store has to compare the power exactly: the
        // administrator role followed by a blank does not count as the role.
        QTest::newRow("role with a blank") << Roles::PowerAdmin + QLatin1Char(' ') << false;
    }

    void changesNeedTheRight()
    {
        QFETCH(QString, power);
        QFETCH(bool, allowed);

        // The prompter records every message shown. The last check requires the store to refuse or
        // succeed without showing any.
        RecordingPrompter prompts;
        QVERIFY(ReceiptStore::insertReceipt(receipt(QStringLiteral("R1"), QStringLiteral("纸"), "1")));
        QVERIFY(ReceiptStore::insertReceipt(receipt(QStringLiteral("R2"), QStringLiteral("笔"), "2")));
        // The snapshot is taken after both inserts and before any change is attempted.
        const QStringList before = storedRows();
        // The windows ask for the logged-in account whatever it is; the
        // store decides.
        const Actor actor{QStringLiteral("someone"), power};

        // R2 is replaced by a receipt of the same number whose single line has product 墨 and price
        // 3. Only the result's ok flag is compared, so a refusal comes back as a value and not as
        // a prompt.
        QCOMPARE(ReceiptStore::replaceReceipt(actor, QStringLiteral("R2"),
                                              receipt(QStringLiteral("R2"), QStringLiteral("墨"), "3"))
                     .ok,
                 allowed);
        QCOMPARE(ReceiptStore::deleteReceipts(actor, {QStringLiteral("R1")}).ok, allowed);

        if (allowed) {
            // After an allowed replace, the first line of R2 carries the new product. R1 has
            // neither lines nor a header left.
            QCOMPARE(ReceiptStore::loadLines(QStringLiteral("R2"))->first().product, QStringLiteral("墨"));
            QVERIFY(ReceiptStore::loadLines(QStringLiteral("R1"))->isEmpty());
            QVERIFY(!ReceiptStore::ReceiptNOExists(QStringLiteral("R1")));
        } else {
            // A refusal must leave every header and line exactly as the snapshot had them, after
            // both calls.
            QCOMPARE(storedRows(), before);
        }
        // Deleting R2 is tried in every row. It disappears only where the right is held, so
        // ReceiptNOExists is true exactly when it is missing.
        QCOMPARE(ReceiptStore::deleteReceipts(actor, {QStringLiteral("R2")}).ok, allowed);
        QCOMPARE(ReceiptStore::ReceiptNOExists(QStringLiteral("R2")), !allowed);
        QVERIFY(prompts.messages.isEmpty());
    }

    void numberExists_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("exists");

        QTest::newRow("as stored") << "A0000001" << true;
        // Lookup ignores letter case: the lower-case a finds the stored A0000001.
        QTest::newRow("other letter case") << "a0000001" << true;
        // The receipt is stored as O'Brien-1. This row differs in case and contains a quote, which
        // has to reach the query as data.
        QTest::newRow("quote inside") << "o'BRIEN-1" << true;
        QTest::newRow("another number") << "A0000002" << false;
        // A prefix must not match: the whole number is compared, not its start.
        QTest::newRow("a prefix of a stored one") << "A000000" << false;
        // In a LIKE pattern the underscore would match any single character. Here it must match
        // only itself, so A00000_1 does not find A0000001.
        QTest::newRow("wildcards are plain characters") << "A00000_1" << false;
        // An empty number finds nothing, even though receipts are stored.
        QTest::newRow("empty") << "" << false;
    }

    void numberExists()
    {
        QFETCH(QString, number);
        QFETCH(bool, exists);

        RecordingPrompter prompts;
        QVERIFY(ReceiptStore::insertReceipt(receipt(QStringLiteral("A0000001"), QStringLiteral("纸"), "1")));
        // The second stored number mixes letter cases and contains a quote. Both receipts are
        // inserted again in every row.
        QVERIFY(ReceiptStore::insertReceipt(receipt(QStringLiteral("O'Brien-1"), QStringLiteral("纸"), "1")));
        QCOMPARE(ReceiptStore::ReceiptNOExists(number), exists);
        QVERIFY(prompts.messages.isEmpty());
    }

private:
    std::unique_ptr<BackendDatabase> m_database;
};

QTEST_GUILESS_MAIN(TestReceiptStore)
#include "tst_receipt_store.moc"
