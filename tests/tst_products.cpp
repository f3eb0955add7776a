// The product editor driven like a user would: the price field's key
// filter, adding, changing and deleting products, the unit and remark
// drop-downs and the prices the database must never see.
#include "core/data/AdoHelper.h"
#include "gui/basedata/frmProduct.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

// Name, code, unit, price and remark of every stored product, newest first.
QList<QStringList> storedProducts()
{
    QList<QStringList> rows;
    // Columns come in the order the tests write their expected lists, and every value goes through
    // toString, so a price stored as 5 compares as "5" in deletedUnitIsKept. Ordering by ID
    // descending puts the newest product at value(0).
    QSqlQuery query = GetQuery(QStringLiteral("select Name, Code, Unit, Price, Remark from tb_Product"
                                              " order by ID desc"));
    while (query.next())
        rows << QStringList{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                            query.value(3).toString(), query.value(4).toString()};
    return rows;
}

// Name of the row with the highest ID in the given table, used to see which unit or remark was
// stored last. A failed query falls back to an empty list through value_or, and value(0) of an
// empty list is an empty string, so a failure and an empty table both read as empty. The table
// name is pasted into the SQL text, and only the fixed table names written in these tests are
// passed.
QString newestName(const char *table)
{
    return GetStringList(QStringLiteral("select Name from %1 order by ID desc").arg(QLatin1String(table)))
        .value_or(QStringList())
        .value(0);
}

// Types into a widget key by key, as the keyboard would send it.
void typeInto(QWidget *widget, const QString &text)
{
    // ASCII characters go through QTest::keyClick, which sends a key press and release for each; a
    // '\b' in the typed text thus reaches the field as Backspace, which the backspace rows of
    // priceFieldKeyFilter_data rely on.
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(widget, char(c.unicode()));
        } else {
            // Characters beyond ASCII, such as full-width digits or Chinese, get a press event
            // with key 0 that carries only the text, so the field's filter has to judge them by
            // their text alone. No release event follows.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
        }
    }
}

// Opens the product form and finds its widgets by object name. Members are initialised in the
// order they are declared, not the order of this list, so window must stay declared before the
// pointers: it has to exist before child<> searches it.
struct ProductWindow
{
    ProductWindow()
        : edtName(child<QLineEdit>(window, "edtName"))
        , edtPrice(child<QLineEdit>(window, "edtPrice"))
        , edtCode(child<QLineEdit>(window, "edtCode"))
        , cbUnit(child<QComboBox>(window, "cbUnit"))
        , cbRemark(child<QComboBox>(window, "cbRemark"))
        , lblMsg(child<QLabel>(window, "lblMsg"))
        , btnUpdate(child<QPushButton>(window, "btnUpdate"))
        , btnDelete(child<QPushButton>(window, "btnDelete"))
        , gbList(child<QGroupBox>(window, "gbList"))
        , sgList(child<QTableView>(window, "sgList"))
    {
        // Shown at once; firstShowingOffersTheNewestUnitAndRemark reads the drop-downs right after
        // construction and expects them already filled.
        window.show();
    }

    // Sets the texts directly, past the price field's key filter, which is how the invalid-price
    // tests put text into the field that typing could not. The code field is cleared whenever no
    // code is passed.
    void fill(const QString &name, const QString &price, const QString &code = QString())
    {
        edtName->setText(name);
        edtPrice->setText(price);
        edtCode->setText(code);
    }

    // Display text of a list cell; the columns are those checked in window(): 0 row number, 1
    // hidden ID, 2 code, 3 name, 4 unit, 5 price, 6 remark.
    QString cell(int row, int column) const { return sgList->model()->index(row, column).data().toString(); }

