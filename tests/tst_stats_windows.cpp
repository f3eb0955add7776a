// The two statistics windows driven like a user would: conditions
// remembered and shared through the settings file, the display styles with
// the chart and the export buttons, Enter running 统计, the line view of a
// clicked receipt, the same results on the file and on a server, the
// suggested export file names and the outcome of an export, and the main
// menu items that open the windows.
#include "core/base/Clock.h"
#include "core/data/Database.h"
#include "core/settings/IniHelper.h"
#include "gui/main/frmMain.h"
#include "gui/stats/StatModels.h"
#include "gui/stats/frmStatReceipt.h"
#include "gui/stats/frmStatSale.h"
#include "gui/widgets/FileDialogs.h"
#include "support/StatTestData.h"
#include "support/TestSupport.h"

#include <QAbstractSeries>
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// Records every save request the windows make and answers each with the preset path in answer.
// Open requests always get an empty string.
class FakeFileDialogs final : public FileDialogs
{
public:
    // Registers itself through setFileDialogs for its whole lifetime, and the destructor clears
    // the hook with nullptr. Tests declare it before the StatWindow, so the window is destroyed
    // first, while the hook still points here.
    FakeFileDialogs() { setFileDialogs(this); }
    ~FakeFileDialogs() override { setFileDialogs(nullptr); }

    QString openFileName(QWidget *, const QString &, const QString &) override { return QString(); }
    // Appends one entry to each of the three parallel lists per call, so entry i of suggestions,
    // suffixes and filters all describe the i-th save request. The return value is whatever answer
    // holds at that moment; the cancel case clears it before clicking.
    QString saveFileName(QWidget *, const QString &suggestedName, const QString &defaultSuffix,
                         const QString &filter) override
    {
        suggestions << suggestedName;
        suffixes << defaultSuffix;
        filters << filter;
        return answer;
    }

    // Path handed back to every save request; tests set it before clicking an export button.
    QString answer;
    QStringList suggestions;
    QStringList suffixes;
    QStringList filters;
};

// The controls both windows have, under each window's own names.
struct StatWindow
{
    // Builds either the sales or the receipt window and looks up its controls by object name. The
    // names differ between the two windows (for example "edtBegein" against "deBegein"), except
    // edtReceiptNO, dbcht1, the check boxes and the export buttons.
    explicit StatWindow(bool sales, QWidget *owner = nullptr)
    {
        if (sales)
            window = std::make_unique<TfrmStatSale>(owner);
        else
            window = std::make_unique<TfrmStatReceipt>(owner);
        QWidget &w = *window;
        begin = child<QDateEdit>(w, sales ? "edtBegein" : "deBegein");
        end = child<QDateEdit>(w, sales ? "edtEnd" : "deEnd");
        edtReceiptNO = child<QLineEdit>(w, "edtReceiptNO");
        payUnit = child<QComboBox>(w, sales ? "cbbPayUnit" : "cbPayUnit");
        payType = child<QComboBox>(w, sales ? "cbbPayType" : "cbPayType");
        accountant = child<QComboBox>(w, sales ? "cbbAccountant" : "cbAccountant");
        payee = child<QComboBox>(w, sales ? "cbbPayee" : "cbPayee");
        showStyle = child<QComboBox>(w, sales ? "cbbShowStyle" : "cbShowStyle");
        grid = child<QTableView>(w, sales ? "sg1" : "sgMain");
        chart = child<QChartView>(w, "dbcht1");
        // The boxes are kept in condition order 0 to 5, the same order inputs() and ConditionKeys
        // use, so one index names the box, its inputs and its settings key.
        for (const char *name :
             {"chkReceiptDate", "chkReceiptNO", "chkPayUnit", "chkPayType", "chkAccountant", "chkPayee"})
            boxes << child<QCheckBox>(w, name);
        for (const char *name : {"btnExportExcel", "btnExportDoc", "btnExportHtml"})
            exports << child<QPushButton>(w, name);
        // Shown at once because showsChart and showsGrid rely on QWidget::isVisible, which is
        // false for any child of a hidden window.
        window->show();
    }

    QPushButton *button(const char *name) const { return child<QPushButton>(*window, name); }
    // Maps a condition index to the inputs its box enables: 0 gives both date edits, and any index
    // above 4 falls through to the payee list.
    QList<QWidget *> inputs(int condition) const
    {
        switch (condition) {
        case 0:
            return {begin, end};
        case 1:
            return {edtReceiptNO};
        case 2:
            return {payUnit};
        case 3:
            return {payType};
        case 4:
            return {accountant};
        default:
            return {payee};
        }
    }
    // True only when all three export buttons are enabled. This is not the negation of
    // exportsDisabled: a mixed state fails both checks.
    bool exportsEnabled() const
    {
        return std::all_of(exports.begin(), exports.end(), [](QPushButton *b) { return b->isEnabled(); });
    }
    bool exportsDisabled() const
    {
        return std::none_of(exports.begin(), exports.end(), [](QPushButton *b) { return b->isEnabled(); });
    }
    // Requires exactly one of the two views to be visible, so a window showing both or neither
    // passes neither showsChart nor showsGrid.
    bool showsChart() const { return chart->isVisible() && !grid->isVisible(); }
    bool showsGrid() const { return grid->isVisible() && !chart->isVisible(); }

