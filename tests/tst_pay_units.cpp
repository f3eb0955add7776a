// The pay-unit editor driven like a user would: adding with the duplicate
// check, the signal that lets the main window follow, renaming, deleting
// and 刷新.
#include "core/base/AppPaths.h"
#include "core/basedata/BaseDataChanges.h"
#include "core/data/AdoHelper.h"
#include "gui/basedata/frmPayUnit.h"
#include "support/TestSupport.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

namespace {

// Name, phone and address of every stored pay unit, newest first.
QList<QStringList> storedPayUnits()
{
    QList<QStringList> rows;
    // Ordered by ID descending, so value(0) is the most recently inserted unit, the same row the
    // list is expected to show first.
    QSqlQuery query = GetQuery(QStringLiteral("select Name, Phone, Address from tb_PayUnit order by ID desc"));
    while (query.next())
        rows << QStringList{query.value(0).toString(), query.value(1).toString(), query.value(2).toString()};
    return rows;
}

void storePayUnit(const QString &name, const QString &phone = QString(), const QString &address = QString())
{
    // Values are bound, so quotes go in unchanged. A failing QVERIFY here returns only from this
    // helper, and the calling test goes on.
    QVERIFY(ExecSql(QStringLiteral("insert into tb_PayUnit (Name, Phone, Address) values (?, ?, ?)"),
                    {name, phone, address}));
}

// Opens one editor window, looks up its named children once, and spies on the shared change
// notifier from before any click, so every later emission is counted.
struct PayUnitWindow
{
    // Members are initialised in declaration order, not in the order of this list. window is
    // declared first, so it exists before child() searches it. Moving its declaration below the
    // pointers would search an object that has not been built yet.
    PayUnitWindow()
        : edtName(child<QLineEdit>(window, "edtName"))
        , edtPhone(child<QLineEdit>(window, "edtPhone"))
        , edtAddress(child<QLineEdit>(window, "edtAddress"))
        , lblMsg(child<QLabel>(window, "lblMsg"))
        , btnUpdate(child<QPushButton>(window, "btnUpdate"))
        , btnDelete(child<QPushButton>(window, "btnDelete"))
        , gbList(child<QGroupBox>(window, "gbList"))
        , sgList(child<QTableView>(window, "sgList"))
        , told(&BaseDataChanges::instance(), &BaseDataChanges::changed)
    {
        // Shown so the table has its real layout before clickRow computes cell positions from it.
        window.show();
    }

    void fill(const QString &name, const QString &phone, const QString &address)
    {
        edtName->setText(name);
        edtPhone->setText(phone);
        edtAddress->setText(address);
    }

    QStringList listRow(int row) const
    {
        QStringList cells;
        // Columns 2 to 4 hold name, phone and address. Column 0 is the row number and column 1 the
        // hidden ID, as the window test's header titles show.
        for (int column = 2; column <= 4; ++column)
            cells << sgList->model()->index(row, column).data().toString();
        return cells;
    }

    void clickRow(int row)
    {
        // Clicks the centre of the row's name cell. The window should then load that row into the
        // fields and enable update and delete.
        const QRect cell = sgList->visualRect(sgList->model()->index(row, 2));
        QTest::mouseClick(sgList->viewport(), Qt::LeftButton, {}, cell.center());
    }

    TfrmPayUnit window{nullptr};
    QLineEdit *edtName;
    QLineEdit *edtPhone;
    QLineEdit *edtAddress;
    QLabel *lblMsg;
    QPushButton *btnUpdate;
    QPushButton *btnDelete;
    QGroupBox *gbList;
    QTableView *sgList;
    // The changes of paying parties the other windows hear of.
    QSignalSpy told;
    // Delivers pending events first, so a change announced through the event loop is counted as
    // well.
    int toldCount()
    {
        QCoreApplication::processEvents();
        return int(told.size());
    }
};

} // namespace

