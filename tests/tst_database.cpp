// The program's database: its tables and required rows, on the database
// file and on a server alike; creating, migrating and opening the file.
#include "core/base/AppPaths.h"
#include "core/base/Password.h"
#include "core/data/AdoHelper.h"
#include "core/data/Database.h"
#include "core/data/Schema.h"
#include "core/data/SqlDialect.h"
#include "core/receipt/ReceiptStore.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

// A new, empty database of either kind on a connection of its own: a file
// in a temporary folder, or a database on the test server. The program can
// be pointed at it afterwards.
class EmptyDatabase
{
public:
    explicit EmptyDatabase(SqlBackend backend)
        : m_connection(QStringLiteral("empty-database"))
    {
        // On the file backend the scratch connection holds the only connection and no named
        // connection is added, so the destructor removes one only when m_server is set. m_dir is
        // declared before m_file, so the temporary folder exists before old.db is placed in it.
        if (backend == SqlBackend::SQLite) {
            m_file.emplace(m_dir.filePath(QStringLiteral("old.db")));
            return;
        }
        // If the server cannot be reached, no connection is registered: isValid() then reports
        // false and why() carries the server's reason. The result of open() is not checked here
        // but later, through isValid(), which needs db().isOpen().
        m_server.emplace();
        if (!m_server->isValid())
            return;
        const ServerAddress address = m_server->address();
        // The connection name is fixed, so only one server-backed EmptyDatabase can exist at a
        // time without clashing with another's connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(SqlDialect::of(backend).driverName(), m_connection);
        db.setHostName(address.host);
        db.setPort(address.port);
        db.setUserName(address.user);
        db.setDatabaseName(address.database);
        db.open();
    }
    // Clearing both the file path and the server stops later tests from reaching this database
    // through the program after it is gone.
    ~EmptyDatabase()
    {
        Database::setFilePath(QString());
        Database::setServer(std::nullopt);
        if (m_server) {
            // db() returns a temporary that is destroyed at the end of the statement, so no handle
            // to the connection is left when removeDatabase runs.
            db().close();
            QSqlDatabase::removeDatabase(m_connection);
        }
    }
    // A copy would remove the same named connection a second time and clear the program's database
    // twice.
    EmptyDatabase(const EmptyDatabase &) = delete;
    EmptyDatabase &operator=(const EmptyDatabase &) = delete;

    // A file database is always usable; a server database needs both a reachable server and an
    // open connection.
    bool isValid() const { return !m_server || (m_server->isValid() && db().isOpen()); }
    QString why() const { return m_server ? m_server->why() : QString(); }
    // Passing false to QSqlDatabase::database leaves a closed connection closed instead of
    // reopening it.
    QSqlDatabase db() const { return m_file ? m_file->db() : QSqlDatabase::database(m_connection, false); }
    // The statement runs unprepared and the error is dropped, so callers can only check success
    // with QVERIFY.
    bool exec(const QString &sql) const { return QSqlQuery(db()).exec(sql); }
    // The program works on this database from now on.
    void useAsProgramDatabase() const
    {
        // The program is pointed at the same place, not at this object's connection, so it opens a
        // connection of its own on the path or the server.
        if (m_server)
            Database::setServer(m_server->address());
        else
            Database::setFilePath(m_dir.filePath(QStringLiteral("old.db")));
    }

private:
    QTemporaryDir m_dir;
    QString m_connection;
    std::optional<ScratchConnection> m_file;
    std::optional<ServerDatabase> m_server;
};

// Table names as the database spells them: the server keeps unquoted names
// in lower case.
QStringList spelled(QStringList names)
{
    // The file backend keeps names as written, so the list is returned unchanged there.
    if (globalBackend() == SqlBackend::PostgreSQL) {
        for (QString &name : names)
            name = name.toLower();
    }
    return names;
}

// The query runs on the program's connection with positional binds in list order. A refused insert
// returns false instead of failing the test, so tests can expect constraint violations.
bool rawExec(const QString &sql, const QVariantList &params = {})
{
    QSqlQuery query(Database::connection());
    query.prepare(sql);
    for (const QVariant &param : params)
        query.addBindValue(param);
    return query.exec();
}

} // namespace

