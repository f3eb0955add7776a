// The statistics queries against a small hand-made database, on the file
// and on the test server alike (every case once per database): every
// condition alone and together, the receipt number as a part in any letter
// case, quotes and SQL in the inputs, empty results, exact sums; the grids'
// raw-value sorting and the chart data.
#include "core/base/Formatters.h"
#include "core/stats/StatChartData.h"
#include "core/stats/StatRunner.h"
#include "core/stats/StatStore.h"
#include "gui/stats/StatModels.h"
#include "support/StatTestData.h"
#include "support/TestSupport.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include <limits>
#include <numeric>

using namespace StatTestData;

// Registering StatConditions as a metatype lets QTest::addColumn<StatConditions> and QFETCH carry
// whole condition sets through the data rows.
Q_DECLARE_METATYPE(StatConditions)

namespace {

// Sets only the date range; every other field keeps its default, which the "all off" rows show
// leaves that condition unapplied.
StatConditions dates(QDate begin, QDate end)
{
    StatConditions c;
    c.begin = begin;
    c.end = end;
    return c;
}

// Calls set on a default StatConditions, so each data row can set just the fields it tests with an
// inline lambda. The lambda must take StatConditions by reference, or its changes are lost.
template <typename Set>
StatConditions with(Set set)
{
    StatConditions c;
    set(c);
    return c;
}

// Collects each result row's receipt number in result order, so one comparison checks both which
// receipts came back and the order they came in.
QStringList numbers(const ReceiptStatResult &result)
{
    QStringList list;
    for (size_t r = 0; r < result.rows.size(); ++r)
        list << result.rows.text(r, ReceiptHeader::ReceiptNO).toString();
    return list;
}

// "product|unit|price|quantity|amount" per row.
QStringList products(const SaleStatResult &result)
{
    QStringList list;
    for (const SaleStatRow &r : result.rows)
        list << QStringList{r.product, r.unit, r.price.toMoneyText(), plainNumberText(r.totalNum),
                            r.amount.toMoneyText()}
                    .join(QLatin1Char('|'));
    return list;
}

// Builds a header for the chart tests without a database. The number becomes the only text, and
// total must be valid decimal text, since the parse result is dereferenced directly.
ReceiptHeader receiptRow(const QString &number, const QDateTime &date, const char *total)
{
    ReceiptHeader r;
    // setTexts takes views over UTF-8 bytes; the named local keeps those bytes alive while the
    // texts are set.
    const QByteArray bytes = number.toUtf8();
    r.setTexts({std::string_view(bytes.constData(), size_t(bytes.size()))});
    r.date = date;
    r.total = *Decimal::parse(QLatin1String(total));
    return r;
}

// The shown texts of column in grid order.
QStringList column(const QAbstractItemModel &model, int column)
{
    QStringList texts;
    // Walks top-level rows only, reading the display role, so the list is exactly what the grid
    // shows, top to bottom.
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, column).data().toString();
    return texts;
}

} // namespace

// initTestCase_data makes every slot run once per backend row. init gives each run a fresh
// database and cleanup drops it, so data stored by storeAll in one case never reaches the next.
class TestStatsStore : public QObject
{
    Q_OBJECT

    std::optional<BackendDatabase> m_database;

private slots:
    // addBackendRows supplies the global backend column that init and the backend-specific tests
    // read with QFETCH_GLOBAL.
    void initTestCase_data() { addBackendRows(); }

    // Every case on a database of its own.
    void init()
    {
        QFETCH_GLOBAL(SqlBackend, backend);
        // emplace destroys any database still held before building the one for this run's backend.
        m_database.emplace(backend);
        QUILLORA_REQUIRE_SERVER(*m_database);
    }
    // Resetting here releases the database before the next row's init builds another.
    void cleanup() { m_database.reset(); }