class TestPayUnits : public QObject
{
    Q_OBJECT

private slots:
    void window()
    {
        TempProgram program;
        PayUnitWindow w;
        QCOMPARE(w.window.objectName(), QStringLiteral("frmPayUnit"));
        QCOMPARE(w.window.windowTitle(), QStringLiteral("交款单位"));
        QCOMPARE(child<QLabel>(w.window, "lblName")->text(), QStringLiteral("单位名称"));
        QCOMPARE(child<QLabel>(w.window, "lbl1")->text(), QStringLiteral("联系方式"));
        QCOMPARE(child<QLabel>(w.window, "lbl2")->text(), QStringLiteral("详细地址"));
        QVERIFY(w.edtPhone->font().bold() && w.edtAddress->font().bold());
        auto *refresh = child<QPushButton>(w.window, "btnRefreshStudent");
        QCOMPARE(refresh->text(), QStringLiteral("刷新"));
        // The refresh button must sit to the left of the add button.
        QVERIFY(refresh->x() < child<QPushButton>(w.window, "btnAdd")->x());
        QStringList titles;
        for (int column = 0; column < w.sgList->model()->columnCount(); ++column)
            titles << w.sgList->model()->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(titles, QStringList({"序号", "ID", "单位名称", "联系方式", "详细地址"}));
        // The ID column stays in the model but is hidden from view.
        QVERIFY(w.sgList->isColumnHidden(1));
        QCOMPARE(w.gbList->title(), QStringLiteral("记录总数: 0"));
    }

    void add_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("newest");

