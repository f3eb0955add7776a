// The five name-list editors (remarks, product units, pay types, accountants,
// payees) driven like a user would: adding, renaming, deleting, the row
// click, the message line and showing the window again.
#include "core/data/AdoHelper.h"
#include "gui/basedata/frmNameList.h"
#include "gui/widgets/AutoHideMessage.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// Builds the editor that a data row's kind column names, with no parent, and the test owns it. An
// unknown kind stops the whole run through qFatal, so a mistyped row cannot pass quietly.
std::unique_ptr<TfrmNameList> makeWindow(const QString &kind)
{
    if (kind == QLatin1String("TfrmRemark"))
        return std::make_unique<TfrmRemark>(nullptr);
    if (kind == QLatin1String("TfrmProductUnit"))
        return std::make_unique<TfrmProductUnit>(nullptr);
    if (kind == QLatin1String("TfrmPayType"))
        return std::make_unique<TfrmPayType>(nullptr);
    if (kind == QLatin1String("TfrmAccountant"))
        return std::make_unique<TfrmAccountant>(nullptr);
    if (kind == QLatin1String("TfrmPayee"))
        return std::make_unique<TfrmPayee>(nullptr);
    qFatal("unknown window %s", qPrintable(kind));
}

// The rows of the five windows: class, objectName, caption (also the name
// column's title), table, and whether 修改/删除 switch off after a change.
void addWindowRows()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("disablesRowButtons");

    QTest::newRow("remark") << "TfrmRemark"
                            << "frmRemark"
                            << "备注"
                            << "tb_Remark" << true;
    QTest::newRow("product unit") << "TfrmProductUnit"
                                  << "frmProductUnit"
                                  << "产品单位"
                                  << "tb_ProductUnit" << true;
    QTest::newRow("pay type") << "TfrmPayType"
                              << "frmPayType"
                              << "付款方式"
                              << "tb_PayType" << false;
    QTest::newRow("accountant") << "TfrmAccountant"
                                << "frmAccountant"
                                << "会计"
                                << "tb_Accountant" << false;
    QTest::newRow("payee") << "TfrmPayee"
                           << "frmPayee"
                           << "收款人"
                           << "tb_Payee" << true;
}

// Names of a table, newest first.
QStringList storedNames(const QString &table)
{
    // Reads the database rather than the window. A failed query gives an empty list, so a missing
    // table looks the same as an empty one.
    return GetStringList(QStringLiteral("select Name from %1 order by ID desc").arg(table)).value_or(QStringList());
}

// These helpers find widgets through the object names passed to child, so renaming a widget in the
// form breaks them.
QString listCaption(QObject &window) { return child<QGroupBox>(window, "gbList")->title(); }
QString message(QObject &window) { return child<QLabel>(window, "lblMsg")->text(); }
QLineEdit *nameField(QObject &window) { return child<QLineEdit>(window, "edtName"); }
QPushButton *updateButton(QObject &window) { return child<QPushButton>(window, "btnUpdate"); }
QPushButton *deleteButton(QObject &window) { return child<QPushButton>(window, "btnDelete"); }

QAbstractItemModel *listModel(QObject &window) { return child<QTableView>(window, "sgList")->model(); }

QString cellText(QAbstractItemModel *model, int row, int column) { return model->index(row, column).data().toString(); }

// The names the list shows, top to bottom.
QStringList listedNames(QObject &window)
{
    // Reads the model in its current row order, so after a header sort it follows the sorted
    // order. Column 2 is the name: column 0 is the row number and column 1 is the hidden ID.
    QAbstractItemModel *model = listModel(window);
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << cellText(model, row, 2);
    return names;
}

// Gives -1 when the name is not listed, and clickWithoutADataRowDoesNothing shows that sgListClick
// ignores -1.
int listedRowOf(QObject &window, const QString &name) { return int(listedNames(window).indexOf(name)); }