    // Each row gives the conditions, the receipt numbers in the order they must come back, and the
    // money text of their summed totals.
    void receiptStatistics_data()
    {
        QTest::addColumn<StatConditions>("conditions");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("sum");

        // The fixture's totals are AB-SJ003 15.30, sj002 240.00, SJ001 230.00, X004 100.00 and
        // Y005 1.00, so the sum is 586.30. The dates run from 2017-05-12 down to 2016-01-01.
        QTest::newRow("all off: every receipt, newest first")
            << StatConditions() << QStringList{"AB-SJ003", "sj002", "SJ001", "X004", "Y005"} << "586.30";
        // sj002 is dated 23:59:59 on the end day and SJ001 09:00 on the begin day, and both count,
        // so the end covers its whole day. X004, at 18:00 the day before, stays out: 240.00 +
        // 230.00 = 470.00.
        QTest::newRow("dates include both days whole")
            << dates(QDate(2017, 5, 1), QDate(2017, 5, 11)) << QStringList{"sj002", "SJ001"} << "470.00";
        // AB-SJ003 has a date without a time, yet a one-day range still catches it.
        QTest::newRow("one day") << dates(QDate(2017, 5, 12), QDate(2017, 5, 12)) << QStringList{"AB-SJ003"} << "15.30";
        // A reversed range is not swapped: it gives no rows and a zero sum, not an error.
        QTest::newRow("begin after end") << dates(QDate(2017, 5, 12), QDate(2017, 5, 1)) << QStringList() << "0.00";
        // "sj0" matches anywhere in the number, in either case: AB-SJ003, sj002 and SJ001, but not
        // X004 or Y005. The sum is 15.30 + 240.00 + 230.00 = 485.30.
        QTest::newRow("number part, lower case") << with([](StatConditions &c) { c.receiptNO = QStringLiteral("sj0"); })
                                                 << QStringList{"AB-SJ003", "sj002", "SJ001"} << "485.30";
        QTest::newRow("number part, upper case") << with([](StatConditions &c) { c.receiptNO = QStringLiteral("J00"); })
                                                 << QStringList{"AB-SJ003", "sj002", "SJ001"} << "485.30";
        // A null number part behaves exactly like the condition being off.
        QTest::newRow("empty number part matches all")
            << with([](StatConditions &c) { c.receiptNO = QString(); })
            << QStringList{"AB-SJ003", "sj002", "SJ001", "X004", "Y005"} << "586.30";
        // The text is only a value to match; the row count check in receiptStatistics confirms all
        // five receipts survive it.
        QTest::newRow("number with SQL") << with([](StatConditions &c) {
            c.receiptNO = QStringLiteral("'; delete from tb_ReceiptMain; --");
        }) << QStringList() << "0.00";
        // Only sj002 carries QuotedPayUnit, as receiptRowsHoldTheStoredValues reads back.
        QTest::newRow("pay unit with quotes")
            << with([](StatConditions &c) { c.payUnit = QuotedPayUnit; }) << QStringList{"sj002"} << "240.00";
        // Names compare ignoring A-Z case, as everywhere in the program.
        QTest::newRow("pay unit in other letter case")
            << with([](StatConditions &c) { c.payUnit = QuotedPayUnit.toUpper(); }) << QStringList{"sj002"} << "240.00";
        // "甲" is the start of the pay unit "甲公司" used in the every-condition row, yet it matches
        // nothing, so the pay unit is compared whole.
        QTest::newRow("pay unit is equal, not a part")
            << with([](StatConditions &c) { c.payUnit = QStringLiteral("甲"); }) << QStringList() << "0.00";
        // 15.30 + 230.00 + 1.00 = 246.30.
        QTest::newRow("pay type") << with([](StatConditions &c) { c.payType = QStringLiteral("现金"); })
                                  << QStringList{"AB-SJ003", "SJ001", "Y005"} << "246.30";
        // Accountant is compared whole, like the pay unit; only sj002 has this one.
        QTest::newRow("accountant") << with([](StatConditions &c) { c.accountant = QStringLiteral("李敏"); })
                                    << QStringList{"sj002"} << "240.00";
        // 240.00 + 230.00 + 1.00 = 471.00.
        QTest::newRow("payee") << with([](StatConditions &c) { c.payee = QStringLiteral("张伟"); })
                               << QStringList{"sj002", "SJ001", "Y005"} << "471.00";
        // A product: the receipts holding a line of it, by part of its name.
        QTest::newRow("product part") << with([](StatConditions &c) { c.product = QStringLiteral("笔"); })
                                      << QStringList{"AB-SJ003", "SJ001"} << "245.30";
        // Upper-case "SCRIPT>" still finds the Script product's line, which only AB-SJ003 holds.
        QTest::newRow("product in other letter case")
            << with([](StatConditions &c) { c.product = QStringLiteral("SCRIPT>"); }) << QStringList{"AB-SJ003"}
            << "15.30";
        // The line stored under "SJ002" is sj002's.
        QTest::newRow("product of a line in another number case")
            << with([](StatConditions &c) { c.product = QStringLiteral("大小"); }) << QStringList{"sj002"} << "240.00";
        // The quote does not end the pattern, so the text matches no product name and nothing
        // extra runs.
        QTest::newRow("product with SQL")
            << with([](StatConditions &c) { c.product = QStringLiteral("%' or 1=1 --"); }) << QStringList() << "0.00";
        // All seven conditions apply together; AB-SJ003 is the only receipt meeting every one, and
        // "SJ" matches it regardless of case.
        QTest::newRow("every condition") << with([](StatConditions &c) {
            c.begin = QDate(2017, 5, 1);
            c.end = QDate(2017, 5, 31);
            c.receiptNO = QStringLiteral("SJ");
            c.payUnit = QStringLiteral("甲公司");
            c.payType = QStringLiteral("现金");
            c.accountant = QStringLiteral("王会计");
            c.payee = QStringLiteral("刘洋");
        }) << QStringList{"AB-SJ003"} << "15.30";
    }

