// The access layer as the windows use it, on the database file and on a
// server; what happens when the file is missing, unusable or replaced.
#include "core/base/AppPaths.h"
#include "core/data/AdoHelper.h"
#include "core/data/Database.h"
#include "core/data/OwnConnection.h"
#include "core/data/Schema.h"
#include "core/data/SqlDialect.h"
#include "core/users/Login.h"
#include "gui/widgets/ComboHelper.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlError>
#include <QThread>
#include <QUuid>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

using Call = std::function<void()>;
// Registers the std::function alias with the meta-type system, so a call can be a QTest data
// column (addColumn<Call>) and be read back with QFETCH in sqlErrorReportedOnce.
Q_DECLARE_METATYPE(Call)

namespace {

// Counts payees through the access layer; -1 means the count query gave no row, so a failed query
// is not mistaken for an empty table.
int payeeCount()
{
    // Only the first column of the single row is read: the count itself.
    QSqlQuery query = GetQuery("select count(*) from tb_Payee");
    return query.next() ? query.value(0).toInt() : -1;
}

// Every function of the access layer once, as the windows call them.
void callEverything()
{
    // Each result below is ignored: callers use this only to check that none of these calls shows
    // a message or touches the file when there is no usable database.
    ConnectDatabase(3);
    GetQuery("select * from tb_User");
    ExecSql("update tb_User set Status = ? where ID = ?", {"有效", 1});
    InsertData("insert into tb_Payee (Name) values (?)", {"x"});
    UpdateData("update tb_Payee set Name = ? where ID = ?", {"y", 1});
    DeleteData("delete from tb_Payee where ID = ?", {1});
    Exists("tb_User", "UserName", "admin");
    NameExists("tb_Payee", "x");
    GetStringList("select Name from tb_Payee");
    {
        // Opened and committed inside its own scope, so the transaction has ended before the
        // drop-down and login calls run.
        Transaction transaction;
        transaction.commit();
    }
    // A local combo is enough: only the binding helpers' behaviour on a missing database matters,
    // not the items.
    QComboBox combo;
    BindComboBox1(&combo, "select Name from tb_PayType", "Name");
    BindNameCombo("tb_PayType", &combo);
    Login::activeUserNames();
    // Authenticates with an empty password.
    Login::authenticate("admin", "");
}

} // namespace

// Every test runs once per global backend row (file, server). init() builds a fresh database for
// each function and data row, and cleanup() drops it, so no row sees another's inserts.
class TestAccess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void existsIgnoresAsciiCase_data();
    void existsIgnoresAsciiCase();
    void aMomentaryLockIsWaitedFor();
    void onlyAToZFoldInAnyLocale();
    void valuesTravelUnchanged_data();
    void valuesTravelUnchanged();
    void existsRefusesOddNames_data();
    void existsRefusesOddNames();
    void missingFileIsSilent();
    void unusableFileIsSilent_data();
    void unusableFileIsSilent();
    void vanishedFileIsSilent();
    void sqlErrorReportedOnce_data();
    void sqlErrorReportedOnce();
    void updateOfNoRowIsSilent();
    void statementsWithoutValues();
    void stringList();
    void transaction_data();
    void transaction();
    void fileCanBeReplaced();
    void bindComboFills();
    void bindComboWithoutRows();
    void bindComboKeepsItemsOnError();
    void setComboItem_data();
    void setComboItem();
    void refreshNameCombo_data();
    void refreshNameCombo();

private:
    // Null for the tests in init()'s onlyOnce list, which build their own TempProgram instead.
    std::unique_ptr<BackendDatabase> m_database;
};

// The global rows make every test function run on both the file and the server.
void TestAccess::initTestCase_data() { addBackendRows(); }