class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    // As global data, each row makes every test function run once more, and globalBackend() tells
    // the tests which backend the current row selects.
    void initTestCase_data();
    void init();
    void cleanup();

    void tableColumns_data();
    void tableColumns();
    void administratorAccount();
    void printSettingRow();
    void starterLists_data();
    void starterLists();
    void storesCurrentVersion();
    void receiptNumberUniqueIgnoringCase();
    void indexColumnQuoted_data();
    void indexColumnQuoted();
    void idsAreNeverReused();
    void createRefusesExistingFile();
    void createFailureLeavesNoFile();
    void migratesEmptyDatabase();
    void failedMigrationChangesNothing();
    void newerVersionRefused();
    void openNeverCreatesFile();
    void openFailureSaysWhy_data();
    void openFailureSaysWhy();
    void adoptsUnversionedDatabase();

private:
    std::unique_ptr<BackendDatabase> m_database;
};

void TestDatabase::initTestCase_data() { addBackendRows(); }

void TestDatabase::init()
{
    // Creating, migrating and opening the database file are the file's own
    // business: run once, on the file.
    static const QByteArrayList aboutTheFile{"createRefusesExistingFile", "createFailureLeavesNoFile",
                                             "openNeverCreatesFile", "openFailureSaysWhy", "adoptsUnversionedDatabase"};
    // Migrations make databases of their own, on either backend.
    static const QByteArrayList ownDatabase{"migratesEmptyDatabase", "failedMigrationChangesNothing",
                                            "newerVersionRefused"};
    // Migration tests build an EmptyDatabase themselves, so no fixture database is made for them
    // on either backend.
    if (ownDatabase.contains(QTest::currentTestFunction()))
        return;
    if (aboutTheFile.contains(QTest::currentTestFunction())) {
        // The file tests are skipped on the server row and, on the file row, build their own
        // TempProgram instead of the fixture.
        if (globalBackend() == SqlBackend::PostgreSQL)
            QSKIP("about the database file");
        return;
    }
    // A fresh database for each test: idsAreNeverReused expects IDs 3 and 4, which holds only if
    // tb_ReceiptMain starts empty.
    m_database = std::make_unique<BackendDatabase>(globalBackend());
    QUILLORA_REQUIRE_SERVER(*m_database);
}

// Dropping the fixture after each test keeps one test's rows and connection from reaching the
// next.
void TestDatabase::cleanup() { m_database.reset(); }

void TestDatabase::tableColumns_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");

    // QCOMPARE compares lists position by position, so the order of the columns is checked as well
    // as their names.
    QTest::newRow("user") << "tb_User" << QStringList{"ID", "UserName", "RealName", "PWD", "Power", "Status"};
    QTest::newRow("receipt") << "tb_ReceiptMain"
                             << QStringList{"ID",           "ReceiptNO",      "ReceiptDate",   "PayUnit",
                                            "PayUnitPhone", "PayUnitAddress", "PayType",       "Accountant",
                                            "Payee",        "TotalMoney",     "TotalMoneyBig", "Remark",
                                            "SearchText"};
    QTest::newRow("line") << "tb_ReceiptDetail"
                          << QStringList{"ID",     "index",    "ReceiptNO", "Product", "ProUnit", "Price",
                                         "Num",    "SubTotal", "Remark",    "Money9",  "Money8",  "Money7",
                                         "Money6", "Money5",   "Money4",    "Money3",  "Money2",  "Money1"};
    QTest::newRow("product") << "tb_Product" << QStringList{"ID", "Code", "Name", "Unit", "Price", "Remark"};
    QTest::newRow("pay unit") << "tb_PayUnit" << QStringList{"ID", "Name", "Phone", "Address"};
    for (const char *table : {"tb_ProductUnit", "tb_PayType", "tb_Accountant", "tb_Payee", "tb_Remark"})
        QTest::newRow(table) << table << QStringList{"ID", "Name"};
    // This table's key column is spelled "id", unlike the "ID" of every other table, and the check
    // keeps that spelling.
    QTest::newRow("print") << "tb_PrintSetting" << QStringList{"id", "Logo", "QRCode", "ReceiptTitle", "BottomRemark"};
}

void TestDatabase::tableColumns()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    QVERIFY(ConnectDatabase());
    // The server keeps unquoted names in lower case and matches them
    // without regard to case.
    if (globalBackend() == SqlBackend::PostgreSQL) {
        for (QString &column : columns)
            column = column.toLower();
    }
    // The server row compares against the lowered list, so a mixed-case column name would not
    // match there.
    QCOMPARE(Database::dialect().columnNames(Database::connection(), table), columns);
}

