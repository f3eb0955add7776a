// Backup, restore and upload with a shared server (started by CTest): a
// backup of the server is a file like any backup and restores into
// another server row for row, IDs, exact money and texts included, with
// the numbering going on after them; bad files and a restore that fails
// half way leave the server as it was; local data goes up only into an
// empty database and stays as it was.
#include "core/backup/DatabaseBackup.h"
#include "core/backup/ServerBackup.h"
#include "core/base/AppPaths.h"
#include "core/base/Clock.h"
#include "core/basedata/PayUnitStore.h"
#include "core/data/AdoHelper.h"
#include "core/data/Database.h"
#include "core/data/OwnConnection.h"
#include "core/data/Schema.h"
#include "core/data/SqlDialect.h"
#include "core/receipt/ReceiptStore.h"
#include "core/stats/KeptSums.h"
#include "core/users/Session.h"
#include "core/users/UserStore.h"
#include "support/DataSnapshot.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// Exercises ServerBackup against PostgreSQL databases. Each test sets up a temporary program and
// one or two server databases. fillShop fills whichever database the program uses at that moment
// through the program's own stores: the local file, or the server after useServer. Whole databases
// are then compared through contents, which turns an SQLite file or a server connection into the
// same sorted lines. ServerConnection gives the test its own connection beside the program's. The
// fixed clock set in init makes file names predictable, and cleanup points the program back at its
// local file so one test's server does not carry into the next.
const QDateTime Moment(QDate(2017, 5, 11), QTime(9, 5, 7));
// The largest amount the receipt desk takes, and the smallest.
const Decimal Largest = Decimal::fromCents(99999999999999);
// One cent, that is 0.01. It is read back as A002's price in the file and as its subtotal text
// 0.010000 on the server.
const Decimal Smallest = Decimal::fromCents(1);
// The text holds single and double quotes, a semicolon and a comment marker, to show that texts
// pass through whole instead of being cut or breaking the SQL.
const QString Quoted = QStringLiteral("O'Brien \"引号\"; -- 公司");
// This is the exact message an upload must give when the server database already holds data.
const QString NotEmpty = QStringLiteral("服务器上的数据库已有数据，只能上传到空的数据库");
const Actor Administrator{QStringLiteral("admin"), Roles::PowerAdmin};

// Builds a receipt with one line of quantity 1 at the given amount, so the receipt total equals
// that amount. Its pay unit and remark carry quotes.
Receipt receiptOf(const QString &number, Decimal amount)
{
    return TestReceipt(number)
        .parties()
        .payUnit(Quoted)
        .remark(QStringLiteral("备注：'单引号' 与 \"双引号\""))
        .line(QStringLiteral("服务费"), Decimal::fromInt(1), amount, QStringLiteral("次"));
}

// Writes a little of everything into the program's database, and deletes
// the newest receipt so that its ID is used up without a row.
void fillShop()
{
    // A001 and A002 carry the largest and the smallest amount. Starting from an empty database,
    // A001 to A004 take receipt IDs 1 to 4.
    QVERIFY(ReceiptStore::insertReceipt(receiptOf(QStringLiteral("A001"), Largest)).ok);
    QVERIFY(ReceiptStore::insertReceipt(receiptOf(QStringLiteral("A002"), Smallest)).ok);
    QVERIFY(ReceiptStore::insertReceipt(receiptWithLines(QStringLiteral("A003"), 3)).ok);
    QVERIFY(ReceiptStore::insertReceipt(receiptOf(QStringLiteral("A004"), Smallest)).ok);
    // After A004 is deleted, ID 4 is used but has no row. The sequence value 4 in a backup and the
    // next ID 5 after a restore show that the numbering travels, not just the rows.
    QVERIFY(
        ReceiptStore::deleteReceipts(Actor{QStringLiteral("admin"), Roles::PowerAdmin}, {QStringLiteral("A004")}).ok);
    QVERIFY(PayUnitStore::insert(QStringLiteral("张三's 店"), QStringLiteral("010-1234"), Quoted).ok);
    // What a server's copy stream escapes: backslashes, tabs, line ends, its mark for NULL.
    QVERIFY(
        PayUnitStore::insert(QStringLiteral("李四\\N"), QStringLiteral("\\"), QStringLiteral("一\t二\n三\r\\N 四")).ok);
    // A second account beside admin, so that user rows and their numbering travel too.
    QVERIFY(UserStore::insert(Actor{QStringLiteral("admin"), Roles::PowerAdmin},
                              {QStringLiteral("clerk"), QStringLiteral("小李"), Roles::PowerUser, Roles::StatusActive},
                              QStringLiteral("pw"))
                .ok);
}

