// The history page of the main window on the database file and on a
// server: the same receipts are listed, filtered and sorted alike.
#include "core/base/Clock.h"
#include "core/data/SqlDialect.h"
#include "core/receipt/ReceiptStore.h"
#include "core/users/Session.h"
#include "gui/main/frmMain.h"
#include "gui/receipt/ReceiptHistoryPage.h"
#include "gui/receipt/ReceiptListModel.h"
#include "support/TestReceipts.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// The single line carries the given total as its last argument, so each receipt's total is that
// amount (100, 3.5, 20 and 0.5 below), which the rows sorting by total rely on.
Receipt receipt(const QString &number, const char *date, const char *total, const QString &payUnit)
{
    return TestReceipt(number).date(date).payUnit(payUnit).line(QStringLiteral("纸"), "1", total);
}

// Reads the receipt numbers row by row from whatever model the list shows, so the result reflects
// both the chosen filter and any sort set through the header.
QStringList listedNumbers(TfrmMain &window)
{
    QStringList numbers;
    const QAbstractItemModel *model = child<QTableView>(window, "sgList")->model();
    for (int row = 0; row < model->rowCount(); ++row)
        numbers << model->index(row, ReceiptListModel::ColReceiptNO).data().toString();
    return numbers;
}

} // namespace

class TestHistoryPage : public QObject
{
    Q_OBJECT

private slots:
    // Every test runs once per backend row, so the database file and the server must both produce
    // exactly the lists given in the data rows.
    void initTestCase_data() { addBackendRows(); }

    // The clock is fixed at 10:30 on 5 March 2024 so the "today" and "this month" filters have set
    // bounds, and the session is an administrator's; the database for the row's backend is opened
    // last.
    void init()
    {
        QFETCH_GLOBAL(SqlBackend, backend);
        Session::CurrentUserName = QStringLiteral("someone");
        Session::CurrentRealName = QStringLiteral("某人");
        Session::CurrentUserPower = Roles::PowerAdmin;
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(10, 30, 0)));
        m_database = std::make_unique<BackendDatabase>(backend);
        QUILLORA_REQUIRE_SERVER(*m_database);
    }

    // Unfixes the clock and drops the database, so the next row's init opens a fresh one for its
    // own backend.
    void cleanup()
    {
        Clock::setFixed(QDateTime());
        m_database.reset();
    }

    void listsFiltersAndSortsAlike_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<int>("column");
        QTest::addColumn<Qt::SortOrder>("order");
        QTest::addColumn<QStringList>("listed");

        const auto Up = Qt::AscendingOrder;
        const auto Down = Qt::DescendingOrder;
        // Filters: 0 all, 1 today, 2 this month; today is 5 March 2024.
        QTest::newRow("all, stored last first") << 0 << -1 << Up << QStringList{"c-9", "b-2", "A-10", "Z-1"};
        // c-9 at 23:59:59 on 5 March shows the day's upper bound is inclusive; Z-1 and A-10 fall
        // on earlier days and are left out.
        QTest::newRow("today up to its last second") << 1 << -1 << Up << QStringList{"c-9", "b-2"};
        // A-10 at 00:00:00 on 1 March is kept, while Z-1 one second earlier is not.
        QTest::newRow("this month from its first second") << 2 << -1 << Up << QStringList{"c-9", "b-2", "A-10"};
        // A case-sensitive compare would put Z-1 before b-2 and c-9.
        QTest::newRow("number, ignoring letter case")
            << 0 << int(ReceiptListModel::ColReceiptNO) << Up << QStringList{"A-10", "b-2", "c-9", "Z-1"};
        QTest::newRow("number descending")
            << 0 << int(ReceiptListModel::ColReceiptNO) << Down << QStringList{"Z-1", "c-9", "b-2", "A-10"};
        // As text, "100" would sort before "20" and "3.5"; as numbers the order is 0.5, 3.5, 20,
        // 100.
        QTest::newRow("total as a number")
            << 0 << int(ReceiptListModel::ColTotalMoney) << Up << QStringList{"c-9", "A-10", "b-2", "Z-1"};
        QTest::newRow("this month, total descending")
            << 2 << int(ReceiptListModel::ColTotalMoney) << Down << QStringList{"b-2", "A-10", "c-9"};
        QTest::newRow("date") << 0 << int(ReceiptListModel::ColDate) << Up << QStringList{"Z-1", "A-10", "b-2", "c-9"};
        // By character code: capitals before small letters, 乙 (U+4E59)
        // before 甲 (U+7532).
        QTest::newRow("pay unit by character code")
            << 0 << int(ReceiptListModel::ColPayUnit) << Up << QStringList{"Z-1", "c-9", "b-2", "A-10"};
    }

    void listsFiltersAndSortsAlike()
    {
        QFETCH(int, filter);
        QFETCH(int, column);
        QFETCH(Qt::SortOrder, order);
        QFETCH(QStringList, listed);

        // Records every message the window would show; the test ends by requiring none.
        RecordingPrompter prompts;
        // The insertion order matters: the row without a header sort expects the last stored
        // receipt first.
        QVERIFY(ReceiptStore::insertReceipt(receipt("Z-1", "2024-02-29 23:59:59", "100", "Beta")));
        QVERIFY(ReceiptStore::insertReceipt(receipt("A-10", "2024-03-01 00:00:00", "3.5", "甲公司")));
        QVERIFY(ReceiptStore::insertReceipt(receipt("b-2", "2024-03-05 09:00:00", "20", "乙公司")));
        QVERIFY(ReceiptStore::insertReceipt(receipt("c-9", "2024-03-05 23:59:59", "0.5", "alpha")));

        TfrmMain window;
        window.show();
        child<QComboBox>(window, "cbbListFilter")->setCurrentIndex(filter);
        QTableView *list = child<QTableView>(window, "sgList");
        // A column of -1 leaves the header alone, so the page's own default order is checked.
        if (column >= 0)
            list->horizontalHeader()->setSortIndicator(column, order);
        QCOMPARE(listedNumbers(window), listed);
        // The second tab's caption carries the count of listed rows, e.g. 2 for "today" and 4 for
        // "all".
        QCOMPARE(child<QTabWidget>(window, "pgc1")->tabText(1), QStringLiteral("【收据记录：%1】").arg(listed.size()));
        QVERIFY2(prompts.messages.isEmpty(), qPrintable(prompts.texts().join('\n')));
    }

private:
    // Owned per test row: made in init, released in cleanup.
    std::unique_ptr<BackendDatabase> m_database;
};

QTEST_MAIN(TestHistoryPage)
#include "tst_history_page.moc"