// Another copy of the program holds the file's write lock for a moment:
// a statement waits for it instead of failing at once.
void TestAccess::aMomentaryLockIsWaitedFor()
{
    QFETCH_GLOBAL(SqlBackend, backend);
    // Only the file has a whole-file write lock to wait for; on the server the test has nothing to
    // show.
    if (backend == SqlBackend::PostgreSQL)
        QSKIP("the server makes a writer wait for a row by itself");
    RecordingPrompter prompter;
    // The program's own connection is opened first, so the insert below meets the lock held by the
    // second connection.
    QVERIFY(Database::open());
    // Set by the other thread once it holds the lock, or once it has given up, so the wait loop
    // below always ends.
    std::atomic_bool locked = false;
    std::thread other([&locked] {
        OwnConnection holder(Database::filePath(), OwnConnection::FileMode::ReadWrite);
        // BEGIN IMMEDIATE takes SQLite's write lock at once; it is then held for about 400 ms
        // before the commit releases it.
        if (holder.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            locked = true;
            QThread::msleep(400);
            holder.commit();
        }
        locked = true;
    });
    // Spins until the lock is held, so the insert is sure to run into it.
    while (!locked)
        QThread::yieldCurrentThread();
    // Issued while the other connection holds the write lock: it must wait out the roughly 400 ms
    // rather than fail as busy.
    const bool written = ExecSql(QStringLiteral("insert into tb_Payee (Name) values (?)"), {QStringLiteral("等候")});
    // Joined before any check, because a failing QVERIFY returns at once, and a still-joinable
    // std::thread would end the program in its destructor.
    other.join();
    QVERIFY(written);
    // The wait shows no message to the user.
    QVERIFY(prompter.messages.isEmpty());
}

void TestAccess::init()
{
    QFETCH_GLOBAL(SqlBackend, backend);
    // A missing, unusable or replaced file, and the drop-down that needs no
    // database, are run once, on the file.
    static const QByteArrayList onlyOnce{"missingFileIsSilent", "unusableFileIsSilent", "vanishedFileIsSilent",
                                         "fileCanBeReplaced", "setComboItem"};
    // currentTestFunction() is compared by its name. These tests are skipped on the server row
    // and, on the file row, return without a BackendDatabase.
    if (onlyOnce.contains(QTest::currentTestFunction())) {
        if (backend == SqlBackend::PostgreSQL)
            QSKIP("about the database file, or uses no database");
        return;
    }
    // A new database for each test function and each data row.
    m_database = std::make_unique<BackendDatabase>(backend);
    // Without a test server the test skips, or fails when the CI variable is "true".
    QUILLORA_REQUIRE_SERVER(*m_database);
}

// Drops the database or temporary folder before the next test builds its own.
void TestAccess::cleanup() { m_database.reset(); }

void TestAccess::existsIgnoresAsciiCase_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("found");
    QTest::newRow("lower") << "ABC"
                           << "abc" << true;
    QTest::newRow("mixed") << "ABC"
                           << "Abc" << true;
    QTest::newRow("same") << "ABC"
                          << "ABC" << true;
    QTest::newRow("prefix") << "ABC"
                            << "AB" << false;
    QTest::newRow("trailing blank") << "ABC"
                                    << "ABC " << false;
    // Identical non-ASCII text must still match.
    QTest::newRow("chinese") << "现金"
                             << "现金" << true;
    // Only A-Z fold: a letter outside that range keeps its case.
    QTest::newRow("only A-Z fold") << "Ä"
                                   << "ä" << false;
}

void TestAccess::existsIgnoresAsciiCase()
{
    QFETCH(QString, stored);
    QFETCH(QString, asked);
    QFETCH(bool, found);
    RecordingPrompter prompter;
    // The database is fresh for every row, so the stored name is the table's only row.
    QVERIFY(InsertData("insert into tb_Payee (Name) values (?)", {stored}));
    // Both lookups must agree with the row's expectation.
    QCOMPARE(NameExists("tb_Payee", asked), found);
    QCOMPARE(Exists("tb_Payee", "Name", asked), found);
    QVERIFY(prompter.messages.isEmpty());
}

// A database on the server in a Chinese locale, where the server's own
// lower() folds Ä to ä as well; dropped again at the end.
class ChineseServerDatabase
{
public:
    // m_beside keeps the server's existing database: the new one is created and dropped from a
    // connection to it, since the new database does not exist yet and one cannot drop the database
    // one is connected to.
    explicit ChineseServerDatabase(const ServerAddress &server)
        : m_address(server)
        , m_beside(server.database)
    {
        // The new database is named after the existing one with "_zh" appended.
        m_address.database = server.database + QStringLiteral("_zh");
        // A locale and encoding that differ from the default template need template0 in
        // PostgreSQL. The ICU zh-CN collation is what makes the server's own lower() fold more
        // than A-Z.
        m_valid = run(QStringLiteral("create database %1 template template0 encoding 'UTF8'"
                                     " locale_provider icu icu_locale 'zh-CN' locale 'C'")
                          .arg(m_address.database));
    }
    ~ChineseServerDatabase()
    {
        // Moves the program off the _zh database before it is dropped.
        Database::setServer(std::nullopt);
        // Only a database this object created is dropped.
        if (m_valid)
            run(QStringLiteral("drop database if exists %1 with (force)").arg(m_address.database));
        // By now run()'s local handle is gone, so the named admin connection can be removed and
        // the next instance adds it again.
        QSqlDatabase::removeDatabase(Admin);
    }