void TestDatabase::administratorAccount()
{
    QVERIFY(ConnectDatabase());
    // Ordering by ID makes the first row the earliest one, and the final !next() check proves the
    // administrator is the only user.
    QSqlQuery query = GetQuery("select UserName, RealName, PWD, Power, Status from tb_User order by ID");
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("admin"));
    QCOMPARE(query.value(1).toString(), QStringLiteral("管理员"));
    const QString pwd = query.value(2).toString();
    // The stored password must be a hash, not plain text; QVERIFY2 prints the stored value if it
    // is not.
    QVERIFY2(Password::isHash(pwd), qPrintable(pwd));
    // Verifying the empty string against the hash shows the administrator starts with an empty
    // password.
    QVERIFY(Password::verify(QString(), pwd));
    QCOMPARE(query.value(3).toString(), QStringLiteral("管理员"));
    QCOMPARE(query.value(4).toString(), QStringLiteral("有效"));
    QVERIFY(!query.next());
}

void TestDatabase::printSettingRow()
{
    // The table must hold exactly one row, with id 1; the last check proves there is no second
    // row.
    QSqlQuery query = GetQuery("select id, Logo, QRCode, ReceiptTitle, BottomRemark from tb_PrintSetting");
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 1);
    QCOMPARE(query.value(1).toString(), QString());
    QCOMPARE(query.value(2).toString(), QString());
    QCOMPARE(query.value(3).toString(), QStringLiteral("收 款 收 据"));
    QCOMPARE(query.value(4).toString(), QString());
    QVERIFY(!query.next());
}

void TestDatabase::starterLists_data()
{
    QTest::addColumn<QString>("table");
    // Ordering by ID descending puts the newest insert first, so "支付宝" was inserted last. An empty
    // list means the table starts with no rows.
    QTest::addColumn<QStringList>("newestFirst");
    QTest::newRow("pay types") << "tb_PayType" << QStringList{"现金", "转账", "微信", "支付宝"};
    QTest::newRow("units") << "tb_ProductUnit" << QStringList{"个", "件", "台", "套", "箱", "次"};
    QTest::newRow("accountants") << "tb_Accountant" << QStringList{};
    QTest::newRow("payees") << "tb_Payee" << QStringList{};
    QTest::newRow("remarks") << "tb_Remark" << QStringList{};
}

void TestDatabase::starterLists()
{
    QFETCH(QString, table);
    QFETCH(QStringList, newestFirst);
    // A table name cannot be bound as a parameter, so it is put into the text with arg().
    const auto names = GetStringList(QStringLiteral("select Name from %1 order by ID desc").arg(table));
    // GetStringList returns an empty optional when the query fails, which this check tells apart
    // from a table with no rows.
    QVERIFY(names);
    QCOMPARE(*names, newestFirst);
}

void TestDatabase::storesCurrentVersion()
{
    QVERIFY(ConnectDatabase());
    // A current version of at least 1 means a stored version of 0 marks a database that was never
    // migrated, as migratesEmptyDatabase relies on.
    QVERIFY(Schema::currentVersion() >= 1);
    QCOMPARE(Schema::storedVersion(Database::connection()), Schema::currentVersion());
}

void TestDatabase::receiptNumberUniqueIgnoringCase()
{
    QVERIFY(ConnectDatabase());
    const QString insert = "insert into tb_ReceiptMain (ReceiptNO) values (?)";
    QVERIFY(rawExec(insert, {"NO-a1"}));
    // "NO-A1" differs from the stored "NO-a1" only in case and is refused, so uniqueness ignores
    // case on both backends; the exact repeat on the next line is refused too.
    QVERIFY(!rawExec(insert, {"NO-A1"}));
    QVERIFY(!rawExec(insert, {"NO-a1"}));
    QVERIFY(rawExec(insert, {"NO-a2"}));
    // Refused inserts leave no rows behind: only the two accepted numbers remain, in the order
    // they were inserted.
    QCOMPARE(*GetStringList("select ReceiptNO from tb_ReceiptMain order by ID"), (QStringList{"NO-a1", "NO-a2"}));
}

void TestDatabase::indexColumnQuoted_data()
{
    QTest::addColumn<QString>("index");
    // Both rows quote a column named index. The bracket row runs only on the file backend; the
    // double quotes work on both.
    QTest::newRow("brackets") << "[index]";
    QTest::newRow("double quotes") << "\"index\"";
}

