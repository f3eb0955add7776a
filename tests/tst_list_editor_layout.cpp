// The list editors from the keyboard and on the screen: Tab walks the
// fields as they are read, then the buttons, then the list, and leaves the
// list again; a window reopens where it was left; the product list fits.
#include "core/data/AdoHelper.h"
#include "core/users/Session.h"
#include "gui/basedata/frmNameList.h"
#include "gui/basedata/frmPayUnit.h"
#include "gui/basedata/frmProduct.h"
#include "gui/main/frmLogin.h"
#include "gui/users/frmUser.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

std::unique_ptr<QDialog> makeWindow(const QString &kind, QWidget *owner = nullptr)
{
    if (kind == QLatin1String("TfrmRemark"))
        return std::make_unique<TfrmRemark>(owner);
    if (kind == QLatin1String("TfrmProduct"))
        return std::make_unique<TfrmProduct>(owner);
    if (kind == QLatin1String("TfrmPayUnit"))
        return std::make_unique<TfrmPayUnit>(owner);
    if (kind == QLatin1String("TfrmUser"))
        return std::make_unique<TfrmUser>(owner);
    qFatal("unknown window %s", qPrintable(kind));
}

// The objectName of the widget holding the focus, or of the editor's
// combo box when its line edit has it.
QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("<none>");
    if (focus->objectName().isEmpty() && focus->parentWidget())
        return focus->parentWidget()->objectName();
    return focus->objectName();
}

void addWindows()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("tabStops");
    // Disabled buttons (修改/删除 before a row is chosen) are skipped.
    const QStringList enabled{"btnAdd", "btnClean"};
    QTest::newRow("name list") << "TfrmRemark" << (QStringList{"edtName"} + enabled + QStringList{"sgList"});
    QTest::newRow("product") << "TfrmProduct"
                             << (QStringList{"edtName", "edtPrice", "edtCode", "cbUnit", "cbRemark"} + enabled
                                 + QStringList{"sgList"});
    QTest::newRow("pay unit") << "TfrmPayUnit"
                              << (QStringList{"edtName", "edtPhone", "edtAddress", "btnRefreshStudent"} + enabled
                                  + QStringList{"sgList"});
}

} // namespace

class TestListEditorLayout : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_program = std::make_unique<TempProgram>();
        Session::CurrentUserName = QStringLiteral("admin");
        Session::CurrentUserPower = Roles::PowerAdmin;
    }
    void cleanup() { m_program.reset(); }

    void tabFollowsReadingOrderAndLeavesTheList_data() { addWindows(); }
    void tabFollowsReadingOrderAndLeavesTheList()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, tabStops);
        auto window = makeWindow(kind);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QWidget *first = window->findChild<QWidget *>(tabStops.first());
        first->setFocus(Qt::TabFocusReason);

        QStringList visited{focusName()};
        // Round the whole chain and once more into the first field: the list
        // must hand Tab on instead of walking its cells.
        for (int step = 0; step < tabStops.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << focusName();
        }
        QCOMPARE(visited, tabStops + QStringList{tabStops.first()});
    }

    void reopensWhereItWasLeft_data() { addWindows(); }
    void reopensWhereItWasLeft()
    {
        QFETCH(QString, kind);
        QWidget owner;
        owner.setGeometry(100, 100, 1200, 900);
        owner.show();
        auto window = makeWindow(kind, &owner);
        window->show();
        const QRect first = window->geometry();
        window->move(window->pos() + QPoint(37, 45));
        const QRect moved = window->geometry();
        QVERIFY(moved != first);
        for (int round = 0; round < 3; ++round) {
            window->hide();
            window->show();
            QCOMPARE(window->geometry(), moved);
        }
    }

    void productListFitsTheWindow()
    {
        TfrmProduct window(nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *list = child<QTableView>(window, "sgList");
        QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
    }

    // A click on any cell, or the arrow keys, never move the list sideways:
    // the names stay in sight.
    void clickingARowKeepsTheListInPlace_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("table");
        QTest::newRow("name list") << "TfrmRemark"
                                   << "tb_Remark";
        QTest::newRow("pay unit") << "TfrmPayUnit"
                                  << "tb_PayUnit";
    }
    void clickingARowKeepsTheListInPlace()
    {
        QFETCH(QString, kind);
        QFETCH(QString, table);
        for (int i = 0; i < 40; ++i)
            QVERIFY(ExecSql(QStringLiteral("insert into %1 (Name) values (?)").arg(table),
                            {QStringLiteral("名称%1").arg(i)}));
        auto window = makeWindow(kind);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto *list = child<QTableView>(*window, "sgList");
        QScrollBar *across = list->horizontalScrollBar();
        QCOMPARE(across->value(), 0);
        const QAbstractItemModel *model = list->model();
        for (int column = 0; column < model->columnCount(); ++column) {
            if (list->isColumnHidden(column))
                continue;
            const QRect cell = list->visualRect(model->index(0, column));
            // The visible part of the cell, however wide the column.
            const QPoint at = cell.intersected(list->viewport()->rect()).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QCOMPARE(across->value(), 0);
        }
        for (int step = 0; step < 30; ++step)
            QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(across->value(), 0);
        QVERIFY(list->verticalScrollBar()->value() > 0);
    }

    void loginCloseIconStandsOut_data()
    {
        QTest::addColumn<QString>("image");
        QTest::newRow("close") << "imgExit";
        QTest::newRow("login") << "imgLogin";
    }
    void loginCloseIconStandsOut()
    {
        QFETCH(QString, image);
        TfrmLogin login;
        login.show();
        auto *picture = login.findChild<QLabel *>(image);
        QVERIFY(picture);
        const QImage shot = picture->grab().toImage();
        // Most of the picture is far lighter than the blue panel behind it.
        int light = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                light += qGray(shot.pixel(x, y)) > 200 ? 1 : 0;
        QVERIFY2(light * 2 > shot.width() * shot.height(), qPrintable(QString::number(light)));
    }

private:
    std::unique_ptr<TempProgram> m_program;
};

QTEST_MAIN(TestListEditorLayout)
#include "tst_list_editor_layout.moc"
