// The access layer on both databases: the embedded file and a shared
// PostgreSQL server (started by CTest). Each case runs once per backend.
#include "core/basedata/ProductStore.h"
#include "core/data/AdoHelper.h"
#include "core/data/Database.h"
#include "core/data/RecordSet.h"
#include "core/data/Schema.h"
#include "core/data/SqlDialect.h"
#include "core/print/PrintSettings.h"
#include "core/print/ProgramImages.h"
#include "core/receipt/ReceiptStore.h"
#include "support/TestReceipts.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QtTest>

namespace {

// Runs the statement through GetQuery with the given bound values and returns column 0 of the
// first row, or a null QVariant when the query yields no row, so a count or single value can be
// compared directly.
QVariant firstValue(const QString &sql, const QVariantList &params = {})
{
    QSqlQuery query = GetQuery(sql, params);
    return query.next() ? query.value(0) : QVariant();
}

// Takes the list by value, lower-cases every name and sorts it, so lists from the two backends
// compare equal whatever their letter case or order: {"tb_User", "Code"} becomes {"code",
// "tb_user"}.
QStringList lowerCased(QStringList names)
{
    for (QString &name : names)
        name = name.toLower();
    names.sort();
    return names;
}

} // namespace

// Cases with a _data twin get one row per backend from addBackendRows; cases without one build a
// PostgreSQL setup themselves and run once.
class TestServerDatabase : public QObject
{
    Q_OBJECT

private slots:
    void opensWithTheWholeSchema_data() { addBackendRows(); }
    void opensWithTheWholeSchema()
    {
        QFETCH(SqlBackend, backend);
        // Collects any message the program would show; checking it empty at the end makes an
        // unexpected prompt during open fail the case.
        RecordingPrompter prompts;
        BackendDatabase database(backend);
        QUILLORA_REQUIRE_SERVER(database);

        QVERIFY2(Database::open(), qPrintable(Database::lastError()));
        QCOMPARE(Database::backend(), backend);
        QSqlDatabase db = Database::connection();
        // Opening must leave the stored schema at the current version, not just open a connection.
        QCOMPARE(Schema::storedVersion(db), Schema::currentVersion());

        // The same tables and columns as a new database file.
        QTemporaryDir folder;
        // A freshly created database file is the baseline; its tables and columns are what the
        // opened database must match.
        QVERIFY(Schema::createDatabaseFile(folder.filePath(QStringLiteral("Data.db"))));
        ScratchConnection file(folder.filePath(QStringLiteral("Data.db")));
        // The table names come from the file and are also used below to ask both databases for
        // their columns.
        const QStringList tables = SqlDialect::of(file.db()).tableNames(file.db());
        QCOMPARE(lowerCased(SqlDialect::of(db).tableNames(db)), lowerCased(tables));
        for (const QString &table : tables)
            QCOMPARE(lowerCased(SqlDialect::of(db).columnNames(db, table)),
                     lowerCased(SqlDialect::of(file.db()).columnNames(file.db(), table)));

        // The required rows, the administrator's empty password hashed.
        QCOMPARE(firstValue(QStringLiteral("select Power from tb_User where UserName = ?"), {QStringLiteral("admin")}),
                 QVariant(QStringLiteral("管理员")));
        // The administrator's password column must not be empty even though the password is, so it
        // is stored in some non-empty form.
        QVERIFY(!firstValue(QStringLiteral("select PWD from tb_User where UserName = ?"), {QStringLiteral("admin")})
                     .toString()
                     .isEmpty());
        QCOMPARE(firstValue(QStringLiteral("select ReceiptTitle from tb_PrintSetting where id = 1")),
                 QVariant(QStringLiteral("收 款 收 据")));
        // Opening the full schema must not have prompted the user.
        QVERIFY(prompts.messages.isEmpty());
    }