    // Clicks a condition box off or on.
    void click(int condition) { QTest::mouseClick(boxes.at(condition), Qt::LeftButton, {}, QPoint(5, 5)); }
    // Clicks only the boxes that are checked, because each click toggles its box. Clicking every
    // box would switch the unchecked ones on. Each click also reaches the settings file, as the
    // shared-conditions test shows.
    void allConditionsOff()
    {
        for (int c = 0; c < boxes.size(); ++c)
            if (boxes.at(c)->isChecked())
                click(c);
    }
    // Starts 统计 either with the button or with Return in the given widget, and reports whether
    // resultShown arrived. The spy is created before the trigger so that an emission made during
    // the click is counted. Then count() > 0 skips the wait, and otherwise it waits up to 20000 ms
    // and returns false on timeout.
    bool run(QWidget *enterOn = nullptr)
    {
        QSignalSpy shown(window.get(), &TfrmStatBase::resultShown);
        if (enterOn) {
            enterOn->setFocus();
            QTest::keyClick(enterOn, Qt::Key_Return);
        } else {
            button("btnStat")->click();
        }
        return shown.count() > 0 || shown.wait(20000);
    }
    // Collects the display text of one column, row by row, through the grid's model, for comparing
    // whole result lists.
    QStringList gridColumn(int column) const
    {
        QStringList texts;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            texts << grid->model()->index(row, column).data().toString();
        return texts;
    }

    // Owns the window. Every pointer below is a non-owning pointer into it and is valid only while
    // the window lives.
    std::unique_ptr<TfrmStatBase> window;
    QDateEdit *begin, *end;
    QLineEdit *edtReceiptNO;
    QComboBox *payUnit, *payType, *accountant, *payee, *showStyle;
    QTableView *grid;
    QChartView *chart;
    QList<QCheckBox *> boxes;
    QList<QPushButton *> exports;
};

// Settings keys for the six conditions, in box order. The accountant key is spelled "StatAccount".
const QStringList ConditionKeys = {"StatReceiptDate", "StatReceiptNO", "StatPayUnit",
                                   "StatPayType",     "StatAccount",   "StatPayee"};

// Builds the exact question text expected after a successful export: the path is in native
// separators and sits between two "\r" breaks.
QString exportedQuestion(const QString &file)
{
    return QStringLiteral("导出成功！\r") + QDir::toNativeSeparators(file) + QStringLiteral("\r是否现在打开？");
}

// Reads a key from section Main. The "<missing>" default lets a test tell an absent key apart from
// one stored as "0".
QString stored(const QString &key) { return IniReadString(QStringLiteral("Main"), key, QStringLiteral("<missing>")); }

