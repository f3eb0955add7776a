// Every window opens inside the screen's free area and remembers its size.
// CTest runs this on the default offscreen screen and again on a
// 1366 × 768 screen at scale 1 and 1.5 and a 1920 × 1080 screen at scale 2
// (tests/CMakeLists.txt), where the main window, the statistics and the
// designer were larger than the screen.
#include "core/designer/TemplateDocument.h"
#include "core/users/Session.h"
#include "gui/designer/frmDesigner.h"
#include "gui/main/frmMain.h"
#include "gui/print/frmPreview.h"
#include "gui/widgets/WindowPlacement.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QtTest>

namespace {

void logInAsAdmin()
{
    Session::CurrentUserName = QStringLiteral("admin");
    Session::CurrentRealName = QStringLiteral("王五");
    Session::CurrentUserPower = Roles::PowerAdmin;
}

QString placement(const QWidget *window)
{
    const QRect area = window->screen()->availableGeometry();
    return QStringLiteral("%1 at %2,%3 %4x%5 on %6x%7")
        .arg(window->objectName())
        .arg(window->frameGeometry().x())
        .arg(window->frameGeometry().y())
        .arg(window->frameGeometry().width())
        .arg(window->frameGeometry().height())
        .arg(area.width())
        .arg(area.height());
}

bool onScreen(const QWidget *window) { return window->screen()->availableGeometry().contains(window->frameGeometry()); }

// The windows the main window's menus open (the calculator, the backup
// folder and the shortcut open none).
const QStringList MenuWindows = {"mniUser",     "mniBackup",      "mniRestore",      "mniTranslate", "mniReceiptNO",
                                 "mniProduct",  "mniProductUnit", "mniPayUnit",      "mniPayType",   "mniAccountant",
                                 "mniPayee",    "mniRemark",      "mniPrintSetting", "mniTemplate",  "mniStatReceipt",
                                 "mniStatSale", "mniHelp",        "mniSqlServer"};

} // namespace

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { WindowPlacement::install(); }
    void init() { logInAsAdmin(); }

    void everyWindowOpensOnTheScreen()
    {
        TempProgram program;
        RecordingPrompter prompter;
        TfrmMain main;
        main.show();
        QVERIFY2(onScreen(&main), qPrintable(placement(&main)));
        for (const QString &name : MenuWindows) {
            auto *item = child<QAction>(main, name.toLatin1().constData());
            const QList<QWidget *> before = QApplication::topLevelWidgets();
            item->trigger();
            QWidget *opened = nullptr;
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (window->isVisible() && window != &main && window->objectName().startsWith(QLatin1String("frm")))
                    opened = window;
            }
            QVERIFY2(opened, qPrintable(name));
            QCoreApplication::processEvents();
            QVERIFY2(onScreen(opened), qPrintable(placement(opened)));
            opened->close();
        }
        TemplateDocument document;
        document.open(program.path(QStringLiteral("Data/Template/新模板.fr3")));
        TfrmDesigner designer(&document, &main);
        designer.show();
        QVERIFY2(onScreen(&designer), qPrintable(placement(&designer)));
        TfrmPreview preview{PreparedPrint(), &main};
        preview.show();
        QVERIFY2(onScreen(&preview), qPrintable(placement(&preview)));
    }

    // A window moved off the screen comes back when shown again.
    void aWindowShownAgainComesBackOnTheScreen()
    {
        TempProgram program;
        TfrmMain main;
        main.show();
        child<QAction>(main, "mniProduct")->trigger();
        QWidget *products = main.findChild<QWidget *>(QStringLiteral("frmProduct"));
        QVERIFY(products);
        products->close();
        products->move(products->screen()->availableGeometry().bottomRight() + QPoint(-20, -20));
        child<QAction>(main, "mniProduct")->trigger();
        QCoreApplication::processEvents();
        QVERIFY2(onScreen(products), qPrintable(placement(products)));
    }

    // A window reopens, in the next run as well, at the size it was closed
    // at (as far as the screen holds it); one of fixed size keeps its own.
    void windowsRememberTheirSize()
    {
        TempProgram program;
        const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
        const QSize chosen = QSize(qMin(620, room.width() - 60), qMin(380, room.height() - 60));
        {
            TfrmMain main;
            main.show();
            child<QAction>(main, "mniProduct")->trigger();
            QWidget *products = main.findChild<QWidget *>(QStringLiteral("frmProduct"));
            products->resize(chosen);
            products->close();
            child<QAction>(main, "mniPrintSetting")->trigger();
            QWidget *settings = main.findChild<QWidget *>(QStringLiteral("frmPrintSetting"));
            settings->close();
        }
        TfrmMain main;
        main.show();
        child<QAction>(main, "mniProduct")->trigger();
        QCOMPARE(main.findChild<QWidget *>(QStringLiteral("frmProduct"))->size(), chosen);
        child<QAction>(main, "mniPrintSetting")->trigger();
        QCOMPARE(main.findChild<QWidget *>(QStringLiteral("frmPrintSetting"))->size(), QSize(514, 442));
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "tst_window_placement.moc"
