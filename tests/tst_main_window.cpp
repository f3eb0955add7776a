// The main window shell: what it shows after login, the remembered window
// and skin state, the clock, and the desktop services it calls.
#include "core/base/AppPaths.h"
#include "core/base/Clock.h"
#include "core/i18n/UiText.h"
#include "core/receipt/ReceiptLinesModel.h"
#include "core/settings/IniHelper.h"
#include "core/users/Session.h"
#include "core/users/UserStore.h"
#include "gui/main/DeskRun.h"
#include "gui/main/frmLogin.h"
#include "gui/main/frmMain.h"
#include "gui/receipt/ReceiptEntryPage.h"
#include "gui/widgets/Desktop.h"
#include "gui/widgets/DialogPrompter.h"
#include "gui/widgets/Skin.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Sets the session directly, without a login. init() calls it before each slot, so every window
// sees an admin named 王五.
void logInAsAdmin()
{
    Session::CurrentUserName = QStringLiteral("admin");
    Session::CurrentRealName = QStringLiteral("王五");
    Session::CurrentUserPower = Roles::PowerAdmin;
}

// Pixels that differ strongly in lightness from the image's commonest
// colour (its background): the strokes of text that can be read.
int contrastingPixels(const QImage &image)
{
    // Counts each colour. The most frequent one is then taken as the background; on a tie, hash
    // order decides.
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    int strong = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            strong += qAbs(qGray(image.pixel(x, y)) - qGray(background)) > 110 ? 1 : 0;
    return strong;
}

