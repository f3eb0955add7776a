/*
 * Lays out the main window into MainWindowUi's pointer fields, which stay null until setupUi has
 * run once. setupUi sets the window's name, title and normal size, builds the menu bar, then
 * creates the tab widget and hands it to the entry and history page layouts, and builds the status
 * bar last. Only widgets are made here; menu signals, the status panels' texts and the language
 * submenu's items are supplied afterwards by TfrmMain.
 */
#include "gui/main/MainWindowUi.h"

#include "gui/widgets/Named.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>

namespace {

// Adds one captioned item to menu, passes it through named with its name and stores tag as the
// action's data, so whoever reads data() later gets this number back.
QAction *addItem(QMenu *menu, const char *name, const QString &caption, int tag)
{
    QAction *action = named(menu->addAction(caption), name);
    action->setData(tag);
    return action;
}

} // namespace

void MainWindowUi::setupUi(QMainWindow *window)
{
    window->setObjectName(QStringLiteral("frmMain"));
    window->setWindowTitle(QStringLiteral("Quillora"));
    // The size when not maximized; TfrmMain then centres the window and maximizes it if the stored
    // state says so.
    window->resize(992, 682);

    setupMenus(window);

    pgc1 = named(new QTabWidget(window), "pgc1");
    window->setCentralWidget(pgc1);
    // The tab widget must exist before the two pages are set up into it; the entry page goes in
    // first.
    entry.setupUi(pgc1);
    history.setupUi(pgc1);
    setupStatusBar(window);
}

void MainWindowUi::setupMenus(QMainWindow *window)
{
    mm1 = named(new QMenuBar(window), "mm1");
    window->setMenuBar(mm1);
    // Every menu and item has its key (Alt and the letter); the texts are
    // the program's own with the key added after them.

    mnSystem = named(mm1->addMenu(QStringLiteral("系统功能(&S)")), "mnSystem");
    mniUser = addItem(mnSystem, "mniUser", QStringLiteral("用户管理(&U)"), 1);
    mniSwitchUser = addItem(mnSystem, "mniSwitchUser", QStringLiteral("切换用户(&W)"), 7);
    mniBackup = addItem(mnSystem, "mniBackup", QStringLiteral("备份数据(&B)"), 2);
    mniRestore = addItem(mnSystem, "mniRestore", QStringLiteral("还原数据(&R)"), 3);
    // A submenu left empty here: TfrmMain::BuildLanguageMenu adds one checkable, mutually
    // exclusive item per language.
    mniLanguage = named(mnSystem->addMenu(QStringLiteral("切换语言(&L)")), "mniLanguage");
    mniTranslate = addItem(mnSystem, "mniTranslate", QStringLiteral("自定义文字(&T)"), 4);
    mniSkin = addItem(mnSystem, "mniSkin", QStringLiteral("启用美化功能(&K)"), 9999);
    // Its check mark is set from the ActiveSkin setting and flipped by TfrmMain::mniSkinClick.
    mniSkin->setCheckable(true);
    mniVerifyData = addItem(mnSystem, "mniVerifyData", QStringLiteral("核验数据(&V)"), 7);
    mniVerifyReceipt = addItem(mnSystem, "mniVerifyReceipt", QStringLiteral("核验收据(&Q)"), 7);
    mniOpenBackupDir = addItem(mnSystem, "mniOpenBackupDir", QStringLiteral("打开备份目录(&O)"), 5);
    mniDesktopShortcut = addItem(mnSystem, "mniDesktopShortcut", QStringLiteral("创建桌面快捷方式(&D)"), 6);

    // An action placed on the menu bar itself, not in a menu, so clicking the bar entry triggers
    // it at once; the same holds for the print, template, statistics and calculator entries.
    mniSqlServer = named(mm1->addAction(QStringLiteral("远程连接(&R)")), "mniSqlServer");

    mnBaseData = named(mm1->addMenu(QStringLiteral("基础资料(&B)")), "mnBaseData");
    mniReceiptNO = addItem(mnBaseData, "mniReceiptNO", QStringLiteral("收据编号(&N)"), 1);
    mniProduct = addItem(mnBaseData, "mniProduct", QStringLiteral("产品信息(&P)"), 2);
    mniProductUnit = addItem(mnBaseData, "mniProductUnit", QStringLiteral("产品单位(&U)"), 3);
    mniPayUnit = addItem(mnBaseData, "mniPayUnit", QStringLiteral("交款单位(&C)"), 4);
    mniPayType = addItem(mnBaseData, "mniPayType", QStringLiteral("付款方式(&F)"), 5);
    mniAccountant = addItem(mnBaseData, "mniAccountant", QStringLiteral("会计(&A)"), 6);
    mniPayee = addItem(mnBaseData, "mniPayee", QStringLiteral("收款人(&S)"), 7);
    mniRemark = addItem(mnBaseData, "mniRemark", QStringLiteral("备注(&M)"), 8);

    mniPrintSetting = named(mm1->addAction(QStringLiteral("打印设置(&P)")), "mniPrintSetting");
    mniTemplate = named(mm1->addAction(QStringLiteral("设计打印模板(&T)")), "mniTemplate");
    mniStatReceipt = named(mm1->addAction(QStringLiteral("收据统计(&J)")), "mniStatReceipt");
    // addItem only works on a menu, so the data of a bar action is set here.
    mniStatReceipt->setData(1);
    mniStatSale = named(mm1->addAction(QStringLiteral("销量统计(&X)")), "mniStatSale");
    mniStatSale->setData(2);

    mnHelp = named(mm1->addMenu(QStringLiteral("帮助(&H)")), "mnHelp");
    mniHelp = addItem(mnHelp, "mniHelp", QStringLiteral("使用说明(&U)"), 1);
    mniCalculator = named(mm1->addAction(QStringLiteral("计算器(&C)")), "mniCalculator");
}

void MainWindowUi::setupStatusBar(QMainWindow *window)
{
    stat1 = named(new QStatusBar(window), "stat1");
    window->setStatusBar(stat1);
    statUser = named(new QLabel(QStringLiteral("当前用户:"), stat1), "statUser");
    // At least the panel width; a longer text in another language widens it.
    statUser->setMinimumWidth(200);
    statProgramDir = named(new QLabel(QStringLiteral("程序目录:"), stat1), "statProgramDir");
    statProgramDir->setMinimumWidth(400);
    // Starts without text; TfrmMain::FormShow writes the local file or the server into it, with a
    // tooltip.
    statDatabase = named(new QLabel(stat1), "statDatabase");
    statDatabase->setMinimumWidth(120);
    // Status texts are written by the program, in the current language.
    statUser->setProperty("translate", false);
    statProgramDir->setProperty("translate", false);
    statDatabase->setProperty("translate", false);
    // Added left to right as user, database, program folder; the stretch of 1 gives the program
    // folder panel whatever width is left.
    stat1->addWidget(statUser);
    stat1->addWidget(statDatabase);
    stat1->addWidget(statProgramDir, 1);
}
