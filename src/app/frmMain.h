#pragma once

#include "app/MainWindowUi.h"

#include <QMainWindow>

#include <map>

class QTimer;
class ProductLookupModel;
class ReceiptLineDelegate;
class ReceiptLinesModel;
class ReceiptListModel;
class TfrmReceiptNO;
struct StoredReceipt;

// The main window: the receipt entry page, the receipt history page, the
// menus that open every other window, the status bar and the clock.
// Behaviour is split by page: frmMain.cpp (shell), frmMainEntry.cpp (entry
// page), frmMainHistory.cpp (history page).
class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);

    const MainWindowUi &ui() const { return m_ui; }
    ReceiptLinesModel *lines() const { return m_lines; }
    ReceiptListModel *receiptList() const { return m_list; }

    // One tick of the clock that keeps the receipt date and time current.
    void tmrUpdateCurTimeTimer();

    // Entry page actions; the add and change actions return whether the
    // receipt was stored.
    bool btnOnlyAddClick();
    void btnAddAndPrintClick();
    void btnCleanClick();
    bool btnEditClick();
    void edtReceiptNOClick();
    void edtReceiptNODblClick();

    // History page actions, on the row selected in the list.
    void RefreshReceiptList();
    void sgListDblClick();
    void mnDeleteReceiptClick();
    void mnDeleteAllReceiptClick();
    void btnPreviewReceiptClick();
    void btnPrintReceiptClick();
    // Selects row (0-based, in the order shown) of the receipt list.
    void selectListRow(int row);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Every secondary window is created on its first request with this window
    // as owner, then shown again (modeless) on every later request.
    template <typename Window>
    Window *openWindow(bool *created = nullptr)
    {
        QWidget *&window = m_windows[&Window::staticMetaObject];
        if (created)
            *created = !window;
        if (!window)
            window = new Window(this);
        window->show();
        window->raise();
        window->activateWindow();
        return static_cast<Window *>(window);
    }
    void connectMenuWindows();

    // Shell
    void FormShow();
    void InitGrids();
    void BuildLanguageMenu();
    void LanguageItemClick(QAction *item);
    void mniSkinClick();
    void storeWindowState();
    void openBackupFolder();
    void createDesktopShortcut();
    void startCalculator();
    void bindNameCombos();

    // Entry page
    void setupEntryPage();
    void ClearReceiptForm();
    bool CollectReceiptValues(StoredReceipt *receipt);
    void cbbPayUnitChange();
    // Refills the pay-unit drop-down (newest first) and fills in its phone
    // and address.
    void refreshPayUnits();
    void edtTotalMoneyChange();
    void showProductLookup(const QString &text);
    void sgSelectProductClick();
    void onLookupKey(int key, bool *handled);
    void commitOpenEditor();
    void sgAddClickCell(const QModelIndex &index);
    void checkEditedNumber(QWidget *editor);
    void showReceiptNODialog();

    // History page
    void setupHistoryPage();
    void selectStoredTemplateAndFilter();
    int selectedListRow() const;
    int selectedRowForAdmin();
    // Previews or prints the receipt selected in the list through the
    // chosen template.
    void PrintReceipt(bool preview);

    MainWindowUi m_ui;
    QTimer *tmrUpdateCurTime = nullptr;
    bool m_shown = false;
    int m_storedWindowState = 0;

    ReceiptLinesModel *m_lines = nullptr;
    ReceiptLineDelegate *m_lineDelegate = nullptr;
    ProductLookupModel *m_products = nullptr;
    int FMouseY = 0;

    ReceiptListModel *m_list = nullptr;

    std::map<const QMetaObject *, QWidget *> m_windows;
};
