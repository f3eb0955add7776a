/*
 * Checks the receipt list model against a real database, together with the free functions for date
 * ranges, filter texts and print templates. initTestCase_data runs every test once per SQL
 * backend. init fixes the clock at 2024-02-29 08:00 and opens a fresh database, or, for the
 * database-free tests, a temporary program folder on one backend only. Receipts are written
 * straight into tb_ReceiptMain by the store helpers, or through ReceiptStore where line items
 * matter, then read back through the model's refresh, sort, data and receipt accessors. A
 * RecordingPrompter collects the messages the model reports, so tests can demand none or exactly
 * one.
 */
#include "core/base/AppPaths.h"
#include "core/base/Clock.h"
#include "core/data/AdoHelper.h"
#include "core/data/Database.h"
#include "core/data/SqlDialect.h"
#include "core/print/TemplateList.h"
#include "core/receipt/ReceiptListFilter.h"
#include "core/receipt/ReceiptStore.h"
#include "gui/receipt/ReceiptListModel.h"
#include "support/TestReceipts.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Registers the filter enum so it can serve as a QTest data column and go through QFETCH.
Q_DECLARE_METATYPE(ReceiptListFilter)

namespace {

// Holds one row of tb_ReceiptMain as store writes it. Several tests fill it by aggregate
// initialisation in this field order, so reordering the fields silently shifts their values.
struct StoredReceipt
{
    QString receiptNO;
    QString date;
    double total = 0;
    QString payUnit;
    QString payUnitPhone;
    QString payUnitAddress;
    QString payType;
    QString accountant;
    QString payee;
    QString remark;
};

// A receipt with only the values the list sorts by.
StoredReceipt sortedBy(const QString &receiptNO, const QString &date, double total, const QString &payUnit)
{
    // Fields other than these four stay empty strings, which text() binds as "".
    StoredReceipt receipt;
    receipt.receiptNO = receiptNO;
    receipt.date = date;
    receipt.total = total;
    receipt.payUnit = payUnit;
    return receipt;
}

// The columns refuse NULL, which is what a null QString binds as.
QVariant text(const QString &value) { return value.isNull() ? QStringLiteral("") : value; }

// Inserts one row with ten positional parameters and no ID, so the database numbers rows in insert
// order. The list's "added last first" order rests on that numbering. Every text passes through
// text(), so an unset field is stored as "" instead of NULL.
bool store(const StoredReceipt &r)
{
    return ExecSql("insert into tb_ReceiptMain (ReceiptNO, ReceiptDate, TotalMoney, PayUnit, PayUnitPhone,"
                   " PayUnitAddress, PayType, Accountant, Payee, Remark) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {text(r.receiptNO), text(r.date), r.total, text(r.payUnit), text(r.payUnitPhone),
                    text(r.payUnitAddress), text(r.payType), text(r.accountant), text(r.payee), text(r.remark)});
}

// Stores a receipt with only number, date and total; every other text column gets "".
bool store(const QString &receiptNO, const QString &date, double total = 0)
{
    StoredReceipt r;
    r.receiptNO = receiptNO;
    r.date = date;
    r.total = total;
    return store(r);
}

QString cell(const QAbstractItemModel &model, int row, int column)
{
    // Reads the display-role text, the same string a view would show.
    return model.data(model.index(row, column)).toString();
}

QStringList columnTexts(const QAbstractItemModel &model, int column)
{
    QStringList texts;
    // Walks every row the model reports, so a test also catches rows that should be absent.
    for (int row = 0; row < model.rowCount(); ++row)
        texts << cell(model, row, column);
    return texts;
}

// A receipt's wall-clock time as the list keeps it.
QDateTime at(const char *text)
{
    // The text is parsed as local time, then the same date and clock time are relabelled as UTC
    // without shifting. For example, "2024-02-29 10:30:00" becomes 10:30 UTC whatever the
    // machine's zone, matching the timeSpec that dateText expects.
    const QDateTime local = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

// Stores receipts "N00001" to "N<count>" (IDs 1 to count in a fresh
// database) with total i and pay unit "unit i", in one statement that both
// databases understand (the number padded to at least five digits).
bool storeMany(int count)
{
    // The recursive CTE counts i from 1 to count. The substr keeps the last five characters of
    // '0000' || i: for i = 7, "00007" has length 5 and starts at 1; for i = 450, "0000450" has
    // length 7 and starts at 3, giving "00450"; for i = 10250, "000010250" starts at 5, giving
    // "10250". All rows share one date, so All, Today and EveryDay each list all of them.
    return ExecSql("with recursive n(i) as (select 1 union all select i + 1 from n where i < ?)"
                   " insert into tb_ReceiptMain (ReceiptNO, ReceiptDate, TotalMoney, PayUnit)"
                   " select 'N' || substr('0000' || i, length('0000' || i) - 4), '2024-02-29 10:00:00', i,"
                   " 'unit ' || i from n",
                   {count});
}

// What storeMany's list of count receipts shows at row: the receipt
// stored last first.
QStringList manyRow(int count, int row)
{
    // Row 0 is the receipt stored last. With count 450, row 0 is "N00450", total "450.00", "unit
    // 450", numbered "1"; row 449 is "N00001".
    const int i = count - row;
    return {QString::number(row + 1), QStringLiteral("N%1").arg(i, 5, 10, QLatin1Char('0')),
            QStringLiteral("%1.00").arg(i), QStringLiteral("unit %1").arg(i)};
}

// A range that holds every receipt: the list then reads their IDs.
const std::optional<DateRange> EveryDay = DateRange{QStringLiteral("0000-01-01"), QStringLiteral("9999-12-31")};

QStringList shownRow(const QAbstractItemModel &model, int row)
{
    // Returns the four columns storeMany fills, in the order manyRow builds them, so the two lists
    // compare directly.
    return {cell(model, row, ReceiptListModel::ColNumber), cell(model, row, ReceiptListModel::ColReceiptNO),
            cell(model, row, ReceiptListModel::ColTotalMoney), cell(model, row, ReceiptListModel::ColPayUnit)};
}

} // namespace

class TestReceiptList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void dateRanges_data();
    void dateRanges();
    void filterTexts_data();
    void filterTexts();
    void refreshByFilter_data();
    void refreshByFilter();
    void newestInsertFirstNotNewestDate();
    void dateText_data();
    void dateText();
    void totalText_data();
    void totalText();
    void textsShownUnchanged_data();
    void textsShownUnchanged();
    void repeatedTextsStayWithTheirReceipts();
    void alignment();
    void sortsByStoredValues_data();
    void sortsByStoredValues();
    void sortKeepsTheRefreshedRange();
    void summaryAndNumbers();
    void rawValues_data();
    void rawValues();
    void emptyTable();
    void failingQueryKeepsRows_data();
    void failingQueryKeepsRows();
    void damagedPageInTheMiddleIsNoWholeList();
    void searchFindsByEveryField_data();
    void searchFindsByEveryField();
    void searchWithinAPeriodKeepsTheSort();
    void rowsAcrossBlocks_data();
    void rowsAcrossBlocks();
    void deletedAfterRefreshShowsEmpty();
    void longListReadsAgainWhatItDropped();
    void failingRowReadReportsOnce();
    void titles();
    void passesModelTester();

    void templateNames_data();
    void templateNames();
    void missingTemplateFolder();
    void templateIndexOrFirst_data();
    void templateIndexOrFirst();
    void chosenTemplate_data();
    void chosenTemplate();

private:
    // A temporary program folder, set only for the tests in init's withoutDatabase list.
    std::unique_ptr<TempProgram> m_program;
    // The database for the current backend; for the other tests it stays empty.
    std::unique_ptr<BackendDatabase> m_database;
    // Collects every message the code under test reports, as a kind and a text, so tests can count
    // them.
    std::unique_ptr<RecordingPrompter> m_prompter;
};

// Adds one global data row per backend; init reads it with QFETCH_GLOBAL.
void TestReceiptList::initTestCase_data() { addBackendRows(); }

