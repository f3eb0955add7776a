#pragma once

class ClickableImage;
class QAction;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QComboBox;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;

// The widgets of the page "【收据记录】" and the code that lays them out; the
// page's behaviour lives in ReceiptHistoryPage.
struct ReceiptHistoryPageUi
{
    // Adds the page to pages.
    void setupUi(QTabWidget *pages);

    QWidget *tsHistory = nullptr;
    QComboBox *cbbTemplate = nullptr;
    ClickableImage *imgRefreshTemplate = nullptr;
    QComboBox *cbbListFilter = nullptr;
    QCheckBox *chkDateRange = nullptr;
    QDateEdit *dtpFrom = nullptr;
    QDateEdit *dtpTo = nullptr;
    QLineEdit *edtSearch = nullptr;
    QPushButton *btnPreviewReceipt = nullptr;
    QPushButton *btnPrintReceipt = nullptr;
    QTableView *sgList = nullptr;
    QMenu *pmList = nullptr;
    QAction *mnPrintReceipt = nullptr;
    QAction *mnPreviewReceipt = nullptr;
    QAction *mnReceiptVersions = nullptr;
    QAction *mnVoidReceipt = nullptr;
    QAction *mnNDeleteReceipt = nullptr;
    QAction *mnDeleteAllReceipt = nullptr;
};