    // Runs one data row against the full fixture set, which storeAll writes into this run's fresh
    // database.
    void receiptStatistics()
    {
        QFETCH(StatConditions, conditions);
        QFETCH(QStringList, expected);
        QFETCH(QString, sum);
        // The prompter's messages must stay empty afterwards: a successful query shows the user
        // nothing.
        RecordingPrompter prompter;
        storeAll();

        StatStore store;
        // An empty result means failure, with the reason in errorText; QVERIFY2 prints that reason
        // if the check fails.
        const auto result = store.receiptStatistics(conditions);
        QVERIFY2(result, qPrintable(store.errorText()));
        QCOMPARE(numbers(*result), expected);
        QCOMPARE(result->sum.toMoneyText(), sum);
        QVERIFY(prompter.messages.isEmpty());
        // Nothing an input holds ever runs as SQL.
        QCOMPARE(GetStringList(QStringLiteral("select count(*) from tb_ReceiptMain"))->value(0), QStringLiteral("5"));
    }

    // Reads back every field of one row, to show that the grid's rows carry what was stored and
    // not only what the filters need.
    void receiptRowsHoldTheStoredValues()
    {
        storeAll();
        const auto result = StatStore().receiptStatistics(with([](StatConditions &c) { c.payUnit = QuotedPayUnit; }));
        QVERIFY(result);
        QCOMPARE(result->rows.size(), size_t(1));
        const ReceiptHeader r = result->rows.header(0);
        // The database id is filled in and positive.
        QVERIFY(r.id > 0);
        QCOMPARE(r.receiptNO(), QStringLiteral("sj002"));
        // The date comes back as UTC with its seconds kept.
        QCOMPARE(r.date, QDateTime(QDate(2017, 5, 11), QTime(23, 59, 59), Qt::UTC));
        QCOMPARE(r.payUnit(), QuotedPayUnit);
        QCOMPARE(r.payUnitPhone(), QStringLiteral("138sj002"));
        QCOMPARE(r.payUnitAddress(), QStringLiteral("人民路 1 号"));
        QCOMPARE(r.payType(), QStringLiteral("微信"));
        QCOMPARE(r.accountant(), QStringLiteral("李敏"));
        QCOMPARE(r.payee(), QStringLiteral("张伟"));
        // fromCents(24000) is 240.00.
        QCOMPARE(r.total, Decimal::fromCents(24000));
        QCOMPARE(r.remark(), QStringLiteral("备注sj002"));
        // A stored date that parses leaves the unreadable-date text empty.
        QCOMPARE(r.unreadableDate(), QString());
    }