void TestReceiptList::init()
{
    QFETCH_GLOBAL(SqlBackend, backend);
    // A new prompter per test, so each message count starts at zero.
    m_prompter = std::make_unique<RecordingPrompter>();
    // With the clock at 2024-02-29 08:00, Today means 2024-02-29 and ThisMonth means February
    // 2024. Most stored dates below are chosen against this.
    Clock::setFixed(QDateTime(QDate(2024, 2, 29), QTime(8, 0)));
    // Creating a database hashes a password; the tests of ranges and
    // templates do without one, and so run once.
    static const QByteArrayList withoutDatabase{"dateRanges",           "filterTexts",
                                                "templateNames",        "missingTemplateFolder",
                                                "templateIndexOrFirst", "chosenTemplate"};
    // Matches by test function name, so renaming one of these tests moves it back to the database
    // path.
    if (withoutDatabase.contains(QTest::currentTestFunction())) {
        // Skipping the PostgreSQL row runs these tests a single time.
        if (backend == SqlBackend::PostgreSQL)
            QSKIP("uses no database");
        // The template tests write files into this folder and read them through AppPaths.
        m_program = std::make_unique<TempProgram>(TempProgram::EmptyData);
        QVERIFY(m_program->isValid());
        return;
    }
    m_database = std::make_unique<BackendDatabase>(backend);
    QUILLORA_REQUIRE_SERVER(*m_database);
}

void TestReceiptList::cleanup()
{
    Clock::setFixed(QDateTime());
    m_database.reset();
    m_program.reset();
    m_prompter.reset();
}

// Today spans the day's first to last second as "yyyy-MM-dd hh:mm:ss" text, and ThisMonth spans
// the 1st at 00:00:00 to the last day at 23:59:59. February 2024 ends on the 29th. 2100 is
// divisible by 100 but not by 400, so it is no leap year and its February ends on the 28th. All
// has no range; null strings stand for that.
void TestReceiptList::dateRanges_data()
{
    QTest::addColumn<ReceiptListFilter>("filter");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");

    const auto F = ReceiptListFilter::Today;
    const auto M = ReceiptListFilter::ThisMonth;
    QTest::newRow("normal day") << F << QDate(2017, 5, 17) << "2017-05-17 00:00:00"
                                << "2017-05-17 23:59:59";
    QTest::newRow("31 Dec") << F << QDate(2023, 12, 31) << "2023-12-31 00:00:00"
                            << "2023-12-31 23:59:59";
    QTest::newRow("29 Feb") << F << QDate(2024, 2, 29) << "2024-02-29 00:00:00"
                            << "2024-02-29 23:59:59";
    QTest::newRow("month of a normal day") << M << QDate(2017, 5, 17) << "2017-05-01 00:00:00"
                                           << "2017-05-31 23:59:59";
    QTest::newRow("month of 31 Dec") << M << QDate(2023, 12, 31) << "2023-12-01 00:00:00"
                                     << "2023-12-31 23:59:59";
    QTest::newRow("month of 1 Jan") << M << QDate(2024, 1, 1) << "2024-01-01 00:00:00"
                                    << "2024-01-31 23:59:59";
    QTest::newRow("leap February") << M << QDate(2024, 2, 29) << "2024-02-01 00:00:00"
                                   << "2024-02-29 23:59:59";
    QTest::newRow("leap February, early day") << M << QDate(2024, 2, 3) << "2024-02-01 00:00:00"
                                              << "2024-02-29 23:59:59";
    QTest::newRow("February 2023") << M << QDate(2023, 2, 14) << "2023-02-01 00:00:00"
                                   << "2023-02-28 23:59:59";
    QTest::newRow("February 2100, no leap year") << M << QDate(2100, 2, 1) << "2100-02-01 00:00:00"
                                                 << "2100-02-28 23:59:59";
    QTest::newRow("30-day month") << M << QDate(2024, 4, 30) << "2024-04-01 00:00:00"
                                  << "2024-04-30 23:59:59";
    QTest::newRow("31-day month") << M << QDate(2024, 7, 1) << "2024-07-01 00:00:00"
                                  << "2024-07-31 23:59:59";
    QTest::newRow("all") << ReceiptListFilter::All << QDate(2024, 2, 29) << QString() << QString();
}

void TestReceiptList::dateRanges()
{
    QFETCH(ReceiptListFilter, filter);
    QFETCH(QDate, today);
    QFETCH(QString, from);
    QFETCH(QString, to);

    const std::optional<DateRange> range = dateRangeFor(filter, today);
    // A range is present exactly when the row's from is not null. Only the All row passes
    // QString().
    QCOMPARE(range.has_value(), !from.isNull());
    if (range) {
        QCOMPARE(range->from, from);
        QCOMPARE(range->to, to);
    }
}

// The three combo texts map to filters by text and by index. An unknown text and any index outside
// 0 to 2 fall back to All.
void TestReceiptList::filterTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<ReceiptListFilter>("filter");

    QTest::newRow("all") << "全部单据" << 0 << ReceiptListFilter::All;
    QTest::newRow("today") << "当天单据" << 1 << ReceiptListFilter::Today;
    QTest::newRow("this month") << "当月单据" << 2 << ReceiptListFilter::ThisMonth;
    // Values edited by hand fall back to the first item.
    QTest::newRow("unknown text, index past the end") << "当年单据" << 3 << ReceiptListFilter::All;
    QTest::newRow("empty text, negative index") << "" << -1 << ReceiptListFilter::All;
}

void TestReceiptList::filterTexts()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(ReceiptListFilter, filter);

    QCOMPARE(filterFromText(text), filter);
    QCOMPARE(filterFromIndex(index), filter);
    // Only the three valid indexes have a text to compare against.
    if (index >= 0 && index < 3) {
        QCOMPARE(receiptListFilterTexts().at(index), text);
        QCOMPARE(filterText(filter), text);
    }
}

// "now" moves the clock before the refresh, and refreshByFilter stores R01 to R07 with dates on
// both sides of each boundary. At 2024-02-29, Today lists R06 (00:00:00) and R02 (23:59:59) but
// not R01 (2024-02-28 23:59:59). R06 precedes R02 because it was stored later. February 2024
// includes R04, stored at its first second, and R02, stored at its last.
void TestReceiptList::refreshByFilter_data()
{
    QTest::addColumn<QString>("now");
    QTest::addColumn<ReceiptListFilter>("filter");
    QTest::addColumn<QStringList>("listed");

    const auto A = ReceiptListFilter::All;
    const auto F = ReceiptListFilter::Today;
    const auto M = ReceiptListFilter::ThisMonth;
    QTest::newRow("all") << "2024-02-29 08:00:00" << A << QStringList{"R07", "R06", "R05", "R04", "R03", "R02", "R01"};
    QTest::newRow("today: its first and last second, not yesterday's last")
        << "2024-02-29 08:00:00" << F << QStringList{"R06", "R02"};
    QTest::newRow("today at the last second") << "2024-02-28 23:59:59" << F << QStringList{"R01"};
    QTest::newRow("today just after midnight") << "2024-03-01 00:00:00" << F << QStringList{"R05"};
    QTest::newRow("leap February up to the 29th 23:59:59")
        << "2024-02-10 12:00:00" << M << QStringList{"R06", "R04", "R02", "R01"};
    QTest::newRow("January up to its last second") << "2024-01-01 00:00:00" << M << QStringList{"R03"};
    QTest::newRow("March from its first second") << "2024-03-31 23:59:59" << M << QStringList{"R05"};
    QTest::newRow("February of another year") << "2023-02-28 00:00:00" << M << QStringList{"R07"};
    QTest::newRow("a month without receipts") << "2024-04-15 10:00:00" << M << QStringList{};
}