    bool isValid() const { return m_valid; }
    QString why() const { return m_why; }
    ServerAddress address() const { return m_address; }

private:
    // Runs statement on the server database this one was made beside.
    bool run(const QString &statement)
    {
        // Looked up without opening it, so a connection added by an earlier call is reused.
        QSqlDatabase db = QSqlDatabase::database(Admin, false);
        if (!db.isValid()) {
            // Added once, with the PostgreSQL driver, against the database this one is made
            // beside.
            db = QSqlDatabase::addDatabase(SqlDialect::of(SqlBackend::PostgreSQL).driverName(), Admin);
            db.setHostName(m_address.host);
            db.setPort(m_address.port);
            db.setUserName(m_address.user);
            db.setDatabaseName(m_beside);
        }
        if (!db.isOpen() && !db.open()) {
            // The reason is kept for why(), which the test shows when it skips.
            m_why = db.lastError().text();
            return false;
        }
        QSqlQuery query(db);
        if (query.exec(statement))
            return true;
        m_why = query.lastError().text();
        return false;
    }

    // A connection name of its own, kept apart from the program's connection.
    static inline const QString Admin = QStringLiteral("chinese-server-admin");
    ServerAddress m_address;
    QString m_beside;
    bool m_valid = false;
    QString m_why;
};

// Names and receipt numbers fold A-Z only, as on the file, also on a
// server whose locale folds more letters.
void TestAccess::onlyAToZFoldInAnyLocale()
{
    // Built only on the server row. On the file the test runs against the file database as it is.
    std::optional<ChineseServerDatabase> chinese;
    if (Database::server()) {
        chinese.emplace(*Database::server());
        if (!chinese->isValid())
            QSKIP(qPrintable("the test server has no Chinese locale: " + chinese->why()));
        // Points the program's connection at the _zh database for the rest of the test.
        Database::setServer(chinese->address());
    }
    RecordingPrompter prompter;
    QVERIFY(InsertData("insert into tb_Payee (Name) values (?)", {"Ä"}));
    // The ICU locale would fold Ä to ä, but the layer's lookup must not.
    QVERIFY(!NameExists("tb_Payee", "ä"));
    QVERIFY(NameExists("tb_Payee", "Ä"));

    const QString insert = QStringLiteral("insert into tb_ReceiptMain (ReceiptNO) values (?)");
    // "Ä-1" and "ä-1" differ outside A-Z, so both are accepted as distinct receipt numbers.
    QVERIFY(RunWrite(insert, {"Ä-1"}).ok);
    QVERIFY(RunWrite(insert, {"ä-1"}).ok);
    QVERIFY(RunWrite(insert, {"ab-1"}).ok);
    // "ab-1" and "AB-1" differ only in A-Z case, so the second is refused as a duplicate.
    QCOMPARE(RunWrite(insert, {"AB-1"}).cause, DbResult::Cause::Duplicate);
    QVERIFY(Exists("tb_ReceiptMain", "ReceiptNO", "aB-1"));
    // "Ä-2" was never stored.
    QVERIFY(!Exists("tb_ReceiptMain", "ReceiptNO", "Ä-2"));
    QVERIFY(prompter.messages.isEmpty());
}

// Each value carries SQL quoting or pattern characters and must be stored and found as plain data.
void TestAccess::valuesTravelUnchanged_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("apostrophe") << "O'Brien's";
    QTest::newRow("injection") << "x'); delete from tb_Payee; --";
    QTest::newRow("wildcards") << "100%_*";
    QTest::newRow("quotes and brackets") << "\"[index]\" ; --";
    QTest::newRow("line breaks") << "a\r\nb";
}

