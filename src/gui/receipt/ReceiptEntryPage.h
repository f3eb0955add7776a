#pragma once

#include "core/receipt/ReceiptStore.h"

#include <QList>
#include <QObject>

class QComboBox;
class QKeyEvent;
class QModelIndex;
class ProductLookupModel;
class ReceiptDraft;
class ReceiptLineDelegate;
class ReceiptLinesModel;
class QTabWidget;
struct ReceiptEntryPageUi;

// The receipt entry page "【收据编辑】" of the main window: shows the receipt
// being written (a ReceiptDraft) in the page's controls and feeds the
// clerk's edits into it, with the line grid, its product lookup and the
// number field; stores new receipts and changes through ReceiptStore.
class ReceiptEntryPage : public QObject
{
    Q_OBJECT
public:
    // The page is pages' tab of ui.
    ReceiptEntryPage(ReceiptEntryPageUi &ui, QTabWidget *pages, QWidget *window);

    ReceiptDraft *draft() const { return m_draft; }
    ReceiptLinesModel *lines() const;

    // What the page shows when the main window is first shown: the date
    // and time, the next number, the drop-downs.
    void FormShow();
    // The receipt date and time become now.
    void showCurrentTime();
    // Enter presses "新增并打印", the page's default button, wherever the
    // focused control does not use Enter itself; true when it did.
    bool pressDefaultButton(QKeyEvent *event);

    // The page's buttons; the add and change actions return whether the
    // receipt was stored.
    bool btnOnlyAddClick();
    void btnAddAndPrintClick();
    void btnCleanClick();
    bool btnEditClick();
    // Voids the receipt opened to be changed (asking why) and clears the page.
    bool btnVoidClick();
    void edtReceiptNOClick();
    void edtReceiptNODblClick();

    // Refills the pay-unit drop-down (newest first), keeping the party shown;
    // a party newly shown brings its phone and address.
    void refreshPayUnits();
    // Shows a stored receipt to be changed and makes this the active page.
    void openReceipt(const Receipt &receipt);
    // Receipts were deleted in the list: when the one open here is among
    // them, the page writes a new receipt again under the next number.
    void receiptsDeleted(const QStringList &numbers);

signals:
    // A receipt was stored or replaced: the list must show it.
    void receiptsChanged();
    // A new receipt was stored under this number.
    void receiptStored(const QString &number);
    // "新增并打印" stored the receipt of this number, to be previewed.
    void storedReceiptToPreview(const QString &number);
    // The number field was double-clicked.
    void receiptNODialogRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bindNameCombos();
    void ClearReceiptForm();
    // Feeds the header controls into the draft.
    void CollectReceiptValues();
    void cbbPayUnitChange();
    void showTotal();
    void showProductLookup(const QString &text);
    void sgSelectProductClick();
    void onLookupKey(int key, bool *handled);
    void commitOpenEditor();
    void sgAddClickCell(const QModelIndex &index);
    void checkEditedNumber(QWidget *editor);
    // Commits the grid, reads the page into the draft and asks what must be
    // asked before storing; false when the receipt is not to be stored.
    bool readyToStore();
    void placeProductLookup();

    ReceiptEntryPageUi &m_ui;
    QTabWidget *m_pages;
    ReceiptDraft *m_draft = nullptr;
    ReceiptLineDelegate *m_lineDelegate = nullptr;
    ProductLookupModel *m_products = nullptr;
    // The date and time shown are a stored receipt's own: the clock leaves
    // them alone until the page is cleared.
    bool m_showsStoredDate = false;
    // The number the last "新增" stored its receipt under.
    QString m_storedReceiptNO;
};
