/*
 * Declares MainWindowUi, a plain struct of public widget pointers for the main window, all null
 * until setupUi builds them. The widgets belong to the window through Qt parenting, so the struct
 * only points at them and deletes nothing. The private methods are the steps setupUi runs, in a
 * fixed order.
 */
#pragma once

#include <QString>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableView;
class QTimeEdit;
class QWidget;
class ClickableImage;

// The widgets of the main window and the code that lays them out; the
// window's behaviour lives in TfrmMain and its pages, ReceiptEntryPage and
// ReceiptHistoryPage.
struct MainWindowUi
{
    // Must run on the window before any field is read; it also sets the window's object name,
    // title and 992 by 682 size.
    void setupUi(QMainWindow *window);

    // Menus
    QMenuBar *mm1 = nullptr;
    QMenu *mnSystem = nullptr;
    QAction *mniUser = nullptr;
    QAction *mniBackup = nullptr;
    QAction *mniRestore = nullptr;
    // A QMenu, unlike the QAction items around it; setupMenus creates it empty and gives it no
    // tag.
    QMenu *mniLanguage = nullptr;
    QAction *mniTranslate = nullptr;
    // Checkable, with tag 9999 in its data.
    QAction *mniSkin = nullptr;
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
    QLabel *statUser = nullptr;       // status panel 0
    QLabel *statProgramDir = nullptr; // status panel 1

    // Page "【收据编辑】"
    QWidget *tsEdit = nullptr;
    QComboBox *cbbPayUnit = nullptr;
    ClickableImage *imgRefreshPayUnit = nullptr;
    QLineEdit *edtPayUnitPhone = nullptr;
    // Read-only; starts at 000001 and is shown in bold.
    QLineEdit *edtReceiptNO = nullptr;
    // Hidden, holding "0", and marked translate=false.
    QLabel *lblReceiptNO = nullptr;
    QLineEdit *edtPayUnitAddress = nullptr;
    QDateEdit *edtReceiptDate = nullptr;
    QTimeEdit *stmpckrReceiptTime = nullptr;
    QCheckBox *chkUpdateCurTime = nullptr;
    QLineEdit *edtTotalMoneyBig = nullptr;
    QLineEdit *edtTotalMoney = nullptr;
    QComboBox *cbbRemarkMain = nullptr;
    ClickableImage *imgRefreshRemarkMain = nullptr;
    QComboBox *cbbPayType = nullptr;
    ClickableImage *imgRefreshPayType = nullptr;
    QComboBox *cbbPayee = nullptr;
    ClickableImage *imgRefreshPayee = nullptr;
    QComboBox *cbbAccountant = nullptr;
    ClickableImage *imgRefreshAccountant = nullptr;
    QPushButton *btnOnlyAdd = nullptr;
    QPushButton *btnAddAndPrint = nullptr;
    QPushButton *btnClean = nullptr;
    QPushButton *btnEdit = nullptr;
    QTableView *sgAdd = nullptr;
    // Floats over sgAdd as its child, outside any layout, and starts hidden.
    QTableView *sgSelectProduct = nullptr;
    // Context menus are parented to their grids, so they die with them.
    QMenu *pmAdd = nullptr;
    QAction *mnCleanSGInput = nullptr;
    QAction *mnCleanSGAllInput = nullptr;

    // Page "【收据记录：0】"
    QWidget *tsHistory = nullptr;
    QComboBox *cbbTemplate = nullptr;
    ClickableImage *imgRefreshTemplate = nullptr;
    QComboBox *cbbListFilter = nullptr;
    QPushButton *btnPreviewReceipt = nullptr;
    QPushButton *btnPrintReceipt = nullptr;
    QTableView *sgList = nullptr;
    QMenu *pmList = nullptr;
    QAction *mnPrintReceipt = nullptr;
    QAction *mnPreviewReceipt = nullptr;
    QAction *mnNDeleteReceipt = nullptr;
    QAction *mnDeleteAllReceipt = nullptr;

private:
    // setupUi calls these in this order, creating pgc1 after setupMenus and before the two page
    // builders, which add their tabs to it.
    void setupMenus(QMainWindow *window);
    void setupEntryPage();
    void setupHistoryPage();
    void setupStatusBar(QMainWindow *window);
};