    void clickRow(int row)
    {
        // Clicks the middle of the name column; the ID column is hidden, so a visible column has
        // to be hit for the click to reach the row.
        const QRect cell = sgList->visualRect(sgList->model()->index(row, 3));
        QTest::mouseClick(sgList->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Top-level form without a parent, destroyed together with this struct; the widget pointers
    // below point into it.
    TfrmProduct window{nullptr};
    QLineEdit *edtName;
    QLineEdit *edtPrice;
    QLineEdit *edtCode;
    QComboBox *cbUnit;
    QComboBox *cbRemark;
    QLabel *lblMsg;
    QPushButton *btnUpdate;
    QPushButton *btnDelete;
    QGroupBox *gbList;
    QTableView *sgList;
};

} // namespace

class TestProducts : public QObject
{
    Q_OBJECT

private slots:
    void window()
    {
        // TempProgram is declared before the window, and locals are destroyed in reverse order, so
        // the window is gone before the program is.
        TempProgram program;
        ProductWindow w;
        QCOMPARE(w.window.objectName(), QStringLiteral("frmProduct"));
        QCOMPARE(w.window.windowTitle(), QStringLiteral("产品信息"));
        QCOMPARE(child<QLabel>(w.window, "imgRefreshProUnit")->toolTip(), QStringLiteral("刷新单位列表"));
        QCOMPARE(child<QLabel>(w.window, "imgRefreshRemark")->toolTip(), QStringLiteral("刷新"));
        QStringList titles;
        for (int column = 0; column < w.sgList->model()->columnCount(); ++column)
            titles << w.sgList->model()->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(titles, QStringList({"序号", "ID", "助记码", "产品名称", "单位", "单价", "备注"}));
        // The ID column stays in the model but is hidden, which is why clickRow aims at the name
        // column.
        QVERIFY(w.sgList->isColumnHidden(1));
        QCOMPARE(w.sgList->columnWidth(5), 130);
    }

    void priceFieldKeyFilter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");

        // Only one decimal point is taken: in "1.2.3" the second point is refused while the 3
        // after it is still accepted, giving "1.23".
        QTest::newRow("second point dropped") << "1.2.3"
                                              << "1.23";
        QTest::newRow("minus after a digit dropped") << "12-3"
                                                     << "123";
        QTest::newRow("minus first") << "-5.5"
                                     << "-5.5";
        // The first minus lands in the empty field; the second finds the field no longer empty and
        // is refused.
        QTest::newRow("second minus dropped") << "--5"
                                              << "-5";
        QTest::newRow("letters and blanks dropped") << "a1 b.c5"
                                                    << "1.5";
        // The full-width digit and the Chinese character arrive through the non-ASCII path of
        // typeInto and are both refused, leaving only the ASCII 2.
        QTest::newRow("other digits dropped") << "１2元"
                                              << "2";
        // Backspace deletes the point just typed, so the next point is accepted again: 1, point,
        // delete, point, 5 gives "1.5".
        QTest::newRow("backspace frees the point") << "1.\b.5"
                                                   << "1.5";
        // Backspace empties the field, and in an empty field a minus is allowed again.
        QTest::newRow("backspace frees the minus") << "7\b-7"
                                                   << "-7";
    }