void TestReceiptList::refreshByFilter()
{
    QFETCH(QString, now);
    QFETCH(ReceiptListFilter, filter);
    QFETCH(QStringList, listed);

    QVERIFY(store("R01", "2024-02-28 23:59:59"));
    QVERIFY(store("R02", "2024-02-29 23:59:59"));
    QVERIFY(store("R03", "2024-01-31 23:59:59"));
    QVERIFY(store("R04", "2024-02-01 00:00:00"));
    QVERIFY(store("R05", "2024-03-01 00:00:00"));
    QVERIFY(store("R06", "2024-02-29 00:00:00"));
    QVERIFY(store("R07", "2023-02-28 12:00:00"));

    // The clock text is parsed as local time; the model reads the clock when refresh builds the
    // range.
    Clock::setFixed(QDateTime::fromString(now, QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    ReceiptListModel model;
    QVERIFY(model.refresh(filter));
    QCOMPARE(model.receiptNOs(), listed);
    QCOMPARE(columnTexts(model, ReceiptListModel::ColReceiptNO), listed);
    QCOMPARE(model.rowCount(), listed.size());
    // A successful refresh reports nothing.
    QVERIFY(m_prompter->messages.isEmpty());
}

void TestReceiptList::newestInsertFirstNotNewestDate()
{
    // A is dated later but stored first, and B is stored second.
    QVERIFY(store("A", "2024-02-20 10:00:00"));
    QVERIFY(store("B", "2024-02-01 09:00:00"));
    ReceiptListModel model;
    QVERIFY(model.refresh(ReceiptListFilter::ThisMonth));
    // The list orders by the order receipts were added, not by date, so B comes first; the number
    // column still counts 1, 2 down the rows.
    QCOMPARE(model.receiptNOs(), QStringList({"B", "A"}));
    QCOMPARE(columnTexts(model, ReceiptListModel::ColNumber), QStringList({"1", "2"}));

    // An edited receipt is stored again and moves to the top.
    QVERIFY(DeleteData("delete from tb_ReceiptMain where ReceiptNO = ?", {"A"}));
    // Deleting and storing again gives A a new, higher ID, which puts it on top.
    QVERIFY(store("A", "2024-02-20 10:00:00"));
    QVERIFY(model.refresh(ReceiptListFilter::ThisMonth));
    QCOMPARE(model.receiptNOs(), QStringList({"A", "B"}));
    QCOMPARE(columnTexts(model, ReceiptListModel::ColNumber), QStringList({"1", "2"}));
}

// Midnight shows as the date alone, and any other time shows in full. A date-only text reads as
// midnight. "2023-02-29" is no real day, so it is shown exactly as stored and gives an invalid
// QDateTime, as does text that is no date at all.
void TestReceiptList::dateText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QDateTime>("date");

    QTest::newRow("midnight without time") << "2024-02-29 00:00:00"
                                           << "2024-02-29" << at("2024-02-29 00:00:00");
    QTest::newRow("one second past midnight") << "2024-02-29 00:00:01"
                                              << "2024-02-29 00:00:01" << at("2024-02-29 00:00:01");
    QTest::newRow("last second") << "2024-02-29 23:59:59"
                                 << "2024-02-29 23:59:59" << at("2024-02-29 23:59:59");
    QTest::newRow("afternoon") << "2017-05-03 14:05:09"
                               << "2017-05-03 14:05:09" << at("2017-05-03 14:05:09");
    QTest::newRow("date only") << "2024-02-09"
                               << "2024-02-09" << at("2024-02-09 00:00:00");
    QTest::newRow("no such day, shown as stored") << "2023-02-29 10:00:00"
                                                  << "2023-02-29 10:00:00" << QDateTime();
    QTest::newRow("not a date, shown as stored") << "gestern 10:00"
                                                 << "gestern 10:00" << QDateTime();
}

void TestReceiptList::dateText()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QDateTime, date);

    QVERIFY(store("R1", stored));
    ReceiptListModel model;
    QVERIFY(model.refresh(ReceiptListFilter::All));
    QCOMPARE(cell(model, 0, ReceiptListModel::ColDate), shown);
    // receipt() returns the parsed header of a listed row.
    const ReceiptHeader r = model.receipt(0);
    QCOMPARE(r.date, date);
    // Only a parsed date has a time spec to compare; at() builds these as UTC.
    if (date.isValid())
        QCOMPARE(r.date.timeSpec(), Qt::UTC);
    // unreadableDate gives back the stored text only when parsing failed, and otherwise an empty
    // string.
    QCOMPARE(r.unreadableDate(), date.isValid() ? QString() : stored);
}

void TestReceiptList::totalText_data()
{
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<qint64>("cents");

    QTest::newRow("one decimal") << 1234.5 << "1234.50" << qint64(123450);
    QTest::newRow("zero") << 0.0 << "0.00" << qint64(0);
    QTest::newRow("binary sum") << 0.1 + 0.2 << "0.30" << qint64(30);
    QTest::newRow("half cent of the text") << 1.005 << "1.01" << qint64(101);
    QTest::newRow("no thousands separator") << 12345678.9 << "12345678.90" << qint64(1234567890);
    QTest::newRow("negative") << -3.0 << "-3.00" << qint64(-300);
}

void TestReceiptList::totalText()
{
    QFETCH(double, stored);
    QFETCH(QString, shown);
    QFETCH(qint64, cents);

    QVERIFY(store("R1", "2024-02-29 10:00:00", stored));
    ReceiptListModel model;
    QVERIFY(model.refresh(ReceiptListFilter::All));
    QCOMPARE(cell(model, 0, ReceiptListModel::ColTotalMoney), shown);
    // The header keeps the total as whole cents, so the cases above compare exactly.
    QCOMPARE(model.receipt(0).total.cents(), cents);
}

// Each text must come back exactly as stored, whatever it holds: quotes, SQL keywords, LIKE
// wildcards, backslashes, CRLF, surrounding spaces, or nothing at all.
void TestReceiptList::textsShownUnchanged_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");

    QTest::newRow("number") << int(ReceiptListModel::ColReceiptNO) << "No.'1'\"";
    QTest::newRow("pay unit") << int(ReceiptListModel::ColPayUnit)
                              << "O'Brien \"&\" Co'; drop table tb_ReceiptMain; --";
    QTest::newRow("phone") << int(ReceiptListModel::ColPayUnitPhone) << "100% _?_ #2017-05-01#";
    QTest::newRow("address") << int(ReceiptListModel::ColPayUnitAddress) << "北京市\\朝阳区\r\n二号楼";
    QTest::newRow("pay type") << int(ReceiptListModel::ColPayType) << "现金";
    QTest::newRow("accountant") << int(ReceiptListModel::ColAccountant) << "' or '1'='1";
    QTest::newRow("payee") << int(ReceiptListModel::ColPayee) << "[index]";
    QTest::newRow("remark") << int(ReceiptListModel::ColRemark) << "  spaces kept  ";
    QTest::newRow("empty remark") << int(ReceiptListModel::ColRemark) << "";
}

void TestReceiptList::textsShownUnchanged()
{
    QFETCH(int, column);
    QFETCH(QString, text);

    // Aggregate order follows StoredReceipt: number, date, total, pay unit, phone, address, pay
    // type, accountant, payee, remark.
    StoredReceipt r{"R1",   "2024-02-29 10:00:00", 1,       "unit",  "phone", "address",
                    "type", "accountant",          "payee", "remark"};
    // Indexed by model column. The number, date and total columns, and the entries past remark,
    // stay nullptr; the data rows name only text columns, so *fields[column] always has a target.
    QString *fields[ReceiptListModel::ColumnCount] = {nullptr,       &r.receiptNO,    nullptr,           nullptr,
                                                      &r.payUnit,    &r.payUnitPhone, &r.payUnitAddress, &r.payType,
                                                      &r.accountant, &r.payee,        &r.remark};
    *fields[column] = text;
    QVERIFY(store(r));
    // R2 is stored later and so listed first, which puts the receipt under test on row 1, below a
    // neighbour with other texts.
    QVERIFY(store("R2", "2024-02-29 11:00:00"));

    ReceiptListModel model;
    QVERIFY(model.refresh(ReceiptListFilter::All));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(cell(model, 1, column), text);
}