    // Every print setting comes back as saved (the server hands column
    // names over in lower case), and a picture chosen at one desk prints
    // at every desk: on a server it is kept in the database.
    void printSettingsAndPicturesComeBackWhole_data() { addBackendRows(); }
    void printSettingsAndPicturesComeBackWhole()
    {
        QFETCH(SqlBackend, backend);
        RecordingPrompter prompts;
        BackendDatabase database(backend);
        QUILLORA_REQUIRE_SERVER(database);

        // An 8 by 4 red picture, saved under a name with a space and quotes so the path itself
        // tests quoting.
        QImage logo(8, 4, QImage::Format_RGB32);
        logo.fill(Qt::red);
        const QString chosen = database.program().path(QStringLiteral("logo 'a'.png"));
        QVERIFY(logo.save(chosen));
        // keep stores the chosen picture and hands back the path to save in the settings, or an
        // error text.
        const ProgramImages::Kept kept = ProgramImages::keep(chosen);
        QVERIFY2(kept.ok(), qPrintable(kept.error));

        // Title and remark carry quotes, a semicolon and a comment marker; the QR code is left as
        // an empty QString.
        const PrintBaseSettings saved{kept.storedPath, QString(), QStringLiteral("某某公司 'A' 收据"),
                                      QStringLiteral("备注：\"保留\"; --")};
        QVERIFY(SavePrintBaseSettings(saved));
        const std::optional<PrintBaseSettings> read = LoadPrintBaseSettings();
        QVERIFY(read);
        // All four fields are compared at once, so a field lost to the server's lower-case column
        // names shows up as a mismatch.
        QCOMPARE(QStringList({read->logo, read->qrCode, read->receiptTitle, read->bottomRemark}),
                 QStringList({saved.logo, saved.qrCode, saved.receiptTitle, saved.bottomRemark}));

        // Another desk has no such file.
        QVERIFY(QFile::remove(ProgramImages::resolve(kept.storedPath)));
        // Only on the server is the picture kept in the database and found after the local file is
        // gone.
        const bool shared = backend == SqlBackend::PostgreSQL;
        // On the server the pixel is red; on the file backend no picture is found and the expected
        // colour is an invalid QColor.
        QCOMPARE(ProgramImages::image(kept.storedPath).pixelColor(1, 1), shared ? QColor(Qt::red) : QColor());
        // The picture counts as missing only on the file backend.
        QCOMPARE(ProgramImages::isMissing(kept.storedPath), !shared);
        QVERIFY(prompts.messages.isEmpty());
    }

    void valuesTravelUnchanged_data() { addBackendRows(); }
    void valuesTravelUnchanged()
    {
        QFETCH(SqlBackend, backend);
        RecordingPrompter prompts;
        BackendDatabase database(backend);
        QUILLORA_REQUIRE_SERVER(database);

        // One value holding a single quote, double quotes, a semicolon, a statement, a comment
        // marker and both LIKE wildcards.
        const QString name = QStringLiteral("O'Brien \"办公\"; drop table tb_User; -- 100%_");
        // Price is bound as text; the Name column must keep the whole mixed string.
        QVERIFY(
            RunWrite(QStringLiteral("insert into tb_Product (Code, Name, Unit, Price, Remark) values (?, ?, ?, ?, ?)"),
                     {QStringLiteral("P1"), name, QStringLiteral("箱"), QStringLiteral("12345678.91"),
                      QString(QLatin1String(""))})
                .ok);
        QCOMPARE(firstValue(QStringLiteral("select Name from tb_Product where Code = ?"), {QStringLiteral("P1")}),
                 QVariant(name));
        // Money comes back to the cent.
        QCOMPARE(QString::number(
                     firstValue(QStringLiteral("select Price from tb_Product where Code = ?"), {QStringLiteral("P1")})
                         .toDouble(),
                     'f', 2),
                 QStringLiteral("12345678.91"));
        // tb_User still has rows: the statement inside the name was stored as data, never run.
        QVERIFY(firstValue(QStringLiteral("select count(*) from tb_User")).toInt() >= 1);
    }

