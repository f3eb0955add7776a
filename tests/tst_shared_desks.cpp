// Several desks on one server at once: two processes store receipts at the
// same time; every receipt lands whole under a number of its own, taken in
// turn from the shared sequence, and the receipt record stays one chain. Two desks starting on a new database both
// work. The backup and restore windows serve the server too.
#include "core/audit/RecordCheck.h"
#include "core/data/AdoHelper.h"
#include "core/data/Database.h"
#include "core/receipt/ReceiptNumbering.h"
#include "core/users/Session.h"
#include "gui/backup/frmDatabaseBackup.h"
#include "gui/backup/frmDatabaseRestore.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QtTest>

namespace {

int count(const QString &sql)
{
    QSqlQuery query = GetQuery(sql);
    return query.next() ? query.value(0).toInt() : -1;
}

} // namespace

class TestSharedDesks : public QObject
{
    Q_OBJECT

private slots:
    void twoDesksStoringAtOnceNeverShareANumber()
    {
        BackendDatabase database(SqlBackend::PostgreSQL);
        QUILLORA_REQUIRE_SERVER(database);
        RecordingPrompter prompts;
        // The schema is laid down once, before the desks start.
        QVERIFY2(Database::open(), qPrintable(Database::lastError()));
        const ServerAddress server = *Database::server();

        constexpr int PerDesk = 300;
        QList<QProcess *> desks;
        for (int i = 0; i < 2; ++i) {
            auto *desk = new QProcess(this);
            desk->start(
                QStringLiteral(QUILLORA_RECEIPT_WRITER),
                {server.host, QString::number(server.port), server.user, server.database, QString::number(PerDesk)});
            desks << desk;
        }
        for (QProcess *desk : desks) {
            QVERIFY(desk->waitForFinished(240000));
            QVERIFY2(desk->exitCode() == 0, desk->readAllStandardOutput().constData());
        }

        QCOMPARE(count(QStringLiteral("select count(*) from tb_ReceiptMain")), 2 * PerDesk);
        QCOMPARE(count(QStringLiteral("select count(distinct lower(ReceiptNO)) from tb_ReceiptMain")), 2 * PerDesk);
        QCOMPARE(count(QStringLiteral("select count(*) from tb_ReceiptDetail")), 2 * 2 * PerDesk);
        // No receipt without its two lines, no line without its receipt.
        QCOMPARE(count(QStringLiteral("select count(*) from tb_ReceiptMain m where (select count(*) from"
                                      " tb_ReceiptDetail d where lower(d.ReceiptNO) = lower(m.ReceiptNO)) <> 2")),
                 0);
        QCOMPARE(count(QStringLiteral("select count(*) from tb_ReceiptDetail d where not exists (select 1 from"
                                      " tb_ReceiptMain m where lower(m.ReceiptNO) = lower(d.ReceiptNO))")),
                 0);
        // Both desks stored their share.
        QCOMPARE(count(QStringLiteral("select count(distinct PayUnit) from tb_ReceiptMain")), 2);
        // Taking turns on the shared sequence, the desks used every number
        // once, in order, and the sequence stands after the last.
        QCOMPARE(count(QStringLiteral("select count(*) from tb_ReceiptMain where ReceiptNO not between"
                                      " '0000001' and '0000600' or length(ReceiptNO) <> 7")),
                 0);
        QCOMPARE(ReceiptNumbering::GetNewReceiptNO(), QStringLiteral("0000601"));
        // One entry per receipt, numbered 1 to 600 without a gap or a second
        // entry under one number: the chain did not fork, and it verifies.
        QCOMPARE(count(QStringLiteral("select count(distinct Seq) from tb_ReceiptLog")), 2 * PerDesk);
        QCOMPARE(count(QStringLiteral("select max(Seq) from tb_ReceiptLog")), 2 * PerDesk);
        QCOMPARE(count(QStringLiteral("select count(distinct PrevHash) from tb_ReceiptLog")), 2 * PerDesk);
        const RecordCheckResult check = RecordCheck::checkDatabase();
        QCOMPARE(check.summary(), QStringLiteral("600 张收据，记录完整"));
        QVERIFY(prompts.messages.isEmpty());
    }

    void twoDesksStartingOnANewDatabaseBothWork()
    {
        // The shop's first morning on a new server: both desks find the
        // database empty and lay down the schema; one waits for the other.
        BackendDatabase database(SqlBackend::PostgreSQL);
        QUILLORA_REQUIRE_SERVER(database);
        RecordingPrompter prompts;
        const ServerAddress server = *Database::server();

        QList<QProcess *> desks;
        for (int i = 0; i < 2; ++i) {
            auto *desk = new QProcess(this);
            desk->start(QStringLiteral(QUILLORA_RECEIPT_WRITER),
                        {server.host, QString::number(server.port), server.user, server.database, QStringLiteral("3")});
            desks << desk;
        }
        for (QProcess *desk : desks) {
            QVERIFY(desk->waitForFinished(60000));
            QVERIFY2(desk->exitCode() == 0, desk->readAllStandardOutput().constData());
        }
        QVERIFY2(Database::open(), qPrintable(Database::lastError()));
        QCOMPARE(count(QStringLiteral("select count(*) from tb_ReceiptMain")), 6);
        QCOMPARE(count(QStringLiteral("select count(*) from tb_User where UserName = 'admin' and PWD <> ''")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from tb_PrintSetting")), 1);
        QVERIFY(prompts.messages.isEmpty());
    }

    void backupAndRestoreWindowsServeTheServer()
    {
        BackendDatabase database(SqlBackend::PostgreSQL);
        QUILLORA_REQUIRE_SERVER(database);
        RecordingPrompter prompts;
        prompts.answers.enqueue(true);
        Session::CurrentUserName = QStringLiteral("admin");
        Session::CurrentUserPower = Roles::PowerAdmin;
        QTemporaryDir backups;
        Session::CurrentBackupPath = backups.path();
        // The program has opened the database (and set it up) at login.
        QVERIFY2(Database::open(), qPrintable(Database::lastError()));

        // No refusal: the windows read and write the server itself (the
        // details are in tst_backup_windows and tst_server_backup).
        TfrmDatabaseBackup backup;
        backup.show();
        QSignalSpy backedUp(&backup, &TfrmDatabaseBackup::backupFinished);
        child<QPushButton>(backup, "btnBackup")->click();
        QVERIFY(!backedUp.isEmpty() || backedUp.wait(60000));
        QCOMPARE(backedUp.first().first().toBool(), true);
        QCOMPARE(QDir(backups.path()).entryList(QDir::Files).size(), 1);

        TfrmDatabaseRestore restore;
        restore.show();
        child<QLineEdit>(restore, "edtPath")->setText(backups.filePath(QStringLiteral("x.bak")));
        child<QPushButton>(restore, "btnRestore")->click();
        QVERIFY(child<QLabel>(restore, "lblMsg")->text().startsWith(QStringLiteral("提示：请选择备份文件进行还原")));
    }
};

QTEST_MAIN(TestSharedDesks)
#include "tst_shared_desks.moc"