void TestReceiptList::repeatedTextsStayWithTheirReceipts()
{
    // Runs, alternations and more distinct values than rows remember, in
    // every text column, with neighbours that differ only in case or blanks.
    const QStringList values{"现金",  "现金", "微信",   "现金", "Cash", "cash", "",     " 现金",
                             "现金 ", "转账", "支付宝", "微信", "",     "",     "cash", "现金"};
    QList<StoredReceipt> stored;
    for (int i = 0; i < values.size(); ++i) {
        const QString &a = values.at(i);
        // Since 7 and 16 share no factor, b runs through all 16 values in a different order from
        // a. For example, i = 3 pairs values[3] with values[21 % 16 = 5].
        const QString &b = values.at((i * 7) % values.size());
        // The text columns alternate between a and b, so adjacent columns of one row usually
        // differ as well.
        StoredReceipt r{QStringLiteral("R%1").arg(i), "2024-02-29 10:00:00", double(i), a, b, a, b, a, b, a};
        QVERIFY(store(r));
        // Prepending mirrors the list's order, where the receipt stored last is on row 0.
        stored.prepend(r);
    }

    ReceiptListModel model;
    QVERIFY(model.refresh(ReceiptListFilter::All));
    QCOMPARE(model.rowCount(), stored.size());
    for (int row = 0; row < stored.size(); ++row) {
        const StoredReceipt &r = stored.at(row);
        const QStringList expected{r.receiptNO, r.payUnit,    r.payUnitPhone, r.payUnitAddress,
                                   r.payType,   r.accountant, r.payee,        r.remark};
        const QStringList shown{
            cell(model, row, ReceiptListModel::ColReceiptNO),    cell(model, row, ReceiptListModel::ColPayUnit),
            cell(model, row, ReceiptListModel::ColPayUnitPhone), cell(model, row, ReceiptListModel::ColPayUnitAddress),
            cell(model, row, ReceiptListModel::ColPayType),      cell(model, row, ReceiptListModel::ColAccountant),
            cell(model, row, ReceiptListModel::ColPayee),        cell(model, row, ReceiptListModel::ColRemark)};
        QCOMPARE(shown, expected);
    }
}

void TestReceiptList::alignment()
{
    QVERIFY(store("R1", "2024-02-29 10:00:00", 1234.5));
    ReceiptListModel model;
    QVERIFY(model.refresh(ReceiptListFilter::All));
    for (int column = 0; column < ReceiptListModel::ColumnCount; ++column) {
        // Only the total is right-aligned; every other column, the row number included, is
        // centred.
        const Qt::Alignment expected = column == ReceiptListModel::ColTotalMoney
                                           ? (Qt::AlignRight | Qt::AlignVCenter)
                                           : Qt::Alignment(Qt::AlignHCenter | Qt::AlignVCenter);
        const QVariant alignment = model.data(model.index(0, column), Qt::TextAlignmentRole);
        QCOMPARE(alignment.value<Qt::Alignment>(), expected);
    }
}

// Seven receipts are stored in the order R1, R2, R3, R4, R5, R10, R7. By total ascending, R7 and
// R2 both hold 9, and R7 comes first because it was added later; descending keeps R7 before R2. By
// date, "2024-01-01" reads as midnight, before R10 and R2 at 00:00:01. By text, "" < "B" (0x42) <
// "a" (0x61) < 乙 (U+4E59) < 甲 (U+7532). A negative column, the row number column and a column past
// the end all leave the list's own order; the row number column descending reverses it.
void TestReceiptList::sortsByStoredValues_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QStringList>("listed");

    const auto Up = Qt::AscendingOrder;
    const auto Down = Qt::DescendingOrder;
    // Equal values keep the receipt added last first, in both orders. The
    // sixth receipt is numbered "R10": numbers sort as text, before "R2".
    QTest::newRow("total, numbers as numbers")
        << int(ReceiptListModel::ColTotalMoney) << Up << QStringList{"R10", "R5", "R7", "R2", "R4", "R1", "R3"};
    QTest::newRow("total descending") << int(ReceiptListModel::ColTotalMoney) << Down
                                      << QStringList{"R3", "R1", "R4", "R7", "R2", "R5", "R10"};
    QTest::newRow("date, chronologically")
        << int(ReceiptListModel::ColDate) << Up << QStringList{"R3", "R4", "R10", "R2", "R5", "R7", "R1"};
    QTest::newRow("date descending") << int(ReceiptListModel::ColDate) << Down
                                     << QStringList{"R7", "R1", "R5", "R10", "R2", "R4", "R3"};
    QTest::newRow("text by character code")
        << int(ReceiptListModel::ColPayUnit) << Up << QStringList{"R7", "R4", "R5", "R3", "R1", "R10", "R2"};
    QTest::newRow("text descending") << int(ReceiptListModel::ColPayUnit) << Down
                                     << QStringList{"R10", "R2", "R3", "R1", "R5", "R4", "R7"};
    QTest::newRow("receipt number") << int(ReceiptListModel::ColReceiptNO) << Up
                                    << QStringList{"R1", "R10", "R2", "R3", "R4", "R5", "R7"};
    QTest::newRow("receipt number descending")
        << int(ReceiptListModel::ColReceiptNO) << Down << QStringList{"R7", "R5", "R4", "R3", "R2", "R10", "R1"};
    QTest::newRow("row number: the list's own order")
        << int(ReceiptListModel::ColNumber) << Up << QStringList{"R7", "R10", "R5", "R4", "R3", "R2", "R1"};
    QTest::newRow("row number descending: reversed")
        << int(ReceiptListModel::ColNumber) << Down << QStringList{"R1", "R2", "R3", "R4", "R5", "R10", "R7"};
    QTest::newRow("no column: the list's own order")
        << -1 << Down << QStringList{"R7", "R10", "R5", "R4", "R3", "R2", "R1"};
    QTest::newRow("column past the end") << int(ReceiptListModel::ColumnCount) << Up
                                         << QStringList{"R7", "R10", "R5", "R4", "R3", "R2", "R1"};
}

void TestReceiptList::sortsByStoredValues()
{
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QStringList, listed);

    const StoredReceipt r1 = sortedBy("R1", "2024-02-10 07:00:00", 100, "乙公司");
    const StoredReceipt r2 = sortedBy("R2", "2024-01-01 00:00:01", 9, "甲公司");
    const StoredReceipt r3 = sortedBy("R3", "2023-12-31 23:59:59", 1000, "乙公司");
    const StoredReceipt r4 = sortedBy("R4", "2024-01-01", 20.5, "B");
    const StoredReceipt r5 = sortedBy("R5", "2024-02-09 08:00:00", 0.5, "a");
    const StoredReceipt r6 = sortedBy("R10", "2024-01-01 00:00:01", -5, "甲公司");
    const StoredReceipt r7 = sortedBy("R7", "2024-02-10 07:00:00", 9, "");
    for (const StoredReceipt &r : {r1, r2, r3, r4, r5, r6, r7})
        QVERIFY(store(r));

    ReceiptListModel model;
    QVERIFY(model.refresh(ReceiptListFilter::All));
    // The spy is created after the refresh, so it counts only the reset caused by sort.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.sort(column, order);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(columnTexts(model, ReceiptListModel::ColReceiptNO), listed);
    QCOMPARE(model.receiptNOs(), listed);
    // Row numbers are renumbered 1 to 7 in the sorted order; they do not travel with the receipts.
    QCOMPARE(columnTexts(model, ReceiptListModel::ColNumber), QStringList({"1", "2", "3", "4", "5", "6", "7"}));
    for (int row = 0; row < listed.size(); ++row)
        QCOMPARE(model.receiptNO(row), listed.at(row));

    // A refresh keeps the sort; sorting by no column gives the list's own
    // order.
    QVERIFY(model.refresh(ReceiptListFilter::All));
    QCOMPARE(columnTexts(model, ReceiptListModel::ColReceiptNO), listed);
    model.sort(-1);
    QCOMPARE(columnTexts(model, ReceiptListModel::ColReceiptNO),
             QStringList({"R7", "R10", "R5", "R4", "R3", "R2", "R1"}));
    QVERIFY(m_prompter->messages.isEmpty());
}

// R1 and R3 fall in February 2024, R2 on 1 March and R4 on 31 January. The totals 3, 1, 2 and 4
// make the descending order R1 before R3.
void TestReceiptList::sortKeepsTheRefreshedRange()
{
    QVERIFY(store("R1", "2024-02-29 10:00:00", 3));
    QVERIFY(store("R2", "2024-03-01 00:00:00", 1));
    QVERIFY(store("R3", "2024-02-01 00:00:00", 2));
    QVERIFY(store("R4", "2024-01-31 23:59:59", 4));

    // Nothing is listed before the first refresh, whatever the view asks.
    ReceiptListModel model;
    model.sort(ReceiptListModel::ColTotalMoney, Qt::AscendingOrder);
    // A sort before any refresh lists nothing, so a view's initial sort cannot load the table.
    QCOMPARE(model.rowCount(), 0);

    QVERIFY(model.refresh(ReceiptListFilter::ThisMonth));
    // The list does not follow the clock: sorting after midnight of the
    // month's end still sorts February.
    Clock::setFixed(QDateTime(QDate(2024, 3, 1), QTime(0, 0, 1)));
    model.sort(ReceiptListModel::ColTotalMoney, Qt::DescendingOrder);
    QCOMPARE(model.receiptNOs(), QStringList({"R1", "R3"}));
    QCOMPARE(columnTexts(model, ReceiptListModel::ColTotalMoney), QStringList({"3.00", "2.00"}));
    model.sort(-1);
    // Sorting by no column restores the added-last-first order within the same February range.
    QCOMPARE(model.receiptNOs(), QStringList({"R3", "R1"}));
}