    void receiptNumbersIgnoreLetterCase_data() { addBackendRows(); }
    void receiptNumbersIgnoreLetterCase()
    {
        QFETCH(SqlBackend, backend);
        RecordingPrompter prompts;
        BackendDatabase database(backend);
        QUILLORA_REQUIRE_SERVER(database);

        const QString insert = QStringLiteral("insert into tb_ReceiptMain (ReceiptNO, ReceiptDate) values (?, ?)");
        // Stored in upper case; the lookups below use lower case.
        QVERIFY(RunWrite(insert, {QStringLiteral("SJ-001"), QStringLiteral("2026-12-08 10:30:00")}).ok);
        // Exists finds "SJ-001" when asked for "sj-001", so the comparison ignores letter case.
        QVERIFY(Exists(QStringLiteral("tb_ReceiptMain"), QStringLiteral("ReceiptNO"), QStringLiteral("sj-001")));
        QVERIFY(!Exists(QStringLiteral("tb_ReceiptMain"), QStringLiteral("ReceiptNO"), QStringLiteral("sj-002")));

        // The unique key refuses the same number in other letters.
        const DbResult again = RunWrite(insert, {QStringLiteral("sj-001"), QStringLiteral("2026-12-08 10:31:00")});
        // The second insert differs only in letter case and must be refused.
        QVERIFY(!again.ok);
        // Still only the first receipt is stored.
        QCOMPARE(firstValue(QStringLiteral("select count(*) from tb_ReceiptMain")).toInt(), 1);
    }

    void aTransactionLandsWholeOrNotAtAll_data() { addBackendRows(); }
    void aTransactionLandsWholeOrNotAtAll()
    {
        QFETCH(SqlBackend, backend);
        RecordingPrompter prompts;
        BackendDatabase database(backend);
        QUILLORA_REQUIRE_SERVER(database);

        const QString insert = QStringLiteral("insert into tb_Remark (Name) values (?)");
        // The count before is the baseline, since the table may already hold seeded rows.
        const int before = firstValue(QStringLiteral("select count(*) from tb_Remark")).toInt();
        {
            // A write-locked transaction; both inserts below belong to it.
            Transaction transaction(Transaction::Lock::Write);
            QVERIFY(transaction.active());
            QVERIFY(RunWrite(insert, {QStringLiteral("一")}).ok);
            QVERIFY(RunWrite(insert, {QStringLiteral("二")}).ok);
            // Left without commit: rolled back.
        }
        // Leaving the scope undid both inserts: the count is back to the baseline.
        QCOMPARE(firstValue(QStringLiteral("select count(*) from tb_Remark")).toInt(), before);
        {
            Transaction transaction(Transaction::Lock::Write);
            QVERIFY(RunWrite(insert, {QStringLiteral("三")}).ok);
            // commit must report success, and only then is the row counted.
            QVERIFY(transaction.commit());
        }
        // Exactly one row more, the committed one.
        QCOMPARE(firstValue(QStringLiteral("select count(*) from tb_Remark")).toInt(), before + 1);
    }

    void aReceiptIsStoredWholeAndPrintedAsStored_data() { addBackendRows(); }
    void aReceiptIsStoredWholeAndPrintedAsStored()
    {
        QFETCH(SqlBackend, backend);
        RecordingPrompter prompts;
        BackendDatabase database(backend);
        QUILLORA_REQUIRE_SERVER(database);

        TestReceipt written(QStringLiteral("SJ-0007"));
        written.date(QDateTime(QDate(2026, 12, 8), QTime(10, 30, 5))).payUnit(QStringLiteral("北京晨光 'A' 公司"));
        // Three lines with quantity i at 10 cents each, so line i's subtotal is i times 10 cents;
        // the second line (index 1) gives 20.
        for (int i = 1; i <= 3; ++i)
            written.line(QStringLiteral("产品 %1").arg(i), Decimal::fromInt(i), Decimal::fromCents(10));
        Receipt receipt = written;
        // The total is set apart from the lines to 1234.56, i.e. 123456 cents, to check it is
        // stored as given.
        receipt.header.total = *Decimal::parse(QStringLiteral("1234.56"));
        receipt.header.setTotalBig(QStringLiteral("壹仟贰佰叁拾肆元伍角陆分"));
        QVERIFY(ReceiptStore::insertReceipt(receipt));

        // Read back as stored, whatever the letter case of the number asked.
        const std::optional<Receipt> stored = ReceiptStore::loadReceipt(QStringLiteral("sj-0007"));
        QVERIFY(stored);
        // The store assigned a positive id on insert.
        QVERIFY(stored->header.id > 0);
        // The receipt read back must have the same content as the one written.
        QVERIFY(stored->sameContent(receipt));
        QCOMPARE(stored->lines.at(2).product, QStringLiteral("产品 3"));
        QCOMPARE(stored->header.total.cents(), 123456);
        QCOMPARE(stored->lines.at(1).subTotal.cents(), 20);

        // Deleting by the lower-case number must also remove the receipt's detail lines, checked
        // next.
        QVERIFY(ReceiptStore::deleteReceipts(Actor{QStringLiteral("admin"), QStringLiteral("管理员")},
                                             {QStringLiteral("sj-0007")}));
        QCOMPARE(firstValue(QStringLiteral("select count(*) from tb_ReceiptDetail")).toInt(), 0);
        QVERIFY(prompts.messages.isEmpty());
    }

