// Backup and restore of the database file without windows: the names, a
// backup that is whole even while a receipt is being written, and every
// refused restore leaving the current database byte for byte as it was.
#include "core/backup/BackupTask.h"
#include "core/backup/DatabaseBackup.h"
#include "core/base/AppPaths.h"
#include "core/data/AdoHelper.h"
#include "core/data/Database.h"
#include "core/data/Schema.h"
#include "core/receipt/ReceiptStore.h"
#include "support/DataSnapshot.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

namespace {

// A fixed moment gives fixed file names, so two backups taken with it collide, as
// secondBackupInTheSameSecondFails needs.
const QDateTime Moment(QDate(2017, 5, 11), QTime(9, 5, 7));

// Neither level of this folder exists in a new TempProgram, so a backup must create both.
QString backupFolder(const TempProgram &program) { return program.path(QStringLiteral("备份/每日")); }

// An administrator, the only role allowed to restore.
const Actor Administrator{QStringLiteral("admin"), Roles::PowerAdmin};

// A restore as the restore window runs it for an administrator.
DatabaseBackup::Outcome restoreFrom(const QString &file, const QString &folder)
{
    // The first half receives the live path, the folder for the copy of the current data, and that
    // copy's name; its file is what the second half puts in place.
    const DatabaseBackup::Outcome prepared = DatabaseBackup::prepareRestore(
        Administrator, file, Database::filePath(), folder, DatabaseBackup::safetyFileName(Moment));
    // A refused first half is returned as it is and the second half never runs.
    if (!prepared.ok)
        return prepared;
    return DatabaseBackup::finishRestore(Administrator, prepared.file, Database::filePath());
}

QString takeBackup(const TempProgram &program)
{
    // An empty string marks a failed backup, so callers check isEmpty().
    const DatabaseBackup::Outcome outcome =
        DatabaseBackup::backup(Database::filePath(), backupFolder(program), DatabaseBackup::backupFileName(Moment));
    return outcome.ok ? outcome.file : QString();
}

QStringList receiptNumbers()
{
    // A failed query yields a placeholder entry, so comparisons fail with a readable value instead
    // of dereferencing an empty optional.
    return GetStringList(QStringLiteral("select ReceiptNO from tb_ReceiptMain order by ReceiptNO"))
        .value_or(QStringList{QStringLiteral("<unreadable>")});
}

// What the folder holds besides the expected files: leftovers of temporary
// files would show here.
QStringList filesIn(const QString &folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

} // namespace

class TestDatabaseBackup : public QObject
{
    Q_OBJECT

private slots:
    void fileNames_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("backup");
        QTest::addColumn<QString>("safety");
        // Every field has two digits, and the time is separated by full-width colons; the copy of
        // the current data adds "还原前" after "Data_".
        QTest::newRow("two digits each, full-width colons")
            << Moment << QStringLiteral("Data_2017_05_11_09：05：07.bak")
            << QStringLiteral("Data_还原前_2017_05_11_09：05：07.bak");
        // 14:03 stays 14 rather than becoming 02.
        QTest::newRow("afternoon on a 24-hour clock")
            << QDateTime(QDate(2017, 12, 1), QTime(14, 3, 22)) << QStringLiteral("Data_2017_12_01_14：03：22.bak")
            << QStringLiteral("Data_还原前_2017_12_01_14：03：22.bak");
    }