    // Each row lists the expected "product|unit|price|quantity|amount" lines and their sum. Lines
    // of the same product, unit and price merge: 复印纸 at 100.00 is 1.5 on sj002, 2 on SJ001 and 1
    // on X004, giving 4.5 and 450.00.
    void saleStatistics_data()
    {
        QTest::addColumn<StatConditions>("conditions");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("sum");

        // Every line once, read in file order; the line stored under "SJ002"
        // belongs to sj002, the one of a deleted receipt to none.
        QTest::newRow("all off") << StatConditions()
                                 << QStringList{"复印纸|箱|100.00|4.5|450.00", "复印纸|箱|90.00|1|90.00",
                                                "签字笔|盒|30.00|1.5|45.00",   "回形针|盒|0.10|10|1.00",
                                                "大小写|个|1.00|1|1.00",       Script + "|个|0.10|3|0.30"}
                                 << "587.30";
        // Only the lines of sj002 and SJ001 remain: 复印纸 1.5 + 2 = 3.5. The sum is 350.00 + 90.00 +
        // 30.00 + 1.00 = 471.00.
        QTest::newRow("dates") << dates(QDate(2017, 5, 1), QDate(2017, 5, 11))
                               << QStringList{"复印纸|箱|100.00|3.5|350.00", "复印纸|箱|90.00|1|90.00",
                                              "签字笔|盒|30.00|1|30.00", "大小写|个|1.00|1|1.00"}
                               << "471.00";
        // One receipt of five: its lines through the number index.
        QTest::newRow("payee, one receipt")
            << with([](StatConditions &c) { c.payee = QStringLiteral("刘洋"); })
            << QStringList{"签字笔|盒|30.00|0.5|15.00", Script + "|个|0.10|3|0.30"} << "15.30";
        // The lines of sj002 include the one stored under "SJ002", so the sum is 150.00 + 90.00 +
        // 1.00 = 241.00, while sj002's receipt total is 240.00.
        QTest::newRow("number in another case")
            << with([](StatConditions &c) { c.receiptNO = QStringLiteral("SJ002"); })
            << QStringList{"复印纸|箱|100.00|1.5|150.00", "复印纸|箱|90.00|1|90.00", "大小写|个|1.00|1|1.00"}
            << "241.00";
        // Ten lots of 0.10 sum to exactly 1.00, with no binary rounding drift.
        QTest::newRow("ten times 0.10 is 1.00") << with([](StatConditions &c) { c.receiptNO = QStringLiteral("Y005"); })
                                                << QStringList{"回形针|盒|0.10|10|1.00"} << "1.00";
        // The pay unit selects sj002, and its lines match the "SJ002" number row exactly.
        QTest::newRow("pay unit with quotes")
            << with([](StatConditions &c) { c.payUnit = QuotedPayUnit; })
            << QStringList{"复印纸|箱|100.00|1.5|150.00", "复印纸|箱|90.00|1|90.00", "大小写|个|1.00|1|1.00"}
            << "241.00";
        // A quoted always-true text given as the accountant matches nobody.
        QTest::newRow("nothing matches") << with([](StatConditions &c) {
            c.accountant = QStringLiteral("' or '1'='1");
        }) << QStringList() << "0.00";
        // A product: only its own lines, of every receipt or of the few the
        // other conditions take.
        QTest::newRow("product, all receipts")
            << with([](StatConditions &c) { c.product = QStringLiteral("复印"); })
            << QStringList{"复印纸|箱|100.00|4.5|450.00", "复印纸|箱|90.00|1|90.00"} << "540.00";
        // Payee 刘洋 selects AB-SJ003, and the product part keeps only its Script line, dropping its
        // 签字笔 line.
        QTest::newRow("product and payee") << with([](StatConditions &c) {
            c.product = QStringLiteral("<SCRIPT");
            c.payee = QStringLiteral("刘洋");
        }) << QStringList{Script + "|个|0.10|3|0.30"}
                                           << "0.30";
        // No product contains "铅笔"; 签字笔 shares only "笔" with it.
        QTest::newRow("product of no line")
            << with([](StatConditions &c) { c.product = QStringLiteral("铅笔"); }) << QStringList() << "0.00";
    }

    // Same flow as receiptStatistics, compared through products so that unit, price, quantity and
    // amount are all checked.
    void saleStatistics()
    {
        QFETCH(StatConditions, conditions);
        QFETCH(QStringList, expected);
        QFETCH(QString, sum);
        storeAll();

        StatStore store;
        const auto result = store.saleStatistics(conditions);
        QVERIFY2(result, qPrintable(store.errorText()));
        QCOMPARE(products(*result), expected);
        QCOMPARE(result->sum.toMoneyText(), sum);
    }

    // The server keeps exact decimals, and they arrive exactly: these
    // eighteen digits do not survive a trip through a double.
    void serverMoneyArrivesExactly()
    {
        // The backend is read here only to skip the file database, which cannot hold this amount
        // exactly.
        QFETCH_GLOBAL(SqlBackend, backend);
        if (backend == SqlBackend::SQLite)
            QSKIP("the file keeps amounts as binary floating point");
        // Eighteen significant digits, more than a double keeps.
        const QString amount = QStringLiteral("123456789012.345678");
        // storeAll is not called here, so BIG1 is the only receipt and both queries return one
        // row.
        QVERIFY(RunWrite(QStringLiteral("insert into tb_ReceiptMain (ReceiptNO, ReceiptDate, TotalMoney)"
                                        " values (?, ?, ?)"),
                         {QStringLiteral("BIG1"), QStringLiteral("2017-05-01 09:00:00"), amount})
                    .ok);
        // Two detail lines, stored under "big1" and "BIG1", both belong to BIG1. They merge into
        // one sale row with quantity 2 and twice the amount.
        for (const char *number : {"big1", "BIG1"})
            QVERIFY(RunWrite(QStringLiteral("insert into tb_ReceiptDetail (\"index\", ReceiptNO, Product, ProUnit,"
                                            " Price, Num, SubTotal) values (?, ?, ?, ?, ?, ?, ?)"),
                             {1, QLatin1String(number), QStringLiteral("大件"), QStringLiteral("台"), amount,
                              QStringLiteral("1"), amount})
                        .ok);
        const Decimal exact = *Decimal::parse(amount);
        // This check first proves the amount really is lost through a double, so the comparisons
        // below can fail if the value is read via a double.
        QVERIFY(Decimal::fromDouble(amount.toDouble()) != exact);

        const auto receipts = StatStore().receiptStatistics(StatConditions());
        QVERIFY(receipts);
        QCOMPARE(receipts->rows.size(), size_t(1));
        // Comparing units checks the full value; toMoneyText would round to cents and hide any
        // loss.
        QCOMPARE(receipts->rows.total(0).units(), exact.units());
        QCOMPARE(receipts->sum.units(), exact.units());
        const auto sales = StatStore().saleStatistics(StatConditions());
        QVERIFY(sales);
        QCOMPARE(sales->rows.size(), size_t(1));
        QCOMPARE(sales->rows.front().price.units(), exact.units());
        QCOMPARE(sales->rows.front().amount.units(), (exact + exact).units());
        QCOMPARE(plainNumberText(sales->rows.front().totalNum), QStringLiteral("2"));
    }