void TestAccess::valuesTravelUnchanged()
{
    QFETCH(QString, value);
    RecordingPrompter prompter;
    // A second row is stored first, so a value that ran as a statement (for example a delete)
    // would show in the count of 2 below.
    QVERIFY(InsertData("insert into tb_Payee (Name) values (?)", {"other"}));
    QVERIFY(InsertData("insert into tb_Payee (Name) values (?)", {value}));
    QVERIFY(NameExists("tb_Payee", value));
    // Found after upper-casing, for example "O'Brien's" asked as "O'BRIEN'S", because A-Z case is
    // ignored.
    QVERIFY(NameExists("tb_Payee", value.toUpper()));
    // A longer text is not found: matching is on the whole value, and % or _ in it act as no
    // wildcard.
    QVERIFY(!NameExists("tb_Payee", value + "x"));
    QCOMPARE(*GetStringList("select Name from tb_Payee where Name = ?", {value}), QStringList{value});
    // The update is keyed on the odd value, so it must match that one row exactly.
    QVERIFY(UpdateData("update tb_Payee set Name = ? where Name = ?", {value + value, value}));
    // Still two rows: nothing was deleted by the values.
    QCOMPARE(payeeCount(), 2);
    QVERIFY(prompter.messages.isEmpty());
}

// Table and column names that are not plain identifiers: with a statement appended, with a
// trailing blank, empty, starting with a digit, or bracketed.
void TestAccess::existsRefusesOddNames_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::newRow("statement in table") << "tb_Payee; delete from tb_Payee"
                                        << "Name";
    QTest::newRow("blank in column") << "tb_Payee"
                                     << "Name ";
    QTest::newRow("empty table") << ""
                                 << "Name";
    QTest::newRow("leading digit") << "1tb"
                                   << "Name";
    QTest::newRow("bracketed") << "tb_Payee"
                               << "[Name]";
}

void TestAccess::existsRefusesOddNames()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    RecordingPrompter prompter;
    QVERIFY(InsertData("insert into tb_Payee (Name) values (?)", {"x"}));
    // Refused: Exists returns false, even though "x" is stored.
    QVERIFY(!Exists(table, column, "x"));
    // Exactly one plain message, whose header names Exists.
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.messages.first().first, MessageKind::Plain);
    QVERIFY(prompter.messages.first().second.startsWith("函数名：Exists\r异常类名："));
    // The row is still there, so the statement inside the table name was never run.
    QCOMPARE(payeeCount(), 1);
}

void TestAccess::missingFileIsSilent()
{
    // A Data folder with no Data.db in it.
    TempProgram program(TempProgram::EmptyData);
    RecordingPrompter prompter;
    QVERIFY(!ConnectDatabase(3));
    QVERIFY(!GetQuery("select * from tb_User").isActive());
    QVERIFY(!ExecSql("delete from tb_User"));
    QVERIFY(!Exists("tb_User", "UserName", "admin"));
    QVERIFY(!GetStringList("select UserName from tb_User"));
    QVERIFY(!Transaction().active());
    QVERIFY(!Login::activeUserNames());
    QVERIFY(!Login::authenticate("admin", ""));
    // Every call fails quietly.
    callEverything();
    QVERIFY(prompter.messages.isEmpty());
    // None of the calls creates the database file.
    QVERIFY(!QFileInfo::exists(AppPaths::databaseFile()));
}

void TestAccess::unusableFileIsSilent_data()
{
    QTest::addColumn<QByteArray>("content");
    // Plain text, 47 bytes repeated 200 times.
    QTest::newRow("garbage") << QByteArray("this is not a database at all, just some text\n").repeated(200);
    QTest::newRow("empty") << QByteArray();
    // SQLite's 16-byte header text followed by 4080 filler bytes, 4096 bytes in all: it looks like
    // a database but is none.
    QTest::newRow("text database header") << QByteArray("SQLite format 3").append('\0').append(QByteArray(4080, 'x'));
}

void TestAccess::unusableFileIsSilent()
{
    QFETCH(QByteArray, content);
    TempProgram program(TempProgram::EmptyData);
    // Written where the program expects its database.
    program.writeFile("Data/Data.db", content);
    RecordingPrompter prompter;
    QVERIFY(!ConnectDatabase(3));
    QVERIFY(!Database::isOpen());
    callEverything();
    QVERIFY(prompter.messages.isEmpty());
    // The file is left exactly as it was: nothing rewrites or sets it up, the empty file included.
    QCOMPARE(program.readFile("Data/Data.db"), content);
}

void TestAccess::vanishedFileIsSilent()
{
    TempProgram program;
    RecordingPrompter prompter;
    QVERIFY(ConnectDatabase(3));
    // Moved away while the connection is open.
    QVERIFY(QFile::rename(AppPaths::databaseFile(), program.path("moved.db")));
    // The next connect notices that the file is gone, fails and closes the connection.
    QVERIFY(!ConnectDatabase(3));
    QVERIFY(!Database::isOpen());
    callEverything();
    QVERIFY(prompter.messages.isEmpty());
    // Not recreated by any call.
    QVERIFY(!QFileInfo::exists(AppPaths::databaseFile()));

    // A directory where the file should be is no database either.
    QVERIFY(QDir().mkpath(AppPaths::databaseFile()));
    QVERIFY(!ConnectDatabase(3));
    QVERIFY(prompter.messages.isEmpty());
}

