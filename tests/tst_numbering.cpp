// Receipt numbers: composing, advancing the sequence (in the settings file,
// or shared by every desk in a server database), and finding a free number
// when the wanted one is already stored. The cases run on both databases.
#include "core/base/Clock.h"
#include "core/data/AdoHelper.h"
#include "core/receipt/ReceiptNumbering.h"
#include "core/receipt/ReceiptNumberingStore.h"
#include "core/receipt/ReceiptStore.h"
#include "core/settings/IniHelper.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace ReceiptNumbering;

namespace {

// Sentinel for "leave the key out": data rows use it to skip writing a key, and storedBeginNum
// returns it when the settings file has no ReceiptNOBeginNum, so it must differ from every value a
// test writes.
const QString Missing = QStringLiteral("<missing>");

// Writes section "Main" with the given "key=value" lines only.
void writeMain(const TempProgram &program, const QStringList &lines)
{
    // The whole settings file is replaced, so each call drops every key an earlier call wrote,
    // including ones from other sections.
    program.writeFile(QStringLiteral("Data/Config.ini"),
                      (QStringLiteral("[Main]\n") + lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

// The date flag is passed as text so that rows can write it as the settings file holds it, "-1"
// for on and "0" for off.
void writeScheme(const TempProgram &program, const QString &prefix, const QString &dateFlag, const QString &sequence)
{
    writeMain(program, {QStringLiteral("ReceiptNOPreCustom=") + prefix, QStringLiteral("ReceiptNOPreDate=") + dateFlag,
                        QStringLiteral("ReceiptNOBeginNum=") + sequence});
}

// Where the sequence is kept: the settings file, or on a server the shared
// row once a desk has written it.
QString storedBeginNum()
{
    // On PostgreSQL the shared row wins once one exists; when loading fails or no row is there
    // yet, this falls back to the desk's settings file.
    if (globalBackend() == SqlBackend::PostgreSQL) {
        std::optional<NumberingScheme> shared;
        if (ReceiptNumberingStore::load(&shared) && shared)
            return shared->beginNum;
    }
    return IniReadString(QStringLiteral("Main"), QStringLiteral("ReceiptNOBeginNum"), Missing);
}

// Aborts the whole run if the read fails, so a nullopt result can only mean that no desk has
// written the shared row yet.
std::optional<NumberingScheme> sharedScheme()
{
    std::optional<NumberingScheme> shared;
    if (!ReceiptNumberingStore::load(&shared))
        qFatal("the shared numbering cannot be read");
    return shared;
}

// Callers that omit the time get noon; cleanup clears the fixed clock after every test function.
void fixDate(int year, int month, int day, const QTime &time = QTime(12, 0))
{
    Clock::setFixed(QDateTime(QDate(year, month, day), time));
}

// Writes a bare header row holding only the number, which makes that number taken without going
// through the numbering, so the sequence is not advanced.
bool insertReceipt(const QString &number)
{
    return ExecSql(QStringLiteral("insert into tb_ReceiptMain (ReceiptNO) values (?)"), {number});
}

// Plans a number as the store does, inside a write transaction that is then
// rolled back; nullopt, with the reason in *fault, when it is refused.
std::optional<ReceiptNumberPlan> planned(int maxAttempts, QString *fault)
{
    // The plan is copied out of the function before this object goes out of scope at the closing
    // brace.
    Transaction transaction(Transaction::Lock::Write);
    ReceiptNumberPlan plan;
    // ReceiptStore::isNumberTaken decides which candidates are taken, and maxAttempts bounds how
    // many candidates are tried before the plan is refused.
    const DbResult result = planNewReceiptNumber(ReceiptStore::isNumberTaken, &plan, maxAttempts);
    // The cause text is copied whether or not the plan succeeded; callers only inspect it when no
    // plan came back.
    if (fault)
        *fault = result.plainCause();
    return result ? std::optional<ReceiptNumberPlan>(plan) : std::nullopt;
}

// Stores a receipt without lines through the receipt desk's one call; the
// number it was stored under.
QString addReceipt(int minute = 0)
{
    Receipt receipt;
    // The number read from the scheme here is only the desk's guess; the store may save the
    // receipt under another one when this one is taken, which is why the stored number is returned
    // below.
    receipt.header.setReceiptNO(GetNewReceiptNO());
    // Callers vary the minute so receipts added in a loop get distinct times; it must stay within
    // 0 to 59.
    receipt.header.date = QDateTime(QDate(2026, 12, 13), QTime(9, minute));
    const ReceiptStore::NewReceipt stored = ReceiptStore::insertNewReceipt(receipt);
    // An empty result marks a failed add, so a refusal shows up as a mismatch in the caller's
    // comparison.
    return stored.result ? stored.receiptNO : QString();
}

int receiptCount()
{
    QSqlQuery query = GetQuery(QStringLiteral("select count(*) from tb_ReceiptMain"));
    // -1 when the query returns no row, which no real count can equal.
    return query.next() ? query.value(0).toInt() : -1;
}

} // namespace

class TestNumbering : public QObject
{
    Q_OBJECT

private slots:
    // Adds one global data row per backend, so every test function below runs once for each
    // database and reads the current one through globalBackend.
    void initTestCase_data() { addBackendRows(); }
    // Runs after each test function, handing Clock::setFixed an empty QDateTime so that a date
    // fixed by one case is not carried into the next.
    void cleanup() { Clock::setFixed(QDateTime()); }

    void compose_data();
    void compose();
    void nextSequence_data();
    void nextSequence();
    void dateFlagTexts_data();
    void dateFlagTexts();
    void advance_data();
    void advance();
    void dateChangeKeepsTheSequence();
    void plan_data();
    void plan();
    void consecutiveAddsNeverShareANumber();
    void storedReceiptsAdvanceTheSequenceTheyWereNumberedFrom();
    void serverKeepsOneNumberingForEveryDesk();
};

// The date, when on, goes as yyMMdd between prefix and sequence: 2017-05-11 gives "170511", so "A"
// + "170511" + "0000001" is "A1705110000001"; the sequence is not padded ("42" stays "42"), and an
// empty sequence leaves only the prefix.
void TestNumbering::compose_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("withDate");
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("expected");

    const QDate may11(2017, 5, 11);
    QTest::newRow("sequence only") << "" << false << "0000001" << may11 << "0000001";
    QTest::newRow("custom prefix") << "A" << false << "0000001" << may11 << "A0000001";
    QTest::newRow("date only") << "" << true << "0000001" << may11 << "1705110000001";
    QTest::newRow("prefix and date") << "A" << true << "0000001" << may11 << "A1705110000001";
    QTest::newRow("year end") << "NO-" << true << "42" << QDate(2017, 12, 31) << "NO-17123142";
    QTest::newRow("new year") << "NO-" << true << "42" << QDate(2018, 1, 1) << "NO-18010142";
    QTest::newRow("leap day") << "收" << true << "7" << QDate(2020, 2, 29) << "收2002297";
    QTest::newRow("empty sequence") << "A" << false << "" << may11 << "A";
}

void TestNumbering::compose()
{
    QFETCH(QString, prefix);
    QFETCH(bool, withDate);
    QFETCH(QString, sequence);
    QFETCH(QDate, today);
    QFETCH(QString, expected);

    // The last second of the day checks that the date part follows the calendar day: 2017-12-31
    // 23:59:59 still yields "171231".
    Clock::setFixed(QDateTime(today, QTime(23, 59, 59)));
    QCOMPARE(composeReceiptNO(prefix, withDate, sequence), expected);

    // The same through the settings file.
    TempProgram program(TempProgram::EmptyData);
    // Repeats the case through the settings file with the same fixed clock, so composeReceiptNO
    // and GetNewReceiptNO must agree.
    writeScheme(program, prefix, withDate ? QStringLiteral("-1") : QStringLiteral("0"), sequence);
    QCOMPARE(GetNewReceiptNO(), expected);
}

// The sequence is incremented as a decimal digit string: zeros keep the width ("0099" to "0100"),
// and a carry out of the top digit adds one ("999" to "1000"); anything that is not plain ASCII
// digits gives an empty result.
void TestNumbering::nextSequence_data()
{
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<QString>("expected");

    QTest::newRow("keeps zeros") << "0000001"
                                 << "0000002";
    QTest::newRow("carry inside width") << "0099"
                                        << "0100";
    QTest::newRow("0999") << "0999"
                          << "1000";
    QTest::newRow("9 grows") << "9"
                             << "10";
    QTest::newRow("999 grows") << "999"
                               << "1000";
    QTest::newRow("zero") << "0"
                          << "1";
    QTest::newRow("int32 max") << "2147483647"
                               << "2147483648";
    QTest::newRow("uint32 max") << "4294967295"
                                << "4294967296";
    QTest::newRow("twelve nines") << "999999999999"
                                  << "1000000000000";
    // Forty nines become "1" followed by forty zeros, beyond every integer type, so the increment
    // cannot go through a number conversion.
    QTest::newRow("forty nines") << QString(40, QLatin1Char('9')) << QLatin1Char('1') + QString(40, QLatin1Char('0'));
    QTest::newRow("int64 range passed") << "99999999999999999999"
                                        << "100000000000000000000";
    // Blanks around the digits are dropped and not put back: " 12 " becomes "13", not " 13 ".
    QTest::newRow("blanks around") << " 12 "
                                   << "13";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blank") << "  "
                           << "";
    QTest::newRow("letters") << "abc"
                             << "";
    QTest::newRow("digits then letter") << "12a"
                                        << "";
    QTest::newRow("sign") << "-5"
                          << "";
    QTest::newRow("decimal point") << "1.5"
                                   << "";
    QTest::newRow("inner blank") << "12 3"
                                 << "";
    // Only ASCII 0 to 9 count as digits; full-width digits are refused like letters.
    QTest::newRow("full-width digits") << "１２"
                                       << "";
}

void TestNumbering::nextSequence()
{
    QFETCH(QString, sequence);
    QFETCH(QString, expected);
    QCOMPARE(ReceiptNumbering::nextSequence(sequence), expected);
}

// On for "-1", any other nonzero number such as "2", and "true" in any letter case; off for zero
// written as "00", for words such as "yes", and for an empty or missing key.
void TestNumbering::dateFlagTexts_data()
{
    QTest::addColumn<QString>("flag"); // Missing: no key at all
    QTest::addColumn<bool>("on");

    QTest::newRow("-1") << "-1" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("True") << "True" << true;
    QTest::newRow("false") << "false" << false;
    QTest::newRow("TRUE") << "TRUE" << true;
    QTest::newRow("2") << "2" << true;
    QTest::newRow("00") << "00" << false;
    QTest::newRow("abc") << "abc" << false;
    QTest::newRow("yes") << "yes" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("missing") << Missing << false;
}

void TestNumbering::dateFlagTexts()
{
    QFETCH(QString, flag);
    QFETCH(bool, on);

    TempProgram program(TempProgram::EmptyData);
    RecordingPrompter prompts;
    fixDate(2017, 5, 11);
    QStringList lines{QStringLiteral("ReceiptNOPreCustom=A"), QStringLiteral("ReceiptNOBeginNum=0000001")};
    if (flag != Missing)
        lines << QStringLiteral("ReceiptNOPreDate=") + flag;
    writeMain(program, lines);

    QCOMPARE(GetReceiptNOPreDate(), on);
    QCOMPARE(GetNewReceiptNO(), on ? QStringLiteral("A1705110000001") : QStringLiteral("A0000001"));
    // No flag text, however odd, may raise a prompt; it is silently read as on or off.
    QVERIFY(prompts.messages.isEmpty());
}

// "after" is what storedBeginNum reports once the add has run; a missing key behaves like
// "0000001", so the first receipt takes it and the sequence moves to "0000002".
void TestNumbering::advance_data()
{
    QTest::addColumn<QString>("stored"); // Missing: no key at all
    QTest::addColumn<bool>("advanced");
    QTest::addColumn<QString>("after");

    QTest::newRow("0000001") << "0000001" << true << "0000002";
    QTest::newRow("0099") << "0099" << true << "0100";
    QTest::newRow("999") << "999" << true << "1000";
    QTest::newRow("int32 max") << "2147483647" << true << "2147483648";
    QTest::newRow("missing key is the default") << Missing << true << "0000002";
    QTest::newRow("letters") << "abc" << false << "abc";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("negative") << "-3" << false << "-3";
}

void TestNumbering::advance()
{
    QFETCH(QString, stored);
    QFETCH(bool, advanced);
    QFETCH(QString, after);

    BackendDatabase database(globalBackend());
    QUILLORA_REQUIRE_SERVER(database);
    const TempProgram &program = database.program();
    RecordingPrompter prompts;
    // An empty prefix with the date off makes the receipt number equal to the bare sequence.
    QStringList lines{QStringLiteral("ReceiptNOPreCustom="), QStringLiteral("ReceiptNOPreDate=0")};
    if (stored != Missing)
        lines << QStringLiteral("ReceiptNOBeginNum=") + stored;
    writeMain(program, lines);

    // The add action's path: plan the number, store, advance past it; a
    // refusal is the store's result, shown by the page once it has ended.
    Receipt receipt;
    receipt.header.setReceiptNO(GetNewReceiptNO());
    const ReceiptStore::NewReceipt added = ReceiptStore::insertNewReceipt(receipt);
    // An add succeeds only when the sequence is valid; a refused add leaves the stored sequence
    // exactly as written, including when it is empty.
    QCOMPARE(bool(added.result), advanced);
    QCOMPARE(storedBeginNum(), after);
    QVERIFY(prompts.messages.isEmpty());
    if (advanced) {
        QCOMPARE(GetNewReceiptNO(), after);
    } else {
        // The refusal names the bad sequence in curly quotes, and no receipt row may be left
        // behind.
        QCOMPARE(added.result.cause, DbResult::Cause::Refused);
        QVERIFY2(added.result.plainCause().contains(QStringLiteral("“%1”").arg(stored)),
                 qPrintable(added.result.plainCause()));
        QCOMPARE(receiptCount(), 0);
    }
}

// A change of date does not reset the sequence: A1712310000005 is stored on the last second of
// 2017, and one second into 2018 the next number is A1801010000006, with only the date part
// changed.
void TestNumbering::dateChangeKeepsTheSequence()
{
    BackendDatabase database(globalBackend());
    QUILLORA_REQUIRE_SERVER(database);
    const TempProgram &program = database.program();
    RecordingPrompter prompts;
    writeScheme(program, QStringLiteral("A"), QStringLiteral("-1"), QStringLiteral("0000005"));

    fixDate(2017, 12, 31, QTime(23, 59, 59));
    QCOMPARE(GetNewReceiptNO(), QStringLiteral("A1712310000005"));
    QCOMPARE(addReceipt(), QStringLiteral("A1712310000005"));
    fixDate(2018, 1, 1, QTime(0, 0, 1));
    QCOMPARE(GetNewReceiptNO(), QStringLiteral("A1801010000006"));
    QVERIFY(prompts.messages.isEmpty());
}

// Taken numbers are matched without regard to letter case, and sequenceAfter is the one following
// the planned number. For "start set back", A0000001 and A0000002 are taken, so the plan is
// A0000003 with "0000004" after; with the date on, only A1705110000010 blocks, so the plan is
// A1705110000011.
void TestNumbering::plan_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("dateFlag");
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<int>("maxAttempts");
    QTest::addColumn<QString>("number"); // empty: no plan
    QTest::addColumn<QString>("sequenceAfter");

    const int many = 100000;
    QTest::newRow("next is free") << ""
                                  << "0"
                                  << "0000003" << QStringList{"0000001", "0000002"} << many << "0000003"
                                  << "0000004";
    QTest::newRow("taken in another letter case") << "A"
                                                  << "0"
                                                  << "0000001" << QStringList{"a0000001"} << many << "A0000002"
                                                  << "0000003";
    QTest::newRow("apostrophe in a taken number") << "O'Brien-"
                                                  << "0"
                                                  << "1" << QStringList{"o'brien-1"} << many << "O'Brien-2"
                                                  << "3";
    QTest::newRow("start set back, next two taken")
        << "A"
        << "0"
        << "0000001" << QStringList{"A0000001", "A0000002"} << many << "A0000003"
        << "0000004";
    QTest::newRow("date on") << "A"
                             << "-1"
                             << "0000010" << QStringList{"A1705110000003", "A1705110000010"} << many << "A1705110000011"
                             << "0000012";
    // 99 and 100 are taken, so the search passes the width of the start and plans 101, then 102.
    QTest::newRow("search grows the width") << ""
                                            << "0"
                                            << "99" << QStringList{"99", "100"} << many << "101"
                                            << "102";
    QTest::newRow("invalid sequence") << ""
                                      << "0"
                                      << "abc" << QStringList{} << many << ""
                                      << "";
    QTest::newRow("empty sequence") << ""
                                    << "0"
                                    << "" << QStringList{} << many << ""
                                    << "";
    // With three attempts, 1, 2 and 3 are all taken and no fourth candidate is tried, so the plan
    // is refused; the fault still names the starting sequence.
    QTest::newRow("nothing free within the attempts") << ""
                                                      << "0"
                                                      << "1" << QStringList{"1", "2", "3"} << 3 << ""
                                                      << "";
}

void TestNumbering::plan()
{
    QFETCH(QString, prefix);
    QFETCH(QString, dateFlag);
    QFETCH(QString, sequence);
    QFETCH(QStringList, stored);
    QFETCH(int, maxAttempts);
    QFETCH(QString, number);
    QFETCH(QString, sequenceAfter);

    BackendDatabase database(globalBackend());
    QUILLORA_REQUIRE_SERVER(database);
    const TempProgram &program = database.program();
    RecordingPrompter prompts;
    fixDate(2017, 5, 11);
    writeScheme(program, prefix, dateFlag, sequence);
    for (const QString &taken : stored)
        QVERIFY(insertReceipt(taken));
    // The settings file is read before planning so that it can be compared afterwards, proving
    // that planning writes nothing there.
    const QByteArray configBefore = program.readFile(QStringLiteral("Data/Config.ini"));

    QString fault;
    const std::optional<ReceiptNumberPlan> plan = planned(maxAttempts, &fault);

    QVERIFY(prompts.messages.isEmpty());
    if (number.isEmpty()) {
        QVERIFY(!plan);
        QVERIFY2(fault.contains(QStringLiteral("“%1”").arg(sequence)), qPrintable(fault));
    } else {
        QVERIFY(plan);
        QCOMPARE(plan->receiptNO, number);
        QCOMPARE(plan->sequenceAfterSave, sequenceAfter);
    }
    // Planning only looks.
    QCOMPARE(program.readFile(QStringLiteral("Data/Config.ini")), configBefore);
    // Only the rows inserted above may exist, and on PostgreSQL planning must not create the
    // shared row either.
    QCOMPARE(receiptCount(), int(stored.size()));
    if (globalBackend() == SqlBackend::PostgreSQL)
        QVERIFY(!sharedScheme());
}

// The sequence starts at 0000001 while A0000002 is stored. The first add takes A0000001 and moves
// the sequence to 0000002, which is taken, so the second add skips to A0000003; later adds take
// A0000004 and A0000005, which leaves A0000006 next.
void TestNumbering::consecutiveAddsNeverShareANumber()
{
    // The start was set back below a stored receipt.
    BackendDatabase database(globalBackend());
    QUILLORA_REQUIRE_SERVER(database);
    const TempProgram &program = database.program();
    RecordingPrompter prompts;
    writeScheme(program, QStringLiteral("A"), QStringLiteral("0"), QStringLiteral("0000001"));
    QVERIFY(insertReceipt(QStringLiteral("A0000002")));

    QStringList written;
    for (int i = 0; i < 4; ++i)
        written << addReceipt(i);
    QCOMPARE(written, QStringList({"A0000001", "A0000003", "A0000004", "A0000005"}));
    QCOMPARE(GetNewReceiptNO(), QStringLiteral("A0000006"));
    QVERIFY(prompts.messages.isEmpty());
}

// Each add moves the sequence on by one, so three adds from 0000001 leave "0000004". On PostgreSQL
// the sequence ends up in the shared row, which also carries the desk's prefix and date flag.
void TestNumbering::storedReceiptsAdvanceTheSequenceTheyWereNumberedFrom()
{
    // The store takes the number and advances the sequence in its
    // transaction.
    BackendDatabase database(globalBackend());
    QUILLORA_REQUIRE_SERVER(database);
    const TempProgram &program = database.program();
    RecordingPrompter prompts;
    writeScheme(program, QStringLiteral("A"), QStringLiteral("0"), QStringLiteral("0000001"));
    const QByteArray deskSettings = program.readFile(QStringLiteral("Data/Config.ini"));

    QStringList written;
    for (int i = 0; i < 3; ++i)
        written << addReceipt(i);
    QCOMPARE(written, QStringList({"A0000001", "A0000002", "A0000003"}));
    QCOMPARE(GetNewReceiptNO(), QStringLiteral("A0000004"));
    QCOMPARE(storedBeginNum(), QStringLiteral("0000004"));
    if (globalBackend() == SqlBackend::PostgreSQL) {
        // Shared in the database; this desk's own settings are left alone.
        QCOMPARE(program.readFile(QStringLiteral("Data/Config.ini")), deskSettings);
        const auto shared = sharedScheme();
        QVERIFY(shared);
        QCOMPARE(shared->prefix, QStringLiteral("A"));
        QVERIFY(!shared->withDate);
    }
    QVERIFY(prompts.messages.isEmpty());
}

void TestNumbering::serverKeepsOneNumberingForEveryDesk()
{
    // Skipped on SQLite, where the desk's own settings file holds the numbering.
    if (globalBackend() == SqlBackend::SQLite)
        QSKIP("a database file serves one desk, whose settings hold the numbering");
    BackendDatabase database(globalBackend());
    QUILLORA_REQUIRE_SERVER(database);
    const TempProgram &program = database.program();
    RecordingPrompter prompts;
    // The fixed date matches the date addReceipt stamps, and gives "261213" once the date is
    // turned on below.
    fixDate(2026, 12, 13);
    writeScheme(program, QStringLiteral("A"), QStringLiteral("0"), QStringLiteral("0000007"));

    QCOMPARE(addReceipt(), QStringLiteral("A0000007"));

    // Another desk, whose own settings were never changed, continues the
    // shared numbering.
    writeScheme(program, QStringLiteral("B"), QStringLiteral("-1"), QStringLiteral("0000001"));
    QCOMPARE(GetNewReceiptNO(), QStringLiteral("A0000008"));

    // The numbering window of any desk changes it for every desk.
    const QByteArray deskSettings = program.readFile(QStringLiteral("Data/Config.ini"));
    // The blanks around " C " and " 0000100 " are trimmed before storing, and the scheme goes to
    // the database, not to Config.ini, so the next number is "C" + "261213" + "0000100".
    QVERIFY(storeReceiptNOScheme(QStringLiteral(" C "), true, QStringLiteral(" 0000100 ")));
    QCOMPARE(program.readFile(QStringLiteral("Data/Config.ini")), deskSettings);
    QCOMPARE(GetNewReceiptNO(), QStringLiteral("C2612130000100"));
    QCOMPARE(GetReceiptNOPreCustom(), QStringLiteral("C"));
    QVERIFY(GetReceiptNOPreDate());
    QVERIFY(prompts.messages.isEmpty());
}

QTEST_GUILESS_MAIN(TestNumbering)
#include "tst_numbering.moc"