// Calls the slot directly instead of clicking the button, so the button's enabled state does not
// matter here.
void add(TfrmNameList &window, const QString &name)
{
    nameField(window)->setText(name);
    window.btnAddClick();
}

} // namespace

// Most slots take the five rows from addWindowRows and so run once per editor.
class TestNameLists : public QObject
{
    Q_OBJECT

private slots:
    void window_data() { addWindowRows(); }
    void window()
    {
        QFETCH(QString, kind);
        QFETCH(QString, objectName);
        QFETCH(QString, caption);
        QFETCH(QString, table);

        // Declared before the window, so the window is destroyed first and never outlives the
        // temporary program data.
        TempProgram program;
        auto window = makeWindow(kind);
        QCOMPARE(window->objectName(), objectName);
        QCOMPARE(window->windowTitle(), caption);
        QCOMPARE(window->table(), table);

        auto *grid = child<QTableView>(*window, "sgList");
        QAbstractItemModel *model = listModel(*window);
        QCOMPARE(model->columnCount(), 3);
        const QStringList titles{QStringLiteral("序号"), QStringLiteral("ID"), caption};
        for (int column = 0; column < 3; ++column)
            QCOMPARE(model->headerData(column, Qt::Horizontal).toString(), titles.at(column));
        // The row-number column is 50 wide, the ID column is hidden, and the name column is 850
        // wide.
        QCOMPARE(grid->columnWidth(0), 50);
        QVERIFY(grid->isColumnHidden(1));
        QCOMPARE(grid->columnWidth(2), 850);

        // Before show nothing has been loaded: the count is 0 and no row is picked, so 修改 and 删除
        // are off.
        QVERIFY(!updateButton(*window)->isEnabled());
        QVERIFY(!deleteButton(*window)->isEnabled());
        QCOMPARE(listCaption(*window), QStringLiteral("记录总数: 0"));

        // Showing loads the table; the cells are aligned as the grid wants.
        QVERIFY(ExecSql(QStringLiteral("insert into %1 (Name) values (?)").arg(table), {QStringLiteral("甲")}));
        window->show();
        const QStringList stored = storedNames(table);
        QCOMPARE(listedNames(*window), stored);
        QCOMPARE(listCaption(*window), QStringLiteral("记录总数: %1").arg(stored.size()));
        // The first column counts rows from 1.
        QCOMPARE(cellText(model, 0, 0), QStringLiteral("1"));
        QCOMPARE(model->data(model->index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::Alignment(Qt::AlignCenter));
        QCOMPARE(model->data(model->index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::AlignLeft | Qt::AlignVCenter);
    }

    void addStoresTheTrimmedName_data() { addWindowRows(); }
    void addStoresTheTrimmedName()
    {
        QFETCH(QString, kind);
        QFETCH(QString, table);

        TempProgram program;
        auto window = makeWindow(kind);
        window->show();
        const int before = listedNames(*window).size();

        // Blanks, a tab, an ideographic space (U+3000), a control character and CR LF around the
        // name are all stripped, while the single inner space stays.
        add(*window, QStringLiteral(" \t\u3000新 名称\u0001 \r\n"));
        QCOMPARE(message(*window), QStringLiteral("提示: 增加成功！"));
        QCOMPARE(storedNames(table).value(0), QStringLiteral("新 名称"));
        QCOMPARE(listedNames(*window).value(0), QStringLiteral("新 名称"));
        QCOMPARE(listCaption(*window), QStringLiteral("记录总数: %1").arg(before + 1));
        // A successful add empties the name field.
        QVERIFY(nameField(*window)->text().isEmpty());
        // Adding leaves 修改 and 删除 alone.
        QVERIFY(!updateButton(*window)->isEnabled());
    }

    // The duplicate check ignores case and the blanks around a name, and the message quotes the
    // trimmed second name.
    void duplicateIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("shown");

        QTest::newRow("other case") << "TfrmPayType"
                                    << "tb_PayType"
                                    << "CASH"
                                    << "cash"
                                    << "提示: 名称已存在: cash";
        QTest::newRow("trailing blank") << "TfrmRemark"
                                        << "tb_Remark"
                                        << "cash"
                                        << "Cash "
                                        << "提示: 名称已存在: Cash";
        // An apostrophe in the name still matches its differently cased twin.
        QTest::newRow("apostrophe") << "TfrmAccountant"
                                    << "tb_Accountant"
                                    << "O'Neil"
                                    << " o'neil"
                                    << "提示: 名称已存在: o'neil";
        QTest::newRow("same text") << "TfrmPayee"
                                   << "tb_Payee"
                                   << "张三"
                                   << "张三"
                                   << "提示: 名称已存在: 张三";
        QTest::newRow("unit") << "TfrmProductUnit"
                              << "tb_ProductUnit"
                              << "Box"
                              << "BOX"
                              << "提示: 名称已存在: BOX";
    }
    void duplicateIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, table);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, shown);

        TempProgram program;
        auto window = makeWindow(kind);
        window->show();
        add(*window, first);
        QCOMPARE(message(*window), QStringLiteral("提示: 增加成功！"));
        QCOMPARE(storedNames(table).value(0), first);
        const QStringList before = storedNames(table);

        add(*window, second);
        QCOMPARE(message(*window), shown);
        // A refused add leaves the table exactly as it was.
        QCOMPARE(storedNames(table), before);
        // The typed name stays for correcting it.
        QCOMPARE(nameField(*window)->text(), second);
    }

    void emptyNameIsRefused_data() { addWindowRows(); }
    void emptyNameIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, table);

        TempProgram program;
        // A row is stored first so the second half of the test has something to rename.
        QVERIFY(ExecSql(QStringLiteral("insert into %1 (Name) values (?)").arg(table), {QStringLiteral("留")}));
        auto window = makeWindow(kind);
        window->show();
        const QStringList before = storedNames(table);

        // Focus is moved away first, so the check below proves that the refusal moves focus back
        // to the name field.
        child<QPushButton>(*window, "btnClean")->setFocus();
        add(*window, QStringLiteral(" \t "));
        QCOMPARE(message(*window), QStringLiteral("提示: 请填写名称！"));
        QCOMPARE(window->focusWidget(), nameField(*window));
        QCOMPARE(storedNames(table), before);

        // Renaming to nothing is refused the same way.
        window->sgListClick(listedRowOf(*window, QStringLiteral("留")));
        // A lone ideographic space counts as empty, just like ASCII blanks.
        nameField(*window)->setText(QStringLiteral("\u3000"));
        window->btnUpdateClick();
        QCOMPARE(message(*window), QStringLiteral("提示: 请填写名称！"));
        QCOMPARE(storedNames(table), before);
    }

    void renameToAnExistingName_data() { addWindowRows(); }
    // Renaming does not check for duplicates: " alpha " is stored as "alpha" next to "Alpha". The
    // renamed row keeps its ID, so it still sorts newest in the ID-descending list.
    void renameToAnExistingName()
    {
        QFETCH(QString, kind);
        QFETCH(QString, table);
        QFETCH(bool, disablesRowButtons);

        TempProgram program;
        auto window = makeWindow(kind);
        window->show();
        add(*window, QStringLiteral("Alpha"));
        add(*window, QStringLiteral("Beta"));

        window->sgListClick(listedRowOf(*window, QStringLiteral("Beta")));
        QCOMPARE(nameField(*window)->text(), QStringLiteral("Beta"));
        QVERIFY(updateButton(*window)->isEnabled());
        QVERIFY(deleteButton(*window)->isEnabled());

        nameField(*window)->setText(QStringLiteral(" alpha "));
        window->btnUpdateClick();
        QCOMPARE(message(*window), QStringLiteral("提示: 修改成功！"));
        QCOMPARE(storedNames(table).mid(0, 2), (QStringList{QStringLiteral("alpha"), QStringLiteral("Alpha")}));
        QCOMPARE(listedNames(*window).mid(0, 2), (QStringList{QStringLiteral("alpha"), QStringLiteral("Alpha")}));
        QVERIFY(nameField(*window)->text().isEmpty());
        // Whether 修改 and 删除 switch off after the change depends on the editor, as given by the
        // data column.
        QCOMPARE(updateButton(*window)->isEnabled(), !disablesRowButtons);
        QCOMPARE(deleteButton(*window)->isEnabled(), !disablesRowButtons);
    }

    void deleteTwice_data() { addWindowRows(); }
    void deleteTwice()
    {
        QFETCH(QString, kind);
        QFETCH(QString, table);
        QFETCH(bool, disablesRowButtons);

        TempProgram program;
        auto window = makeWindow(kind);
        window->show();
        add(*window, QStringLiteral("Gone"));
        add(*window, QStringLiteral("Kept"));
        const int before = listedNames(*window).size();

        // Queues a true answer for each of the two presses of 删除 below.
        RecordingPrompter prompts;
        prompts.answers << true << true;
        window->sgListClick(listedRowOf(*window, QStringLiteral("Gone")));
        // The real button is clicked here, not the slot, so a disabled button ignores the press.
        QTest::mouseClick(deleteButton(*window), Qt::LeftButton);
        QCOMPARE(message(*window), QStringLiteral("提示: 删除成功！"));
        QVERIFY(!storedNames(table).contains(QStringLiteral("Gone")));
        QVERIFY(storedNames(table).contains(QStringLiteral("Kept")));
        QCOMPARE(listCaption(*window), QStringLiteral("记录总数: %1").arg(before - 1));
        QVERIFY(nameField(*window)->text().isEmpty());
        QCOMPARE(deleteButton(*window)->isEnabled(), !disablesRowButtons);

        // The selection still names the deleted row: only where the button
        // stays on can it be pressed again, and then nothing is left to go.
        QTest::mouseClick(deleteButton(*window), Qt::LeftButton);
        // Where the button went off, the click is ignored and the earlier success message stays.
        // Elsewhere the delete finds no row and reports failure.
        QCOMPARE(message(*window),
                 disablesRowButtons ? QStringLiteral("提示: 删除成功！") : QStringLiteral("提示: 删除失败！"));
        // Either way, the count of listed rows does not change.
        QCOMPARE(listedNames(*window).size(), before - 1);
    }

    void rowClickFollowsSorting()
    {
        TempProgram program;
        TfrmAccountant window(nullptr);
        window.show();
        // Inserted in this order, so the ID-descending list starts with Bob and Alice sits in the
        // middle.
        for (const char *name : {"Carol", "Alice", "Bob"})
            add(window, QLatin1String(name));
        auto *grid = child<QTableView>(window, "sgList");

        // A click on the name column's title sorts by name; a click on the
        // first shown row then picks Alice, not the newest row.
        QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(grid->horizontalHeader()->sectionViewportPosition(2) + 5, 5));
        QCOMPARE(listedNames(window).value(0), QStringLiteral("Alice"));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(listModel(window)->index(0, 2)).center());
        QCOMPARE(nameField(window)->text(), QStringLiteral("Alice"));
        QVERIFY(updateButton(window)->isEnabled());

        nameField(window)->setText(QStringLiteral("Alicia"));
        window.btnUpdateClick();
        // The rename keeps Alice's ID, so the ID-descending order is unchanged, with only her name
        // replaced.
        QCOMPARE(storedNames(QStringLiteral("tb_Accountant")),
                 (QStringList{QStringLiteral("Bob"), QStringLiteral("Alicia"), QStringLiteral("Carol")}));
    }

    void cleanEmptiesOnlyTheName()
    {
        TempProgram program;
        TfrmPayee window(nullptr);
        window.show();
        add(window, QStringLiteral("Old"));
        window.sgListClick(0);
        // 清空 empties the text but keeps the picked row and leaves 修改 enabled.
        window.btnCleanClick();
        QVERIFY(nameField(window)->text().isEmpty());
        QVERIFY(updateButton(window)->isEnabled());

        // The row picked before 清空 is still the one renamed.
        nameField(window)->setText(QStringLiteral("New"));
        window.btnUpdateClick();
        QCOMPARE(storedNames(QStringLiteral("tb_Payee")), QStringList{QStringLiteral("New")});
    }

    void clickWithoutADataRowDoesNothing()
    {
        TempProgram program;
        TfrmRemark window(nullptr);
        window.show();
        QCOMPARE(listModel(window)->rowCount(), 0);
        nameField(window)->setText(QStringLiteral("typed"));
        // With no rows, both row 0 and -1 are ignored: the typed text stays and the row buttons
        // stay off.
        window.sgListClick(0);
        window.sgListClick(-1);
        QCOMPARE(nameField(window)->text(), QStringLiteral("typed"));
        QVERIFY(!updateButton(window)->isEnabled());
        QVERIFY(!deleteButton(window)->isEnabled());
    }

    void messageClearsAfterFiveTicks()
    {
        TempProgram program;
        TfrmRemark window(nullptr);
        AutoHideMessage *timer = window.messageTimer();
        // The real timer is stopped, so only the ticks called by hand below advance it.
        timer->stop();
        window.show();

        // Ticks from before the action do not shorten its message.
        timer->tmrAutoHideMsgTimer();
        timer->tmrAutoHideMsgTimer();
        add(window, QStringLiteral("x"));
        // Four ticks after the add keep the message. The fifth resets it to the bare "提示".
        for (int tick = 0; tick < 4; ++tick)
            timer->tmrAutoHideMsgTimer();
        QCOMPARE(message(window), QStringLiteral("提示: 增加成功！"));
        timer->tmrAutoHideMsgTimer();
        QCOMPARE(message(window), QStringLiteral("提示"));
    }

    void enterAddsEscHidesShowReloads()
    {
        TempProgram program;
        TfrmProductUnit window(nullptr);
        window.show();
        window.activateWindow();
        // Key clicks need the window to be active, so the test waits for that before typing.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        nameField(window)->setFocus();
        typeText(QStringLiteral("公斤"));
        // Return in the name field adds the typed name.
        QTest::keyClick(nameField(window), Qt::Key_Return);
        QCOMPARE(storedNames(QStringLiteral("tb_ProductUnit")).value(0), QStringLiteral("公斤"));
        QCOMPARE(message(window), QStringLiteral("提示: 增加成功！"));

        // Escape hides the window.
        QTest::keyClick(nameField(window), Qt::Key_Escape);
        QVERIFY(!window.isVisible());

        // Added behind the window's back, so the check after showing proves that show reloads the
        // table.
        QVERIFY(ExecSql(QStringLiteral("insert into tb_ProductUnit (Name) values (?)"), {QStringLiteral("吨")}));
        window.show();
        QCOMPARE(listedNames(window).value(0), QStringLiteral("吨"));
        QCOMPARE(listCaption(window),
                 QStringLiteral("记录总数: %1").arg(storedNames(QStringLiteral("tb_ProductUnit")).size()));
    }

    void missingDatabase()
    {
        // EmptyData gives the window no usable table, so loading shows a count of 0 and adding
        // fails.
        TempProgram program(TempProgram::EmptyData);
        RecordingPrompter prompter;
        TfrmPayType window(nullptr);
        window.show();
        QCOMPARE(listCaption(window), QStringLiteral("记录总数: 0"));
        add(window, QStringLiteral("现金"));
        QCOMPARE(message(window), QStringLiteral("提示: 增加失败！"));
        // A failed add keeps the typed name and reports on the message line only: no prompt is
        // recorded.
        QCOMPARE(nameField(window)->text(), QStringLiteral("现金"));
        QVERIFY(prompter.messages.isEmpty());
    }
};

// QTEST_MAIN creates the QApplication that showing these widgets needs.
QTEST_MAIN(TestNameLists)
#include "tst_name_lists.moc"