// Yields "<absent>" when the key is missing, so comparisons with "0" or "1" fail instead of
// matching a default.
QString mainValue(const QString &key) { return IniReadString(QStringLiteral("Main"), key, QStringLiteral("<absent>")); }

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init() { logInAsAdmin(); }
    // Passes a null QDateTime after every slot. A moment fixed by a slot that failed part way
    // cannot reach the next slot.
    void cleanup() { Clock::setFixed(QDateTime()); }

    void showsTheLoggedInUserAndFillsTheDropDowns()
    {
        TempProgram program;
        RecordingPrompter prompts;
        TfrmMain window;
        window.show();

        // The label shows the session that init() set.
        QCOMPARE(child<QLabel>(window, "statUser")->text(), QStringLiteral("当前用户: 王五 [ 管理员 ]"));
        QCOMPARE(child<QLabel>(window, "statProgramDir")->text(), QStringLiteral("程序目录: ") + program.dir());
        QCOMPARE(child<QTabWidget>(window, "pgc1")->currentWidget()->objectName(), QStringLiteral("tsEdit"));
        // Tab 1's title carries the receipt count, which is 0 in a fresh database.
        QCOMPARE(child<QTabWidget>(window, "pgc1")->tabText(1), QStringLiteral("【收据记录：0】"));

        // The newest pay type comes first and is selected.
        auto *payType = child<QComboBox>(window, "cbbPayType");
        QVERIFY(payType->count() >= 4);
        QCOMPARE(payType->currentIndex(), 0);
        // The entry grid has 50 rows numbered from 1, so index 49 shows "50".
        QCOMPARE(child<QTableView>(window, "sgAdd")->model()->rowCount(), 50);
        QCOMPARE(child<QTableView>(window, "sgAdd")->model()->index(49, 0).data().toString(), QStringLiteral("50"));
        QCOMPARE(child<QTableView>(window, "sgList")->model()->columnCount(), 13);
        QCOMPARE(child<QLineEdit>(window, "edtTotalMoney")->text(), QStringLiteral("0.00"));
        // The amount in words reads zero for a zero total.
        QCOMPARE(child<QLineEdit>(window, "edtTotalMoneyBig")->text(), QStringLiteral("零元零角零分"));
        QVERIFY(prompts.messages.isEmpty());
    }

    void menuFollowsTheFixedOrder()
    {
        TempProgram program;
        TfrmMain window;
        QStringList top;
        for (QAction *item : child<QMenuBar>(window, "mm1")->actions())
            top << item->text();
        // The top-level menus must appear in exactly this order.
        QCOMPARE(top, QStringList({QStringLiteral("系统功能(&S)"), QStringLiteral("远程连接(&R)"),
                                   QStringLiteral("基础资料(&B)"), QStringLiteral("打印设置(&P)"),
                                   QStringLiteral("设计打印模板(&T)"), QStringLiteral("收据统计(&J)"),
                                   QStringLiteral("销量统计(&X)"), QStringLiteral("帮助(&H)"),
                                   QStringLiteral("计算器(&C)")}));
        // Where a shared database is set up: offered, not hidden.
        QVERIFY(child<QAction>(window, "mniSqlServer")->isVisible());
    }

    // Every menu and item is reached with Alt and its letter, unique within
    // its menu; F10 opens the first menu.
    void everyMenuHasItsKey()
    {
        TempProgram program;
        TfrmMain window;
        window.show();
        // Held in a std::function so the lambda can call itself for submenus. The language menu is
        // skipped because its items are file names without key letters.
        std::function<void(const QList<QAction *> &, const QString &)> check = [&](const QList<QAction *> &items,
                                                                                   const QString &where) {
            QSet<QChar> letters;
            for (QAction *item : items) {
                if (item->isSeparator() || item->parent() == child<QMenu>(window, "mniLanguage"))
                    continue;
                // Text must end in "(&X)" with one upper-case ASCII letter. Each letter may be
                // used only once per menu level.
                static const QRegularExpression key(QStringLiteral("\\(&([A-Z])\\)$"));
                const QRegularExpressionMatch found = key.match(item->text());
                QVERIFY2(found.hasMatch(), qPrintable(where + QStringLiteral(": ") + item->text()));
                QVERIFY2(!letters.contains(found.captured(1).at(0)),
                         qPrintable(where + QStringLiteral(": ") + item->text()));
                letters.insert(found.captured(1).at(0));
                if (item->menu() && item->menu()->objectName() != QLatin1String("mniLanguage"))
                    check(item->menu()->actions(), item->text());
            }
        };
        check(child<QMenuBar>(window, "mm1")->actions(), QStringLiteral("menu bar"));
        // F10 reaches the menu bar only once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_F10);
        QCOMPARE(child<QMenuBar>(window, "mm1")->activeAction(), child<QMenu>(window, "mnSystem")->menuAction());
    }

    // The desk's main actions have keys, named in their tool tips.
    void mainActionsHaveKeys_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("新增") << "btnOnlyAdd" << QKeySequence(Qt::CTRL | Qt::Key_N);
        QTest::newRow("新增并打印") << "btnAddAndPrint" << QKeySequence(Qt::CTRL | Qt::Key_P);
        QTest::newRow("清空") << "btnClean" << QKeySequence(Qt::CTRL | Qt::Key_L);
    }
    void mainActionsHaveKeys()
    {
        QFETCH(QString, button);
        QFETCH(QKeySequence, keys);
        TempProgram program;
        RecordingPrompter prompts;
        TfrmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Button object names are ASCII, so toLatin1 keeps them intact.
        auto *pushButton = child<QPushButton>(window, button.toLatin1().constData());
        QCOMPARE(pushButton->shortcut(), keys);
        // The tool tip must name the key in the platform's own notation.
        QVERIFY2(pushButton->toolTip().contains(keys.toString(QKeySequence::NativeText)),
                 qPrintable(pushButton->toolTip()));
        QSignalSpy clicked(pushButton, &QPushButton::clicked);
        QTest::keySequence(&window, keys);
        // A button's keys click it the way the mouse does, after a moment.
        QVERIFY(clicked.count() == 1 || clicked.wait(2000));
    }

    // On a dark desktop the desk stays readable, skin on or off: its labels,
    // fields and the read-only totals are drawn with text that stands out
    // from what is behind it.
    void darkDesktopStaysReadable_data()
    {
        QTest::addColumn<bool>("skin");
        QTest::newRow("skin on") << true;
        QTest::newRow("skin off") << false;
    }
    void darkDesktopStaysReadable()
    {
        QFETCH(bool, skin);
        TempProgram program;
        // Turns the skin off before the palette to restore at the end is saved.
        Skin::setActive(false);
        const QPalette desktop = QApplication::palette();
        // Dark window and button colours with light text, as a dark desktop would give.
        QPalette dark(QColor(0x35, 0x35, 0x35), QColor(0x2b, 0x2b, 0x2b));
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            dark.setColor(role, QColor(0xe6, 0xe6, 0xe6));
        dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
        dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x60, 0x60, 0x60));
        dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x60, 0x60, 0x60));
        QApplication::setPalette(dark);
        // Written before the window is built, so the window starts with the skin on or off as the
        // row asks.
        program.writeFile(QStringLiteral("Data/Config.ini"),
                          skin ? "[Main]\nActiveSkin=1\n" : "[Main]\nActiveSkin=0\n");
        {
            // Scoped so the window is destroyed before the palette and skin are restored.
            TfrmMain window;
            window.show();
            child<QLineEdit>(window, "edtTotalMoney")->setText(QStringLiteral("640.00"));
            child<QLineEdit>(window, "edtTotalMoneyBig")->setText(QStringLiteral("陆佰肆拾元零角零分"));
            child<QLineEdit>(window, "edtPayUnitPhone")->setText(QStringLiteral("010-62345678"));
            for (const char *name : {"lbl2", "lbl11", "edtPayUnitPhone", "edtTotalMoney", "edtTotalMoneyBig"}) {
                auto *widget = child<QWidget>(window, name);
                const int strong = contrastingPixels(widget->grab().toImage());
                // At least 20 strong pixels must show in each widget's grabbed image.
                QVERIFY2(strong >= 20, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(name)).arg(strong)));
            }
        }
        // Restores the skin and palette for later slots, even after the skin row.
        Skin::setActive(false);
        QApplication::setPalette(desktop);
    }

    void menuOpensEachWindowOnceAndShowsItAgain()
    {
        TempProgram program;
        TfrmMain window;
        window.show();
        auto *payees = child<QAction>(window, "mniPayee");
        QVERIFY(payees->isEnabled());
        payees->trigger();
        auto *editor = child<QDialog>(window, "frmPayee");
        QVERIFY(editor->isVisible());
        // The editor is a child of the main window.
        QCOMPARE(editor->parentWidget(), &window);
        editor->hide();
        // A second trigger shows the same hidden dialog again rather than a new one.
        payees->trigger();
        QVERIFY(editor->isVisible());
        QCOMPARE(window.findChildren<QDialog *>(QStringLiteral("frmPayee")).size(), 1);
    }

    void addingAPayUnitShowsItOnTheReceipt()
    {
        TempProgram program;
        TfrmMain window;
        window.show();
        child<QAction>(window, "mniPayUnit")->trigger();
        auto *editor = child<QDialog>(window, "frmPayUnit");
        child<QLineEdit>(*editor, "edtName")->setText(QStringLiteral("新客户"));
        child<QLineEdit>(*editor, "edtPhone")->setText(QStringLiteral("123"));
        child<QPushButton>(*editor, "btnAdd")->click();
        // Lets queued updates reach the main window before checking the receipt.
        QCoreApplication::processEvents();
        // The receipt had no party to show yet: it shows the new one.
        QCOMPARE(child<QComboBox>(window, "cbbPayUnit")->currentText(), QStringLiteral("新客户"));
        QCOMPARE(child<QLineEdit>(window, "edtPayUnitPhone")->text(), QStringLiteral("123"));
    }

    // 切换用户 closes the windows and forgets the user; a receipt not stored
    // yet is cleared only after a Yes.
    void switchUserClosesTheWindowsAndForgetsTheUser_data()
    {
        QTest::addColumn<QStringList>("line"); // product, quantity, price
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("switched");
        // An untouched page asks nothing and switches. A line with only a product name still
        // counts as written.
        QTest::newRow("empty page") << QStringList() << false << true;
        QTest::newRow("receipt written, Yes") << QStringList{"纸", "2", "5"} << true << true;
        QTest::newRow("receipt written, No") << QStringList{"纸", "2", "5"} << false << false;
        QTest::newRow("line without amount, No") << QStringList{"纸", "", ""} << false << false;
    }
    void switchUserClosesTheWindowsAndForgetsTheUser()
    {
        QFETCH(QStringList, line);
        QFETCH(bool, answer);
        QFETCH(bool, switched);
        TempProgram program;
        RecordingPrompter prompts;
        // The one queued answer is used by the unsaved-receipt question, if it is asked.
        prompts.answers.enqueue(answer);
        TfrmMain window;
        window.show();
        const bool receiptWritten = !line.isEmpty();
        if (receiptWritten) {
            QAbstractItemModel *lines = child<QTableView>(window, "sgAdd")->model();
            // Fills row 0 with product, quantity and price in the model's own columns.
            const int columns[] = {ReceiptLinesModel::ColProduct, ReceiptLinesModel::ColNum,
                                   ReceiptLinesModel::ColPrice};
            for (int i = 0; i < 3; ++i)
                lines->setData(lines->index(0, columns[i]), line.at(i));
        }
        child<QAction>(window, "mniPayee")->trigger();
        auto *editor = child<QDialog>(window, "frmPayee");
        QVERIFY(editor->isVisible());
        QSignalSpy asked(&window, &TfrmMain::switchUserRequested);
        child<QAction>(window, "mniSwitchUser")->trigger();

        // The question is asked only when a line was entered.
        QCOMPARE(prompts.questions,
                 receiptWritten
                     ? QStringList(QStringLiteral("收据编辑页上的收据还没有保存，切换用户会清空它。仍要切换用户吗？"))
                     : QStringList());
        QCOMPARE(asked.count(), switched ? 1 : 0);
        // On a switch the open editor is closed and every Session field is emptied. On No, all of
        // these stay.
        QCOMPARE(editor->isVisible(), !switched);
        QCOMPARE(Session::CurrentUserName.isEmpty(), switched);
        QCOMPARE(Session::CurrentRealName.isEmpty(), switched);
        QCOMPARE(Session::CurrentUserPower.isEmpty(), switched);
        QVERIFY(prompts.messages.isEmpty());
    }

    // The whole run: admin logs in, switches user, a clerk logs in on a new
    // main window with her own rights, and closing that window ends the run.
    void switchUserReturnsToTheLoginWithoutEndingTheProgram()
    {
        TempProgram program;
        RecordingPrompter prompts;
        // Keeps the backup path inside the temporary folder instead of the home-folder default.
        QVERIFY(IniWriteString(QStringLiteral("Main"), QStringLiteral("DatabaseBackupPath"),
                               program.path(QStringLiteral("备份"))));
        // Adds the clerk while the admin session from init() is still the actor, then clears the
        // name so the run starts logged out.
        QVERIFY(UserStore::insert(
            Session::actor(), {QStringLiteral("clerk"), QStringLiteral("李娜"), Roles::PowerUser, Roles::StatusActive},
            QStringLiteral("pw")));
        Session::CurrentUserName.clear();

        QList<QPointer<TfrmMain>> mainWindows;
        QStringList users;
        // Each step waits, turn by turn of the event loop, for its window.
        std::function<void(std::function<void(TfrmLogin *)>)> atLogin = [&](auto step) {
            if (auto *login = qobject_cast<TfrmLogin *>(QApplication::activeModalWidget()))
                step(login);
            else
                QTimer::singleShot(0, [&, step] { atLogin(step); });
        };
        // Takes the first visible main window not seen before, records its status text, then runs
        // the step.
        std::function<void(std::function<void(TfrmMain *)>)> atMainWindow = [&](auto step) {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *main = qobject_cast<TfrmMain *>(widget);
                if (main && main->isVisible() && !mainWindows.contains(main)) {
                    mainWindows << main;
                    users << child<QLabel>(*main, "statUser")->text();
                    step(main);
                    return;
                }
            }
            QTimer::singleShot(0, [&, step] { atMainWindow(step); });
        };
        const auto logIn = [](TfrmLogin *login, const QString &user, const QString &password) {
            child<QComboBox>(*login, "cbUserName")->setEditText(user);
            child<QLineEdit>(*login, "edtPWD")->setText(password);
            login->actLoginExecute();
        };
        // Each step queues the next: login as admin, switch user, login as clerk, close the second
        // window.
        atLogin([&](TfrmLogin *login) {
            logIn(login, QStringLiteral("admin"), QString());
            atMainWindow([&](TfrmMain *main) {
                child<QAction>(*main, "mniSwitchUser")->trigger();
                atLogin([&](TfrmLogin *again) {
                    logIn(again, QStringLiteral("clerk"), QStringLiteral("pw"));
                    atMainWindow([](TfrmMain *second) { second->close(); });
                });
            });
        });
        // The run must end with code 0 once the second main window is closed.
        QCOMPARE(runLoginAndMainWindow(), 0);

        QCOMPARE(mainWindows.size(), 2);
        // The first main window is gone with its user; the second was new.
        QVERIFY(!mainWindows.first());
        // The first label shows the real name stored for admin, not the 王五 set by init(), because
        // the login replaced the session.
        QCOMPARE(users, QStringList({QStringLiteral("当前用户: 管理员 [ 管理员 ]"),
                                     QStringLiteral("当前用户: 李娜 [ 普通用户 ]")}));
        QCOMPARE(Session::CurrentUserName, QStringLiteral("clerk"));
        QVERIFY2(prompts.messages.isEmpty(), qPrintable(prompts.texts().join('|')));
        // Leaves the admin session set, as later code expects.
        logInAsAdmin();
    }

    void enterOnTheEmptyReceiptQuestionAnswersNo()
    {
        TempProgram program;
        TfrmMain window;
        window.show();
        DialogPrompter dialogs;
        // Uses real message boxes for this slot and resets the prompter afterwards.
        setPrompter(&dialogs);
        QString asked;
        bool noIsDefault = false;
        // The box is modal: answer it from the event loop it runs.
        QTimer::singleShot(0, &window, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            asked = box->text();
            noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
            QTest::keyClick(box, Qt::Key_Return);
        });
        // No is chosen, so the empty receipt is not stored.
        const bool stored = window.entryPage()->btnOnlyAddClick();
        setPrompter(nullptr);
        QCOMPARE(asked, QStringLiteral("收据没有明细，确定要保存吗？"));
        QVERIFY(noIsDefault);
        QVERIFY(!stored);
    }

    void clockFollowsOnlyWhenChecked()
    {
        TempProgram program;
        TfrmMain window;
        window.show();
        auto *follow = child<QCheckBox>(window, "chkUpdateCurTime");
        QVERIFY(follow->isChecked());

        const QDateTime moment(QDate(2024, 2, 29), QTime(23, 59, 59));
        Clock::setFixed(moment);
        // Calls the timer slot directly so the fixed moment is read at once.
        window.tmrUpdateCurTimeTimer();
        QCOMPARE(child<QDateEdit>(window, "edtReceiptDate")->date(), moment.date());
        QCOMPARE(child<QTimeEdit>(window, "stmpckrReceiptTime")->time(), moment.time());

        // Unchecking stores "0". A later tick then leaves the time unchanged, and a new window
        // starts unchecked.
        follow->click();
        QCOMPARE(mainValue(QStringLiteral("UpdateCurTime")), QStringLiteral("0"));
        Clock::setFixed(moment.addSecs(5));
        window.tmrUpdateCurTimeTimer();
        QCOMPARE(child<QTimeEdit>(window, "stmpckrReceiptTime")->time(), moment.time());

        TfrmMain next;
        next.show();
        QVERIFY(!child<QCheckBox>(next, "chkUpdateCurTime")->isChecked());
    }

    void windowStateIsRemembered()
    {
        TempProgram program;
        {
            TfrmMain window;
            window.show();
            // Maximizing stores "1". Minimizing afterwards must not overwrite it.
            window.showMaximized();
            QTRY_VERIFY(window.isMaximized());
            QCOMPARE(mainValue(QStringLiteral("WindowState")), QStringLiteral("1"));
            window.showMinimized();
            QCoreApplication::processEvents();
            QCOMPARE(mainValue(QStringLiteral("WindowState")), QStringLiteral("1"));
        }
        {
            TfrmMain window;
            // A new window is maximized before it is shown.
            QVERIFY(window.windowState() & Qt::WindowMaximized);
            window.show();
            window.showNormal();
            // Returning to normal size stores "0", and the next window is not maximized.
            QTRY_COMPARE(mainValue(QStringLiteral("WindowState")), QStringLiteral("0"));
        }
        TfrmMain window;
        QVERIFY(!(window.windowState() & Qt::WindowMaximized));
    }

    void skinSwitchIsStored()
    {
        TempProgram program;
        TfrmMain window;
        // A fresh program starts with the skin on and a non-empty style sheet.
        QVERIFY(Skin::isActive());
        QVERIFY(!qApp->styleSheet().isEmpty());
        auto *skin = child<QAction>(window, "mniSkin");
        QVERIFY(skin->isChecked());
        skin->trigger();
        QVERIFY(!Skin::isActive());
        QVERIFY(!skin->isChecked());
        QVERIFY(qApp->styleSheet().isEmpty());
        QCOMPARE(mainValue(QStringLiteral("ActiveSkin")), QStringLiteral("0"));

        TfrmMain next;
        // A new window keeps the skin off that was stored.
        QVERIFY(!Skin::isActive());
        QVERIFY(!child<QAction>(next, "mniSkin")->isChecked());
    }

    void backupFolderOpensOnlyWhenItExists()
    {
        TempProgram program;
        RecordingPrompter prompts;
        RecordingLauncher launcher;
        // The backup folder does not exist yet.
        const QString folder = program.path(QStringLiteral("备份"));
        IniWriteString(QStringLiteral("Main"), QStringLiteral("DatabaseBackupPath"), folder);
        TfrmMain window;
        window.show();
        QCOMPARE(Session::CurrentBackupPath, folder);

        child<QAction>(window, "mniOpenBackupDir")->trigger();
        // A missing folder gives a tip and nothing is opened.
        QCOMPARE(prompts.texts(), QStringList(QStringLiteral("尚未备份，目录不存在！")));
        QVERIFY(launcher.opened.isEmpty());

        QDir().mkpath(folder);
        child<QAction>(window, "mniOpenBackupDir")->trigger();
        QCOMPARE(launcher.opened, QStringList(folder));

        // Double-clicking the status label opens the program folder.
        QTest::mouseDClick(child<QLabel>(window, "statProgramDir"), Qt::LeftButton);
        QCOMPARE(launcher.opened.last(), program.dir());
    }

    // An installed program names the data folder of the user, and a double
    // click opens that.
    void statusBarNamesTheDataFolderOfAnInstalledProgram()
    {
        TempProgram program;
        RecordingPrompter prompts;
        RecordingLauncher launcher;
        QTemporaryDir data;
        // Copies the database into a separate data folder, and that folder is the one named and
        // opened.
        QVERIFY(QFile::copy(program.path(QStringLiteral("Data/Data.db")), data.filePath(QStringLiteral("Data.db"))));
        AppPaths::setDataDir(data.path());
        TfrmMain window;
        window.show();
        auto *folder = child<QLabel>(window, "statProgramDir");
        QCOMPARE(folder->text(), QStringLiteral("程序目录: ") + data.path() + QLatin1Char('/'));
        QTest::mouseDClick(folder, Qt::LeftButton);
        QCOMPARE(launcher.opened, QStringList(data.path() + QLatin1Char('/')));
    }

    void backupFolderDefaultsToTheHomeFolder()
    {
        TempProgram program;
        TfrmMain window;
        window.show();
        QVERIFY(Session::CurrentBackupPath.startsWith(QDir::homePath() + QLatin1Char('/')));
    }

    void desktopShortcutIsWrittenAndReplaced()
    {
        TempProgram program;
        const QString desktop = program.path(QStringLiteral("Desktop"));
        // The shortcut file is created in the given folder and its path is returned.
        const QString written = Desktop::createDesktopShortcut(desktop);
        QCOMPARE(written, desktop + QStringLiteral("/Quillora V2017.desktop"));
        QFile file(written);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString entry = QString::fromUtf8(file.readAll());
        QVERIFY(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
        // Exec quotes the program path, and Path names the program folder.
        QVERIFY(entry.contains(QStringLiteral("Exec=\"") + QCoreApplication::applicationFilePath() + '"'));
        QVERIFY(entry.contains(QStringLiteral("Path=") + program.dir()));
        // A second call returns the same path and leaves one file, so the shortcut is replaced,
        // not duplicated.
        QCOMPARE(Desktop::createDesktopShortcut(desktop), written);
        QCOMPARE(QDir(desktop).entryList(QDir::Files).size(), 1);
    }

    void languageMenuListsFilesAndStoresTheChoice()
    {
        TempProgram program;
        RecordingPrompter prompts;
        program.writeFile(QStringLiteral("Data/Language/English.ini"), "[Translations]\n");
        // Each .ini file in the language folder becomes one menu item named after the file.
        program.writeFile(QStringLiteral("Data/Language/简体中文.ini"), "[Translations]\n");
        TfrmMain window;
        const QList<QAction *> items = child<QMenu>(window, "mniLanguage")->actions();
        QCOMPARE(items.size(), 2);
        // Items are picked by text, so their order does not matter.
        QAction *english = items.at(0)->text() == QStringLiteral("English") ? items.at(0) : items.at(1);
        QAction *chinese = english == items.at(0) ? items.at(1) : items.at(0);
        // 简体中文 starts checked as the current language.
        QVERIFY(chinese->isChecked());
        QVERIFY(!english->isChecked());

        english->trigger();
        QVERIFY(english->isChecked());
        QVERIFY(!chinese->isChecked());
        QCOMPARE(mainValue(QStringLiteral("CurrentLanguage")), QStringLiteral("English"));
        // The run keeps its language; the next start reads the new one.
        QCOMPARE(currentLanguage(), QStringLiteral("简体中文"));
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.first().first, MessageKind::Plain);
        // The single plain message reports that the choice takes effect after a restart.
        QCOMPARE(prompts.messages.first().second, QStringLiteral("设置成功，重启软件后生效！"));
    }
};

QTEST_MAIN(TestMainWindow)
#include "core/i18n/UiText.h"
#include "tst_main_window.moc"
