// A desk on the shared server whose connection is cut at every statement
// of a save in turn (before each insert, before COMMIT, and again in the
// one retry): every receipt reported stored is stored whole exactly once,
// every one reported not stored left nothing behind and said so plainly,
// and the numbering never gives a number twice.

#include "core/data/AdoHelper.h"
#include "core/data/Database.h"
#include "core/data/OwnConnection.h"
#include "core/receipt/ReceiptNumbering.h"
#include "core/receipt/ReceiptStore.h"
#include "support/TestReceipts.h"
#include "support/TestSupport.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

namespace {

// Cuts the program's connection just before the statements numbered in
// cuts (counted from 1 over everything the program sends), from the
// server's side, as an administrator or a network fault would.
class ConnectionCutter
{
public:
    explicit ConnectionCutter(const ServerAddress &server)
        : m_admin(std::make_unique<OwnConnection>(server))
    {
        setStatementHook([this](const QString &sql) { beforeStatement(sql); });
    }
    ~ConnectionCutter() { setStatementHook({}); }

    // Cuts before these statements of what follows.
    void cutAt(QList<int> cuts)
    {
        m_cuts = std::move(cuts);
        m_seen = 0;
        m_statements.clear();
    }
    int cutsMade() const { return m_made; }
    int statementsSeen() const { return m_seen; }
    QStringList statements() const { return m_statements; }

private:
    void beforeStatement(const QString &sql)
    {
        ++m_seen;
        m_statements << sql.left(40);
        if (!m_cuts.contains(m_seen))
            return;
        // The backend serving the program's connection, asked on that
        // connection itself (outside the hook's own statements).
        QSqlQuery pid(Database::connection());
        if (!pid.exec(QStringLiteral("select pg_backend_pid()")) || !pid.next())
            return;
        QSqlQuery cut(m_admin->db());
        cut.prepare(QStringLiteral("select pg_terminate_backend(?, 5000)"));
        cut.addBindValue(pid.value(0));
        if (cut.exec())
            ++m_made;
    }

    std::unique_ptr<OwnConnection> m_admin;
    QList<int> m_cuts;
    int m_seen = 0;
    int m_made = 0;
    QStringList m_statements;
};

QVariant firstValue(const QString &sql, const QVariantList &params = {})
{
    QSqlQuery query = GetQuery(sql, params);
    return query.next() ? query.value(0) : QVariant();
}

} // namespace

class TestConnectionCuts : public QObject
{
    Q_OBJECT

private slots:
    void everySaveIsWholeOrNotAtAll();
};

void TestConnectionCuts::everySaveIsWholeOrNotAtAll()
{
    ServerDatabase server;
    QUILLORA_REQUIRE_SERVER(server);
    TempProgram program;
    RecordingPrompter prompts;
    Database::setServer(server.address());
    QVERIFY2(Database::open(), qPrintable(Database::lastError()));

    // How many statements one save sends, counted once without a cut.
    ConnectionCutter cutter(server.address());
    const auto receipt = [](int i, int lines) {
        TestReceipt r(QStringLiteral("shown"));
        r.payUnit(QStringLiteral("客户 %1").arg(i));
        for (int line = 1; line <= lines; ++line)
            r.line(QStringLiteral("产品 %1").arg(line), Decimal::fromInt(line), Decimal::fromCents(125));
        return r.receipt();
    };
    cutter.cutAt({});
    QVERIFY(ReceiptStore::insertNewReceipt(receipt(0, 3)).result);
    const int perSave = cutter.statementsSeen();
    QVERIFY2(perSave >= 8, qPrintable(cutter.statements().join(QLatin1Char('\n'))));

    QStringList reportedStored{QStringLiteral("0000001")};
    int reportedFailed = 0;
    int saves = 0;
    // Each statement cut once (the retry stores the receipt), then each
    // pair of a cut in the first run and one in the retry (not stored).
    QList<QList<int>> plans;
    for (int k = 1; k <= perSave; ++k)
        plans << QList<int>{k};
    for (int k = 1; k <= perSave; ++k) {
        for (int j = 1; j <= perSave; ++j)
            plans << QList<int>{k, k + j};
    }
    for (int lines : {1, 3}) {
        for (const QList<int> &cuts : std::as_const(plans)) {
            ++saves;
            cutter.cutAt(cuts);
            const Receipt sent = receipt(saves, lines);
            const ReceiptStore::NewReceipt stored = ReceiptStore::insertNewReceipt(sent);
            if (stored.result) {
                reportedStored << stored.receiptNO;
                const std::optional<Receipt> back = ReceiptStore::loadReceipt(stored.receiptNO);
                QVERIFY(back && back->header.id != 0);
                Receipt expected = sent;
                expected.header.setReceiptNO(stored.receiptNO);
                QVERIFY2(back->sameContent(expected), qPrintable(stored.receiptNO));
            } else {
                ++reportedFailed;
                QCOMPARE(stored.result.cause, DbResult::Cause::Disconnected);
                QVERIFY(stored.result.plainCause().contains(QStringLiteral("连接已断开")));
                QCOMPARE(firstValue(QStringLiteral("select count(*) from tb_ReceiptMain where PayUnit = ?"),
                                    {sent.header.payUnit()})
                             .toInt(),
                         0);
            }
        }
    }
    cutter.cutAt({});
    qInfo("%d saves, %d connection cuts, %d reported stored, %d reported not stored", saves, cutter.cutsMade(),
          int(reportedStored.size()) - 1, reportedFailed);
    QVERIFY(cutter.cutsMade() >= 200);
    QVERIFY(reportedFailed > 0);

    // The books as a whole: exactly the receipts reported stored, each with
    // its lines, no line without its receipt, no number twice.
    QCOMPARE(firstValue(QStringLiteral("select count(*) from tb_ReceiptMain")).toInt(), reportedStored.size());
    QCOMPARE(firstValue(QStringLiteral("select count(distinct lower(ReceiptNO)) from tb_ReceiptMain")).toInt(),
             reportedStored.size());
    QCOMPARE(firstValue(QStringLiteral("select count(*) from tb_ReceiptDetail d where not exists"
                                       " (select 1 from tb_ReceiptMain m where m.ReceiptNO = d.ReceiptNO)"))
                 .toInt(),
             0);
    QCOMPARE(firstValue(QStringLiteral("select count(*) from tb_ReceiptMain m where TotalMoney <>"
                                       " (select coalesce(sum(SubTotal), 0) from tb_ReceiptDetail d"
                                       " where d.ReceiptNO = m.ReceiptNO)"))
                 .toInt(),
             0);
    // The next number is past every one handed out.
    const QString next = ReceiptNumbering::GetNewReceiptNO();
    for (const QString &number : std::as_const(reportedStored))
        QVERIFY2(number < next, qPrintable(number + QLatin1String(" / ") + next));
    QVERIFY(prompts.messages.isEmpty());
    Database::setServer(std::nullopt);
}

QTEST_GUILESS_MAIN(TestConnectionCuts)
#include "tst_connection_cuts.moc"