    void changingAReceiptDeletedMeanwhileStoresNothing_data() { addBackendRows(); }
    void changingAReceiptDeletedMeanwhileStoresNothing()
    {
        QFETCH(SqlBackend, backend);
        RecordingPrompter prompts;
        BackendDatabase database(backend);
        QUILLORA_REQUIRE_SERVER(database);

        // The user and role passed as the actor to delete and replace.
        const Actor admin{QStringLiteral("admin"), QStringLiteral("管理员")};
        Receipt receipt = TestReceipt(QStringLiteral("SJ-0008"))
                              .date(QDateTime(QDate(2026, 12, 8), QTime(11, 0)))
                              .payUnit(QStringLiteral("甲"));
        QVERIFY(ReceiptStore::insertReceipt(receipt));
        // Opened here, deleted at another desk, then saved here.
        QVERIFY(ReceiptStore::deleteReceipts(admin, {receipt.header.receiptNO()}));
        receipt.header.setPayUnit(QStringLiteral("乙"));
        // Replacing a receipt that no longer exists fails with cause Gone and a message saying it
        // was deleted.
        const DbResult changed = ReceiptStore::replaceReceipt(admin, receipt.header.receiptNO(), receipt);
        QVERIFY(!changed.ok);
        QCOMPARE(changed.cause, DbResult::Cause::Gone);
        QVERIFY(changed.plainCause().contains(QStringLiteral("已被删除")));
        // The failed replace wrote nothing back: no main row was re-created.
        QCOMPARE(firstValue(QStringLiteral("select count(*) from tb_ReceiptMain")).toInt(), 0);

        // A receipt that is still there is changed as before.
        QVERIFY(ReceiptStore::insertReceipt(receipt));
        receipt.header.setPayUnit(QStringLiteral("丙"));
        QVERIFY(ReceiptStore::replaceReceipt(admin, receipt.header.receiptNO(), receipt));
        // The one stored row has the new pay unit.
        QCOMPARE(firstValue(QStringLiteral("select PayUnit from tb_ReceiptMain")).toString(), QStringLiteral("丙"));
    }

    void listsSortAlike_data() { addBackendRows(); }
    void listsSortAlike()
    {
        QFETCH(SqlBackend, backend);
        RecordingPrompter prompts;
        BackendDatabase database(backend);
        QUILLORA_REQUIRE_SERVER(database);

        // Numbers and payers mix letter case; insertion minute i makes the date order b2, A1, a3.
        const QStringList numbers = {QStringLiteral("b2"), QStringLiteral("A1"), QStringLiteral("a3")};
        const QStringList payers = {QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("a")};
        for (int i = 0; i < numbers.size(); ++i) {
            QVERIFY(ReceiptStore::insertReceipt(
                TestReceipt(numbers[i]).date(QDateTime(QDate(2026, 12, 8), QTime(10, i, 0))).payUnit(payers[i]),
                ReceiptStore::PayUnitPolicy::Leave));
        }
        // Asks for the ids sorted ascending on one field, reads their headers and lays the numbers
        // out in id order, since the headers may come back in another order; a failed id query
        // gives an empty list.
        const auto inOrder = [](ReceiptField field) {
            const auto ids = ReceiptStore::listReceiptIds({std::nullopt, {}, {field, Qt::AscendingOrder}});
            QStringList texts;
            if (ids) {
                const auto rows = ReceiptStore::readHeaders(*ids);
                for (qint64 id : *ids)
                    for (const ReceiptHeader &row : *rows)
                        if (row.id == id)
                            texts << row.receiptNO();
            }
            return texts;
        };
        // Receipt numbers sort ignoring letter case: A1, a3, b2.
        QCOMPARE(inOrder(ReceiptField::ReceiptNO), (QStringList{"A1", "a3", "b2"}));
        // Other texts by character code: "B" before "a" before "b".
        QCOMPARE(inOrder(ReceiptField::PayUnit), (QStringList{"A1", "a3", "b2"}));
        // Date order follows the insertion minutes 0, 1, 2.
        QCOMPARE(inOrder(ReceiptField::ReceiptDate), (QStringList{"b2", "A1", "a3"}));
    }