    void priceFieldKeyFilter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);

        TempProgram program;
        ProductWindow w;
        typeInto(w.edtPrice, typed);
        QCOMPARE(w.edtPrice->text(), shown);
    }

    // The minus rule depends on the field being empty, not on the cursor: with the cursor before
    // the 5 a minus is still refused.
    void minusOnlyIntoAnEmptyField()
    {
        TempProgram program;
        ProductWindow w;
        typeInto(w.edtPrice, QStringLiteral("5"));
        QTest::keyClick(w.edtPrice, Qt::Key_Home);
        typeInto(w.edtPrice, QStringLiteral("-"));
        QCOMPARE(w.edtPrice->text(), QStringLiteral("5"));
    }

    void priceIsListedAndClickedWithTwoDecimals_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");

        QTest::newRow("one decimal") << "12.5" << 12.5 << "12.50";
        QTest::newRow("whole") << "7" << 7.0 << "7.00";
        QTest::newRow("trailing point") << "3." << 3.0 << "3.00";
        QTest::newRow("leading point") << ".5" << 0.5 << "0.50";
        QTest::newRow("negative") << "-2.25" << -2.25 << "-2.25";
        // The stored price keeps all three decimals, while the list and the edit field show two.
        QTest::newRow("more decimals kept, shown rounded") << "0.125" << 0.125 << "0.13";
        // The largest price accepted; invalidPriceIsRefusedBeforeWriting_data shows 1000000000000
        // and its negative refused.
        QTest::newRow("largest") << "999999999999.99" << 999999999999.99 << "999999999999.99";
    }

    void priceIsListedAndClickedWithTwoDecimals()
    {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, shown);

        TempProgram program;
        ProductWindow w;
        // Only name and price are filled; the code stays empty.
        w.fill(QStringLiteral("笔记本"), typed);
        w.window.btnAddClick();
        QCOMPARE(w.lblMsg->text(), QStringLiteral("提示: 增加成功！"));
        QCOMPARE(storedProducts().value(0).value(3).toDouble(), stored);
        QCOMPARE(w.cell(0, 5), shown);
        // A successful add empties the price field for the next product.
        QCOMPARE(w.edtPrice->text(), QString());

        w.clickRow(0);
        // The clicked row fills the price field with the two-decimal text of the list rather than
        // the stored value, so 0.125 comes back as "0.13", and enables update and delete.
        QCOMPARE(w.edtPrice->text(), shown);
        QCOMPARE(w.edtName->text(), QStringLiteral("笔记本"));
        QVERIFY(w.btnUpdate->isEnabled() && w.btnDelete->isEnabled());
    }

    void invalidPriceIsRefusedBeforeWriting_data()
    {
        QTest::addColumn<bool>("update");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("message");

        // Each price is tried both as an add and as an update, each case under its own row name.
        for (const bool update : {false, true}) {
            const char *action = update ? "update" : "add";
            const QString failed = update ? QStringLiteral("提示: 修改失败！") : QStringLiteral("提示: 增加失败！");
            // Texts that are not plain decimal numbers: a lone sign or point, a currency
            // character, exponent notation and full-width digits are each refused with a message
            // quoting the text as given.
            for (const char *price : {"-", ".", "-.", "12元", "1e3", "abc", "１２３"}) {
                QTest::addRow("%s %s", action, price)
                    << update << QString::fromUtf8(price)
                    << QStringLiteral("提示: 单价“%1”不是有效的数字！").arg(QString::fromUtf8(price));
            }
            // Numbers of valid form but one past the largest accepted price get only the plain
            // failure message of the action.
            for (const char *price : {"1000000000000", "-1000000000000"})
                QTest::addRow("%s %s", action, price) << update << QString::fromUtf8(price) << failed;
        }
    }

    void invalidPriceIsRefusedBeforeWriting()
    {
        QFETCH(bool, update);
        QFETCH(QString, price);
        QFETCH(QString, message);

        TempProgram program;
        RecordingPrompter prompts;
        QVERIFY(ExecSql(QStringLiteral("insert into tb_Product (Code, Name, Unit, Price, Remark)"
                                       " values ('c', 'Pen', '支', 1.5, '')")));
        ProductWindow w;
        // Snapshot taken after the window opened, so any write by the refused action would show as
        // a difference.
        const QList<QStringList> before = storedProducts();
        // An update needs a selected product: the click loads Pen into the fields and enables
        // update, then fill replaces name and price.
        if (update)
            w.clickRow(0);
        // A pasted text does not pass the key filter.
        w.fill(QStringLiteral("Other"), price);
        if (update)
            w.window.btnUpdateClick();
        else
            w.window.btnAddClick();

        QCOMPARE(w.lblMsg->text(), message);
        // Nothing is written, no message box is raised, and the typed name stays in place for the
        // clerk to correct.
        QCOMPARE(storedProducts(), before);
        QCOMPARE(prompts.messages.size(), 0);
        QCOMPARE(w.edtName->text(), QStringLiteral("Other"));
    }

    void missingNameOrPrice_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");

        // A name of blanks only counts as missing, as does a price of blanks only; each refusal
        // moves the focus to the field at fault.
        QTest::newRow("no name") << "   "
                                 << "1"
                                 << "提示: 请填写名称！"
                                 << "edtName";
        QTest::newRow("no price") << "Pen"
                                  << "  "
                                  << "提示: 请填写单价！"
                                  << "edtPrice";
    }

    void missingNameOrPrice()
    {
        QFETCH(QString, name);
        QFETCH(QString, price);
        QFETCH(QString, message);
        QFETCH(QString, focused);

        TempProgram program;
        ProductWindow w;
        QApplication::setActiveWindow(&w.window);
        w.fill(name, price);
        w.window.btnAddClick();
        QCOMPARE(w.lblMsg->text(), message);
        QCOMPARE(w.window.focusWidget()->objectName(), focused);
        QVERIFY(storedProducts().isEmpty());
    }

    void nameInOtherLetterCaseIsRefused()
    {
        TempProgram program;
        // The stored name differs from the typed one only in letter case and the blanks around it.
        QVERIFY(ExecSql(QStringLiteral("insert into tb_Product (Name, Price) values ('Pen A5', 2)")));
        ProductWindow w;
        w.fill(QStringLiteral(" pen a5 "), QStringLiteral("3"));
        w.window.btnAddClick();
        // The message quotes the typed name with its outer blanks trimmed; the comparison trims
        // and ignores case.
        QCOMPARE(w.lblMsg->text(), QStringLiteral("提示: 名称已存在: pen a5"));
        QCOMPARE(storedProducts().size(), 1);
    }

    void productsMayShareACode()
    {
        TempProgram program;
        ProductWindow w;
        w.fill(QStringLiteral("铅笔"), QStringLiteral("1"), QStringLiteral("QB"));
        w.window.btnAddClick();
        // The same code QB for a second product: only the name is checked for duplicates, not the
        // code.
        w.fill(QStringLiteral("钢笔"), QStringLiteral("2"), QStringLiteral("QB"));
        w.window.btnAddClick();
        QCOMPARE(w.lblMsg->text(), QStringLiteral("提示: 增加成功！"));
        QCOMPARE(storedProducts().size(), 2);
        // Both rows show the shared code in column 2.
        QCOMPARE(w.cell(0, 2), QStringLiteral("QB"));
        QCOMPARE(w.cell(1, 2), QStringLiteral("QB"));
    }

    void enterInThePriceFieldAdds()
    {
        TempProgram program;
        ProductWindow w;
        w.edtName->setText(QStringLiteral("Pen"));
        // Typed key by key so the price passes the key filter before Return.
        typeInto(w.edtPrice, QStringLiteral("4.5"));
        // Return in the price field stores the product as the add button does.
        QTest::keyClick(w.edtPrice, Qt::Key_Return);
        QCOMPARE(w.lblMsg->text(), QStringLiteral("提示: 增加成功！"));
        QCOMPARE(storedProducts().value(0).value(3).toDouble(), 4.5);
    }

    void deletedUnitIsKept()
    {
        TempProgram program;
        QVERIFY(ExecSql(QStringLiteral("insert into tb_Product (Code, Name, Unit, Price, Remark)"
                                       " values ('', 'Box', '箱', 5, '')")));
        // The unit is removed from the unit list before the form opens, so the drop-down does not
        // offer it.
        QVERIFY(ExecSql(QStringLiteral("delete from tb_ProductUnit where Name = '箱'")));
        ProductWindow w;
        w.clickRow(0);
        // The row click still puts the product's own unit into the unit field, though the list no
        // longer holds it.
        QCOMPARE(w.cbUnit->currentText(), QStringLiteral("箱"));
        // An empty remark leaves the remark field empty.
        QCOMPARE(w.cbRemark->currentText(), QString());
        // An update with nothing changed writes the same values back.
        w.window.btnUpdateClick();
        QCOMPARE(w.lblMsg->text(), QStringLiteral("提示: 修改成功！"));
        QCOMPARE(storedProducts().value(0), QStringList({"Box", "", "箱", "5", ""}));
        // After a successful update the form is cleared and no product is selected, so update and
        // delete are disabled again, while the unit field keeps the unit last used.
        QVERIFY(!w.btnUpdate->isEnabled() && !w.btnDelete->isEnabled());
        QCOMPARE(w.edtName->text(), QString());
        QCOMPARE(w.cbUnit->currentText(), QStringLiteral("箱"));
        // Stored again, the unit is in the list of units once more.
        QCOMPARE(newestName("tb_ProductUnit"), QStringLiteral("箱"));
    }

    void firstShowingOffersTheNewestUnitAndRemark()
    {
        TempProgram program;
        // 含税 is inserted second, so it has the higher ID and is the newest remark.
        QVERIFY(ExecSql(QStringLiteral("insert into tb_Remark (Name) values ('加急'), ('含税')")));
        ProductWindow w;
        // On first showing the unit field offers 个 and the remark field the newest remark.
        QCOMPARE(w.cbUnit->currentText(), QStringLiteral("个"));
        QCOMPARE(w.cbRemark->currentText(), QStringLiteral("含税"));

        // Showing the window again keeps what the fields hold.
        w.cbUnit->setEditText(QStringLiteral("打"));
        w.cbRemark->setEditText(QStringLiteral("自提"));
        // Hiding and showing again reloads the unit list, as the unit inserted in between shows,
        // yet keeps the texts typed into both fields.
        w.window.hide();
        QVERIFY(ExecSql(QStringLiteral("insert into tb_ProductUnit (Name) values ('卷')")));
        w.window.show();
        QCOMPARE(w.cbUnit->currentText(), QStringLiteral("打"));
        QCOMPARE(w.cbRemark->currentText(), QStringLiteral("自提"));
        // The unit list runs newest first, so the unit inserted while hidden is item 0.
        QCOMPARE(w.cbUnit->itemText(0), QStringLiteral("卷"));

        w.fill(QStringLiteral("胶带"), QStringLiteral("3"));
        w.window.btnAddClick();
        // The product takes the texts typed into the drop-downs, not a list item.
        QCOMPARE(storedProducts().value(0), QStringList({"胶带", "", "打", "3", "自提"}));
        // A new unit and remark join their lists when the product is stored.
        QCOMPARE(newestName("tb_ProductUnit"), QStringLiteral("打"));
        QCOMPARE(newestName("tb_Remark"), QStringLiteral("自提"));
    }

    void refreshPicturesReloadTheDropDownsKeepingTheFields()
    {
        TempProgram program;
        ProductWindow w;
        // Both rows are inserted after the form filled its lists, so only the refresh pictures can
        // bring them in.
        QVERIFY(ExecSql(QStringLiteral("insert into tb_ProductUnit (Name) values ('卷')")));
        QVERIFY(ExecSql(QStringLiteral("insert into tb_Remark (Name) values ('加急')")));
        w.cbUnit->setEditText(QStringLiteral("打"));
        // A mouse click on each picture label reloads its drop-down.
        QTest::mouseClick(child<QLabel>(w.window, "imgRefreshProUnit"), Qt::LeftButton);
        QTest::mouseClick(child<QLabel>(w.window, "imgRefreshRemark"), Qt::LeftButton);
        // The typed unit survives the reload of its list.
        QCOMPARE(w.cbUnit->currentText(), QStringLiteral("打"));
        QCOMPARE(w.cbUnit->itemText(0), QStringLiteral("卷"));
        // The remark field had nothing to choose from: it takes the newest.
        QCOMPARE(w.cbRemark->currentText(), QStringLiteral("加急"));
    }

    void countCaptionFollowsAddAndDelete()
    {
        TempProgram program;
        ProductWindow w;
        // The caption counts stored products, starting at zero here.
        QCOMPARE(w.gbList->title(), QStringLiteral("产品列表 （产品总数: 0 ）"));
        w.fill(QStringLiteral("Pen"), QStringLiteral("1"));
        w.window.btnAddClick();
        QCOMPARE(w.gbList->title(), QStringLiteral("产品列表 （产品总数: 1 ）"));

        RecordingPrompter prompts;
        // Two yes answers are queued, so any confirmation either delete below asks for is answered
        // yes.
        prompts.answers << true << true;
        w.clickRow(0);
        // The slot is called directly; the click on row 0 selected the product it deletes.
        w.window.btnDeleteClick();
        QCOMPARE(w.lblMsg->text(), QStringLiteral("提示: 删除成功！"));
        QCOMPARE(w.gbList->title(), QStringLiteral("产品列表 （产品总数: 0 ）"));
        QVERIFY(storedProducts().isEmpty());
        QVERIFY(!w.btnUpdate->isEnabled() && !w.btnDelete->isEnabled());
        // A second delete, with the product gone and the buttons disabled, reports failure when
        // the slot is reached anyway.
        w.window.btnDeleteClick();
        QCOMPARE(w.lblMsg->text(), QStringLiteral("提示: 删除失败！"));
    }

    void quotesInEveryField()
    {
        TempProgram program;
        // Unit and remark with quotes go in through bound parameters, so the lists hold them
        // exactly as written.
        QVERIFY(ExecSql(QStringLiteral("insert into tb_ProductUnit (Name) values (?)"), {QStringLiteral("'支'")}));
        QVERIFY(ExecSql(QStringLiteral("insert into tb_Remark (Name) values (?)"), {QStringLiteral("it's")}));
        ProductWindow w;
        // Quotes in name and code; unit and remark come from the newest items of their lists.
        w.fill(QStringLiteral("O'Neil's pen"), QStringLiteral("1"), QStringLiteral("O'N"));
        w.window.btnAddClick();
        QCOMPARE(w.lblMsg->text(), QStringLiteral("提示: 增加成功！"));
        const QStringList stored{"O'Neil's pen", "O'N", "'支'", "1", "it's"};
        QCOMPARE(storedProducts().value(0), stored);
        QCOMPARE(w.cell(0, 3), QStringLiteral("O'Neil's pen"));

        w.fill(QStringLiteral("o'neil's PEN"), QStringLiteral("2"));
        w.window.btnAddClick();
        // The duplicate check also matches names with quotes, ignoring letter case as in
        // nameInOtherLetterCaseIsRefused.
        QCOMPARE(w.lblMsg->text(), QStringLiteral("提示: 名称已存在: o'neil's PEN"));

        // The row click finds the unit and remark in their lists again.
        w.cbUnit->setCurrentIndex(1);
        // The unit drop-down was moved to another item and the remark field is emptied, so the row
        // click has to set both from the stored values.
        w.cbRemark->setEditText(QString());
        w.clickRow(0);
        QCOMPARE(w.cbUnit->currentText(), QStringLiteral("'支'"));
        QCOMPARE(w.cbRemark->currentText(), QStringLiteral("it's"));
        w.edtName->setText(QStringLiteral("O'Neil's ink"));
        w.window.btnUpdateClick();
        QCOMPARE(w.lblMsg->text(), QStringLiteral("提示: 修改成功！"));
        // The update changes only the name; code, unit, price and remark keep their stored values,
        // and there is still a single product.
        QCOMPARE(storedProducts(), QList<QStringList>({{"O'Neil's ink", "O'N", "'支'", "1", "it's"}}));
    }
};

QTEST_MAIN(TestProducts)
#include "tst_products.moc"