void TestDatabase::indexColumnQuoted()
{
    QFETCH(QString, index);
    if (index.startsWith('[') && globalBackend() == SqlBackend::PostgreSQL)
        QSKIP("brackets quote a name on the database file only");
    // The statement contains a CR LF line break, which the backend must accept as ordinary
    // whitespace between the column list and values.
    const QString insert = "insert into tb_ReceiptDetail (" + index
                           + ", ReceiptNO, Product, Price, Num, SubTotal)\r\n"
                             "values (?, ?, ?, ?, ?, ?)";
    // The row with index 2 goes in first, so getting A first proves the rows are ordered by the
    // quoted column and not by insertion order.
    QVERIFY(InsertData(insert, {2, "000001", "B", 1.5, 2.0, 3.0}));
    QVERIFY(InsertData(insert, {1, "000001", "A", 10.25, 1.0, 10.25}));
    QSqlQuery query =
        GetQuery("select " + index + ", Product, SubTotal from tb_ReceiptDetail where ReceiptNO = ? order by " + index,
                 {"000001"});
    QVERIFY(query.next());
    // The result column is read by the bare name "index", so whichever quoting the query used, the
    // column comes back unquoted.
    QCOMPARE(query.value("index").toInt(), 1);
    QCOMPARE(query.value("Product").toString(), QStringLiteral("A"));
    // 10.25 is exact in binary floating point, so an exact comparison of doubles is sound here.
    QCOMPARE(query.value("SubTotal").toDouble(), 10.25);
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 2);
    QVERIFY(!query.next());
}

void TestDatabase::idsAreNeverReused()
{
    // Worked example: 000001 gets ID 1 and 000002 gets ID 2; after its delete, 000002 returns as
    // ID 3, and 000001 returns as ID 4.
    const QString insert = "insert into tb_ReceiptMain (ReceiptNO) values (?)";
    QVERIFY(InsertData(insert, {"000001"}));
    QVERIFY(InsertData(insert, {"000002"}));
    // Editing a receipt deletes it and inserts it again: it must come back
    // on top of the newest-first list, so the deleted ID is not reused.
    QVERIFY(DeleteData("delete from tb_ReceiptMain where ReceiptNO = ?", {"000002"}));
    QVERIFY(InsertData(insert, {"000002"}));
    QVERIFY(DeleteData("delete from tb_ReceiptMain where ReceiptNO = ?", {"000001"}));
    QVERIFY(InsertData(insert, {"000001"}));
    QCOMPARE(*GetStringList("select ReceiptNO from tb_ReceiptMain order by ID desc"),
             (QStringList{"000001", "000002"}));
    // IDs come back as strings through GetStringList; had ID 2 been reused, 000002 would sort
    // below 000001.
    QCOMPARE(*GetStringList("select ID from tb_ReceiptMain order by ID desc"), (QStringList{"4", "3"}));
}

