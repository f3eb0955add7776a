// Voiding a receipt on both databases, through the windows: from the list's
// pop-up menu and from the entry page, a reason required and offered again
// later. A voided receipt stays listed, greyed and marked "已作废", is left
// out of the statistics' sums and counted apart, cannot be changed, prints
// with "作废" across every part, and the record still verifies.
#include "core/audit/ReceiptBook.h"
#include "core/audit/ReceiptLogStore.h"
#include "core/audit/RecordCheck.h"
#include "core/data/Database.h"
#include "core/print/PrintJob.h"
#include "core/print/PrintMarks.h"
#include "core/receipt/ReceiptStore.h"
#include "core/stats/StatStore.h"
#include "core/users/Session.h"
#include "gui/main/frmMain.h"
#include "gui/receipt/ReceiptEntryPage.h"
#include "gui/receipt/ReceiptHistoryPage.h"
#include "gui/receipt/ReceiptListModel.h"
#include "gui/receipt/frmVoidReceipt.h"
#include "support/TestReceipts.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The actor for direct ReceiptBook calls. It matches the admin session that init sets up.
const Actor Admin{QStringLiteral("admin"), Roles::PowerAdmin};

// Only the number and the total vary, so the statistics' sums follow the totals. For A1 and A2
// that gives 10 + 25.5 = 35.50, or 10.00 once A2 is voided.
Receipt receipt(const QString &number, const char *total)
{
    return TestReceipt(number)
        .date(QDateTime(QDate(2024, 3, 5), QTime(9, 0)))
        .payUnit(QStringLiteral("甲公司"))
        .line(QStringLiteral("纸"), "1", total);
}

// Answers the void dialog, once it is up, with reason (clicking 作废 with an
// empty one first, which must keep the dialog open), or cancels it.
void answerVoidDialog(const QString &reason, bool *asked)
{
    // singleShot(0) runs once the event loop turns, which here is inside the dialog's modal loop.
    // The caller therefore schedules this before the click that opens the dialog. asked lets the
    // caller check that the dialog really came up.
    QTimer::singleShot(0, [reason, asked] {
        auto *dialog = qobject_cast<TfrmVoidReceipt *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        *asked = true;
        auto *ok = child<QPushButton>(*dialog, "btnVoidOk");
        // The first click comes while the reason is still empty, and the dialog must stay open
        // after it.
        ok->click();
        QVERIFY(dialog->isVisible());
        if (reason.isEmpty()) {
            child<QPushButton>(*dialog, "btnVoidCancel")->click();
            return;
        }
        // The reason is typed into the editable box, then 作废 is clicked again.
        child<QComboBox>(*dialog, "cbbVoidReason")->setEditText(reason);
        ok->click();
    });
}

// Searches the main window list by receipt number and returns -1 when the number is not listed.
int listRowOf(TfrmMain &window, const QString &number)
{
    const QAbstractItemModel *model = child<QTableView>(window, "sgList")->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, ReceiptListModel::ColReceiptNO).data().toString() == number)
            return row;
    }
    return -1;
}

} // namespace

class TestVoidReceipts : public QObject
{
    Q_OBJECT

private slots:
    // Every test runs once for each backend row that addBackendRows adds.
    void initTestCase_data() { addBackendRows(); }

    void init()
    {
        QFETCH_GLOBAL(SqlBackend, backend);
        // The session is set before the database opens, so the window built later sees an
        // administrator.
        Session::CurrentUserName = QStringLiteral("admin");
        Session::CurrentRealName = QStringLiteral("管理员");
        Session::CurrentUserPower = Roles::PowerAdmin;
        m_database = std::make_unique<BackendDatabase>(backend);
        QUILLORA_REQUIRE_SERVER(*m_database);
        QVERIFY2(Database::open(), qPrintable(Database::lastError()));
        QVERIFY(ReceiptBook::adoptIfPending().result);
    }

    // Drops the database after each test, so every backend row starts fresh.
    void cleanup() { m_database.reset(); }

