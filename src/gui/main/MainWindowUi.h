#pragma once

#include "gui/receipt/ReceiptEntryPageUi.h"
#include "gui/receipt/ReceiptHistoryPageUi.h"

class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTabWidget;

// The widgets of the main window and the code that lays them out; the
// window's behaviour lives in TfrmMain and its pages, ReceiptEntryPage and
// ReceiptHistoryPage.
struct MainWindowUi
{
    void setupUi(QMainWindow *window);

    // Menus
    QMenuBar *mm1 = nullptr;
    QMenu *mnSystem = nullptr;
    QAction *mniUser = nullptr;
    QAction *mniSwitchUser = nullptr;
    QAction *mniBackup = nullptr;
    QAction *mniRestore = nullptr;
    QMenu *mniLanguage = nullptr;
    QAction *mniTranslate = nullptr;
    QAction *mniSkin = nullptr;
    QAction *mniVerifyData = nullptr;
    QAction *mniVerifyReceipt = nullptr;
    QAction *mniOpenBackupDir = nullptr;
    QAction *mniDesktopShortcut = nullptr;
    QAction *mniSqlServer = nullptr;
    QMenu *mnBaseData = nullptr;
    QAction *mniReceiptNO = nullptr;
    QAction *mniProduct = nullptr;
    QAction *mniProductUnit = nullptr;
    QAction *mniPayUnit = nullptr;
    QAction *mniPayType = nullptr;
    QAction *mniAccountant = nullptr;
    QAction *mniPayee = nullptr;
    QAction *mniRemark = nullptr;
    QAction *mniPrintSetting = nullptr;
    QAction *mniTemplate = nullptr;
    QAction *mniStatReceipt = nullptr;
    QAction *mniStatSale = nullptr;
    QMenu *mnHelp = nullptr;
    QAction *mniHelp = nullptr;
    QAction *mniCalculator = nullptr;

    QTabWidget *pgc1 = nullptr;
    QStatusBar *stat1 = nullptr;
    QLabel *statUser = nullptr; // status panel 0
    QLabel *statProgramDir = nullptr; // status panel 1
    QLabel *statDatabase = nullptr; // where the data is: this computer or a server

    // The pages "【收据编辑】" and "【收据记录】".
    ReceiptEntryPageUi entry;
    ReceiptHistoryPageUi history;

private:
    void setupMenus(QMainWindow *window);
    void setupStatusBar(QMainWindow *window);
};