// Each row is a call that fails in SQL, paired with the function the message header must name.
// QVERIFY and QCOMPARE inside a lambda mark the test failed and return from the lambda only.
void TestAccess::sqlErrorReportedOnce_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("function");
    QTest::newRow("GetQuery") << Call([] { QVERIFY(!GetQuery("select * from tb_Missing").isActive()); }) << "GetQuery";
    QTest::newRow("GetQuery syntax") << Call([] { QVERIFY(!GetQuery("selec 1").isActive()); }) << "GetQuery";
    QTest::newRow("ExecSql") << Call([] { QVERIFY(!ExecSql("update tb_User set Nope = 1")); }) << "ExecSql";
    QTest::newRow("InsertData") << Call([] {
        // InsertData's failure is reported under ExecSql, as the row's expected name shows.
        QVERIFY(!InsertData("insert into tb_ReceiptMain (ReceiptNO) values (?)", {QVariant()}));
    }) << "ExecSql";
    QTest::newRow("DeleteData") << Call([] { QVERIFY(!DeleteData("delete from tb_Missing")); }) << "ExecSql";
    QTest::newRow("GetStringList") << Call([] { QVERIFY(!GetStringList("select Nope from tb_User")); }) << "GetQuery";
    QTest::newRow("BindComboBox1") << Call([] {
        QComboBox combo;
        QCOMPARE(BindComboBox1(&combo, "select Nope from tb_User", "Nope"), 0);
    }) << "GetQuery";
    QTest::newRow("BindComboBox1 field") << Call([] {
        QComboBox combo;
        // The query succeeds but has no such field, so BindComboBox1 reports it itself.
        QCOMPARE(BindComboBox1(&combo, "select Name from tb_PayType", "Nope"), 0);
    }) << "BindComboBox1";
    QTest::newRow("BindNameCombo") << Call([] {
        QComboBox combo;
        // A table name carrying more statement text is refused by BindNameCombo before any query.
        QCOMPARE(BindNameCombo("tb_PayType order by 1; --", &combo), 0);
    }) << "BindNameCombo";
}

void TestAccess::sqlErrorReportedOnce()
{
    QFETCH(Call, call);
    QFETCH(QString, function);
    RecordingPrompter prompter;
    call();
    // One message for the failure, not one per layer it passes through.
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.messages.first().first, MessageKind::Plain);
    const QString text = prompter.messages.first().second;
    QVERIFY2(text.startsWith("函数名：" + function + "\r异常类名："), qPrintable(text));
    QVERIFY2(text.contains("\r异常信息："), qPrintable(text));
    // The layer stays usable after an error.
    QVERIFY(ConnectDatabase());
    QVERIFY(GetQuery("select 1").isActive());
}

void TestAccess::updateOfNoRowIsSilent()
{
    RecordingPrompter prompter;
    // No row has id 2, so false is returned, but with no message.
    QVERIFY(!UpdateData("update tb_PrintSetting set ReceiptTitle = ? where id = ?", {"x", 2}));
    // The table is empty, so nothing is deleted.
    QVERIFY(!DeleteData("delete from tb_Payee where ID = ?", {1}));
    // Row 1 exists, so the update reports success.
    QVERIFY(UpdateData("update tb_PrintSetting set ReceiptTitle = ? where id = ?", {"x", 1}));
    QVERIFY(prompter.messages.isEmpty());
}

// Statements the server cannot prepare (changes of the tables themselves)
// run through the same helpers as on the file.
void TestAccess::statementsWithoutValues()
{
    RecordingPrompter prompter;
    // The results of the create and drop are not checked; the inserts and the later select show
    // whether they ran.
    ExecSql("create table tb_Scratch (Name text not null default '')");
    QVERIFY(InsertData("insert into tb_Scratch (Name) values (?)", {"a"}));
    // A statement with no values list at all.
    QVERIFY(InsertData("insert into tb_Scratch (Name) values ('b')"));
    QCOMPARE(*GetStringList("select Name from tb_Scratch order by Name"), (QStringList{"a", "b"}));
    ExecSql("drop table tb_Scratch");
    QVERIFY(prompter.messages.isEmpty());
    // After the drop the select fails, and that failure is reported as usual.
    QVERIFY(!GetStringList("select Name from tb_Scratch"));
    QCOMPARE(prompter.messages.size(), 1);
}