void TestReceiptList::summaryAndNumbers()
{
    // Aggregate order follows StoredReceipt; the second receipt, stored later, becomes row 0.
    StoredReceipt r{"000001", "2024-02-29 10:30:00", 88.8, "甲公司", "010-1", "北京", "现金", "会计甲", "收款甲",
                    "备注"};
    QVERIFY(store(r));
    QVERIFY(store("000002", "2024-02-29 11:00:00"));

    ReceiptListModel model;
    QVERIFY(model.refresh(ReceiptListFilter::Today));
    QCOMPARE(model.count(), 2);
    QCOMPARE(model.receiptNOs(), QStringList({"000002", "000001"}));
    QCOMPARE(model.receiptNO(1), QString("000001"));
    // Rows outside 0 to count - 1 give an empty number rather than failing.
    QCOMPARE(model.receiptNO(2), QString());
    QCOMPARE(model.receiptNO(-1), QString());

    const ReceiptHeader s = model.receipt(1);
    QCOMPARE(s.receiptNO(), r.receiptNO);
    QCOMPARE(s.date, at("2024-02-29 10:30:00"));
    QCOMPARE(s.total.cents(), qint64(8880));
    QCOMPARE(s.payUnit(), r.payUnit);
    QCOMPARE(s.payUnitPhone(), r.payUnitPhone);
    QCOMPARE(s.payUnitAddress(), r.payUnitAddress);
    QCOMPARE(s.payType(), r.payType);
    QCOMPARE(s.accountant(), r.accountant);
    QCOMPARE(s.payee(), r.payee);
    QCOMPARE(s.remark(), r.remark);
    // The receipt on row 1 was stored first, so its ID is lower than row 0's.
    QVERIFY(s.id < model.receipt(0).id);

    // The row number is one-based, midnight-free times show in full, and the total shows two
    // decimals. The last two columns show "" and "0" when nothing is stored for them.
    const QStringList shown{
        "2", "000001", "2024-02-29 10:30:00", "88.80", "甲公司", "010-1", "北京", "现金", "会计甲", "收款甲", "备注",
        "",  "0"};
    for (int c = 0; c < ReceiptListModel::ColumnCount; ++c)
        QCOMPARE(cell(model, 1, c), shown.at(c));
}

void TestReceiptList::rawValues_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("value");

    // RawValueRole gives typed values to sort by: the row number as an int, the date as a UTC
    // QDateTime, the total as a double and texts as QString. For row 2, the row number is 3.
    QTest::newRow("row number as a number") << int(ReceiptListModel::ColNumber) << QVariant(3);
    QTest::newRow("number as text") << int(ReceiptListModel::ColReceiptNO) << QVariant(QStringLiteral("000010"));
    QTest::newRow("date as a date") << int(ReceiptListModel::ColDate) << QVariant(at("2024-02-29 10:30:00"));
    QTest::newRow("total as a number") << int(ReceiptListModel::ColTotalMoney) << QVariant(1234.5);
    QTest::newRow("pay unit as text") << int(ReceiptListModel::ColPayUnit) << QVariant(QStringLiteral("甲公司"));
    QTest::newRow("empty remark") << int(ReceiptListModel::ColRemark) << QVariant(QString());
}

void TestReceiptList::rawValues()
{
    QFETCH(int, column);
    QFETCH(QVariant, value);

    const StoredReceipt r = sortedBy("000010", "2024-02-29 10:30:00", 1234.5, "甲公司");
    QVERIFY(store(r));
    // Listed newest first: row 0 is 000002, dated "yesterday"; row 1 is 000009; row 2 is 000010.
    QVERIFY(store("000009", "2024-02-29 11:00:00", 99));
    QVERIFY(store("000002", "yesterday", 2));

    ReceiptListModel model;
    QVERIFY(model.refresh(ReceiptListFilter::All));
    QCOMPARE(cell(model, 1, ReceiptListModel::ColReceiptNO), QString("000009"));
    const QVariant raw = model.data(model.index(2, column), ReceiptListModel::RawValueRole);
    // The type must match as well as the value, so an int 3 does not pass for a double 3.0.
    QCOMPARE(raw.metaType(), value.metaType());
    QCOMPARE(raw, value);

    // Numbers order as numbers: 1234.50 after 99.00, which it precedes as text.
    if (column == ReceiptListModel::ColTotalMoney)
        QVERIFY(model.data(model.index(1, column), ReceiptListModel::RawValueRole).toDouble() < raw.toDouble());
    // A stored date that is no date keeps its text.
    if (column == ReceiptListModel::ColDate)
        QCOMPARE(model.data(model.index(0, column), ReceiptListModel::RawValueRole),
                 QVariant(QStringLiteral("yesterday")));
}

void TestReceiptList::emptyTable()
{
    ReceiptListModel model;
    // Even a refresh of an empty table resets the model once and reports nothing.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QVERIFY(model.refresh(ReceiptListFilter::All));
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.count(), 0);
    QVERIFY(model.receiptNOs().isEmpty());
    QCOMPARE(resets.count(), 1);
    QVERIFY(m_prompter->messages.isEmpty());

    // Rows that were listed go away when the table is emptied.
    QVERIFY(store("R1", "2024-02-29 10:00:00"));
    QVERIFY(model.refresh(ReceiptListFilter::All));
    QCOMPARE(model.rowCount(), 1);
    // After the delete, the next refresh must drop the row listed before.
    QVERIFY(ExecSql("delete from tb_ReceiptMain"));
    QVERIFY(model.refresh(ReceiptListFilter::All));
    QCOMPARE(model.rowCount(), 0);
}

void TestReceiptList::failingQueryKeepsRows_data()
{
    QTest::addColumn<bool>("sorting");
    QTest::newRow("refresh") << false;
    QTest::newRow("sort") << true;
}

void TestReceiptList::failingQueryKeepsRows()
{
    // Both a refresh and a sort query the database, and either one failing must leave the shown
    // rows untouched.
    QFETCH(bool, sorting);

    QVERIFY(store("R1", "2024-02-29 10:00:00", 5));
    QVERIFY(store("R2", "2024-02-29 11:00:00", 6));
    ReceiptListModel model;
    QVERIFY(model.refresh(ReceiptListFilter::Today));
    // The rows a view has shown.
    QCOMPARE(columnTexts(model, ReceiptListModel::ColReceiptNO), QStringList({"R2", "R1"}));
    QCOMPARE(columnTexts(model, ReceiptListModel::ColTotalMoney), QStringList({"6.00", "5.00"}));

    // Dropping the table makes the model's next query fail.
    ExecSql("drop table tb_ReceiptMain");
    // Clearing only now keeps messages from setup out of the count.
    m_prompter->clear();
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy aboutToReset(&model, &QAbstractItemModel::modelAboutToBeReset);
    if (sorting)
        model.sort(ReceiptListModel::ColTotalMoney, Qt::AscendingOrder);
    else
        QVERIFY(!model.refresh(ReceiptListFilter::All));

    QCOMPARE(m_prompter->messages.size(), 1);
    QCOMPARE(m_prompter->messages.first().first, MessageKind::Plain);
    // The message text starts with the name of the failing function and a carriage return.
    QVERIFY(m_prompter->messages.first().second.startsWith(QStringLiteral("函数名：GetQuery\r")));
    // Neither reset signal fires, so a view keeps its rows and selection.
    QCOMPARE(resets.count(), 0);
    QCOMPARE(aboutToReset.count(), 0);
    QCOMPARE(model.count(), 2);
    QCOMPARE(columnTexts(model, ReceiptListModel::ColReceiptNO), QStringList({"R2", "R1"}));
    QCOMPARE(cell(model, 1, ReceiptListModel::ColTotalMoney), QString("5.00"));
    // Reading the kept rows again adds no second message.
    QCOMPARE(m_prompter->messages.size(), 1);
}

