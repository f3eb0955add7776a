/*
 * Holds pointers to the widgets of the receipt entry page. They start null and setupUi fills them,
 * so they can't be used before setupUi has run. The widgets belong to the page widget tsEdit,
 * which the tab widget owns, so the struct only refers to them and has no code that deletes them.
 */
#pragma once

class ClickableImage;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimeEdit;
class QWidget;

// The widgets of the page "【收据编辑】" and the code that lays them out; the
// page's behaviour lives in ReceiptEntryPage.
struct ReceiptEntryPageUi
{
    // Adds the page to pages.
    void setupUi(QTabWidget *pages);

    QWidget *tsEdit = nullptr;
    QComboBox *cbbPayUnit = nullptr;
    ClickableImage *imgRefreshPayUnit = nullptr;
    QLineEdit *edtPayUnitPhone = nullptr;
    QLineEdit *edtReceiptNO = nullptr;
    // Hidden at start, beside the receipt number.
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
    QPushButton *btnVoid = nullptr;
    QTableView *sgAdd = nullptr;
    // A child of sgAdd that floats over it, outside any layout; hidden at start.
    QTableView *sgSelectProduct = nullptr;
    QMenu *pmAdd = nullptr;
    QAction *mnCleanSGInput = nullptr;
    QAction *mnCleanSGAllInput = nullptr;
};