    // A database that does not exist must make every query fail, with an error text and without
    // the cancelled flag. Callers can then tell failure apart from an empty result and from a
    // cancel.
    void missingDatabaseIsAnErrorNotAnEmptyResult()
    {
        QFETCH_GLOBAL(SqlBackend, backend);
        std::optional<StatStore> missing;
        if (backend == SqlBackend::SQLite) {
            // nullptr leaves the store with no cancel flag; cancelledRunStops passes one in the
            // same position.
            missing.emplace(nullptr, Database::filePath() + QStringLiteral(".gone"));
        } else {
            ServerAddress gone = *Database::server();
            // A copy of this run's server settings, pointed at a database name that does not
            // exist.
            gone.database += QStringLiteral("_gone");
            missing.emplace(nullptr, gone);
        }
        StatStore &store = *missing;
        QVERIFY(!store.receiptStatistics(StatConditions()));
        QVERIFY(!store.errorText().isEmpty());
        QVERIFY(!store.cancelled());
        QVERIFY(!store.saleStatistics(StatConditions()));
        QVERIFY(!store.errorText().isEmpty());
    }

    // With the cancel flag already set before the run starts, both queries fail and cancelled()
    // reports why, as opposed to the error case above.
    void cancelledRunStops()
    {
        storeAll();
        const std::atomic_bool cancel(true);
        StatStore store(&cancel);
        QVERIFY(!store.receiptStatistics(StatConditions()));
        QVERIFY(store.cancelled());
        QVERIFY(!store.saleStatistics(StatConditions()));
        QVERIFY(store.cancelled());
    }

    void receiptLinesInLineOrder()
    {
        storeAll();
        // The line view reads a receipt's lines the one way the program
        // does, also those stored under its number in another letter case.
        const auto lines = ReceiptStore::loadLines(QStringLiteral("sj002"));
        // Each line is checked in the order loadLines returns it.
        QVERIFY(lines);
        QStringList texts;
        for (const ReceiptLine &l : *lines)
            texts << l.product + QLatin1Char('|') + l.subTotal.toMoneyText();
        // Two lines of sj002 plus the one stored under "SJ002", in line order.
        QCOMPARE(texts, (QStringList{"复印纸|150.00", "复印纸|90.00", "大小写|1.00"}));
        // An empty number yields an empty list rather than a failure; the result is dereferenced
        // directly.
        QVERIFY(ReceiptStore::loadLines(QString())->empty());
    }

    // runSales is overtaken at once by runReceipts. Only the last run's signal may arrive, so
    // salesReady never fires and the runner is idle after receiptsReady.
    void runnerDeliversOnlyTheLastRun()
    {
        storeAll();
        StatRunner runner;
        QSignalSpy receipts(&runner, &StatRunner::receiptsReady);
        QSignalSpy sales(&runner, &StatRunner::salesReady);
        runner.runSales(StatConditions());
        runner.runReceipts(dates(QDate(2017, 5, 12), QDate(2017, 5, 12)));
        QVERIFY(runner.isRunning());
        QTRY_COMPARE(receipts.count(), 1);
        QCOMPARE(sales.count(), 0);
        QVERIFY(!runner.isRunning());
        // The signal's single argument holds a shared_ptr<const ReceiptStatResult> inside a
        // QVariant.
        const auto result = receipts.at(0).at(0).value<std::shared_ptr<const ReceiptStatResult>>();
        QCOMPARE(numbers(*result), QStringList{"AB-SJ003"});
    }