// A file damaged in the middle of the receipts: the IDs read before the
// damaged page must not pass for the whole list.
void TestReceiptList::damagedPageInTheMiddleIsNoWholeList()
{
    // A damaged page can be produced only by writing the SQLite file directly.
    QFETCH_GLOBAL(SqlBackend, backend);
    if (backend == SqlBackend::PostgreSQL)
        QSKIP("a damaged page is a matter of the database file");
    // 3000 rows with 150 random bytes in hex, 300 characters of remark each, spread the table over
    // many leaf pages.
    QVERIFY(ExecSql("with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000)"
                    " insert into tb_ReceiptMain (ReceiptNO, ReceiptDate, Remark)"
                    " select 'R' || i, '2024-02-29 10:00:00', hex(randomblob(150)) from n"));
    ReceiptListModel model;
    QVERIFY(model.refresh(ReceiptListFilter::All));
    // Ordered by a text, a refresh reads every receipt (the list of all
    // receipts in the order added reads only the rows shown).
    model.sort(ReceiptListModel::ColRemark, Qt::AscendingOrder);
    QCOMPARE(model.count(), 3000);

    // The leaf page of the receipts in the middle, as SQLite numbers pages.
    QSqlQuery pages = GetQuery("select pageno from dbstat where name = 'tb_ReceiptMain' and pagetype = 'leaf'"
                               " order by pageno");
    QList<int> leaves;
    while (pages.next())
        leaves << pages.value(0).toInt();
    // Both queries are released before Database::close, so no statement holds the file open while
    // it is written.
    pages = QSqlQuery();
    // More than 20 leaves put the middle page well between other pages of rows.
    QVERIFY2(leaves.size() > 20, qPrintable(QString::number(leaves.size())));
    QSqlQuery size = GetQuery("PRAGMA page_size");
    QVERIFY(size.next());
    const qint64 bytes = size.value(0).toLongLong();
    size = QSqlQuery();
    Database::close();
    {
        QFile file(Database::filePath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        // SQLite numbers pages from 1, so page n starts at byte (n - 1) × page_size.
        QVERIFY(file.seek((leaves.at(leaves.size() / 2) - 1) * bytes));
        // Overwriting the whole page with 0xff bytes leaves it unreadable as a page.
        QCOMPARE(file.write(QByteArray(int(bytes), '\xff')), bytes);
    }

    m_prompter->clear();
    // The refresh must fail as a whole, even though the IDs on pages before the damaged one can
    // still be read.
    QVERIFY(!model.refresh(ReceiptListFilter::All));
    QCOMPARE(m_prompter->messages.size(), 1);
    // The list stays what it was; no part of the new one is shown as all.
    QCOMPARE(model.count(), 3000);
}

// Search words are split on blanks, including the full-width space U+3000, and every word must
// occur in some field of one receipt: number, paying party, product, line remark, receipt remark
// or amount. Letter case and full-width letters fold both in the typed words and in stored text. %
// and _ match only themselves. Blank input lists every receipt.
void TestReceiptList::searchFindsByEveryField_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QStringList>("found"); // numbers, newest first

    QTest::newRow("part of a number") << "0412" << QStringList{"0000412"};
    QTest::newRow("paying party, Chinese") << "长城电子" << QStringList{"0000412"};
    QTest::newRow("two characters") << "长城" << QStringList{"0000412"};
    QTest::newRow("one character") << "纸" << QStringList{"0000413", "0000412"};
    QTest::newRow("product") << "复印纸" << QStringList{"0000413", "0000412"};
    QTest::newRow("line remark") << "白色" << QStringList{"0000412"};
    QTest::newRow("receipt remark") << "加急" << QStringList{"0000413"};
    QTest::newRow("amount") << "1234.5" << QStringList{"0000413"};
    QTest::newRow("letter case") << "abc" << QStringList{"0000413"};
    QTest::newRow("full-width letters typed") << "ＡＢＣ" << QStringList{"0000413"};
    QTest::newRow("full-width letters stored") << "xyz" << QStringList{"0000414"};
    QTest::newRow("every word must be there") << "长城 复印纸" << QStringList{"0000412"};
    QTest::newRow("full-width space between words") << "长城　复印纸" << QStringList{"0000412"};
    QTest::newRow("pattern characters are plain") << "50%_" << QStringList{"0000414"};
    QTest::newRow("quotes and SQL") << "O'B\"" << QStringList{"0000414"};
    QTest::newRow("nothing") << "没有这个" << QStringList{};
    QTest::newRow("no words: all") << "  " << QStringList{"0000414", "0000413", "0000412"};
}

void TestReceiptList::searchFindsByEveryField()
{
    QFETCH(QString, words);
    QFETCH(QStringList, found);

    // TestReceipt builds a receipt whose line arguments follow product, quantity and price,
    // optionally unit and line remark. Going through ReceiptStore stores the lines the search
    // reads.
    QVERIFY(ReceiptStore::insertReceipt(
        TestReceipt(QStringLiteral("0000412"))
            .payUnit(QStringLiteral("长城电子有限公司"))
            .line(QStringLiteral("复印纸 A4"), "2", "25", QStringLiteral("箱"), QStringLiteral("白色"))));
    QVERIFY(ReceiptStore::insertReceipt(TestReceipt(QStringLiteral("0000413"))
                                            .payUnit(QStringLiteral("ABC 公司"))
                                            .remark(QStringLiteral("加急"))
                                            .line(QStringLiteral("彩色复印纸"), "1", "1234.5")));
    QVERIFY(ReceiptStore::insertReceipt(TestReceipt(QStringLiteral("0000414"))
                                            .payUnit(QStringLiteral("ＸＹＺ商行 O'B\" 50%_ 折扣"))
                                            .line(QStringLiteral("笔"), "1", "3")));
    ReceiptListModel model;
    // The search is set before the refresh and takes effect at the refresh, together with the
    // filter.
    model.setSearch(words);
    QVERIFY(model.refresh(ReceiptListFilter::All));
    QCOMPARE(model.receiptNOs(), found);
    QVERIFY(m_prompter->messages.isEmpty());
}

// A period of its own and the words together, and a title click's order
// kept through every refresh.
void TestReceiptList::searchWithinAPeriodKeepsTheSort()
{
    // The day is 10 × (i % 2) + 1, so R1 and R3 fall on 11 February and R2 and R4 on 1 February.
    // The line total is 10 - i: R1 9, R2 8, R3 7, R4 6.
    for (int i = 1; i <= 4; ++i) {
        QVERIFY(
            ReceiptStore::insertReceipt(TestReceipt(QStringLiteral("R%1").arg(i))
                                            .date(QDateTime(QDate(2024, 2, 10 * (i % 2) + 1), QTime(9, 0)))
                                            .payUnit(QStringLiteral("长城电子"))
                                            .line(QStringLiteral("纸"), "1", QByteArray::number(10 - i).constData())));
    }
    ReceiptListModel model;
    QVERIFY(model.refresh(ReceiptListFilter::All));
    model.sort(ReceiptListModel::ColTotalMoney, Qt::AscendingOrder);
    // Ascending by total gives R4 (6) through R1 (9).
    QCOMPARE(model.receiptNOs(), QStringList({"R4", "R3", "R2", "R1"}));
    model.setSearch(QStringLiteral("长城电子"));
    // refresh also takes an explicit range. Within 11 February only R3 (7) and R1 (9) remain,
    // still ordered by total.
    QVERIFY(model.refresh(DateRange{QStringLiteral("2024-02-11 00:00:00"), QStringLiteral("2024-02-11 23:59:59")}));
    QCOMPARE(model.receiptNOs(), QStringList({"R3", "R1"}));
    // The second word occurs in no receipt, so both words together find nothing.
    model.setSearch(QStringLiteral("长城电子 没有"));
    QVERIFY(model.refresh(ReceiptListFilter::All));
    QCOMPARE(model.count(), 0);
    QVERIFY(m_prompter->messages.isEmpty());
}