    void voidedThroughTheWindows_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("voided");
        QTest::newRow("list menu") << "mnVoidReceipt"
                                   << "开错了" << true;
        QTest::newRow("entry page") << "btnVoid"
                                    << "客户退款" << true;
        // An empty reason makes answerVoidDialog cancel, so A2 must stay intact.
        QTest::newRow("no reason given") << "mnVoidReceipt" << QString() << false;
    }

    void voidedThroughTheWindows()
    {
        QFETCH(QString, from);
        QFETCH(QString, reason);
        QFETCH(bool, voided);

        RecordingPrompter prompts;
        QVERIFY(ReceiptBook::store(Admin, receipt(QStringLiteral("A1"), "10")));
        // Two receipts, so a voided A2 still leaves A1 in the statistics.
        QVERIFY(ReceiptBook::store(Admin, receipt(QStringLiteral("A2"), "25.5")));
        TfrmMain window;
        window.show();
        const int row = listRowOf(window, QStringLiteral("A2"));
        QVERIFY(row >= 0);
        bool asked = false;
        // Scheduled before the click or trigger, since the modal dialog blocks inside them until
        // it closes.
        answerVoidDialog(reason, &asked);
        if (from == QLatin1String("btnVoid")) {
            std::optional<Receipt> stored = ReceiptStore::loadReceipt(QStringLiteral("A2"));
            QVERIFY(stored);
            window.entryPage()->openReceipt(*stored);
            child<QPushButton>(window, "btnVoid")->click();
            // The page is cleared for a new receipt.
            QVERIFY(!child<QPushButton>(window, "btnVoid")->isEnabled());
        } else {
            window.historyPage()->selectListRow(row);
            child<QAction>(window, "mnVoidReceipt")->trigger();
        }
        QVERIFY(asked);
        QVERIFY2(prompts.messages.isEmpty(), qPrintable(prompts.texts().join('\n')));

        std::optional<ReceiptLogStore::ReceiptState> state;
        QVERIFY(ReceiptLogStore::readState(QStringLiteral("A2"), &state));
        // A missing state counts as not voided.
        QCOMPARE(state && state->voided, voided);
        // Kept and listed either way; marked and greyed when voided.
        const QAbstractItemModel *model = child<QTableView>(window, "sgList")->model();
        const int listed = listRowOf(window, QStringLiteral("A2"));
        QVERIFY(listed >= 0);
        const QModelIndex mark = model->index(listed, ReceiptListModel::ColState);
        QCOMPARE(mark.data().toString(), voided ? QStringLiteral("已作废") : QString());
        // Only a voided row sets a foreground colour.
        QCOMPARE(model->index(listed, ReceiptListModel::ColPayUnit).data(Qt::ForegroundRole).isValid(), voided);
        if (voided) {
            QVERIFY(mark.data(Qt::ToolTipRole).toString().contains(reason));
            QVERIFY(mark.data(Qt::ToolTipRole).toString().contains(QStringLiteral("admin")));
            // Offered again next time.
            QCOMPARE(ReceiptLogStore::voidReasons().value_or(QStringList()), QStringList{reason});
        }

        // The statistics leave it out of the sums and count it apart.
        const std::optional<ReceiptStatResult> receipts = StatStore().receiptStatistics(StatConditions());
        QVERIFY(receipts);
        // A voided receipt drops out of the rows and the sum, and is counted in voided instead.
        QCOMPARE(qint64(receipts->rows.size()), voided ? 1 : 2);
        QCOMPARE(receipts->sum.toMoneyText(), voided ? QStringLiteral("10.00") : QStringLiteral("35.50"));
        QCOMPARE(receipts->voided, voided ? 1 : 0);
        const std::optional<SaleStatResult> sales = StatStore().saleStatistics(StatConditions());
        QVERIFY(sales);
        QCOMPARE(sales->sum.toMoneyText(), voided ? QStringLiteral("10.00") : QStringLiteral("35.50"));

        // A voided receipt cannot be changed, from any window.
        const DbResult changed = ReceiptBook::change(Admin, QStringLiteral("A2"), receipt(QStringLiteral("A2"), "1"));
        // A change must succeed on an intact receipt and fail on a voided one.
        QCOMPARE(bool(changed), !voided);
        const RecordCheckResult check = RecordCheck::checkDatabase();
        // The record must still verify whether or not the receipt was voided.
        QVERIFY2(check.status == RecordCheckResult::Status::Intact, qPrintable(check.summary()));
    }

    // Every part of a voided receipt's print carries the diagonal "作废";
    // an intact receipt's carries none.
    void aVoidedReceiptPrintsMarked()
    {
        RecordingPrompter prompts;
        const QString name = QStringLiteral("三等分（固定行数）");
        // The template is copied from the source tree into the temporary program's template
        // folder, so prepareReceipt can find it by name.
        QFile source(QStringLiteral(QUILLORA_SOURCE_DIR "/Data/Template/") + name + QStringLiteral(".fr3"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        m_database->program().writeFile(QStringLiteral("Data/Template/") + name + QStringLiteral(".fr3"),
                                        source.readAll());
        QVERIFY(ReceiptBook::store(Admin, receipt(QStringLiteral("P1"), "10")));
        QVERIFY(ReceiptBook::store(Admin, receipt(QStringLiteral("P2"), "20")));
        // Only P2 is voided; P1 stays intact for comparison.
        QVERIFY(ReceiptBook::voidReceipt(Admin, QStringLiteral("P2"), QStringLiteral("开错了")));
        // Counts the void-mark items and the items named from mmLian, in any case, across all
        // pages. A failed prepare yields an empty print and a count of 0. Parts never falls below
        // 1, so a template with no such items must show exactly one mark.
        const auto marks = [&](const QString &number) {
            const std::optional<PreparedPrint> print = PrintJob::prepareReceipt(number, name);
            int count = 0;
            int parts = 0;
            for (const PreparedPage &page : print.value_or(PreparedPrint()).pages) {
                for (const PreparedItem &item : page.items) {
                    count += item.name == PrintMarks::VoidMarkName ? 1 : 0;
                    parts += item.name.startsWith(QLatin1String("mmLian"), Qt::CaseInsensitive) ? 1 : 0;
                }
            }
            return std::pair(count, std::max(parts, 1));
        };
        QCOMPARE(marks(QStringLiteral("P1")).first, 0);
        const auto [count, parts] = marks(QStringLiteral("P2"));
        QVERIFY(count > 0);
        // One mark for each part of the print.
        QCOMPARE(count, parts);
    }

private:
    std::unique_ptr<BackendDatabase> m_database;
};

QTEST_MAIN(TestVoidReceipts)
#include "tst_void_receipts.moc"