    void gridsSortByRawValues()
    {
        storeAll();
        ReceiptStatModel model;
        // The query must succeed here, since its result is dereferenced before the copy is shared
        // with the model.
        model.setResult(std::make_shared<const ReceiptStatResult>(*StatStore().receiptStatistics(StatConditions())));
        // Unsorted, the grid keeps the result order: AB-SJ003, sj002, SJ001, X004, Y005.
        QCOMPARE(column(model, ReceiptStatModel::ColTotalMoney),
                 (QStringList{"15.30", "240.00", "230.00", "100.00", "1.00"}));

        // As numbers: 15.30 before 100.00 (as texts it would come after).
        model.sort(ReceiptStatModel::ColTotalMoney, Qt::AscendingOrder);
        QCOMPARE(column(model, ReceiptStatModel::ColTotalMoney),
                 (QStringList{"1.00", "15.30", "100.00", "230.00", "240.00"}));
        // The number column always shows grid positions 1 to 5, whatever the order, and its raw
        // value matches: 2 on row 1.
        QCOMPARE(column(model, ReceiptStatModel::ColNumber), (QStringList{"1", "2", "3", "4", "5"}));
        QCOMPARE(model.index(1, 0).data(StatTableModel::RawValueRole), QVariant(2));
        // The money column's raw value is the number 15.3, which is what sorts correctly where the
        // text would not.
        QCOMPARE(model.index(1, ReceiptStatModel::ColTotalMoney).data(StatTableModel::RawValueRole), QVariant(15.3));

        // Invalid-looking "2017-05-12" is AB-SJ003's date-only value; it still sorts as the
        // latest.
        model.sort(ReceiptStatModel::ColDate, Qt::AscendingOrder);
        QCOMPARE(column(model, ReceiptStatModel::ColDate),
                 (QStringList{"2016-01-01 08:00:00", "2017-04-30 18:00:00", "2017-05-01 09:00:00",
                              "2017-05-11 23:59:59", "2017-05-12"}));
        // receiptAt maps a grid row back to its header, so the last row after the date sort is
        // AB-SJ003.
        QCOMPARE(model.receiptAt(4)->receiptNO(), QStringLiteral("AB-SJ003"));

        // Sorting by the number column follows the result's own order, where Y005 was last. It
        // does not use the positions shown after the date sort, which would have put AB-SJ003
        // first.
        model.sort(ReceiptStatModel::ColNumber, Qt::DescendingOrder);
        QCOMPARE(column(model, ReceiptStatModel::ColReceiptNO),
                 (QStringList{"Y005", "X004", "SJ001", "sj002", "AB-SJ003"}));

        SaleStatModel sales;
        sales.setResult(std::make_shared<const SaleStatResult>(*StatStore().saleStatistics(StatConditions())));
        sales.sort(SaleStatModel::ColNum, Qt::DescendingOrder);
        // Descending by value puts 10 first; as text "10" would sort below "3". The two quantities
        // of 1 tie.
        QCOMPARE(column(sales, SaleStatModel::ColNum), (QStringList{"10", "4.5", "3", "1.5", "1", "1"}));
    }