void TestReceiptList::rowsAcrossBlocks_data()
{
    QTest::addColumn<QList<int>>("rows");

    // These rows lie on both sides of 200 and 400, read in order and out of order, so each row
    // must come from the right block however blocks are loaded.
    QTest::newRow("in order") << QList<int>{0, 1, 199, 200, 201, 225, 399, 400, 448, 449};
    QTest::newRow("end first, then start and middle") << QList<int>{449, 0, 300, 1, 448, 200, 199};
}

void TestReceiptList::rowsAcrossBlocks()
{
    QFETCH(QList<int>, rows);

    constexpr int Count = 450;
    QVERIFY(storeMany(Count));
    ReceiptListModel model;
    QVERIFY(model.refresh(ReceiptListFilter::All));
    QCOMPARE(model.rowCount(), Count);
    for (const int row : rows) {
        QCOMPARE(shownRow(model, row), manyRow(Count, row));
        // In a fresh database storeMany's receipt i has ID i, and row r shows receipt 450 - r; for
        // example, row 449 has ID 1.
        QCOMPARE(model.receipt(row).id, qint64(Count - row));
    }
    // Row 450 is one past the last row and gives an empty number.
    QCOMPARE(model.receiptNO(Count), QString());
    QVERIFY(m_prompter->messages.isEmpty());
}

// Listed by IDs (a range), a receipt deleted after the refresh shows an
// empty row; in the list of all receipts, found by position, the rows after
// it move up instead.
void TestReceiptList::deletedAfterRefreshShowsEmpty()
{
    constexpr int Count = 450;
    QVERIFY(storeMany(Count));
    ReceiptListModel all;
    // This model lists every receipt by position in the order added. The range model below lists
    // them by the IDs read at its refresh.
    QVERIFY(all.refresh(ReceiptListFilter::All));
    QCOMPARE(all.receiptNO(0), QString("N00450"));
    ReceiptListModel model;
    QVERIFY(model.refresh(EveryDay));
    // Row 0's block is read before the deletion, the others after it.
    QCOMPARE(model.receiptNO(0), QString("N00450"));

    const QList<int> deleted{1, 250, 449};
    // Rows 1, 250 and 449 hold IDs 449, 200 and 1.
    for (const int row : deleted)
        QVERIFY(DeleteData("delete from tb_ReceiptMain where ID = ?", {Count - row}));

    for (const int row : {250, 249, 251, 449, 448}) {
        if (deleted.contains(row)) {
            // A deleted row keeps its row number but shows every other column empty, and its
            // header has ID 0.
            for (int c = ReceiptListModel::ColReceiptNO; c < ReceiptListModel::ColumnCount; ++c)
                QCOMPARE(cell(model, row, c), QString());
            QCOMPARE(cell(model, row, ReceiptListModel::ColNumber), QString::number(row + 1));
            QCOMPARE(model.receiptNO(row), QString());
            QCOMPARE(model.receipt(row).id, qint64(0));
        } else {
            QCOMPARE(shownRow(model, row), manyRow(Count, row));
        }
    }
    // Row 1 was read with row 0, before it was deleted.
    QCOMPARE(shownRow(model, 1), manyRow(Count, 1));

    QStringList remaining;
    for (int row = 0; row < Count; ++row) {
        if (!deleted.contains(row))
            remaining << manyRow(Count, row).at(1);
    }
    // receiptNOs reads the list afresh, so the three deleted receipts are left out.
    QCOMPARE(model.receiptNOs(), remaining);

    // Two receipts above row 250 went: it shows the one two further down.
    QCOMPARE(all.count(), Count);
    // Row 250 first showed N00200. With IDs 449 and 200 gone, the positions shift and it now shows
    // N00198.
    QCOMPARE(all.receiptNO(250), QString("N00198"));
    QCOMPARE(all.receiptNOs(), remaining);
    QVERIFY(m_prompter->messages.isEmpty());
}

void TestReceiptList::longListReadsAgainWhatItDropped()
{
    // More rows than the kept blocks hold.
    constexpr int Count = 10250;
    // With 10250 rows, the walk every 97 rows reaches far past the first blocks, so early blocks
    // are no longer kept by the end.
    QVERIFY(storeMany(Count));
    ReceiptListModel model;
    QVERIFY(model.refresh(EveryDay));
    QCOMPARE(model.count(), Count);
    for (int row = 0; row < Count; row += 97)
        QCOMPARE(shownRow(model, row), manyRow(Count, row));
    QCOMPARE(shownRow(model, Count - 1), manyRow(Count, Count - 1));

    // The first rows were dropped during the walk and are read again, the
    // last ones are still kept.
    QVERIFY(DeleteData("delete from tb_ReceiptMain where ID in (?, ?)", {Count, 1}));
    // Row 0 is read again after the delete and shows empty, while the last row still shows the
    // receipt kept from the walk.
    QCOMPARE(model.receiptNO(0), QString());
    QCOMPARE(model.receiptNO(Count - 1), QString("N00001"));
    QCOMPARE(shownRow(model, 1), manyRow(Count, 1));

    const QStringList numbers = model.receiptNOs();
    QCOMPARE(numbers.size(), Count - 2);
    // With rows 0 and 10249 gone, the first number left is N10249 and the last is N00002.
    QCOMPARE(numbers.first(), QString("N10249"));
    QCOMPARE(numbers.last(), QString("N00002"));
    QVERIFY(m_prompter->messages.isEmpty());
}

void TestReceiptList::failingRowReadReportsOnce()
{
    constexpr int Count = 450;
    QVERIFY(storeMany(Count));
    ReceiptListModel model;
    QVERIFY(model.refresh(ReceiptListFilter::All));
    // Reading row 0 loads the rows around it before the table is dropped.
    QCOMPARE(model.receiptNO(0), QString("N00450"));

    ExecSql("drop table tb_ReceiptMain");
    m_prompter->clear();
    // Rows 250 to 449 were never read, so each read after the drop fails.
    for (const int row : {250, 251, 449, 300}) {
        for (int c = ReceiptListModel::ColReceiptNO; c < ReceiptListModel::ColumnCount; ++c)
            QCOMPARE(cell(model, row, c), QString());
        QCOMPARE(model.receipt(row).id, qint64(0));
    }
    // Four rows across two unread blocks give one message in all, not one per row or per cell.
    QCOMPARE(m_prompter->messages.size(), 1);
    QVERIFY(m_prompter->messages.first().second.startsWith(QStringLiteral("函数名：GetQuery\r")));
    // Rows read before stay as they were.
    QCOMPARE(shownRow(model, 0), manyRow(Count, 0));
    // count keeps the number found at refresh.
    QCOMPARE(model.count(), Count);
}

void TestReceiptList::titles()
{
    ReceiptListModel model;
    // Thirteen column titles; the last two head the state and print count columns.
    const QStringList titles{"序号",     "收据单号", "收据日期", "总金额",   "交款单位", "联系方式", "详细地址",
                             "付款方式", "会计",     "收款人",   "收据备注", "状态",     "打印次数"};
    QCOMPARE(model.columnCount(), titles.size());
    for (int c = 0; c < titles.size(); ++c)
        QCOMPARE(model.headerData(c, Qt::Horizontal).toString(), titles.at(c));

    QSignalSpy changed(&model, &QAbstractItemModel::headerDataChanged);
    // The role defaults to the display role; EditRole reads back the same title.
    QVERIFY(model.setHeaderData(3, Qt::Horizontal, "Total"));
    QVERIFY(model.setHeaderData(10, Qt::Horizontal, "Remark", Qt::DisplayRole));
    QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QString("Total"));
    QCOMPARE(model.headerData(3, Qt::Horizontal, Qt::EditRole).toString(), QString("Total"));
    QCOMPARE(model.headerData(10, Qt::Horizontal).toString(), QString("Remark"));
    QCOMPARE(changed.count(), 2);
    // headerDataChanged carries orientation, first and last section; argument 1 is the first
    // section changed.
    QCOMPARE(changed.first().at(1).toInt(), 3);

    // A section past the end, the vertical header and any role other than display or edit are
    // refused and emit nothing.
    QVERIFY(!model.setHeaderData(ReceiptListModel::ColumnCount, Qt::Horizontal, "x"));
    QVERIFY(!model.setHeaderData(0, Qt::Vertical, "x"));
    QVERIFY(!model.setHeaderData(0, Qt::Horizontal, "x", Qt::ToolTipRole));
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), titles.first());
    QCOMPARE(changed.count(), 2);
}