void TestAccess::stringList()
{
    // An empty table gives an engaged optional holding an empty list, unlike a failed query, which
    // gives none.
    const auto none = GetStringList("select Name from tb_Payee");
    QVERIFY(none);
    QVERIFY(none->isEmpty());
    QVERIFY(InsertData("insert into tb_Product (Code, Name, Price) values (?, ?, ?)", {"a", "Apple", 1.25}));
    QVERIFY(InsertData("insert into tb_Product (Code, Name, Price) values (?, ?, ?)", {"b", "Box", 3}));
    // Only the first column is taken: the names, not the codes.
    QCOMPARE(*GetStringList("select Name, Code from tb_Product order by ID"), (QStringList{"Apple", "Box"}));
    // The real price 1.25 is returned as the text "1.25".
    QCOMPARE(*GetStringList("select Price from tb_Product where Code = ?", {"a"}), QStringList{"1.25"});
}

void TestAccess::transaction_data()
{
    QTest::addColumn<bool>("commit");
    QTest::addColumn<QStringList>("payees");
    QTest::newRow("left without commit") << false << QStringList{};
    QTest::newRow("committed") << true << QStringList{"a", "b"};
}

void TestAccess::transaction()
{
    QFETCH(bool, commit);
    QFETCH(QStringList, payees);
    RecordingPrompter prompter;
    {
        // Leaving this scope without commit() must undo both inserts.
        Transaction transaction;
        QVERIFY(transaction.active());
        QVERIFY(InsertData("insert into tb_Payee (Name) values (?)", {"a"}));
        QVERIFY(InsertData("insert into tb_Payee (Name) values (?)", {"b"}));
        if (commit) {
            QVERIFY(transaction.commit());
            QVERIFY(!transaction.active());
        }
    }
    // Either both payees or none.
    QCOMPARE(*GetStringList("select Name from tb_Payee order by ID"), payees);
    // The connection is back in autocommit: a plain statement persists.
    QVERIFY(InsertData("insert into tb_Payee (Name) values (?)", {"c"}));
    // The next read goes through a fresh connection, so "c" must have been written rather than
    // held in an open transaction.
    Database::close();
    QCOMPARE(*GetStringList("select Name from tb_Payee order by ID"), payees + QStringList{"c"});
    QVERIFY(prompter.messages.isEmpty());
}

void TestAccess::fileCanBeReplaced()
{
    TempProgram program;
    RecordingPrompter prompter;
    const QString other = program.path("other.db");
    // A second, complete database file beside the program's own.
    QVERIFY(Schema::createDatabaseFile(other));
    // Redirects the layer to the other file.
    Database::setFilePath(other);
    QVERIFY(InsertData("insert into tb_Payee (Name) values (?)", {"from the other file"}));

    // An empty path returns the layer to the program's default database file.
    Database::setFilePath(QString());
    QVERIFY(Database::filePath() == AppPaths::databaseFile());
    QCOMPARE(*GetStringList("select Name from tb_Payee"), QStringList{});
    QSqlQuery held = GetQuery("select Name from tb_Payee");
    QVERIFY(held.isActive());
    // The held result set is released before close, as restore must do too.
    held = QSqlQuery();

    // What restore does: close, replace the file, carry on.
    Database::close();
    QVERIFY(!Database::isOpen());
    QVERIFY(QFile::remove(AppPaths::databaseFile()));
    // The default file is replaced by the other one.
    QVERIFY(QFile::copy(other, AppPaths::databaseFile()));
    // Reconnecting opens the replaced file and sees its row.
    QVERIFY(ConnectDatabase());
    QCOMPARE(*GetStringList("select Name from tb_Payee"), QStringList{"from the other file"});
    QVERIFY(prompter.messages.isEmpty());
}