    void fileNames()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QString, backup);
        QFETCH(QString, safety);
        QCOMPARE(DatabaseBackup::backupFileName(moment), backup);
        QCOMPARE(DatabaseBackup::safetyFileName(moment), safety);
    }

    void workRunsBesideAndReportsOnThisThread()
    {
        BackupTask task;
        QList<int> seen;
        QList<DatabaseBackup::Outcome> outcomes;
        QThread *const here = QThread::currentThread();
        // This stays true only if every progress and finished signal arrived on the test thread.
        bool reportedHere = true;
        connect(&task, &BackupTask::progress, this, [&](int percent) {
            reportedHere = reportedHere && QThread::currentThread() == here;
            seen << percent;
        });
        connect(&task, &BackupTask::finished, this, [&](const DatabaseBackup::Outcome &outcome) {
            reportedHere = reportedHere && QThread::currentThread() == here;
            outcomes << outcome;
        });

        // The semaphore starts with no permits, so the work blocks after reporting 10 until it is
        // released, keeping the task running for the second start.
        QSemaphore gate;
        QThread *worker = nullptr;
        // start() returns true when the work is accepted; the work runs on another thread and
        // reports through the progress callback.
        QVERIFY(task.start([&](const DatabaseBackup::Progress &progress) {
            worker = QThread::currentThread();
            progress(10);
            gate.acquire();
            progress(90);
            DatabaseBackup::Outcome outcome;
            outcome.ok = true;
            outcome.file = QStringLiteral("first");
            return outcome;
        }));
        QVERIFY(task.isRunning());
        // One piece of work at a time.
        QVERIFY(!task.start([](const DatabaseBackup::Progress &) { return DatabaseBackup::Outcome(); }));
        gate.release();
        // The report arrives on this thread, which runs no events before wait(), so the spy is
        // connected before finished can be delivered.
        QSignalSpy finished(&task, &BackupTask::finished);
        QVERIFY(finished.wait(60000));
        QVERIFY(worker && worker != here);
        // Both progress values arrive as signals, in the order the worker reported them.
        QCOMPARE(seen, QList<int>({10, 90}));
        QCOMPARE(outcomes.size(), 1);
        QCOMPARE(outcomes.first().file, QStringLiteral("first"));
        QVERIFY(!task.isRunning());

        // Waited for, the outcome arrives at once and only once.
        QVERIFY(task.start([](const DatabaseBackup::Progress &progress) {
            progress(50);
            DatabaseBackup::Outcome outcome;
            outcome.error = QStringLiteral("second");
            return outcome;
        }));
        // waitForFinished() delivers the outcome at once: two outcomes are recorded before any
        // event is processed, and processing events afterwards adds no duplicate.
        task.waitForFinished();
        QCOMPARE(outcomes.size(), 2);
        QCOMPARE(outcomes.last().error, QStringLiteral("second"));
        QCoreApplication::processEvents();
        QCOMPARE(outcomes.size(), 2);
        QVERIFY(reportedHere);
    }

    void backupIsACheckedCopyUnderItsName()
    {
        TempProgram program;
        QVERIFY(ReceiptStore::insertReceipt(receiptWithLines(QStringLiteral("A001"), 3)));
        // The contents are taken before the backup so they can be compared after the program is
        // pointed at the copy.
        const QStringList contents = databaseContents();
        QList<int> progress;
        const DatabaseBackup::Outcome outcome =
            DatabaseBackup::backup(Database::filePath(), backupFolder(program), DatabaseBackup::backupFileName(Moment),
                                   [&](int percent) { progress << percent; });
        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        // Every missing level of the folder was made; nothing else is left.
        QCOMPARE(outcome.file, QDir(backupFolder(program)).filePath(QStringLiteral("Data_2017_05_11_09：05：07.bak")));
        QCOMPARE(filesIn(backupFolder(program)), QStringList(QStringLiteral("Data_2017_05_11_09：05：07.bak")));
        // Rising percentages, with -1 while the copy is checked.
        progress.removeAll(-1);
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last(), 100);
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));

        // The backup is a plain database that the program opens as its own.
        Database::setFilePath(outcome.file);
        QCOMPARE(databaseContents(), contents);
    }

    void secondBackupInTheSameSecondFails()
    {
        TempProgram program;
        // The backup takes the name made from Moment.
        const QString first = takeBackup(program);
        QVERIFY(!first.isEmpty());
        const QByteArray firstBytes = fileBytes(first);
        QVERIFY(ReceiptStore::insertReceipt(receiptWithLines(QStringLiteral("A002"), 1)));

        // The same moment gives the same name, so the backup must refuse rather than overwrite the
        // first one.
        const DatabaseBackup::Outcome second =
            DatabaseBackup::backup(Database::filePath(), backupFolder(program), DatabaseBackup::backupFileName(Moment));
        QVERIFY(!second.ok);
        QVERIFY(!second.error.isEmpty());
        // The first file keeps its bytes and no temporary file is left in the folder.
        QCOMPARE(fileBytes(first), firstBytes);
        QCOMPARE(filesIn(backupFolder(program)), QStringList(QFileInfo(first).fileName()));
    }

    void backupFailsWhenTheFolderCannotBeMade()
    {
        TempProgram program;
        // A regular file stands where a folder level is needed, so creating the backup folder has
        // to fail with that exact message.
        program.writeFile(QStringLiteral("a file"), "not a folder");
        const DatabaseBackup::Outcome outcome = DatabaseBackup::backup(
            Database::filePath(), program.path(QStringLiteral("a file/备份")), DatabaseBackup::backupFileName(Moment));
        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.error, QStringLiteral("无法创建备份目录"));
    }

    void backupWhileAReceiptIsBeingWrittenHoldsWholeReceiptsOnly()
    {
        TempProgram program;
        QVERIFY(ReceiptStore::insertReceipt(receiptWithLines(QStringLiteral("A001"), 5)));
        QVERIFY(ReceiptStore::insertReceipt(receiptWithLines(QStringLiteral("A002"), 7)));
        // The committed state has only A001 and A002; the backup must match it.
        const QStringList committed = databaseContents();

        QString backup;
        {
            // The header and part of the lines of a third receipt are
            // written on the program's connection but not committed yet.
            Transaction writing;
            // The transaction stays open while the backup runs, so the backup sees a write in
            // progress on the same file.
            QVERIFY(writing.active());
            QVERIFY(ExecSql(
                QStringLiteral("insert into tb_ReceiptMain (ReceiptNO, ReceiptDate, PayUnit, TotalMoney) "
                               "values (?, ?, ?, ?)"),
                {QStringLiteral("A003"), QStringLiteral("2017-05-11 09:05:07"), QStringLiteral("某某公司"), 100.0}));
            // The bracketed column name is the file backend's quoting; this whole file works only
            // on the database file.
            QVERIFY(
                ExecSql(QStringLiteral("insert into tb_ReceiptDetail (ReceiptNO, [index], Product) values (?, ?, ?)"),
                        {QStringLiteral("A003"), 1, QStringLiteral("商品1")}));
            backup = takeBackup(program);
            QVERIFY(!backup.isEmpty());
            // The backup did not keep the writer from finishing.
            QVERIFY(writing.commit());
        }
        // After the commit all three receipts are in the live database, even though the backup was
        // taken between the writes.
        QCOMPARE(receiptNumbers(),
                 QStringList({QStringLiteral("A001"), QStringLiteral("A002"), QStringLiteral("A003")}));

        {
            ScratchConnection copy(backup);
            // The integrity check returns "ok" for a sound copy; the connection is closed at the
            // end of the block, before the restore reads the file.
            QCOMPARE(copy.value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        }
        const DatabaseBackup::Outcome restored = restoreFrom(backup, backupFolder(program));
        QVERIFY2(restored.ok, qPrintable(restored.error));
        // Restoring the backup brings back the two committed receipts only, with no trace of
        // A003's header or line.
        QCOMPARE(databaseContents(), committed);
    }

    void restoreRefusesUnfitFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // An empty reason means the exact message is not fixed; any non-empty error is accepted.
        QTest::newRow("truncated backup") << "truncated"
                                          << "";
        QTest::newRow("random bytes") << "random"
                                      << "文件不是数据库或已损坏";
        QTest::newRow("another program's database") << "foreign"
                                                    << "不是本程序的数据文件";
        QTest::newRow("empty file") << "empty"
                                    << "不是本程序的数据文件";
        QTest::newRow("newer schema version") << "newer"
                                              << "数据文件的版本比本程序新";
        QTest::newRow("the live database") << "live"
                                           << "不能用正在使用的数据文件还原";
        QTest::newRow("a link to the live database") << "link"
                                                     << "不能用正在使用的数据文件还原";
        QTest::newRow("a folder") << "folder"
                                  << "备份文件不存在";
        QTest::newRow("no such file") << "missing"
                                      << "备份文件不存在";
    }

    void restoreRefusesUnfitFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);

        TempProgram program;
        // Enough lines for the file to have a few hundred pages.
        QVERIFY(ReceiptStore::insertReceipt(receiptWithLines(QStringLiteral("A001"), 3)));
        QVERIFY(ExecSql(QStringLiteral("with recursive n(i) as (select 4 union all select i + 1 from n where i < 3000) "
                                       "insert into tb_ReceiptDetail (ReceiptNO, [index], Product, Remark) "
                                       "select ?, i, '商品' || i, hex(randomblob(100)) from n"),
                        {QStringLiteral("A001")}));
        const QString good = takeBackup(program);
        QVERIFY(!good.isEmpty());

        QString chosen = program.path(QStringLiteral("chosen.bak"));
        // The first half of a good backup: a database header with its pages cut short.
        if (kind == QLatin1String("truncated")) {
            const QByteArray bytes = fileBytes(good);
            program.writeFile(QStringLiteral("chosen.bak"), bytes.left(bytes.size() / 2));
        } else if (kind == QLatin1String("random")) {
            // 64 KiB from a fixed seed, so every run writes the same bytes.
            QByteArray bytes(64 * 1024, Qt::Uninitialized);
            QRandomGenerator generator(20170511);
            for (char &byte : bytes)
                byte = char(generator.bounded(256));
            program.writeFile(QStringLiteral("chosen.bak"), bytes);
        } else if (kind == QLatin1String("foreign")) {
            // A sound SQLite file with no tables of this program.
            ScratchConnection other(chosen);
            QVERIFY(other.exec(QStringLiteral("create table notes (id integer primary key, text text)")));
            QVERIFY(other.exec(QStringLiteral("insert into notes (text) values ('hello')")));
        } else if (kind == QLatin1String("empty")) {
            program.writeFile(QStringLiteral("chosen.bak"), QByteArray());
        } else if (kind == QLatin1String("newer")) {
            // A good backup stamped one version above the current one.
            QVERIFY(QFile::copy(good, chosen));
            ScratchConnection newer(chosen);
            QVERIFY(newer.exec(QStringLiteral("PRAGMA user_version = %1").arg(Schema::currentVersion() + 1)));
        } else if (kind == QLatin1String("live")) {
            // The live file itself; the link row below reaches the same file under another name
            // and must get the same refusal.
            chosen = Database::filePath();
        } else if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(Database::filePath(), chosen));
        } else if (kind == QLatin1String("folder")) {
            // A folder is refused as if the backup file did not exist.
            chosen = backupFolder(program);
        } else if (kind == QLatin1String("missing")) {
            chosen = program.path(QStringLiteral("nothing.bak"));
        }

        // The program is working on its database when the restore starts.
        QVERIFY(ConnectDatabase());
        const QStringList contents = databaseContents();
        // The bytes and the data folder's file list are taken so that any change, leftover
        // prepared file or temporary file shows after the refusal.
        const QByteArray before = fileBytes(Database::filePath());
        const QStringList dataFiles = filesIn(AppPaths::dataDir());

        const DatabaseBackup::Outcome outcome = restoreFrom(chosen, backupFolder(program));
        QVERIFY(!outcome.ok);
        if (!reason.isEmpty())
            QCOMPARE(outcome.error, reason);
        else
            QVERIFY(!outcome.error.isEmpty());
        QCOMPARE(fileBytes(Database::filePath()), before);
        QCOMPARE(filesIn(AppPaths::dataDir()), dataFiles);
        QCOMPARE(databaseContents(), contents);
    }

    // Whichever window asks, only an administrator replaces the data: a
    // normal user is refused at either half, before anything is written.
    void restoreByANormalUserIsRefused_data()
    {
        QTest::addColumn<QString>("power");
        QTest::newRow("normal user") << Roles::PowerUser;
        QTest::newRow("no role") << QString();
    }

    void restoreByANormalUserIsRefused()
    {
        QFETCH(QString, power);
        const Actor user{QStringLiteral("clerk"), power};
        const QString refusal = QStringLiteral("只有管理员才能还原数据");
        TempProgram program;
        QVERIFY(ReceiptStore::insertReceipt(receiptWithLines(QStringLiteral("A001"), 2)));
        const QString backup = takeBackup(program);
        QVERIFY(!backup.isEmpty());
        QVERIFY(ReceiptStore::insertReceipt(receiptWithLines(QStringLiteral("A002"), 2)));
        QVERIFY(ConnectDatabase());
        const QByteArray before = fileBytes(Database::filePath());
        const QStringList dataFiles = filesIn(AppPaths::dataDir());
        const QStringList backups = filesIn(backupFolder(program));

        QList<int> progress;
        // The refusal comes before any progress is reported and before anything is written, with
        // no copy of the current data in the backup folder.
        const DatabaseBackup::Outcome prepared =
            DatabaseBackup::prepareRestore(user, backup, Database::filePath(), backupFolder(program),
                                           DatabaseBackup::safetyFileName(Moment), [&](int p) { progress << p; });
        QVERIFY(!prepared.ok);
        QCOMPARE(prepared.error, refusal);
        QVERIFY(progress.isEmpty());
        QCOMPARE(filesIn(AppPaths::dataDir()), dataFiles);
        QCOMPARE(filesIn(backupFolder(program)), backups);

        // Handed a file an administrator prepared, the second half refuses
        // too, and removes it.
        const DatabaseBackup::Outcome ready = DatabaseBackup::prepareRestore(
            Administrator, backup, Database::filePath(), backupFolder(program), DatabaseBackup::safetyFileName(Moment));
        QVERIFY2(ready.ok, qPrintable(ready.error));
        // The second half refuses a user who is not an administrator, deletes the prepared file,
        // and leaves the database open.
        const DatabaseBackup::Outcome finished = DatabaseBackup::finishRestore(user, ready.file, Database::filePath());
        QVERIFY(!finished.ok);
        QCOMPARE(finished.error, refusal);
        QVERIFY(Database::isOpen());
        QVERIFY(!QFileInfo::exists(ready.file));
        QCOMPARE(filesIn(AppPaths::dataDir()), dataFiles);
        QCOMPARE(fileBytes(Database::filePath()), before);
        // The live database still has A002, added after the backup, so nothing was restored.
        QCOMPARE(receiptNumbers(), QStringList({QStringLiteral("A001"), QStringLiteral("A002")}));
    }

    void restoreIntoAReadOnlyProgramFolderChangesNothing()
    {
        TempProgram program;
        QVERIFY(ReceiptStore::insertReceipt(receiptWithLines(QStringLiteral("A001"), 2)));
        const QString backup = takeBackup(program);
        QVERIFY(!backup.isEmpty());
        QVERIFY(ReceiptStore::insertReceipt(receiptWithLines(QStringLiteral("A002"), 2)));
        QVERIFY(ConnectDatabase());
        const QByteArray before = fileBytes(Database::filePath());

        DatabaseBackup::Outcome outcome;
        {
            // The data folder cannot be written while this object exists; the checks run after the
            // block, once the folder has been left.
            ReadOnlyFolder readOnly(AppPaths::dataDir());
            if (!readOnly.isReadOnly())
                QSKIP("this system cannot make a folder read-only for this user");
            outcome = restoreFrom(backup, backupFolder(program));
        }
        QVERIFY(!outcome.ok);
        // The refusal is reported for the data folder, where the prepared file is written beside
        // the live database.
        QCOMPARE(outcome.error, QStringLiteral("无法在数据目录中写入文件"));
        QCOMPARE(fileBytes(Database::filePath()), before);
        QCOMPARE(receiptNumbers(), QStringList({QStringLiteral("A001"), QStringLiteral("A002")}));
    }

    void restoreRefusedWhenTheCurrentDataCannotBeKept()
    {
        TempProgram program;
        const QString backup = takeBackup(program);
        QVERIFY(!backup.isEmpty());
        QVERIFY(ReceiptStore::insertReceipt(receiptWithLines(QStringLiteral("A001"), 2)));
        program.writeFile(QStringLiteral("a file"), "not a folder");
        const QByteArray before = fileBytes(Database::filePath());
        const QStringList dataFiles = filesIn(AppPaths::dataDir());

        // A regular file stands where the backup folder should be, so the copy of the current data
        // cannot be written and the restore stops before replacing anything.
        const DatabaseBackup::Outcome outcome = restoreFrom(backup, program.path(QStringLiteral("a file/备份")));
        QVERIFY(!outcome.ok);
        QVERIFY(outcome.error.startsWith(QStringLiteral("无法保存当前数据的副本")));
        QCOMPARE(fileBytes(Database::filePath()), before);
        QCOMPARE(filesIn(AppPaths::dataDir()), dataFiles);
    }

    void restoreBringsBackExactlyTheBackedUpData()
    {
        TempProgram program;
        QVERIFY(ReceiptStore::insertReceipt(receiptWithLines(QStringLiteral("A001"), 3)));
        QVERIFY(InsertData(QStringLiteral("insert into tb_Payee (Name) values (?)"), {QStringLiteral("赵六")}));
        const QStringList backedUp = databaseContents();
        const QString backup = takeBackup(program);
        QVERIFY(!backup.isEmpty());

        QVERIFY(ReceiptStore::insertReceipt(receiptWithLines(QStringLiteral("A002"), 4)));
        QVERIFY(DeleteData(QStringLiteral("delete from tb_Payee where Name = ?"), {QStringLiteral("赵六")}));
        const QStringList current = databaseContents();

        QList<int> progress;
        const DatabaseBackup::Outcome prepared =
            DatabaseBackup::prepareRestore(Administrator, backup, Database::filePath(), backupFolder(program),
                                           DatabaseBackup::safetyFileName(Moment), [&](int p) { progress << p; });
        // Only the first half has run: the prepared file lies in the live database's folder and
        // progress has reached 100.
        QVERIFY2(prepared.ok, qPrintable(prepared.error));
        QCOMPARE(QFileInfo(prepared.file).absolutePath(), QFileInfo(Database::filePath()).absolutePath());
        QCOMPARE(progress.last(), 100);
        const DatabaseBackup::Outcome finished =
            DatabaseBackup::finishRestore(Administrator, prepared.file, Database::filePath());
        QVERIFY2(finished.ok, qPrintable(finished.error));
        // After the second half the program's database is closed, and the prepared file no longer
        // exists under its own name.
        QVERIFY(!Database::isOpen());
        QVERIFY(!QFileInfo::exists(prepared.file));

        // Opened again, as at the next start.
        QCOMPARE(databaseContents(), backedUp);
        // The live file is now byte for byte the backup.
        QCOMPARE(fileBytes(backup), fileBytes(Database::filePath()));

        // The data replaced was kept in the backup folder first.
        const QString safety = QDir(backupFolder(program)).filePath(DatabaseBackup::safetyFileName(Moment));
        QVERIFY(QFileInfo::exists(safety));
        Database::setFilePath(safety);
        // The copy of the replaced data holds the state just before the restore: A002 present and
        // the payee gone.
        QCOMPARE(databaseContents(), current);
    }
};

QTEST_MAIN(TestDatabaseBackup)
#include "tst_database_backup.moc"