void TestReceiptList::passesModelTester()
{
    ReceiptListModel model;
    // In QtTest mode the tester fails the test on any model inconsistency seen during the steps
    // below.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // A sort before the first refresh stays empty, and the later refreshes keep it.
    model.sort(ReceiptListModel::ColDate);
    QVERIFY(model.refresh(ReceiptListFilter::All));
    QVERIFY(store("R1", "2024-02-29 10:00:00", 1));
    QVERIFY(store("R2", "2024-02-01 00:00:00", 2));
    QVERIFY(store("R3", "2023-01-01 00:00:00", 3));
    QVERIFY(model.refresh(ReceiptListFilter::All));
    QVERIFY(model.refresh(ReceiptListFilter::ThisMonth));
    QCOMPARE(model.rowCount(), 2);
    QVERIFY(model.setHeaderData(1, Qt::Horizontal, "No."));

    // Over more than one block, and with rows gone since the refresh.
    QVERIFY(storeMany(450));
    QVERIFY(model.refresh(ReceiptListFilter::All));
    // IDs 1 to 3 are R1 to R3, so storeMany's receipts hold IDs 4 to 453; deleting IDs 5 and 300
    // removes two of them after the refresh.
    QVERIFY(ExecSql("delete from tb_ReceiptMain where ID in (?, ?)", {5, 300}));
    // The loop also covers -1 and ColumnCount, both outside the columns.
    for (int column = -1; column <= ReceiptListModel::ColumnCount; ++column) {
        model.sort(column, Qt::AscendingOrder);
        model.sort(column, Qt::DescendingOrder);
    }
    // 453 stored minus the 2 deleted gives 451; each sort queries again and so drops them.
    QCOMPARE(model.rowCount(), 451);
    QVERIFY(model.refresh(ReceiptListFilter::Today));
    // Today keeps R1 and storeMany's 450 receipts, all on 2024-02-29, minus the 2 deleted: 449.
    QCOMPARE(model.rowCount(), 449);
    QVERIFY(m_prompter->messages.isEmpty());
}

void TestReceiptList::templateNames_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("names");

    // Only names ending in lower-case ".fr3" count, and only that one ending is cut. "fr3" without
    // a dot and "Receipt.fr3.bak" are no templates. Names sort by character code: "A" (0x41) < "B"
    // < "a" < 三 (U+4E09) < 二 (U+4E8C), and after the shared 三等分, 无 (U+65E0) < （ (U+FF08).
    QTest::newRow("only .fr3 in lower case")
        << QStringList{"Receipt.fr3", "Other.FR3", "notes.txt", "fr3", "Receipt.fr3.bak"} << QStringList{"Receipt"};
    QTest::newRow("only the ending is cut") << QStringList{"a.fr3.fr3", "b.fr3x.fr3"} << QStringList{"a.fr3", "b.fr3x"};
    QTest::newRow("sorted by character code") << QStringList{
        "三等分（固定行数）.fr3", "A4纸张（自适应行数）.fr3", "二等分（固定行数）.fr3", "a4.fr3", "B.fr3",
        "三等分无明细.fr3"} << QStringList{"A4纸张（自适应行数）", "B", "a4", "三等分无明细", "三等分（固定行数）",
                                           "二等分（固定行数）"};
    QTest::newRow("no templates") << QStringList{"readme.txt"} << QStringList{};
    QTest::newRow("empty folder") << QStringList{} << QStringList{};
}

void TestReceiptList::templateNames()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, names);

    // The files go into the program folder's template directory, which AppPaths::templateDir
    // names.
    for (const QString &file : files)
        m_program->writeFile("Data/Template/" + file, "<TfrxReport/>");
    // A folder is never a template, whatever its name.
    QVERIFY(QDir().mkpath(AppPaths::templateDir() + "folder.fr3"));

    // The leading :: picks the free function over this class's slot of the same name.
    QCOMPARE(::templateNames(), names);
    // Each returned name with ".fr3" added must lead back to a real file.
    for (const QString &name : names)
        QVERIFY(QFileInfo(AppPaths::templateDir() + name + ".fr3").isFile());
}

void TestReceiptList::missingTemplateFolder()
{
    m_program->writeFile("Data/Template/Receipt.fr3", "x");
    // Removing the folder itself leaves nothing to list, and listing must still succeed with an
    // empty result.
    QVERIFY(QDir(AppPaths::templateDir()).removeRecursively());
    QVERIFY(::templateNames().isEmpty());
}

void TestReceiptList::templateIndexOrFirst_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");

    // A stored index inside 0 to count - 1 is kept, any other falls back to 0, and with no
    // templates the result is -1.
    QTest::newRow("first") << 0 << 3 << 0;
    QTest::newRow("middle") << 1 << 3 << 1;
    QTest::newRow("last") << 2 << 3 << 2;
    QTest::newRow("one past the end") << 3 << 3 << 0;
    QTest::newRow("far past the end") << 100 << 3 << 0;
    QTest::newRow("negative") << -1 << 3 << 0;
    QTest::newRow("single template") << 0 << 1 << 0;
    QTest::newRow("no templates") << 0 << 0 << -1;
    QTest::newRow("no templates, stored past the end") << 2 << 0 << -1;
}

void TestReceiptList::templateIndexOrFirst()
{
    QFETCH(int, stored);
    QFETCH(int, count);
    QFETCH(int, index);
    // The leading :: again selects the free function rather than the slot.
    QCOMPARE(::templateIndexOrFirst(stored, count), index);
}

// The template chosen at start follows its name, whatever templates are
// added or renamed beside it.
void TestReceiptList::chosenTemplate_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<int>("storedIndex");
    QTest::addColumn<QString>("chosen");

    // 三等分（固定行数） is the template chosen when the stored name is missing or no longer found and no
    // stored position applies. For example, "旧名" is absent, so the default is chosen over the
    // stored index 2.
    const QStringList delivered = {"A4纸张（一纸三联）", "A4纸张（固定行数）", "三等分无明细", "三等分（固定行数）"};
    QTest::newRow("fresh settings") << delivered << "三等分（固定行数）" << 3 << "三等分（固定行数）";
    QTest::newRow("no settings at all") << delivered << "" << -1 << "三等分（固定行数）";
    QTest::newRow("a template added in front")
        << QStringList{"A", "A4纸张（一纸三联）", "A4纸张（固定行数）", "三等分无明细", "三等分（固定行数）"}
        << "A4纸张（固定行数）" << 1 << "A4纸张（固定行数）";
    QTest::newRow("another template renamed")
        << QStringList{"A4纸张（固定行数）", "Z", "三等分无明细", "三等分（固定行数）"} << "三等分无明细" << 2
        << "三等分无明细";
    QTest::newRow("the chosen one renamed")
        << QStringList{"A4纸张（固定行数）", "三等分（固定行数）", "我的"} << "旧名" << 2 << "三等分（固定行数）";
    // When the stored name is absent and the default is absent too, the first template is chosen.
    QTest::newRow("the chosen one gone, no reference") << QStringList{"b", "c"} << "旧名" << 1 << "b";
    // An empty stored name falls back to the stored position, 1 here; a position past the end
    // falls back to the default.
    QTest::newRow("older settings: the position") << delivered << "" << 1 << "A4纸张（固定行数）";
    QTest::newRow("older settings past the end") << delivered << "" << 9 << "三等分（固定行数）";
    QTest::newRow("no templates") << QStringList{} << "三等分（固定行数）" << 3 << "";
}

void TestReceiptList::chosenTemplate()
{
    QFETCH(QStringList, names);
    QFETCH(QString, storedName);
    QFETCH(int, storedIndex);
    QFETCH(QString, chosen);
    const int index = chosenTemplateIndex(names, storedName, storedIndex);
    // QList::value gives an empty string for -1, so the no-templates row compares "" with "".
    QCOMPARE(names.value(index), chosen);
    QCOMPARE(index < 0, names.isEmpty());
}

// Uses a core application without widgets, since only models and free functions are tested.
QTEST_GUILESS_MAIN(TestReceiptList)
#include "tst_receipt_list.moc"