    void productLookupIgnoresCaseAndTakesPatternsLiterally_data() { addBackendRows(); }
    void productLookupIgnoresCaseAndTakesPatternsLiterally()
    {
        QFETCH(SqlBackend, backend);
        RecordingPrompter prompts;
        BackendDatabase database(backend);
        QUILLORA_REQUIRE_SERVER(database);

        // Two products whose names differ only in the last character, "%" against "0".
        QVERIFY(
            ProductStore::insert({QStringLiteral("T1"), QStringLiteral("HP Toner 100%"), {}, QStringLiteral("1"), {}}));
        QVERIFY(
            ProductStore::insert({QStringLiteral("T2"), QStringLiteral("HP Toner 1000"), {}, QStringLiteral("1"), {}}));
        // Returns the sorted names found for a text; a failed search counts as no matches.
        const auto names = [](const QString &text) {
            QStringList found;
            for (const ProductRow &row : ProductStore::search(text).value_or(QList<ProductRow>()))
                found << row.name;
            found.sort();
            return found;
        };
        // A lower-case search finds both upper-case names.
        QCOMPARE(names(QStringLiteral("hp toner")), (QStringList{"HP Toner 100%", "HP Toner 1000"}));
        // "%" is matched literally; as a wildcard "100%" would also match "HP Toner 1000".
        QCOMPARE(names(QStringLiteral("100%")), QStringList{"HP Toner 100%"});
        // "_" is matched literally; as a wildcard "t_" would match "To" in "Toner" when case is
        // ignored.
        QCOMPARE(names(QStringLiteral("t_")), QStringList());
    }

    void aLostConnectionIsSaidAndTheNextStatementReconnects()
    {
        RecordingPrompter prompts;
        BackendDatabase database(SqlBackend::PostgreSQL);
        QUILLORA_REQUIRE_SERVER(database);
        QVERIFY(Database::open());
        // The server process id of the program's own connection, used to end it and later to prove
        // a new connection was made.
        const QString program = firstValue(QStringLiteral("select pg_backend_pid()")).toString();

        // The server ends the program's connection (a restart, a network cut).
        {
            // A second connection under its own name, to the postgres database, used only to end
            // the program's session.
            QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
            admin.setHostName(Database::server()->host);
            admin.setPort(Database::server()->port);
            admin.setUserName(Database::server()->user);
            admin.setDatabaseName(QStringLiteral("postgres"));
            QVERIFY(admin.open());
            QSqlQuery end(admin);
            // pg_terminate_backend ends the server session with the given process id.
            end.prepare(QStringLiteral("select pg_terminate_backend(?)"));
            end.addBindValue(program.toInt());
            QVERIFY(end.exec());
            admin.close();
        }
        // Removed only after the block, once the QSqlDatabase and the query using it are gone.
        QSqlDatabase::removeDatabase(QStringLiteral("admin"));

        const DbResult lost =
            RunWrite(QStringLiteral("insert into tb_Remark (Name) values (?)"), {QStringLiteral("甲")});
        QVERIFY(!lost.ok);
        // The first statement after the cut fails with the Disconnected cause and says so in its
        // message.
        QCOMPARE(lost.cause, DbResult::Cause::Disconnected);
        QVERIFY2(lost.plainCause().contains(QStringLiteral("连接已断开")), qPrintable(lost.plainCause()));

        // The next statement succeeds without any explicit reopen.
        QVERIFY(RunWrite(QStringLiteral("insert into tb_Remark (Name) values (?)"), {QStringLiteral("乙")}).ok);
        // A different process id shows the program now runs on a new server session.
        QVERIFY(firstValue(QStringLiteral("select pg_backend_pid()")).toString() != program);
    }

