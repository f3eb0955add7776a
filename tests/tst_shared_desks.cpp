// Several desks on one server at once: two processes store receipts at the
// same time; every receipt lands whole under a number of its own. And what
// works on the database file only says so on a server instead of working
// on the wrong data.
#include "data/AdoHelper.h"
#include "data/Database.h"
#include "stats/frmStatReceipt.h"
#include "users/Session.h"
#include "users/frmDatabaseBackup.h"
#include "users/frmDatabaseRestore.h"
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
            desk->start(QStringLiteral(QUILLORA_RECEIPT_WRITER),
                        {server.host, QString::number(server.port), server.user, server.database,
                         QString::number(PerDesk)});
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
        QVERIFY(prompts.messages.isEmpty());
    }

    void whatOnlyTheFileCanDoSaysSo()
    {
        BackendDatabase database(SqlBackend::PostgreSQL);
        QUILLORA_REQUIRE_SERVER(database);
        RecordingPrompter prompts;
        prompts.answers.enqueue(true);
        Session::CurrentUserName = QStringLiteral("admin");
        Session::CurrentUserPower = Session::PowerAdmin;
        QTemporaryDir backups;
        Session::CurrentBackupPath = backups.path();

        TfrmDatabaseBackup backup;
        backup.show();
        child<QPushButton>(backup, "btnBackup")->click();
        QVERIFY(child<QLabel>(backup, "lblMsg")->text().startsWith(QStringLiteral("提示：使用远程数据库时暂不能在本程序中备份")));
        QVERIFY(QDir(backups.path()).isEmpty());

        TfrmDatabaseRestore restore;
        restore.show();
        child<QLineEdit>(restore, "edtPath")->setText(backups.filePath(QStringLiteral("x.bak")));
        child<QPushButton>(restore, "btnRestore")->click();
        QVERIFY(child<QLabel>(restore, "lblMsg")->text().startsWith(QStringLiteral("提示：使用远程数据库时暂不能在本程序中还原")));
    }
};

QTEST_MAIN(TestSharedDesks)
#include "tst_shared_desks.moc"
