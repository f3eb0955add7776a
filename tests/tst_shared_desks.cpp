// Several desks on one server at once: two processes store receipts at the
// same time; every receipt lands whole under a number of its own.
#include "data/AdoHelper.h"
#include "data/Database.h"
#include "support/TestSupport.h"

#include <QProcess>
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
};

QTEST_MAIN(TestSharedDesks)
#include "tst_shared_desks.moc"