    void twoProgramsLayingDownTheSchemaAtOnceBothSucceed()
    {
        // Two desks opening a new, empty server database in the same moment:
        // each starts laying down the schema; the second must wait and find
        // it done instead of failing on tables that now exist.
        for (int round = 0; round < 5; ++round) {
            // Each round uses its own ServerDatabase fixture; the five rounds give the race more
            // chances to occur.
            ServerDatabase server;
            QUILLORA_REQUIRE_SERVER(server);
            // ready counts threads that have tried to open; go releases both at once so their
            // initialize calls overlap.
            QSemaphore ready, go;
            QString errors[2];
            bool done[2] = {false, false};
            QList<QThread *> desks;
            for (int desk = 0; desk < 2; ++desk) {
                // Everything is captured by reference except desk, which each thread needs as its
                // own copy.
                desks << QThread::create([&, desk] {
                    const QString name = QStringLiteral("desk-%1").arg(desk);
                    {
                        // Each thread creates its own named connection, since a QSqlDatabase
                        // connection is used in the thread that made it.
                        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
                        db.setHostName(server.address().host);
                        db.setPort(server.address().port);
                        db.setUserName(server.address().user);
                        db.setDatabaseName(server.address().database);
                        const bool open = db.open();
                        // Released even when open failed, so the main thread's acquire(2) cannot
                        // wait for ever.
                        ready.release();
                        go.acquire();
                        // A desk succeeds only if it both connected and finished
                        // Schema::initialize.
                        done[desk] = open && Schema::initialize(db, &errors[desk]);
                        db.close();
                    }
                    // Removed after the block, once the handle db is destroyed.
                    QSqlDatabase::removeDatabase(name);
                });
                desks.last()->start();
            }
            ready.acquire(2);
            go.release(2);
            for (QThread *desk : desks) {
                // Waits up to 30 seconds for each thread before deleting it.
                QVERIFY(desk->wait(30000));
                delete desk;
            }
            QVERIFY2(done[0], qPrintable(errors[0]));
            QVERIFY2(done[1], qPrintable(errors[1]));
            Database::setServer(server.address());
            QVERIFY2(Database::open(), qPrintable(Database::lastError()));
            // One user and four pay types: the seed rows were written once, not once per desk.
            QCOMPARE(firstValue(QStringLiteral("select count(*) from tb_User")).toInt(), 1);
            QCOMPARE(firstValue(QStringLiteral("select count(*) from tb_PayType")).toInt(), 4);
            // Clears the server setting so the next round and later cases start without one.
            Database::setServer(std::nullopt);
        }
    }

    void aServerThatIsNotUsableIsNamed()
    {
        ServerDatabase server;
        QUILLORA_REQUIRE_SERVER(server);
        TempProgram program(TempProgram::EmptyData);

        // Nothing listens there.
        ServerAddress nowhere = server.address();
        // Port 1 on the same host, where no server listens.
        nowhere.port = 1;
        Database::setServer(nowhere);
        QVERIFY(!Database::open());
        // The error starts with the server's display name followed by "：无法连接".
        QVERIFY2(Database::lastError().startsWith(nowhere.displayName() + QStringLiteral("：无法连接")),
                 qPrintable(Database::lastError()));

        // Another program's tables.
        Database::setServer(server.address());
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("other"));
            other.setHostName(server.address().host);
            other.setPort(server.address().port);
            other.setUserName(server.address().user);
            other.setDatabaseName(server.address().database);
            QVERIFY(other.open());
            // A database holding a table this program does not create, standing for another
            // program's data.
            QVERIFY(QSqlQuery(other).exec(QStringLiteral("create table orders (id integer)")));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        // Opening refuses that database and names it as not this program's.
        QVERIFY(!Database::open());
        QCOMPARE(Database::lastError(), server.address().displayName() + QStringLiteral("：不是本程序的数据库"));
        Database::setServer(std::nullopt);
    }
};

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestServerDatabase)
#include "tst_server_database.moc"