    // A result too large to sort on the window's thread: the rows hold what
    // was put in (shared texts, a text longer than a block, a date that is
    // no date), every column sorts like a plain sort of the texts and
    // values, and a sort overtaken by a new result is dropped.
    void largeGridSortsOffTheWindowThread()
    {
        // More rows than BackgroundSortRows, so each sort must run away from the window's thread.
        const int count = StatTableModel::BackgroundSortRows + 5000;
        const auto headers = [count](int seed) {
            // A seeded generator makes headers(1) and headers(2) repeatable and different from
            // each other.
            QRandomGenerator random{quint32(seed)};
            std::vector<ReceiptHeader> list;
            for (int i = 0; i < count; ++i) {
                const int party = int(random.bounded(40));
                ReceiptHeader &r = list.emplace_back();
                r.id = i + 1;
                // Numbers alternate "SJ" and "sj" prefixes with six zero-padded digits, so letter
                // case and duplicates both occur.
                r.setReceiptNO(QStringLiteral("%1%2")
                                   .arg(i % 2 ? "sj" : "SJ")
                                   .arg(random.bounded(100000), 6, 10, QLatin1Char('0')));
                // Party 0 gives an empty pay unit; the other 39 parties share texts that hold a
                // quote and an SQL comment.
                r.setPayUnit(party == 0 ? QString() : QStringLiteral("单位%1'; --").arg(party));
                r.setPayType(QStringLiteral("现金"));
                // Row 7's 20000-character remark is the text longer than a block.
                r.setRemark(i == 7 ? QString(20000, QLatin1Char('x')) : QStringLiteral("备注%1").arg(i % 3));
                r.date = QDateTime(QDate(2020, 1, 1).addDays(random.bounded(2000)), QTime(9, 0), Qt::UTC);
                r.total = Decimal::fromCents(random.bounded(1000000));
                // Row 11 has no valid date, only an unreadable-date text, and must still
                // round-trip and sort.
                if (i == 11) {
                    r.date = QDateTime();
                    r.setText(ReceiptHeader::UnreadableDate, QStringLiteral("昨天"));
                }
            }
            return list;
        };
        const auto resultOf = [](const std::vector<ReceiptHeader> &list) {
            auto result = std::make_shared<ReceiptStatResult>();
            for (const ReceiptHeader &r : list)
                result->rows.append(r);
            // squeeze runs after all rows are appended; the result is then handed out as const, as
            // setResult takes it.
            result->rows.squeeze();
            return std::shared_ptr<const ReceiptStatResult>(result);
        };
        const std::vector<ReceiptHeader> first = headers(1);
        const auto result = resultOf(first);
        // Every row must read back with the same content and id as the header it came from.
        for (size_t i = 0; i < first.size(); ++i) {
            const ReceiptHeader back = result->rows.header(i);
            QVERIFY2(back.sameContent(first[i]) && back.id == first[i].id, qPrintable(QString::number(i)));
        }

        ReceiptStatModel model;
        QSignalSpy sorted(&model, &StatTableModel::sorted);
        model.setResult(result);
        // Builds the reference order with a stable sort from the result's own order, so ties keep
        // result order. Because the reference never starts from the current grid order, the model
        // must break ties by result row.
        const auto expected = [&](const std::vector<ReceiptHeader> &list, int column, Qt::SortOrder order) {
            std::vector<int> rows(list.size());
            std::iota(rows.begin(), rows.end(), 0);
            const auto key = [&](int row) -> QVariant {
                const ReceiptHeader &r = list[size_t(row)];
                switch (column) {
                case ReceiptStatModel::ColDate:
                    // A row with no valid date gets the smallest qint64, so it comes first
                    // ascending and last descending.
                    return r.date.isValid() ? r.date.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
                case ReceiptStatModel::ColTotalMoney:
                    return r.total.units();
                case ReceiptStatModel::ColReceiptNO:
                    return r.receiptNO();
                case ReceiptStatModel::ColPayUnit:
                    return r.payUnit();
                default:
                    return r.remark();
                }
            };
            std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
                const QVariant ka = key(a);
                const QVariant kb = key(b);
                const auto less = [](const QVariant &x, const QVariant &y) {
                    // Texts compare with QString's operator<, which is case-sensitive; other keys
                    // compare as integers.
                    return x.typeId() == QMetaType::QString ? x.toString() < y.toString()
                                                            : x.toLongLong() < y.toLongLong();
                };
                return order == Qt::AscendingOrder ? less(ka, kb) : less(kb, ka);
            });
            return rows;
        };
        // resultRow maps each grid row to its index in the result, giving the order the grid
        // shows.
        const auto shown = [&model] {
            std::vector<int> rows;
            for (int row = 0; row < model.rowCount(); ++row)
                rows.push_back(model.resultRow(row));
            return rows;
        };
        for (const int column :
             {int(ReceiptStatModel::ColReceiptNO), int(ReceiptStatModel::ColPayUnit), int(ReceiptStatModel::ColDate),
              int(ReceiptStatModel::ColTotalMoney), int(ReceiptStatModel::ColRemark)}) {
            for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
                sorted.clear();
                const std::vector<int> before = shown();
                // Right after sort the grid is still sorting and still shows its old order; the
                // new order appears only once sorted fires.
                model.sort(column, order);
                QVERIFY(model.isSorting());
                QCOMPARE(shown(), before);
                // QSignalSpy::wait returns false if sorted does not arrive within its default
                // timeout.
                QVERIFY(sorted.wait());
                QVERIFY(!model.isSorting());
                QVERIFY2(shown() == expected(first, column, order), qPrintable(QString::number(column)));
            }
        }

        // A new result while a sort runs: the sort's order is not shown.
        const std::vector<ReceiptHeader> second = headers(2);
        // The spy is cleared so it counts only the signals of the sorts below.
        sorted.clear();
        model.sort(ReceiptStatModel::ColPayUnit, Qt::AscendingOrder);
        // setResult during a running sort abandons that sort at once.
        model.setResult(resultOf(second));
        QVERIFY(!model.isSorting());
        model.sort(ReceiptStatModel::ColDate, Qt::DescendingOrder);
        QVERIFY(sorted.wait());
        // The extra wait gives the dropped pay-unit sort time to report. A count of 1 proves that
        // only the date sort ever emitted sorted.
        QTest::qWait(200);
        QCOMPARE(sorted.count(), 1);
        QVERIFY(shown() == expected(second, ReceiptStatModel::ColDate, Qt::DescendingOrder));
    }

    void receiptChartShowsReceiptsDaysOrMonths()
    {
        // With few receipts there is one point per receipt, labelled by number and ordered by
        // date: A before B, although B was appended first.
        ReceiptStatResult few;
        few.rows.append(receiptRow(QStringLiteral("B"), QDateTime(QDate(2017, 5, 2), QTime(9, 0), Qt::UTC), "2.5"));
        few.rows.append(receiptRow(QStringLiteral("A"), QDateTime(QDate(2017, 5, 1), QTime(9, 0), Qt::UTC), "1"));
        ChartData chart = receiptChartData(few);
        QCOMPARE(chart.points.size(), size_t(2));
        QCOMPARE(chart.points[0].label, QStringLiteral("A"));
        QCOMPARE(chart.points[1].value, Decimal::fromCents(250));
        QCOMPARE(chart.title, QStringLiteral("每张收据的总金额"));

        // 61 receipts over three days: a point per day.
        ReceiptStatResult days;
        // i % 3 spreads the receipts over May 3, 2 and 1: 21, 20 and 20 receipts at 0.10 each.
        for (int i = 0; i < 61; ++i)
            days.rows.append(
                receiptRow(QString::number(i), QDateTime(QDate(2017, 5, 3 - i % 3), QTime(9, 0), Qt::UTC), "0.1"));
        chart = receiptChartData(days);
        QCOMPARE(chart.points.size(), size_t(3));
        // The days come oldest first: May 1 has 20 × 0.10 = 2.00 and May 3 has 21 × 0.10 = 2.10.
        QCOMPARE(chart.points[0].label, QStringLiteral("2017-05-01"));
        QCOMPARE(chart.points[0].value.toMoneyText(), QStringLiteral("2.00"));
        QCOMPARE(chart.points[2].value.toMoneyText(), QStringLiteral("2.10"));
        QVERIFY(chart.title.contains(QStringLiteral("每日")));

        // Spanning more than 60 days: a point per month.
        days.rows.append(receiptRow(QStringLiteral("old"), QDateTime(QDate(2016, 12, 31), QTime(9, 0), Qt::UTC), "7"));
        chart = receiptChartData(days);
        // Only months holding receipts get points; January to April 2017 have none. May totals 61
        // × 0.10 = 6.10.
        QCOMPARE(chart.points.size(), size_t(2));
        QCOMPARE(chart.points[0].label, QStringLiteral("2016-12"));
        QCOMPARE(chart.points[1].label, QStringLiteral("2017-05"));
        QCOMPARE(chart.points[1].value.toMoneyText(), QStringLiteral("6.10"));
        QVERIFY(chart.title.contains(QStringLiteral("每月")));
    }

    void saleChartShowsTheLargestAndTheRest()
    {
        // 25 rows with amounts from 100 down to 76. The first two share product and unit and
        // differ only in price (1 and 2).
        SaleStatResult result;
        for (int i = 0; i < 25; ++i)
            result.rows.push_back({i < 2 ? QStringLiteral("纸") : QStringLiteral("P%1").arg(i), QStringLiteral("箱"),
                                   Decimal::fromInt(i + 1), Decimal::fromInt(1), Decimal::fromInt(100 - i)});
        const ChartData chart = saleChartData(result);
        QCOMPARE(chart.points.size(), size_t(20));
        // Rows with the same product name get their unit and price in the label to tell them
        // apart; the others show the name alone.
        QCOMPARE(chart.points[0].label, QStringLiteral("纸（箱，1.00）"));
        QCOMPARE(chart.points[1].label, QStringLiteral("纸（箱，2.00）"));
        QCOMPARE(chart.points[2].label, QStringLiteral("P2"));
        // The rest is apart: it would dwarf every bar beside it.
        QVERIFY(chart.rest);
        QCOMPARE(chart.rest->label, QStringLiteral("其他"));
        // The 20 largest rows become points, and the five smallest (80 to 76) are summed into the
        // rest: 390.
        QCOMPARE(chart.rest->value, Decimal::fromInt(80 + 79 + 78 + 77 + 76));
        // The title names the count and the sum of the rest.
        QCOMPARE(chart.title, QStringLiteral("金额最大的 20 种产品（其他 5 种产品合计 ￥390.00）"));
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestStatsStore)
#include "tst_stats_store.moc"