void TestDatabase::createRefusesExistingFile()
{
    // The program folder starts without a database, and the test writes a non-database file where
    // the database belongs: creating must refuse to touch it.
    TempProgram program(TempProgram::EmptyData);
    program.writeFile("Data/Data.db", "keep me");
    QString error;
    QVERIFY(!Schema::createDatabaseFile(AppPaths::databaseFile(), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(program.readFile("Data/Data.db"), QByteArray("keep me"));

    // With a real database already in place, creation is refused again and the existing file still
    // opens. The error string from the first call is reused, not cleared.
    TempProgram made;
    QVERIFY(!Schema::createDatabaseFile(AppPaths::databaseFile(), &error));
    QVERIFY(ConnectDatabase());
}

void TestDatabase::createFailureLeavesNoFile()
{
    QTemporaryDir dir;
    // The parent folder does not exist, so creation must fail without making the folder and
    // without leaving a partial file.
    const QString path = dir.filePath("missing-folder/Data.db");
    QString error;
    QVERIFY(!Schema::createDatabaseFile(path, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFileInfo::exists(path));
}

void TestDatabase::migratesEmptyDatabase()
{
    EmptyDatabase old(globalBackend());
    QUILLORA_REQUIRE_SERVER(old);
    // A database with no tables reports version 0, so migration starts from the first step.
    QCOMPARE(Schema::storedVersion(old.db()), 0);
    QString error;
    QVERIFY2(Schema::migrate(old.db(), &error), qPrintable(error));
    QCOMPARE(Schema::storedVersion(old.db()), Schema::currentVersion());
    // On the server the table name is compared in lower case, through spelled().
    QVERIFY(SqlDialect::of(old.db()).tableNames(old.db()).contains(spelled({"tb_ReceiptDetail"}).first()));
    // Migrating an up-to-date database changes nothing.
    QVERIFY(Schema::migrate(old.db()));
    QCOMPARE(Schema::storedVersion(old.db()), Schema::currentVersion());

    // The prompter records any message the program tries to show; connecting to a freshly migrated
    // database must show none.
    RecordingPrompter prompter;
    old.useAsProgramDatabase();
    QVERIFY(ConnectDatabase());
    QCOMPARE(*GetStringList("select UserName from tb_User"), QStringList{"admin"});
    QVERIFY(prompter.messages.isEmpty());
}

void TestDatabase::failedMigrationChangesNothing()
{
    EmptyDatabase db(globalBackend());
    QUILLORA_REQUIRE_SERVER(db);
    // The last table of the first migration is already there, so the step
    // fails after creating everything else.
    QVERIFY(db.exec("create table tb_PrintSetting (x integer)"));
    QString error;
    // Migration must fail, name the table it tripped on, and roll back every table it had already
    // created in that step.
    QVERIFY(!Schema::migrate(db.db(), &error));
    QVERIFY(error.contains("tb_PrintSetting"));
    QCOMPARE(Schema::storedVersion(db.db()), 0);
    // Only the table the test made remains, and the version stays 0, so a retry starts from
    // scratch.
    QCOMPARE(SqlDialect::of(db.db()).tableNames(db.db()), spelled({"tb_PrintSetting"}));
}

void TestDatabase::newerVersionRefused()
{
    EmptyDatabase db(globalBackend());
    QUILLORA_REQUIRE_SERVER(db);
    QVERIFY(Schema::migrate(db.db()));
    // versionStamp gives the statements that write a version number; stamping one above current
    // mimics a database written by a newer program.
    for (const QString &statement : SqlDialect::of(globalBackend()).versionStamp(Schema::currentVersion() + 1))
        QVERIFY(db.exec(statement));
    QString error;
    // A newer database is refused instead of being migrated backwards, and its stored version is
    // left as it was.
    QVERIFY(!Schema::migrate(db.db(), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(Schema::storedVersion(db.db()), Schema::currentVersion() + 1);

    RecordingPrompter prompter;
    db.useAsProgramDatabase();
    // The refused database leaves the program with no open connection and no message shown.
    QVERIFY(!ConnectDatabase());
    QVERIFY(!Database::isOpen());
    QVERIFY(prompter.messages.isEmpty());
}

void TestDatabase::openNeverCreatesFile()
{
    // EmptyData gives a program folder with no database file in it.
    TempProgram program(TempProgram::EmptyData);
    QVERIFY(!Database::open());
    QVERIFY(!Database::isOpen());
    // A failed open must not create the file, while filePath() still names Data/Data.db inside the
    // program folder.
    QVERIFY(!QFileInfo::exists(Database::filePath()));
    QCOMPARE(Database::filePath(), program.path("Data/Data.db"));
}

void TestDatabase::openFailureSaysWhy_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("cause");

    // Each row gives how to prepare the file, a statement to run on it, and the cause the error
    // must name after the path.
    QTest::newRow("missing") << QByteArray() << QString() << QStringLiteral("数据库文件不存在");
    QTest::newRow("random bytes") << QByteArray(4096, 'x') << QString() << QStringLiteral("不是数据库文件");
    // Content "sqlite" is a marker: the file becomes a real SQLite database built by running the
    // statement, not the literal bytes.
    QTest::newRow("another program's database")
        << QByteArray("sqlite") << QStringLiteral("create table other (x integer)")
        << QStringLiteral("不是本程序的数据文件");
    // Its own version number says nothing about ours.
    QTest::newRow("another program's database with a version")
        << QByteArray("sqlite") << QStringLiteral("create table other (x integer); PRAGMA user_version = 99")
        << QStringLiteral("不是本程序的数据文件");
    // A second connection holds an exclusive transaction on the program's own database while the
    // program tries to open it.
    QTest::newRow("locked by another program")
        << QByteArray("locked") << QStringLiteral("BEGIN EXCLUSIVE")
        << QStringLiteral("数据库文件正被其他程序使用（已锁定），请关闭该程序后重试");
    // The program's own database, stamped one version above the current one.
    QTest::newRow("newer version") << QByteArray("quillora")
                                   << QStringLiteral("PRAGMA user_version = %1").arg(Schema::currentVersion() + 1)
                                   << QStringLiteral("数据库由更新版本的程序创建");
    // No version and a column the program needs is missing: named, nothing
    // is migrated over the existing tables.
    QTest::newRow("unversioned, column missing")
        << QByteArray("unversioned") << QStringLiteral("alter table tb_Product drop column Remark")
        << QStringLiteral("数据库缺少本程序需要的表或列：tb_Product.Remark");
}

void TestDatabase::openFailureSaysWhy()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, statement);
    QFETCH(QString, cause);
    // These three markers start from the program's real database; the others start from a data
    // folder with no database file.
    TempProgram program(content == "quillora" || content == "unversioned" || content == "locked"
                            ? TempProgram::WithDatabase
                            : TempProgram::EmptyData);
    const QString path = program.path("Data/Data.db");
    // Another program holding the file while the program opens it.
    std::optional<ScratchConnection> holder;
    // The scratch connection is local to this branch, so it is closed before the program opens the
    // file.
    if (content == "sqlite") {
        ScratchConnection db(path);
        for (const QString &part : statement.split(QStringLiteral("; ")))
            QVERIFY(db.exec(part));
    } else if (content == "locked") {
        // The program's connection is closed first so the lock belongs only to holder, which lives
        // until the end of the test and keeps the file locked during open.
        Database::close();
        holder.emplace(path);
        QVERIFY(holder->exec(statement));
    } else if (content == "quillora" || content == "unversioned") {
        // The program's connection is closed before the file is changed underneath it.
        Database::close();
        ScratchConnection db(path);
        QVERIFY(db.exec(statement));
        // Version 0 makes the database look unversioned, so open checks its tables and columns
        // instead of migrating them.
        if (content == "unversioned")
            QVERIFY(db.exec(QStringLiteral("PRAGMA user_version = 0")));
    } else if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    RecordingPrompter prompter;
    QVERIFY(!Database::open());
    // The message starts with the absolute path, a full-width colon and the cause; startsWith
    // allows more text after the cause.
    QVERIFY2(Database::lastError().startsWith(QFileInfo(path).absoluteFilePath() + QStringLiteral("：") + cause),
             qPrintable(Database::lastError()));
    QVERIFY(prompter.messages.isEmpty());
}

void TestDatabase::adoptsUnversionedDatabase()
{
    // Every table there but no version stamp (made by hand or by an older
    // tool, which knew only the first tables): opened at the current
    // version with its rows.
    TempProgram program;
    // The payee is written through the program before its connection closes, so the downgraded
    // file keeps a row of its own.
    QVERIFY(ExecSql(QStringLiteral("insert into tb_Payee (Name) values ('张三')")));
    Database::close();
    {
        // What later versions added is not there yet; a receipt is.
        ScratchConnection db(program.path("Data/Data.db"));
        // The file is made to look older: version 0, no receipt numbering, pictures, search table,
        // triggers or SearchText column, and a receipt inserted behind the program's back, with no
        // search text.
        for (const char *statement :
             {"PRAGMA user_version = 0", "drop table tb_ReceiptNumbering", "drop table tb_Picture",
              "drop trigger tb_ReceiptMain_search_insert", "drop trigger tb_ReceiptMain_search_delete",
              "drop trigger tb_ReceiptMain_search_update", "drop table tb_ReceiptSearch",
              "alter table tb_ReceiptMain drop column SearchText",
              "insert into tb_ReceiptMain (ReceiptNO, ReceiptDate, PayUnit, TotalMoney)"
              " values ('OLD-1', '2016-01-01 08:00:00', 'Great Wall 长城电子', 12.5)",
              "insert into tb_ReceiptDetail (ReceiptNO, Product) values ('OLD-1', '复印纸 A4')"})
            QVERIFY2(db.exec(QString::fromUtf8(statement)), statement);
    }
    // Opening must migrate in place to the current version, keeping the payee and recreating the
    // tables that were dropped.
    QVERIFY2(Database::open(), qPrintable(Database::lastError()));
    QCOMPARE(Schema::storedVersion(Database::connection()), Schema::currentVersion());
    QCOMPARE(GetStringList(QStringLiteral("select Name from tb_Payee")).value_or(QStringList()),
             QStringList(QStringLiteral("张三")));
    QVERIFY(Database::dialect().tableNames(Database::connection()).contains(QStringLiteral("tb_ReceiptNumbering")));
    // The receipt stored before is found like any other.
    for (const char *words : {"长城电子", "great", "复印纸", "12.50", "ol"}) {
        const auto found = ReceiptStore::listReceiptIds({std::nullopt, QString::fromUtf8(words), {}});
        QVERIFY2(found && found->size() == 1, words);
    }
}

QTEST_MAIN(TestDatabase)
#include "tst_database.moc"
