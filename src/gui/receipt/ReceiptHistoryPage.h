#pragma once

#include "core/receipt/ReceiptStore.h"

#include <QList>
#include <QObject>

class QWidget;
class ReceiptListModel;
class QTabWidget;
class QTimer;
struct ReceiptHistoryPageUi;

// The receipt history page "【收据记录：n】" of the main window: the list of
// stored receipts with its filter, the template choice, previewing and
// printing, opening a receipt to change it and deleting receipts. Opening
// and deleting are for accounts that may change receipts (Rights).
class ReceiptHistoryPage : public QObject
{
    Q_OBJECT
public:
    // The page is pages' tab of ui.
    ReceiptHistoryPage(ReceiptHistoryPageUi &ui, QTabWidget *pages, QWidget *window);

    ReceiptListModel *receiptList() const { return m_list; }

    // What the page shows when the main window is first shown: the
    // templates, the stored template and filter, the list.
    void FormShow();
    void RefreshReceiptList();

    // Actions on the row selected in the list.
    void sgListDblClick();
    void mnVoidReceiptClick();
    void mnReceiptVersionsClick();
    void mnDeleteReceiptClick();
    void mnDeleteAllReceiptClick();
    void btnPreviewReceiptClick();
    void btnPrintReceiptClick();
    // Selects row (0-based, in the order shown) of the receipt list.
    void selectListRow(int row);
    // Selects the listed receipt with this number, when the list shows it.
    void selectReceipt(const QString &number);
    // Previews the receipt of this number through the chosen template,
    // whether or not the list's filter shows it (selected when it does).
    void previewReceipt(const QString &number);

signals:
    // A stored receipt was opened to be changed on the entry page.
    void receiptOpened(const Receipt &receipt);
    // These receipts were deleted.
    void receiptsDeleted(const QStringList &numbers);
    // This receipt was voided.
    void receiptVoided(const QString &number);

private:
    void selectStoredTemplateAndFilter();
    int selectedListRow() const;
    // The selected receipt's row for an action that changes receipts, or
    // -1 (after telling an account that may not).
    int selectedRowToChange(const QString &refusal);
    // Previews or prints the receipt selected in the list through the
    // chosen template.
    void PrintReceipt(bool preview);
    void printReceiptNO(const QString &number, bool preview);
    // The numbers of the selected rows, in the order shown.
    QStringList selectedReceiptNOs() const;
    // Prints several receipts in one job.
    void printReceiptNOs(const QStringList &numbers);

    ReceiptHistoryPageUi &m_ui;
    QTimer *m_searchPause = nullptr;
    QTabWidget *m_pages;
    QWidget *m_window = nullptr;
    ReceiptListModel *m_list = nullptr;
};