// Clicks the centre of column 1 of the given row. In the receipt grid that column holds the
// receipt number, as the lists compared below show.
void clickRow(QTableView *grid, int row)
{
    const QModelIndex index = grid->model()->index(row, 1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

} // namespace

// Tests that drive both statistics windows. Most tests build a TempProgram first, so each test
// works on its own data and settings file.
class TestStatsWindows : public QObject
{
    Q_OBJECT

private slots:
    // Fixes the clock at 2017-05-11 09:30, so default dates and suggested file names are fixed.
    // cleanup hands an invalid QDateTime back to Clock::setFixed after each test.
    void init() { Clock::setFixed(QDateTime(QDate(2017, 5, 11), QTime(9, 30))); }
    void cleanup() { Clock::setFixed(QDateTime()); }

    // Shared data for the tests that run on both windows: false opens the receipt window, true
    // opens the sales window.
    void bothWindows_data()
    {
        QTest::addColumn<bool>("sales");
        QTest::newRow("收据统计") << false;
        QTest::newRow("销量统计") << true;
    }

    // On first use only this month's dates count, so 统计 finds this
    // month's receipts at once.
    void firstUseCountsThisMonth_data() { bothWindows_data(); }
    // Runs on a fresh program: the date box is the only box checked, and only the date edits are
    // enabled. From the fixed clock, begin is the first of the month (2017-05-01) and end is today
    // (2017-05-11).
    void firstUseCountsThisMonth()
    {
        QFETCH(bool, sales);
        TempProgram program;
        StatTestData::storeAll();
        StatWindow w(sales);
        for (int c = 0; c < w.boxes.size(); ++c) {
            QCOMPARE(w.boxes.at(c)->isChecked(), c == 0);
            for (QWidget *input : w.inputs(c))
                QCOMPARE(input->isEnabled(), c == 0);
        }
        QCOMPARE(w.begin->date(), QDate(2017, 5, 1));
        QCOMPARE(w.end->date(), QDate(2017, 5, 11));
        QCOMPARE(w.showStyle->currentIndex(), 0);
        QCOMPARE(w.showStyle->count(), 6);
        QCOMPARE(w.showStyle->itemText(5), QStringLiteral("点型图表"));
        QVERIFY(!w.payType->isEditable());
        QVERIFY(w.exportsEnabled());
        QVERIFY(w.showsGrid());
        // Name lists newest first, the first one chosen.
        QCOMPARE(w.payType->currentText(), QStringLiteral("现金"));
        QCOMPARE(w.payType->itemText(3), QStringLiteral("支付宝"));
        // Opening the window alone writes no pay-unit condition into the settings file.
        QCOMPARE(stored(QStringLiteral("StatPayUnit")), QStringLiteral("<missing>"));
        QCOMPARE(w.grid->model()->rowCount(), 0);
        // The grid is empty until 统计 runs, and afterwards holds this month's stored receipts.
        QVERIFY(w.run());
        QVERIFY(w.grid->model()->rowCount() > 0);
    }

    // Each row opens one window, changes conditions, closes it, and then opens the other window.
    void conditionsAreSharedBetweenTheWindows_data()
    {
        QTest::addColumn<bool>("firstSales");
        QTest::newRow("receipts, then sales") << false;
        QTest::newRow("sales, then receipts") << true;
    }

    // The first window lives in its own block, so it is destroyed before the second opens, and the
    // second can only learn the conditions from the settings file.
    void conditionsAreSharedBetweenTheWindows()
    {
        QFETCH(bool, firstSales);
        TempProgram program;
        {
            StatWindow first(firstSales);
            // Trace: box 2 on, box 4 on, box 2 off, then box 0 off (it starts checked on first
            // use). This leaves only box 4, the accountant, checked.
            first.click(2);
            first.click(4);
            QVERIFY(first.boxes.at(2)->isChecked());
            QVERIFY(first.payUnit->isEnabled());
            QVERIFY(first.accountant->isEnabled());
            // Each click is written to the settings file at once, as "1" or "0", before the window
            // closes.
            QCOMPARE(stored(QStringLiteral("StatPayUnit")), QStringLiteral("1"));
            QCOMPARE(stored(QStringLiteral("StatAccount")), QStringLiteral("1"));
            first.click(2);
            QVERIFY(!first.payUnit->isEnabled());
            QCOMPARE(stored(QStringLiteral("StatPayUnit")), QStringLiteral("0"));
            first.click(0);
            QVERIFY(!first.begin->isEnabled() && !first.end->isEnabled());
        }
        StatWindow second(!firstSales);
        // The state the trace above leaves: only condition 4 checked and its input enabled.
        const QList<bool> expected = {false, false, false, false, true, false};
        for (int c = 0; c < expected.size(); ++c) {
            QCOMPARE(second.boxes.at(c)->isChecked(), expected.at(c));
            for (QWidget *input : second.inputs(c))
                QCOMPARE(input->isEnabled(), expected.at(c));
        }
        // The date key holds "0" from the click. The receipt-number box was never clicked, so its
        // key was never written by either window.
        QCOMPARE(stored(ConditionKeys.at(0)), QStringLiteral("0"));
        QCOMPARE(stored(ConditionKeys.at(1)), QStringLiteral("<missing>"));
    }

    void displayStyleSwitchesGridChartAndExports_data() { bothWindows_data(); }
    // StatShowStyle=2 is written to the settings file before the window opens, so the window
    // starts on a chart style.
    void displayStyleSwitchesGridChartAndExports()
    {
        QFETCH(bool, sales);
        TempProgram program;
        program.writeFile(QStringLiteral("Data/Config.ini"), "[Main]\nStatShowStyle=2\n");
        StatWindow w(sales);
        // The stored style is only selected: the exports stay enabled.
        QCOMPARE(w.showStyle->currentIndex(), 2);
        QVERIFY(w.showsChart());
        QVERIFY(w.exportsEnabled());

        // Index 0 is the grid. Changing the style is stored at once, and index 1 is a chart style
        // that disables all three exports.
        w.showStyle->setCurrentIndex(0);
        QVERIFY(w.showsGrid());
        QVERIFY(w.exportsEnabled());
        QCOMPARE(stored(QStringLiteral("StatShowStyle")), QStringLiteral("0"));
        w.showStyle->setCurrentIndex(1);
        QVERIFY(w.showsChart());
        QVERIFY(w.exportsDisabled());
        QCOMPARE(stored(QStringLiteral("StatShowStyle")), QStringLiteral("1"));

        // The other window opens with the style stored here.
        StatWindow other(!sales);
        QCOMPARE(other.showStyle->currentIndex(), 1);
    }

    // Style indexes start at 1 because index 0 is the grid. Each chart style is paired with the
    // series type the chart is expected to hold.
    void everyChartStyleDrawsTheResult_data()
    {
        QTest::addColumn<bool>("sales");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("seriesType");
        const QList<QPair<const char *, int>> styles = {{"bar", QAbstractSeries::SeriesTypeStackedBar},
                                                        {"pie", QAbstractSeries::SeriesTypePie},
                                                        {"line", QAbstractSeries::SeriesTypeLine},
                                                        {"area", QAbstractSeries::SeriesTypeArea},
                                                        {"point", QAbstractSeries::SeriesTypeScatter}};
        for (int s = 0; s < styles.size(); ++s) {
            // Each style gives one row per window. Only the sales bar chart differs, as the row
            // below shows.
            QTest::addRow("receipts %s", styles[s].first) << false << s + 1 << styles[s].second;
            // Products, ranked, lie across so their names read whole.
            QTest::addRow("sales %s", styles[s].first)
                << true << s + 1 << (s == 0 ? int(QAbstractSeries::SeriesTypeHorizontalStackedBar) : styles[s].second);
        }
    }

    // With every condition off, 统计 lists all stored data. The chart must hold exactly one series
    // named TotalMoney, with a non-empty title.
    void everyChartStyleDrawsTheResult()
    {
        QFETCH(bool, sales);
        QFETCH(int, style);
        QFETCH(int, seriesType);
        TempProgram program;
        StatTestData::storeAll();
        StatWindow w(sales);
        w.allConditionsOff();
        w.showStyle->setCurrentIndex(style);
        QVERIFY(w.run());
        QVERIFY(w.showsChart());
        const QList<QAbstractSeries *> series = w.chart->chart()->series();
        QCOMPARE(series.size(), 1);
        QCOMPARE(int(series.at(0)->type()), seriesType);
        QCOMPARE(series.at(0)->name(), QStringLiteral("TotalMoney"));
        QVERIFY(!w.chart->chart()->title().isEmpty());
        // The grid holds the result as well, for when the style changes back.
        QCOMPARE(w.grid->model()->rowCount(), sales ? 6 : 5);
    }

    // Three kinds of field crossed with the two windows give six rows. Return is pressed in each
    // kind.
    void enterRunsTheStatistics_data()
    {
        QTest::addColumn<bool>("sales");
        QTest::addColumn<QString>("field");
        for (const char *field : {"number", "date", "list"}) {
            QTest::addRow("receipts, %s", field) << false << QString::fromLatin1(field);
            QTest::addRow("sales, %s", field) << true << QString::fromLatin1(field);
        }
    }

    // The conditions are dates 2017-05-01 to 2017-05-11 plus pay type 微信, and both boxes are set
    // by clicks.
    void enterRunsTheStatistics()
    {
        QFETCH(bool, sales);
        QFETCH(QString, field);
        TempProgram program;
        StatTestData::storeAll();
        StatWindow w(sales);
        w.allConditionsOff();
        w.click(0);
        w.begin->setDate(QDate(2017, 5, 1));
        w.end->setDate(QDate(2017, 5, 11));
        w.click(3);
        w.payType->setCurrentText(QStringLiteral("微信"));
        // Picks the widget that receives Return. The static_casts give the conditional operator
        // one common pointer type, since the three controls have different classes.
        QWidget *target = field == QLatin1String("number") ? static_cast<QWidget *>(w.edtReceiptNO)
                          : field == QLatin1String("date") ? static_cast<QWidget *>(w.end)
                                                           : static_cast<QWidget *>(w.payType);
        QVERIFY(w.run(target));
        const QLabel *sum = child<QLabel>(*w.window, "lblSum");
        if (sales) {
            QCOMPARE(w.gridColumn(1), (QStringList{"复印纸", "复印纸", "大小写"}));
            QCOMPARE(sum->text(), QStringLiteral("共 3 种产品，合计 ￥241.00"));
        } else {
            QCOMPARE(w.gridColumn(1), QStringList{"sj002"});
            QCOMPARE(sum->text(), QStringLiteral("共 1 张收据，合计 ￥240.00"));
        }
    }

    // A run started while an older one's outcome is still on its way
    // replaces it: what the older run found, or why it failed, is never
    // shown, not even for a moment before the newer result.
    void staleRunIsNeverShown_data()
    {
        QTest::addColumn<bool>("sales");
        QTest::addColumn<bool>("olderFails");
        QTest::newRow("receipts, older result") << false << false;
        QTest::newRow("receipts, older failure") << false << true;
        QTest::newRow("sales, older result") << true << false;
        QTest::newRow("sales, older failure") << true << true;
    }

    // olderFails points the database at a file that does not exist for the first run only. The
    // second run uses the restored path and the search text "sJ00".
    void staleRunIsNeverShown()
    {
        QFETCH(bool, sales);
        QFETCH(bool, olderFails);
        TempProgram program;
        RecordingPrompter prompter;
        StatTestData::storeAll();
        StatWindow w(sales);
        w.allConditionsOff();
        // Checks the receipt-number box with QAbstractButton::click instead of a mouse click. The
        // spy is attached after the conditions are set, so only runs started from here on are
        // counted.
        w.boxes.at(1)->click();
        QSignalSpy shown(w.window.get(), &TfrmStatBase::resultShown);

        // The older run has ended on its worker; its outcome is queued.
        w.edtReceiptNO->setText(QStringLiteral("X004"));
        if (olderFails)
            Database::setFilePath(program.path(QStringLiteral("Data/gone.db")));
        w.button("btnStat")->click();
        w.window->waitForRun();
        Database::setFilePath(QString());

        w.edtReceiptNO->setText(QStringLiteral("sJ00"));
        w.button("btnStat")->click();
        w.window->waitForRun();
        const QLabel *sum = child<QLabel>(*w.window, "lblSum");
        const QString newer =
            sales ? QStringLiteral("共 5 种产品，合计 ￥486.30") : QStringLiteral("共 3 张收据，合计 ￥485.30");
        // QTRY_COMPARE waits until the sum shows the newer run. processEvents then delivers
        // anything still queued, so a late older outcome would raise the count above 1 or leave a
        // message.
        QTRY_COMPARE(sum->text(), newer);
        QCoreApplication::processEvents();
        QCOMPARE(shown.count(), 1);
        QVERIFY(!w.window->isRunning());
        // The counts match the sums above: five products against three receipts.
        QCOMPARE(w.grid->model()->rowCount(), sales ? 5 : 3);
        QVERIFY(prompter.messages.isEmpty());
    }

    void clickingAReceiptShowsItsLines_data() { addBackendRows(); }
    // Runs once per database backend from addBackendRows. With all conditions off, the receipt
    // list is numbered 1 to 5 in column 0.
    void clickingAReceiptShowsItsLines()
    {
        QFETCH(SqlBackend, backend);
        BackendDatabase database(backend);
        QUILLORA_REQUIRE_SERVER(database);
        RecordingPrompter prompter;
        StatTestData::storeAll();
        StatWindow w(false);
        auto &window = static_cast<TfrmStatReceipt &>(*w.window);
        w.allConditionsOff();
        QVERIFY(w.run());
        QCOMPARE(w.gridColumn(1), (QStringList{"AB-SJ003", "sj002", "SJ001", "X004", "Y005"}));
        QCOMPARE(w.gridColumn(0), (QStringList{"1", "2", "3", "4", "5"}));
        QCOMPARE(child<QLabel>(window, "lblSum")->text(), QStringLiteral("共 5 张收据，合计 ￥586.30"));

        auto *sgDetail = child<QTableView>(window, "sgDetail");
        QCOMPARE(sgDetail->model()->rowCount(), 0);
        // Row 1 is sj002. Its first line reads quantity 1.5 at 100.00, which gives 150.00, and the
        // line's last column is empty.
        clickRow(w.grid, 1);
        QCOMPARE(window.receiptNO(), QStringLiteral("sj002"));
        QCOMPARE(sgDetail->model()->rowCount(), 3);
        QStringList first;
        for (int c = 0; c < sgDetail->model()->columnCount(); ++c)
            first << sgDetail->model()->index(0, c).data().toString();
        QCOMPARE(first, (QStringList{"1", "sj002", "复印纸", "箱", "1.5", "100.00", "150.00", ""}));
        QCOMPARE(sgDetail->model()->index(2, 2).data().toString(), QStringLiteral("大小写"));

        // After sorting, a click still reads the receipt shown in that row.
        w.grid->sortByColumn(ReceiptStatModel::ColTotalMoney, Qt::AscendingOrder);
        clickRow(w.grid, 0);
        QCOMPARE(window.receiptNO(), QStringLiteral("Y005"));
        QCOMPARE(sgDetail->model()->rowCount(), 10);

        // A new run clears the lines of the old list.
        QVERIFY(w.run());
        QCOMPARE(sgDetail->model()->rowCount(), 0);
        QVERIFY(prompter.messages.isEmpty());
    }

    // The lines follow the current receipt when the keys move it, and the
    // detail export names and writes the receipt shown.
    void linesFollowTheKeyboard()
    {
        // The list is run with every condition off, so it holds all five receipts in the order
        // checked in the test above.
        TempProgram program;
        RecordingPrompter prompter;
        FakeFileDialogs dialogs;
        StatTestData::storeAll();
        StatWindow w(false);
        auto &window = static_cast<TfrmStatReceipt &>(*w.window);
        w.allConditionsOff();
        QVERIFY(w.run());
        auto *sgDetail = child<QTableView>(window, "sgDetail");
        clickRow(w.grid, 0);
        QCOMPARE(window.receiptNO(), QStringLiteral("AB-SJ003"));
        w.grid->setFocus();
        // Down moves the current row from AB-SJ003 to sj002, and the detail grid follows without a
        // click. Ctrl+End jumps to the last row, Y005.
        QTest::keyClick(w.grid, Qt::Key_Down);
        QCOMPARE(window.receiptNO(), QStringLiteral("sj002"));
        QCOMPARE(sgDetail->model()->index(0, StatLineModel::ColReceiptNO).data().toString(), QStringLiteral("sj002"));
        QTest::keyClick(w.grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(window.receiptNO(), QStringLiteral("Y005"));
        QCOMPARE(sgDetail->model()->rowCount(), 10);
        // The detail export suggests a name that carries the receipt now current, Y005.
        dialogs.answer = program.path(QStringLiteral("detail.xlsx"));
        w.button("btnExportDetailExcel")->click();
        QCOMPARE(dialogs.suggestions, QStringList{QStringLiteral("收据统计(收据编号：Y005明细)")});
        QVERIFY(prompter.messages.isEmpty());
    }

    // The same data gives the same lists and sums on the file and on a
    // server, and the lists export from either.
    void bothDatabasesListTheSameResult_data()
    {
        // Each backend runs with each window, so the same search is compared on the file and on
        // the server.
        QTest::addColumn<SqlBackend>("backend");
        QTest::addColumn<bool>("sales");
        QTest::newRow("file, receipts") << SqlBackend::SQLite << false;
        QTest::newRow("file, sales") << SqlBackend::SQLite << true;
        QTest::newRow("server, receipts") << SqlBackend::PostgreSQL << false;
        QTest::newRow("server, sales") << SqlBackend::PostgreSQL << true;
    }
    void bothDatabasesListTheSameResult()
    {
        QFETCH(SqlBackend, backend);
        QFETCH(bool, sales);
        BackendDatabase database(backend);
        QUILLORA_REQUIRE_SERVER(database);
        RecordingPrompter prompter;
        FakeFileDialogs dialogs;
        // Uses a QTemporaryDir for the exported file, since this test builds a BackendDatabase,
        // not a TempProgram.
        QTemporaryDir folder;
        StatTestData::storeAll();
        StatWindow w(sales);
        w.allConditionsOff();
        w.click(1);
        // "sJ00" matches AB-SJ003, sj002 and SJ001, whatever their case, as the receipt list
        // checked below shows.
        w.edtReceiptNO->setText(QStringLiteral("sJ00"));
        QVERIFY(w.run());
        const QLabel *sum = child<QLabel>(*w.window, "lblSum");
        if (sales) {
            QCOMPARE(w.gridColumn(SaleStatModel::ColProduct),
                     (QStringList{"复印纸", "复印纸", "签字笔", "大小写", StatTestData::Script}));
            // The amounts add up to the sum: 350.00 + 90.00 + 45.00 + 1.00 + 0.30 = 486.30.
            QCOMPARE(w.gridColumn(SaleStatModel::ColNum), (QStringList{"3.5", "1", "1.5", "1", "3"}));
            QCOMPARE(w.gridColumn(SaleStatModel::ColAmount), (QStringList{"350.00", "90.00", "45.00", "1.00", "0.30"}));
            QCOMPARE(sum->text(), QStringLiteral("共 5 种产品，合计 ￥486.30"));
        } else {
            QCOMPARE(w.gridColumn(1), (QStringList{"AB-SJ003", "sj002", "SJ001"}));
            QCOMPARE(sum->text(), QStringLiteral("共 3 张收据，合计 ￥485.30"));
        }
        dialogs.answer = folder.filePath(QStringLiteral("list.xlsx"));
        w.button("btnExportExcel")->click();
        // The export must write a non-empty file and ask exactly the success question, with no
        // message.
        QVERIFY(QFileInfo(dialogs.answer).size() > 0);
        QCOMPARE(prompter.questions, QStringList{exportedQuestion(dialogs.answer)});
        QVERIFY(prompter.messages.isEmpty());
    }

    // The answer "list" has no extension, so each list export adds its own default suffix and
    // writes list.xlsx, list.docx and list.html.
    void exportsSuggestTheirFileNames()
    {
        TempProgram program;
        RecordingPrompter prompter;
        FakeFileDialogs dialogs;
        StatTestData::storeAll();
        StatWindow w(false);
        w.allConditionsOff();
        QVERIFY(w.run());

        dialogs.answer = program.path(QStringLiteral("list"));
        w.button("btnExportExcel")->click();
        w.button("btnExportDoc")->click();
        w.button("btnExportHtml")->click();
        // A detail export before any row is clicked still asks for a name with an empty receipt
        // number. The answer is still "list", so it writes list.xlsx a second time, the fourth
        // file checked below.
        w.button("btnExportDetailExcel")->click();
        clickRow(w.grid, 1);
        dialogs.answer = program.path(QStringLiteral("detail.xlsx"));
        w.button("btnExportDetailExcel")->click();
        // The list name carries the date of the fixed clock, 2017-05-11.
        const QString listName = QStringLiteral("收据统计(统计时间2017年05月11日)");
        QCOMPARE(dialogs.suggestions,
                 (QStringList{listName, listName, listName, QStringLiteral("收据统计(收据编号：明细)"),
                              QStringLiteral("收据统计(收据编号：sj002明细)")}));
        QCOMPARE(dialogs.suffixes, (QStringList{"xlsx", "docx", "html", "xlsx", "xlsx"}));
        QCOMPARE(dialogs.filters, (QStringList{"Excel文件|*.xlsx", "Word文件|*.docx", "Html文件|*.html",
                                               "Excel文件|*.xlsx", "Excel文件|*.xlsx"}));
        // A name typed without an extension gets the default one.
        QStringList questions;
        // The expected questions follow the click order, so list.xlsx appears twice.
        for (const char *file : {"list.xlsx", "list.docx", "list.html", "list.xlsx", "detail.xlsx"}) {
            QVERIFY2(QFileInfo(program.path(QLatin1String(file))).size() > 0, file);
            questions << exportedQuestion(program.path(QLatin1String(file)));
        }
        QCOMPARE(prompter.questions, questions);
        QVERIFY(prompter.messages.isEmpty());

        // Cancelled: nothing written, nothing said.
        prompter.clear();
        dialogs.answer.clear();
        w.button("btnExportHtml")->click();
        QVERIFY(prompter.messages.isEmpty());

        // The sales window exports without any run and suggests its own title with the same date.
        StatWindow sales(true);
        dialogs.answer = program.path(QStringLiteral("sales.xlsx"));
        sales.button("btnExportExcel")->click();
        QCOMPARE(dialogs.suggestions.last(), QStringLiteral("销量统计(统计时间2017年05月11日)"));
        QCOMPARE(prompter.questions, QStringList{exportedQuestion(dialogs.answer)});
    }

    // After an export the file is named and offered to be opened.
    void exportOffersToOpenTheFile_data()
    {
        QTest::addColumn<bool>("open");
        QTest::newRow("open it") << true;
        QTest::newRow("not now") << false;
    }
    // The prompter's queued answer decides the reply to the open question, and the launcher
    // records any file it is asked to open.
    void exportOffersToOpenTheFile()
    {
        QFETCH(bool, open);
        TempProgram program;
        RecordingPrompter prompter;
        RecordingLauncher launcher;
        FakeFileDialogs dialogs;
        StatWindow w(true);
        dialogs.answer = program.path(QStringLiteral("sales.html"));
        prompter.answers << open;
        w.button("btnExportHtml")->click();
        QCOMPARE(prompter.questions, QStringList{exportedQuestion(dialogs.answer)});
        // A file is opened only when the answer is yes, and then only the exported path.
        QCOMPARE(launcher.openedFiles, open ? QStringList{dialogs.answer} : QStringList());
    }

    // A Word document of more rows than Word opens in reasonable time is
    // said before it is written, Excel suggested; No writes nothing.
    void largeWordExportSuggestsExcel_data()
    {
        QTest::addColumn<int>("receipts");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("asked");
        QTest::newRow("small: no question") << 5 << false << false;
        QTest::newRow("large, no") << 1001 << false << true;
        QTest::newRow("large, yes") << 1001 << true << true;
    }
    // Inserts the receipts in one transaction, all dated 2017-05-02. That date falls inside the
    // default range 2017-05-01 to 2017-05-11, so a run with the default conditions lists every
    // inserted receipt.
    void largeWordExportSuggestsExcel()
    {
        QFETCH(int, receipts);
        QFETCH(bool, yes);
        QFETCH(bool, asked);
        TempProgram program;
        RecordingPrompter prompter;
        FakeFileDialogs dialogs;
        {
            Transaction transaction;
            for (int i = 0; i < receipts; ++i)
                QVERIFY(ExecSql(QStringLiteral("insert into tb_ReceiptMain (ReceiptNO, ReceiptDate, TotalMoney) "
                                               "values (?, '2017-05-02 10:00:00', 1)"),
                                {QStringLiteral("N%1").arg(i)}));
            QVERIFY(transaction.commit());
        }
        StatWindow w(false);
        QVERIFY(w.run());
        QCOMPARE(w.grid->model()->rowCount(), receipts);
        dialogs.answer = program.path(QStringLiteral("list.docx"));
        prompter.answers << yes;
        w.button("btnExportDoc")->click();
        // The Word question is recognised by the text "导出Excel" in the first question asked. A
        // small list asks nothing before writing.
        QCOMPARE(prompter.questions.size() > 0 && prompter.questions.first().contains(QStringLiteral("导出Excel")),
                 asked);
        // The file exists unless the question was asked and answered no.
        QCOMPARE(QFileInfo::exists(dialogs.answer), !asked || yes);
    }

    void failedExportNeverReportsSuccess_data() { bothWindows_data(); }
    // A plain file named "blocker" sits where the export expects a folder, so writing
    // blocker/out.xlsx must fail. The export runs without any 统计 run.
    void failedExportNeverReportsSuccess()
    {
        QFETCH(bool, sales);
        TempProgram program;
        RecordingPrompter prompter;
        FakeFileDialogs dialogs;
        program.writeFile(QStringLiteral("blocker"), "a file, not a folder");
        StatWindow w(sales);
        dialogs.answer = program.path(QStringLiteral("blocker/out.xlsx"));
        w.button("btnExportExcel")->click();
        // Exactly one error message, starting with "导出失败：", and no success text anywhere in what
        // was shown.
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.messages.at(0).first, MessageKind::Error);
        QVERIFY(prompter.messages.at(0).second.startsWith(QStringLiteral("导出失败：")));
        QVERIFY(!prompter.texts().contains(QStringLiteral("导出成功！")));
    }

    void refreshPicturesReloadTheLists_data() { bothWindows_data(); }
    // Each entry pairs a refresh picture with its table and the list it fills. "新的" is inserted
    // straight into the table, and the list only shows it after the picture is clicked.
    void refreshPicturesReloadTheLists()
    {
        QFETCH(bool, sales);
        TempProgram program;
        StatWindow w(sales);
        const QList<QPair<const char *, QPair<const char *, QComboBox *>>> lists = {
            {"imgRefreshPayUnit", {"tb_PayUnit", w.payUnit}},
            {"imgRefreshPayType", {"tb_PayType", w.payType}},
            {"imgRefreshAccountant", {"tb_Accountant", w.accountant}},
            {"imgRefreshPayee", {"tb_Payee", w.payee}},
        };
        for (const auto &list : lists) {
            QVERIFY(ExecSql(QStringLiteral("insert into %1 (Name) values (?)").arg(QLatin1String(list.second.first)),
                            {QStringLiteral("新的")}));
            QComboBox *combo = list.second.second;
            const QString before = combo->currentText();
            QVERIFY(before != QStringLiteral("新的"));
            QTest::mouseClick(child<QWidget>(*w.window, list.first), Qt::LeftButton);
            // The newest name comes first, so the new entry lands at index 0.
            QCOMPARE(combo->itemText(0), QStringLiteral("新的"));
            // A condition chosen stays; a list that had nothing offers the new entry.
            QCOMPARE(combo->currentText(), before.isEmpty() ? QStringLiteral("新的") : before);
        }
    }

    // The header of column 9 must read 总金额, and the right edge of that column must lie within the
    // viewport once the window is exposed at its first size.
    void receiptTotalsAreSeenWholeAtTheFirstSize()
    {
        TempProgram program;
        StatWindow w(false);
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        const int total = 9;
        QCOMPARE(w.grid->model()->headerData(total, Qt::Horizontal).toString(), QStringLiteral("总金额"));
        QVERIFY(w.grid->columnViewportPosition(total) + w.grid->columnWidth(total) <= w.grid->viewport()->width());
    }

    void escapeHidesTheWindow_data() { bothWindows_data(); }
    // Escape is pressed in the receipt-number field, and the whole window must hide.
    void escapeHidesTheWindow()
    {
        QFETCH(bool, sales);
        TempProgram program;
        StatWindow w(sales);
        QVERIFY(w.window->isVisible());
        QTest::keyClick(w.edtReceiptNO, Qt::Key_Escape);
        QVERIFY(!w.window->isVisible());
    }

    // Each menu action is triggered twice, yet exactly one window of each class may exist as a
    // child of the main window, and it is visible.
    void mainMenuOpensEachWindowOnce()
    {
        TempProgram program;
        TfrmMain main;
        const QMenuBar *bar = main.menuBar();
        Q_UNUSED(bar)
        for (const char *name : {"mniStatReceipt", "mniStatSale"}) {
            auto *item = child<QAction>(main, name);
            QVERIFY(item->isEnabled());
            item->trigger();
            item->trigger();
        }
        QCOMPARE(main.findChildren<TfrmStatReceipt *>().size(), 1);
        QCOMPARE(main.findChildren<TfrmStatSale *>().size(), 1);
        QVERIFY(main.findChild<TfrmStatReceipt *>()->isVisible());
        QCOMPARE(main.findChild<TfrmStatSale *>()->windowTitle(), QStringLiteral("销量统计"));
    }
};

// QTEST_MAIN creates the application and runs the slots. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestStatsWindows)
#include "tst_stats_windows.moc"