// Every row of every table of db as text that is the same on both
// backends: tables and columns by lower-case name, numbers by value.
QStringList contents(QSqlDatabase db)
{
    QStringList rows;
    // Table and column names come from the connection's own dialect, so the same code reads SQLite
    // files and server databases.
    QStringList tables = SqlDialect::of(db).tableNames(db);
    // Sorted ignoring case, because the two backends may list tables in another order or case.
    std::sort(tables.begin(), tables.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString &table : std::as_const(tables)) {
        // Made from the others on each side (their equality: tst_kept_sums).
        if (KeptSums::isKeptTable(table))
            continue;
        const QStringList columns = SqlDialect::of(db).columnNames(db, table);
        // The sorted copy fixes both the select list and the value order in each line. The
        // unsorted list only supplies the table's first column for ordering the rows.
        QStringList sorted = columns;
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        QStringList quoted;
        for (const QString &column : std::as_const(sorted))
            quoted << QLatin1Char('"') + column + QLatin1Char('"');
        QSqlQuery query(db);
        // High precision returns numeric values as exact text instead of rounding them through a
        // double.
        query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!query.exec(QStringLiteral("select %1 from \"%2\" order by \"%3\"")
                            .arg(quoted.join(QLatin1Char(',')), table, columns.first())))
            return {QStringLiteral("<unreadable %1>").arg(table)};
        while (query.next()) {
            // Each line starts with the lower-cased table name, followed by the values joined by
            // bars.
            QStringList values{table.toLower()};
            for (int i = 0; i < sorted.size(); ++i) {
                const QVariant value = query.value(i);
                // Fields reported as doubles are printed with six decimals so both backends agree.
                // For example, 0.01 becomes 0.010000 whatever text the driver gave.
                values << (query.record().field(i).metaType().id() == QMetaType::Double
                               ? QString::number(value.toString().toDouble(), 'f', 6)
                               : value.toString());
            }
            rows << values.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// A connection of the test's own to a server database, for looking at it
// (or breaking it) beside the program.
class ServerConnection
{
public:
    explicit ServerConnection(const ServerAddress &address)
    {
        // The counter gives every instance its own connection name, such as look-1 and look-2,
        // because Qt registers connections by name.
        static int count = 0;
        m_name = QStringLiteral("look-%1").arg(++count);
        Database::addServerConnection(address, m_name).open();
    }
    // The connection is closed first and then removed by name; no handle from db() may still be
    // held at that point.
    ~ServerConnection()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // Fetched without opening again.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    QVariant value(const QString &sql) const
    {
        QSqlQuery query(db());
        // Returns an invalid QVariant when the statement fails or returns no row.
        return query.exec(sql) && query.next() ? query.value(0) : QVariant();
    }
    bool exec(const QString &sql) const
    {
        QSqlQuery query(db());
        return query.exec(sql);
    }

private:
    QString m_name;
};

// The program working on address from now on, opened.
bool useServer(const ServerAddress &address)
{
    // Program calls from here on, the stores included, go to this server. The result says whether
    // it opened, and Database::lastError says why not.
    Database::setServer(address);
    return Database::open();
}

} // namespace

class TestServerBackup : public QObject
{
    Q_OBJECT

private slots:
    // Backup and safety file names are built from Moment through the fixed clock, so each test
    // knows the names to expect.
    void init() { Clock::setFixed(Moment); }
    void cleanup()
    {
        // An invalid date time ends the fixed clock, and the null server sends the program back to
        // its local file.
        Clock::setFixed(QDateTime());
        Database::setServer(std::nullopt);
    }

    void backupOfTheServerRestoresIntoAnotherServer()
    {
        TempProgram program(TempProgram::EmptyData);
        RecordingPrompter prompts;
        ServerDatabase first;
        QUILLORA_REQUIRE_SERVER(first);
        ServerDatabase second;
        QUILLORA_REQUIRE_SERVER(second);
        // The program now works on the first server, so fillShop writes there.
        QVERIFY2(useServer(first.address()), qPrintable(Database::lastError()));
        fillShop();
        const QStringList before = contents(Database::connection());

        const QString folder = program.path(QStringLiteral("备份"));
        QList<int> reported;
        // The progress percentages are collected so that the first and the last can be checked.
        const auto backup = ServerBackup::backup(first.address(), folder, DatabaseBackup::backupFileName(Moment),
                                                 [&reported](int percent) { reported << percent; });
        QVERIFY2(backup.ok, qPrintable(backup.error));
        // The name is built from Moment, with full-width colons in its time part.
        QCOMPARE(backup.file, QDir(folder).filePath(QStringLiteral("Data_2017_05_11_09：05：07.bak")));
        // Nothing but the backup file is written into the folder.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList(QFileInfo(backup.file).fileName()));
        QCOMPARE(reported.first(), 0);
        QCOMPARE(reported.last(), 100);

        {
            // The same kind of file as a backup of Data.db: the program's
            // schema and version, money as the program writes it there.
            QVERIFY(DatabaseBackup::checkRestoreFile(backup.file, QString()).ok);
            // The server backup is an SQLite file and is opened here directly.
            ScratchConnection file(backup.file);
            QCOMPARE(file.value(QStringLiteral("PRAGMA user_version")).toInt(), Schema::currentVersion());
            QCOMPARE(contents(file.db()), before);
            QCOMPARE(
                file.value(QStringLiteral("select typeof(TotalMoney) from tb_ReceiptMain where ReceiptNO = 'A001'"))
                    .toString(),
                QStringLiteral("real"));
            QCOMPARE(
                file.value(QStringLiteral("select TotalMoney from tb_ReceiptMain where ReceiptNO = 'A001'")).toDouble(),
                Largest.toDouble());
            QCOMPARE(
                file.value(QStringLiteral("select Price from tb_ReceiptDetail where ReceiptNO = 'A002'")).toDouble(),
                0.01);
            // The deleted receipt's number stays used.
            QCOMPARE(
                file.value(QStringLiteral("select seq from sqlite_sequence where name = 'tb_ReceiptMain'")).toInt(), 4);
        }

        // Restored into a new database that the program opened once.
        QVERIFY2(useServer(second.address()), qPrintable(Database::lastError()));
        // The program already uses the second server, so the restore replaces the database the
        // program has open.
        const auto restored = ServerBackup::restore(Administrator, backup.file, second.address(), folder,
                                                    DatabaseBackup::safetyFileName(Moment));
        QVERIFY2(restored.ok, qPrintable(restored.error));
        QCOMPARE(contents(Database::connection()), before);
        {
            ServerConnection look(second.address());
            // The text cast shows the value the server stored: exact to the cent, with six
            // decimals.
            QCOMPARE(look.value(QStringLiteral("select TotalMoney::text from tb_ReceiptMain where ReceiptNO = 'A001'"))
                         .toString(),
                     QStringLiteral("999999999999.990000"));
            QCOMPARE(look.value(QStringLiteral("select SubTotal::text from tb_ReceiptDetail where ReceiptNO = 'A002'"))
                         .toString(),
                     QStringLiteral("0.010000"));
            QCOMPARE(
                look.value(QStringLiteral("select PayUnit from tb_ReceiptMain where ReceiptNO = 'A001'")).toString(),
                Quoted);
        }
        // The safety copy holds the new database's starter rows.
        QVERIFY(QFileInfo::exists(QDir(folder).filePath(DatabaseBackup::safetyFileName(Moment))));

        // New rows take numbers after every restored one and after the
        // deleted receipt's.
        QVERIFY(ReceiptStore::insertReceipt(receiptWithLines(QStringLiteral("B001"), 1)).ok);
        // A001 to A004 took IDs 1 to 4 in the backup, the deleted A004 included, so the next
        // receipt gets 5.
        QCOMPARE(firstId(QStringLiteral("B001")), 5);
        // The account table must also accept a new row after the restored ones.
        QVERIFY(
            UserStore::insert(Actor{QStringLiteral("admin"), Roles::PowerAdmin},
                              {QStringLiteral("clerk2"), QStringLiteral("小王"), Roles::PowerUser, Roles::StatusActive},
                              QStringLiteral("pw"))
                .ok);
        // No message was shown at any step.
        QVERIFY(prompts.messages.isEmpty());
    }

    void fileBackupRestoresIntoTheServer()
    {
        // Without useServer, fillShop writes the program's local file.
        TempProgram program;
        RecordingPrompter prompts;
        ServerDatabase server;
        QUILLORA_REQUIRE_SERVER(server);
        fillShop();
        const QStringList before = contents(Database::connection());
        // A plain backup of the local file, restored below into the server in the same way as a
        // server backup.
        const auto backup = DatabaseBackup::backup(Database::filePath(), program.path(QStringLiteral("备份")),
                                                   DatabaseBackup::backupFileName(Moment));
        QVERIFY2(backup.ok, qPrintable(backup.error));

        QVERIFY2(useServer(server.address()), qPrintable(Database::lastError()));
        const auto restored =
            ServerBackup::restore(Administrator, backup.file, server.address(), program.path(QStringLiteral("备份")),
                                  DatabaseBackup::safetyFileName(Moment));
        QVERIFY2(restored.ok, qPrintable(restored.error));
        QCOMPARE(contents(Database::connection()), before);
    }

    // Another desk stores a receipt every few milliseconds while the
    // restore runs: each one it was told is stored is either in the safety
    // copy (stored before the restore) or on the restored server (after).
    void receiptsStoredDuringARestoreAreKept()
    {
        TempProgram program;
        RecordingPrompter prompts;
        ServerDatabase server;
        QUILLORA_REQUIRE_SERVER(server);
        fillShop();
        const QString folder = program.path(QStringLiteral("备份"));
        const auto backup =
            DatabaseBackup::backup(Database::filePath(), folder, DatabaseBackup::backupFileName(Moment));
        QVERIFY2(backup.ok, qPrintable(backup.error));
        // The program switches to the server that the restore will replace.
        QVERIFY2(useServer(server.address()), qPrintable(Database::lastError()));

        const ServerAddress address = server.address();
        QProcess desk;
        // The writer gets the server's host, port, user and database name plus two numbers of its
        // own. It prints a line containing "stored " for each receipt it stored.
        desk.start(QStringLiteral(QUILLORA_RECEIPT_WRITER),
                   {address.host, QString::number(address.port), address.user, address.database, QStringLiteral("120"),
                    QStringLiteral("15")});
        QVERIFY(desk.waitForStarted());
        // Some receipts before the restore.
        QByteArray output;
        // Waits until at least ten receipts are reported, or until twenty seconds pass with no new
        // output.
        while (output.count("stored ") < 10 && desk.waitForReadyRead(20000))
            output += desk.readAllStandardOutput();
        const auto restored =
            ServerBackup::restore(Administrator, backup.file, address, folder, DatabaseBackup::safetyFileName(Moment));
        QVERIFY2(restored.ok, qPrintable(restored.error));
        // The desk keeps writing after the restore, and the test waits up to two minutes for it to
        // finish.
        QVERIFY(desk.waitForFinished(120000));
        output += desk.readAllStandardOutput();
        // On failure the desk's whole output is shown.
        QVERIFY2(desk.exitCode() == 0, output.constData());
        const qsizetype reported = output.count("stored ");

        // The desk's receipts are the ones of the writing process.
        const auto deskReceipts = [](QSqlDatabase db) {
            QSqlQuery query(db);
            // Counts the rows whose pay unit starts with the writer's prefix, or gives -1 when the
            // query fails.
            return query.exec(QStringLiteral("select count(*) from tb_ReceiptMain where PayUnit like '进程 %'"))
                           && query.next()
                       ? query.value(0).toInt()
                       : -1;
        };
        // Opened read-only so that checking the safety copy cannot change it.
        const OwnConnection safety(QDir(folder).filePath(DatabaseBackup::safetyFileName(Moment)),
                                   OwnConnection::FileMode::ReadOnly);
        QVERIFY(safety.isOpen());
        const int before = deskReceipts(safety.db());
        const int after = deskReceipts(Database::connection());
        // Both counts being nonzero shows that the restore really ran while the desk was writing.
        QVERIFY2(before > 0 && after > 0, qPrintable(QStringLiteral("%1 before, %2 after").arg(before).arg(after)));
        // Receipts stored before the restore are only in the safety copy, and later ones are only
        // on the server. The counts therefore add up to the reported total exactly when none was
        // lost or counted twice.
        QCOMPARE(before + after, int(reported));
        QVERIFY(prompts.messages.isEmpty());
    }

    // Bad files, and any file from a normal user (whichever window asks).
    void refusedRestoreLeavesTheServerAsItWas_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("power");
        QTest::addColumn<QString>("error");
        // Each row gives how the file is made below, the actor's power and the exact error
        // expected.
        QTest::newRow("no such file") << "missing" << Roles::PowerAdmin << "备份文件不存在";
        QTest::newRow("not a database") << "garbage" << Roles::PowerAdmin << "文件不是数据库或已损坏";
        QTest::newRow("another program's database") << "foreign" << Roles::PowerAdmin << "不是本程序的数据文件";
        QTest::newRow("a normal user's restore") << "backup" << Roles::PowerUser << "只有管理员才能还原数据";
    }

    void refusedRestoreLeavesTheServerAsItWas()
    {
        QFETCH(QString, kind);
        QFETCH(QString, power);
        QFETCH(QString, error);
        // The program starts with no local data and is then pointed at the server, so fillShop
        // fills the server.
        TempProgram program(TempProgram::EmptyData);
        ServerDatabase server;
        QUILLORA_REQUIRE_SERVER(server);
        QVERIFY2(useServer(server.address()), qPrintable(Database::lastError()));
        fillShop();
        const QString file = program.path(QStringLiteral("其他.bak"));
        if (kind == QLatin1String("garbage")) {
            // 8192 bytes of one letter, with no database header.
            program.writeFile(QStringLiteral("其他.bak"), QByteArray(8192, 'x'));
        } else if (kind == QLatin1String("foreign")) {
            // A real SQLite database, but one holding none of the program's tables.
            ScratchConnection foreign(file);
            QVERIFY(foreign.exec(QStringLiteral("create table accounts (id integer primary key, name text)")));
        } else if (kind == QLatin1String("backup")) {
            // A good backup, holding a receipt the server no longer has.
            QVERIFY(ReceiptStore::insertReceipt(receiptWithLines(QStringLiteral("A005"), 1)).ok);
            // Written into the program's folder, not the backup folder, so the backup folder only
            // appears if the restore writes into it.
            QVERIFY(ServerBackup::backup(server.address(), program.dir(), QStringLiteral("其他.bak")).ok);
            // Deleting A005 afterwards makes the file differ from the server, so a restore that
            // went ahead would show in the comparison.
            QVERIFY(ReceiptStore::deleteReceipts(Administrator, {QStringLiteral("A005")}).ok);
        }
        const QStringList before = contents(Database::connection());
        const QString folder = program.path(QStringLiteral("备份"));
        // The actor's power comes from the data row; the restore call itself refuses a normal
        // user.
        const auto outcome = ServerBackup::restore(Actor{QStringLiteral("desk"), power}, file, server.address(), folder,
                                                   DatabaseBackup::safetyFileName(Moment));
        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.error, error);
        QCOMPARE(contents(Database::connection()), before);
        // Refused before anything was written.
        QVERIFY(!QDir(folder).exists());
    }

    void restoreFailingHalfWayLeavesTheServerAsItWas()
    {
        TempProgram program(TempProgram::EmptyData);
        ServerDatabase server;
        QUILLORA_REQUIRE_SERVER(server);
        QVERIFY2(useServer(server.address()), qPrintable(Database::lastError()));
        fillShop();
        const QString folder = program.path(QStringLiteral("备份"));
        const auto backup = ServerBackup::backup(server.address(), folder, DatabaseBackup::backupFileName(Moment));
        QVERIFY2(backup.ok, qPrintable(backup.error));
        {
            // A file SQLite takes whole, but the server refuses one of its
            // last rows: the tables before it are already replaced then.
            ScratchConnection file(backup.file);
            // SQLite keeps the text in the money column, while the server rejects it when the rows
            // arrive.
            QVERIFY(
                file.exec(QStringLiteral("update tb_ReceiptMain set TotalMoney = 'viel' where ReceiptNO = 'A002'")));
            // Empties a table in the file, so any table that was replaced and not put back would
            // differ from the server.
            QVERIFY(file.exec(QStringLiteral("delete from tb_PayType")));
        }
        // A005 exists only on the server, so a partly applied restore would also lose it.
        QVERIFY(ReceiptStore::insertReceipt(receiptWithLines(QStringLiteral("A005"), 2)).ok);
        const QStringList before = contents(Database::connection());

        const auto outcome = ServerBackup::restore(Administrator, backup.file, server.address(), folder,
                                                   DatabaseBackup::safetyFileName(Moment));
        QVERIFY(!outcome.ok);
        // The error names the refused table in lower case.
        QVERIFY2(outcome.error.contains(QLatin1String("tb_receiptmain")), qPrintable(outcome.error));
        QCOMPARE(contents(Database::connection()), before);
        // The safety copy was made before the failing step.
        QVERIFY(QFileInfo::exists(QDir(folder).filePath(DatabaseBackup::safetyFileName(Moment))));
        // The numbering is untouched too.
        QVERIFY(ReceiptStore::insertReceipt(receiptWithLines(QStringLiteral("A006"), 1)).ok);
        // A005 took ID 5 on the server. ID 6 shows that the failed restore did not bring back the
        // file's sequence of 4.
        QCOMPARE(firstId(QStringLiteral("A006")), 6);
    }

    void uploadCopiesEverythingIntoAnEmptyDatabase_data()
    {
        QTest::addColumn<bool>("openedOnce");
        // The server database has no tables at all.
        QTest::newRow("database without tables") << false;
        // The program opens the server database once and then goes back to its local file, so the
        // database holds whatever a first opening leaves.
        QTest::newRow("new database opened once") << true;
    }

    void uploadCopiesEverythingIntoAnEmptyDatabase()
    {
        QFETCH(bool, openedOnce);
        TempProgram program;
        RecordingPrompter prompts;
        ServerDatabase server;
        QUILLORA_REQUIRE_SERVER(server);
        fillShop();
        const QStringList local = contents(Database::connection());
        // Closed so that the file's bytes can be recorded and later shown to be unchanged.
        Database::close();
        const QByteArray localBytes = fileBytes(AppPaths::databaseFile());
        if (openedOnce) {
            QVERIFY2(useServer(server.address()), qPrintable(Database::lastError()));
            // Back to the local file before the upload.
            Database::setServer(std::nullopt);
        }

        QList<int> reported;
        const auto outcome = ServerBackup::upload(AppPaths::databaseFile(), server.address(),
                                                  [&reported](int percent) { reported << percent; });
        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        // Three receipts, because A004 was deleted.
        QCOMPARE(outcome.receipts, qint64(3));
        QCOMPARE(reported.last(), 100);
        // The upload leaves the local file byte for byte as it was.
        QCOMPARE(fileBytes(AppPaths::databaseFile()), localBytes);

        QVERIFY2(useServer(server.address()), qPrintable(Database::lastError()));
        QCOMPARE(contents(Database::connection()), local);
        QVERIFY(ReceiptStore::insertReceipt(receiptWithLines(QStringLiteral("B001"), 1)).ok);
        // Numbering on the server continues after the uploaded receipts, the deleted A004
        // included.
        QCOMPARE(firstId(QStringLiteral("B001")), 5);
        QVERIFY(prompts.messages.isEmpty());
    }

    // The server's connection cut while the rows stream in: the upload
    // says it failed and the server holds none of the rows.
    void uploadCutWhileCopyingLeavesNothing()
    {
        TempProgram program;
        RecordingPrompter prompts;
        ServerDatabase server;
        QUILLORA_REQUIRE_SERVER(server);
        // Forty receipts of fifty lines each give the copy 2000 detail rows to stream.
        for (int i = 1; i <= 40; ++i)
            QVERIFY(ReceiptStore::insertReceipt(receiptWithLines(QStringLiteral("C%1").arg(i), 50)).ok);
        Database::close();
        // The test's own connection, opened before the upload, used to end the upload's sessions.
        OwnConnection admin(server.address());
        QVERIFY2(admin.isOpen(), qPrintable(admin.why()));

        bool cut = false;
        // On the first progress report strictly between 0 and 99, this ends every other session on
        // this database, the upload's included. cut becomes true only if that statement ran.
        const auto outcome = ServerBackup::upload(AppPaths::databaseFile(), server.address(), [&](int percent) {
            if (!cut && percent > 0 && percent < 99)
                cut = admin.exec(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity"
                                                " where datname = current_database() and pid <> pg_backend_pid()"));
        });
        QVERIFY(cut);
        QVERIFY(!outcome.ok);
        QVERIFY(!outcome.error.isEmpty());
        QSqlQuery count(admin.db());
        // Either the table does not exist at all, or it holds no row.
        QVERIFY(!count.exec(QStringLiteral("select count(*) from tb_ReceiptDetail"))
                || (count.next() && count.value(0).toInt() == 0));
    }

    void uploadIntoADatabaseWithDataIsRefused_data()
    {
        QTest::addColumn<QString>("content");
        QTest::newRow("a receipt") << "receipt";
        QTest::newRow("a paying party") << "payunit";
        QTest::newRow("another account") << "user";
        QTest::newRow("another program's tables") << "foreign";
    }

    void uploadIntoADatabaseWithDataIsRefused()
    {
        QFETCH(QString, content);
        TempProgram program;
        RecordingPrompter prompts;
        ServerDatabase server;
        QUILLORA_REQUIRE_SERVER(server);
        fillShop();
        Database::close();
        const QByteArray localBytes = fileBytes(AppPaths::databaseFile());

        // Another program's table is created straight on the server, with none of this program's
        // schema.
        if (content == QLatin1String("foreign")) {
            ServerConnection look(server.address());
            QVERIFY(look.exec(QStringLiteral("create table accounts (id integer primary key, name text)")));
        } else {
            // Otherwise the program opens the server, stores one row of the chosen kind and goes
            // back to its local file.
            QVERIFY2(useServer(server.address()), qPrintable(Database::lastError()));
            if (content == QLatin1String("receipt"))
                QVERIFY(ReceiptStore::insertReceipt(receiptWithLines(QStringLiteral("S001"), 1)).ok);
            else if (content == QLatin1String("payunit"))
                QVERIFY(PayUnitStore::insert(QStringLiteral("服务器上的单位"), QString(), QString()).ok);
            else
                QVERIFY(UserStore::insert(
                            Actor{QStringLiteral("admin"), Roles::PowerAdmin},
                            {QStringLiteral("desk2"), QStringLiteral("小赵"), Roles::PowerUser, Roles::StatusActive},
                            QStringLiteral("pw"))
                            .ok);
            Database::setServer(std::nullopt);
        }
        QStringList before;
        {
            // Scoped so that this connection is gone before the upload runs.
            ServerConnection look(server.address());
            before = contents(look.db());
        }

        // No progress callback is passed this time.
        const auto outcome = ServerBackup::upload(AppPaths::databaseFile(), server.address());
        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.error, NotEmpty);
        ServerConnection look(server.address());
        // The server is unchanged.
        QCOMPARE(contents(look.db()), before);
        // The local file is unchanged as well.
        QCOMPARE(fileBytes(AppPaths::databaseFile()), localBytes);
    }

    void uploadThatCannotBeginSaysWhy_data()
    {
        QTest::addColumn<bool>("localFile");
        QTest::addColumn<QString>("error");
        // Port 1 on the local host. The message begins with this text and goes on with the
        // driver's reason.
        QTest::newRow("no server there") << true << "无法连接服务器：";
        // The local file is missing and the server is unreachable as well, yet the local-file
        // message is expected, so that check must come first.
        QTest::newRow("no local data file") << false << "本地数据无法上传：本机没有数据文件";
    }

    void uploadThatCannotBeginSaysWhy()
    {
        QFETCH(bool, localFile);
        QFETCH(QString, error);
        TempProgram program(localFile ? TempProgram::WithDatabase : TempProgram::EmptyData);
        const ServerAddress nowhere{QStringLiteral("127.0.0.1"), 1, QStringLiteral("shop"), QStringLiteral("u"),
                                    QString()};
        const auto outcome = ServerBackup::upload(AppPaths::databaseFile(), nowhere);
        QVERIFY(!outcome.ok);
        QVERIFY2(outcome.error.startsWith(error), qPrintable(outcome.error));
    }

private:
    // Reads through the program's current connection and gives -1 when the receipt is not there.
    static int firstId(const QString &receiptNO)
    {
        QSqlQuery query = GetQuery(QStringLiteral("select ID from tb_ReceiptMain where ReceiptNO = ?"), {receiptNO});
        return query.next() ? query.value(0).toInt() : -1;
    }
};

QTEST_MAIN(TestServerBackup)
#include "tst_server_backup.moc"