        // Outer blanks are removed from every field, not only the name; inner blanks and quotes
        // are kept.
        const QStringList trimmed{"O'Brien 公司", "0'10 1234", "Lane's End 5"};
        QTest::newRow("new, quotes, trimmed")
            << "ABC公司" << QStringList{" O'Brien 公司 ", " 0'10 1234", "Lane's End 5  "} << "提示: 增加成功！"
            << trimmed;
        // A name of blanks only trims to empty and is still stored.
        QTest::newRow("empty name is not refused")
            << "ABC公司" << QStringList{"  ", "", ""} << "提示: 增加成功！" << QStringList{"", "", ""};
        // The duplicate check ignores letter case: typed ABC公司 collides with stored abc公司, and the
        // message shows the typed name.
        QTest::newRow("other letter case") << "abc公司" << QStringList{"ABC公司", "1", "2"}
                                           << "提示: 名称已存在: 'ABC公司'" << QStringList{"abc公司", "", ""};
        // The message echoes the trimmed typed name with its quote doubled, as 'o''NEIL', while
        // the stored O'Neil stays untouched.
        QTest::newRow("other letter case, trimmed, with a quote")
            << "O'Neil" << QStringList{" o'NEIL ", "", ""} << "提示: 名称已存在: 'o''NEIL'"
            << QStringList{"O'Neil", "", ""};
    }

    void add()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        QFETCH(QStringList, newest);

        TempProgram program;
        RecordingPrompter prompts;
        // One unit is stored before the window opens, so the list starts with one row and the
        // title shows 1.
        storePayUnit(stored);
        PayUnitWindow w;
        w.fill(typed.at(0), typed.at(1), typed.at(2));
        w.window.btnAddClick();

        // Only the success text means a row was added; every other row expects the database
        // unchanged.
        const bool addedOne = message == QStringLiteral("提示: 增加成功！");
        QCOMPARE(w.lblMsg->text(), message);
        QCOMPARE(storedPayUnits().value(0), newest);
        QCOMPARE(storedPayUnits().size(), addedOne ? 2 : 1);
        // One change signal for each successful add, none for a refusal.
        QCOMPARE(w.toldCount(), addedOne ? 1 : 0);
        QCOMPARE(w.listRow(0), newest);
        QCOMPARE(w.gbList->title(), addedOne ? QStringLiteral("记录总数: 2") : QStringLiteral("记录总数: 1"));
        // The fields are cleared only after a success.
        QCOMPARE(w.edtPhone->text().isEmpty(), addedOne || typed.at(1).isEmpty());
        // No dialog appears in any case; refusals show only in the message label.
        QVERIFY(prompts.messages.isEmpty());
    }

    void addWithoutDatabaseFailsSilently()
    {
        TempProgram program;
        RecordingPrompter prompts;
        PayUnitWindow w;
        // Removing the database file after the window has opened makes the insert fail.
        QVERIFY(QFile::remove(AppPaths::databaseFile()));
        w.fill(QStringLiteral("ABC公司"), QString(), QString());
        w.window.btnAddClick();
        QCOMPARE(w.lblMsg->text(), QStringLiteral("提示: 增加失败！"));
        QCOMPARE(w.toldCount(), 0);
        // The typed name stays in its field after a failure.
        QCOMPARE(w.edtName->text(), QStringLiteral("ABC公司"));
        QVERIFY(prompts.messages.isEmpty());
    }

    void refreshShowsPayUnitsStoredMeanwhile()
    {
        TempProgram program;
        PayUnitWindow w;
        storePayUnit(QStringLiteral("收据窗口存的"), QStringLiteral("123"), QStringLiteral("某路"));
        // The list does not follow database writes on its own; the new row appears only after 刷新
        // is clicked.
        QCOMPARE(w.sgList->model()->rowCount(), 0);
        QTest::mouseClick(child<QPushButton>(w.window, "btnRefreshStudent"), Qt::LeftButton);
        QCOMPARE(w.sgList->model()->rowCount(), 1);
        QCOMPARE(w.listRow(0), QStringList({"收据窗口存的", "123", "某路"}));
        QCOMPARE(w.gbList->title(), QStringLiteral("记录总数: 1"));
    }

    void renameAndDelete()
    {
        TempProgram program;
        RecordingPrompter prompts;
        storePayUnit(QStringLiteral("甲公司"), QStringLiteral("111"), QStringLiteral("一路"));
        storePayUnit(QStringLiteral("乙公司"), QStringLiteral("222"), QStringLiteral("二路"));
        PayUnitWindow w;

        // Row 1 is 甲公司 because the list shows the newest unit first.
        w.clickRow(1);
        QCOMPARE(w.edtName->text(), QStringLiteral("甲公司"));
        QCOMPARE(w.edtAddress->text(), QStringLiteral("一路"));
        QVERIFY(w.btnUpdate->isEnabled() && w.btnDelete->isEnabled());
        // A rename may take a name that another row has.
        w.fill(QStringLiteral(" 乙公司 "), QStringLiteral("0'1"), QStringLiteral("It's 3路"));
        w.window.btnUpdateClick();
        QCOMPARE(w.lblMsg->text(), QStringLiteral("提示: 修改成功！"));
        // Only the clicked row changes. Its name is trimmed, and phone and address keep their
        // quotes.
        QCOMPARE(storedPayUnits(), QList<QStringList>({{"乙公司", "222", "二路"}, {"乙公司", "0'1", "It's 3路"}}));
        // After a successful update the selection is dropped: both buttons are disabled and the
        // fields are cleared.
        QVERIFY(!w.btnUpdate->isEnabled() && !w.btnDelete->isEnabled());
        QCOMPARE(w.edtName->text(), QString());

        // Answers queued for the prompter before the delete.
        prompts.answers << true << true;
        // Row 0 is the newer, untouched 乙公司 (higher ID), so the renamed older row is the one left
        // after the delete.
        w.clickRow(0);
        w.window.btnDeleteClick();
        QCOMPARE(w.lblMsg->text(), QStringLiteral("提示: 删除成功！"));
        QCOMPARE(storedPayUnits(), QList<QStringList>({{"乙公司", "0'1", "It's 3路"}}));
        QCOMPARE(w.gbList->title(), QStringLiteral("记录总数: 1"));
        QVERIFY(!w.btnUpdate->isEnabled() && !w.btnDelete->isEnabled());
        // With no row selected, both delete and update fail and say so in the label.
        w.window.btnDeleteClick();
        QCOMPARE(w.lblMsg->text(), QStringLiteral("提示: 删除失败！"));
        w.window.btnUpdateClick();
        QCOMPARE(w.lblMsg->text(), QStringLiteral("提示: 修改失败！"));

        // The rename and the delete, not the refused writes, told the other
        // windows, once for both.
        QCOMPARE(w.toldCount(), 1);
        // Each emission's first argument is the name of the changed table.
        QCOMPARE(w.told.first().first().toString(), QStringLiteral("tb_PayUnit"));
        QVERIFY(prompts.messages.isEmpty());
    }
};

QTEST_MAIN(TestPayUnits)
#include "tst_pay_units.moc"