void TestAccess::bindComboFills()
{
    QComboBox combo;
    combo.addItems({"old 1", "old 2"});
    // A prior selection on index 1, so a refill that moved it would be noticed.
    combo.setCurrentIndex(1);
    // Refilling must not emit currentIndexChanged.
    QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);
    // The new database holds 4 pay types; the first one ends up selected.
    QCOMPARE(BindNameCombo("tb_PayType", &combo), 4);
    QCOMPARE(combo.count(), 4);
    QCOMPARE(combo.itemText(3), QStringLiteral("支付宝"));
    QCOMPARE(combo.currentIndex(), 0);
    QCOMPARE(combo.currentText(), QStringLiteral("现金"));
    QCOMPARE(changed.count(), 0);

    // One unit is left out through a bound value; 5 rows remain, and the first of them is shown.
    QCOMPARE(BindComboBox1(&combo, "select Name from tb_ProductUnit where Name <> ? order by ID", "Name", {"次"}), 5);
    QCOMPARE(combo.currentText(), QStringLiteral("箱"));
    QCOMPARE(changed.count(), 0);
}

void TestAccess::bindComboWithoutRows()
{
    RecordingPrompter prompter;
    // The same results whether or not the drop-down is editable.
    for (bool editable : {false, true}) {
        QComboBox combo;
        combo.setEditable(editable);
        combo.addItems({"old"});
        // An empty table clears the old item and leaves nothing selected.
        QCOMPARE(BindNameCombo("tb_Payee", &combo), 0);
        QCOMPARE(combo.count(), 0);
        QCOMPARE(combo.currentIndex(), -1);
        QCOMPARE(combo.currentText(), QString());
    }
    QVERIFY(prompter.messages.isEmpty());
}

void TestAccess::bindComboKeepsItemsOnError()
{
    RecordingPrompter prompter;
    QComboBox combo;
    combo.addItems({"kept"});
    // On a failed query the old items and the selection stay, and one message is shown.
    QCOMPARE(BindNameCombo("tb_Missing", &combo), 0);
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(combo.count(), 1);
    QCOMPARE(combo.currentText(), QStringLiteral("kept"));
}

void TestAccess::setComboItem_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("shown");

    // A stored text the list does not hold is shown as it is, never replaced
    // by the first item: typed into an editable drop-down, an item of its
    // own at the end of a list.
    const QStringList items{"现金", "Card", "转账", "Card"};
    for (bool editable : {false, true}) {
        const QByteArray kind = editable ? "editable " : "list ";
        // Not in the list: a list drop-down appends the text as its own item at index items.size()
        // (4), while an editable one shows it as edit text with index -1.
        const int own = editable ? -1 : int(items.size());
        QTest::newRow(kind + "in list") << items << editable << "转账" << 2 << "转账";
        // With duplicates, the first match (index 1) is chosen.
        QTest::newRow(kind + "first of equal items") << items << editable << "Card" << 1 << "Card";
        // Matching is case-sensitive, so "card" is treated as not in the list.
        QTest::newRow(kind + "case counts") << items << editable << "card" << own << "card";
        QTest::newRow(kind + "not in list") << items << editable << "支票" << own << "支票";
        // An empty text is never appended as an item.
        QTest::newRow(kind + "empty not in list") << items << editable << "" << -1 << "";
        QTest::newRow(kind + "empty in list") << QStringList{"a", ""} << editable << "" << 1 << "";
        // With no items, a list drop-down gets the text as item 0.
        QTest::newRow(kind + "no items") << QStringList{} << editable << "x" << (editable ? -1 : 0) << "x";
        QTest::newRow(kind + "no items, empty") << QStringList{} << editable << "" << -1 << "";
    }
}

void TestAccess::setComboItem()
{
    QFETCH(QStringList, items);
    QFETCH(bool, editable);
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(QString, shown);
    QComboBox combo;
    combo.setEditable(editable);
    combo.addItems(items);
    // A starting state unlike any expected result: typed text, or the last item selected.
    if (editable)
        combo.setEditText("typed before");
    else if (!items.isEmpty())
        combo.setCurrentIndex(items.size() - 1);
    // The selection must change without emitting currentIndexChanged, even when the index moves,
    // for example from 3 to 2.
    QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);
    SetComboBoxItemIndex(&combo, text);
    QCOMPARE(combo.currentIndex(), index);
    QCOMPARE(combo.currentText(), shown);
    QCOMPARE(changed.count(), 0);
}

// How a drop-down was left before its list changed, and what a refill then
// shows: the clerk's choice and stored texts stay, a renamed entry chosen
// from the list follows its new name, and only a drop-down that had nothing
// to choose from takes the newest entry.
void TestAccess::refreshNameCombo_data()
{
    QTest::addColumn<bool>("editable");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("changed");

    // Each row encodes the state before and the change as "verb argument"; an empty string means
    // no step at all.
    const QStringList names{"甲", "乙", "丙"};
    for (bool editable : {false, true}) {
        const QByteArray kind = editable ? "editable, " : "list, ";
        QTest::newRow(kind + "chosen entry kept when one is added") << editable << names << "choose 乙"
                                                                    << "add 丁"
                                                                    << "乙" << false;
        QTest::newRow(kind + "chosen entry follows its rename") << editable << names << "choose 乙"
                                                                << "rename 乙"
                                                                << "乙二" << true;
        QTest::newRow(kind + "stored text kept through a rename") << editable << names << "stored 乙"
                                                                  << "rename 乙"
                                                                  << "乙" << false;
        QTest::newRow(kind + "stored text picked again follows its rename") << editable << names << "repick 乙"
                                                                            << "rename 乙"
                                                                            << "乙二" << true;
        QTest::newRow(kind + "chosen entry kept when deleted") << editable << names << "choose 乙"
                                                               << "delete 乙"
                                                               << "乙" << false;
        QTest::newRow(kind + "newest shown at start kept") << editable << names << ""
                                                           << "add 丁"
                                                           << "丙" << false;
        QTest::newRow(kind + "empty list takes the newest") << editable << QStringList{} << ""
                                                            << "add 丁"
                                                            << "丁" << true;
        // "stored " carries an empty text, which clears the drop-down before the refill.
        QTest::newRow(kind + "emptied stays empty") << editable << names << "stored "
                                                    << "add 丁"
                                                    << "" << false;
        QTest::newRow(kind + "nothing changed") << editable << names << "choose 甲"
                                                << ""
                                                << "甲" << false;
    }
    // Typed text exists only on an editable drop-down.
    QTest::newRow("editable, typed text kept") << true << names << "type 手写"
                                               << "add 丁"
                                               << "手写" << false;
}

void TestAccess::refreshNameCombo()
{
    QFETCH(bool, editable);
    QFETCH(QStringList, names);
    QFETCH(QString, before);
    QFETCH(QString, change);
    QFETCH(QString, shown);
    QFETCH(bool, changed);
    RecordingPrompter prompter;
    // Inserted in order, so the IDs rise with the list; the bind returns one item per name.
    for (const QString &name : names)
        QVERIFY(ExecSql("insert into tb_Payee (Name) values (?)", {name}));
    QComboBox combo;
    combo.setEditable(editable);
    QCOMPARE(BindNameCombo("tb_Payee", &combo), int(names.size()));

    // The first word picks how the drop-down was left; the rest is the text used.
    const QString how = before.section(' ', 0, 0);
    const QString what = before.section(' ', 1);
    if (how == "choose")
        combo.setCurrentIndex(combo.findText(what));
    else if (how == "stored")
        SetComboBoxItemIndex(&combo, what);
    else if (how == "repick") {
        // Opened with a stored text, then picked from the list by the user.
        SetComboBoxItemIndex(&combo, what);
        // Simulates a pick from the list by the user.
        emit combo.activated(combo.currentIndex());
    } else if (how == "type")
        combo.setEditText(what);

    const QString action = change.section(' ', 0, 0);
    const QString name = change.section(' ', 1);
    if (action == "add")
        QVERIFY(ExecSql("insert into tb_Payee (Name) values (?)", {name}));
    else if (action == "rename")
        QVERIFY(ExecSql("update tb_Payee set Name = ? where Name = ?", {name + "二", name}));
    else if (action == "delete")
        QVERIFY(ExecSql("delete from tb_Payee where Name = ?", {name}));

    // The refill must not emit currentTextChanged.
    QSignalSpy textChanged(&combo, &QComboBox::currentTextChanged);
    // The result says whether the shown text changed.
    QCOMPARE(RefreshNameCombo("tb_Payee", &combo), changed);
    QCOMPARE(combo.currentText(), shown);
    QCOMPARE(textChanged.count(), 0);
    // The list itself is the table's, newest first, with a kept text that
    // is no entry at the end of a list without typing.
    QStringList listed;
    for (int i = 0; i < combo.count(); ++i)
        listed << combo.itemText(i);
    // Newest first, by ID descending.
    QStringList expected = *GetStringList("select Name from tb_Payee order by ID desc");
    // A kept text that is no entry is listed last, but only on a drop-down that cannot be typed
    // in.
    if (!editable && !shown.isEmpty() && !expected.contains(shown))
        expected << shown;
    QCOMPARE(listed, expected);
    QVERIFY(prompter.messages.isEmpty());
}

// Provides main(), running every private slot in TestAccess for each global row.
QTEST_MAIN(TestAccess)
#include "tst_access.moc"
