// The receipt history page of the main window: the list with its filter,
// the template choice, opening and deleting receipts.
#include "widgets/ClickableImage.h"
#include "app/frmMain.h"
#include "widgets/ComboHelper.h"
#include "data/IniHelper.h"
#include "data/MessageBoxes.h"
#include "print/PrintJob.h"
#include "print/PrintOutput.h"
#include "print/SearchFileHelper.h"
#include "print/TemplateList.h"
#include "print/frmPreview.h"
#include "receipt/ReceiptLinesModel.h"
#include "receipt/ReceiptListModel.h"
#include "receipt/ReceiptStore.h"
#include "users/Session.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>

namespace {
// Settings section shared by every read and write in this file.
const QString Main = QStringLiteral("Main");
const QString AdminOnly = QStringLiteral("只有管理员才能删除收据！");
// Shows a stored receipt's value in its drop-down even when the base data no
// longer lists it, so saving the opened receipt again keeps the value.
void showStoredValue(QComboBox *combo, const QString &text)
{
    // First tries to select a matching existing item; when that succeeds, nothing more is needed.
    SetComboBoxItemIndex(combo, text);
    if (combo->currentText() == text)
        return;
    // Signals stay blocked while the fallback value is put in, so no change handler runs for it.
    const QSignalBlocker quiet(combo);
    if (combo->isEditable()) {
        combo->setEditText(text);
    } else {
        // A fixed-list drop-down gets the value appended as a new last item, which is then
        // selected.
        combo->addItem(text);
        combo->setCurrentIndex(combo->count() - 1);
    }
}

} // namespace

void TfrmMain::setupHistoryPage()
{
    // The list sorts itself when a title is clicked: the view's sorting
    // calls ReceiptListModel::sort, which reads the order from the database.
    m_list = new ReceiptListModel(this);
    m_ui.sgList->setModel(m_list);
    m_ui.sgList->horizontalHeader()->setSortIndicatorShown(true);
    // Column -1 means no title shows a sort arrow at the start.
    m_ui.sgList->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);

    connect(m_ui.sgList, &QTableView::doubleClicked, this, &TfrmMain::sgListDblClick);
    connect(m_ui.sgList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_ui.pmList->popup(m_ui.sgList->viewport()->mapToGlobal(at)); });
    connect(m_ui.mnNDeleteReceipt, &QAction::triggered, this, &TfrmMain::mnDeleteReceiptClick);
    connect(m_ui.mnDeleteAllReceipt, &QAction::triggered, this, &TfrmMain::mnDeleteAllReceiptClick);
    connect(m_ui.mnPreviewReceipt, &QAction::triggered, this, &TfrmMain::btnPreviewReceiptClick);
    connect(m_ui.mnPrintReceipt, &QAction::triggered, this, &TfrmMain::btnPrintReceiptClick);
    connect(m_ui.btnPreviewReceipt, &QPushButton::clicked, this, &TfrmMain::btnPreviewReceiptClick);
    connect(m_ui.btnPrintReceipt, &QPushButton::clicked, this, &TfrmMain::btnPrintReceiptClick);

    // Each filter change reloads the list and remembers the chosen index.
    connect(m_ui.cbbListFilter, &QComboBox::currentIndexChanged, this, [this](int index) {
        RefreshReceiptList();
        IniWriteInteger(Main, QStringLiteral("ReceiptListFilter"), index);
    });
    connect(m_ui.cbbTemplate, &QComboBox::currentIndexChanged, this, [](int index) {
        IniWriteInteger(Main, QStringLiteral("ReceiptTemplateIndex"), index);
    });
    connect(m_ui.imgRefreshTemplate, &ClickableImage::clicked, this, [this] { BindTemplateComboBox(m_ui.cbbTemplate); });
}

// Signals are blocked so restoring the saved indices neither writes them back nor refreshes the
// list; FormShow refreshes it afterwards.
void TfrmMain::selectStoredTemplateAndFilter()
{
    {
        const QSignalBlocker quiet(m_ui.cbbTemplate);
        // The saved index is passed with the item count, so a saved index the current list cannot
        // hold is not used directly.
        m_ui.cbbTemplate->setCurrentIndex(templateIndexOrFirst(
            IniReadInteger(Main, QStringLiteral("ReceiptTemplateIndex"), 0), m_ui.cbbTemplate->count()));
    }
    const QSignalBlocker quiet(m_ui.cbbListFilter);
    m_ui.cbbListFilter->setCurrentIndex(
        int(filterFromIndex(IniReadInteger(Main, QStringLiteral("ReceiptListFilter"), 0))));
}

void TfrmMain::RefreshReceiptList()
{
    // When the refresh fails, the header and tab title keep their previous state.
    if (!m_list->refresh(filterFromText(m_ui.cbbListFilter->currentText())))
        return;
    // A refresh lists the rows in the list's own order again, so no title
    // shows a sort order; clearing the indicator must not sort once more.
    {
        QHeaderView *titles = m_ui.sgList->horizontalHeader();
        const QSignalBlocker quiet(titles);
        titles->setSortIndicator(-1, Qt::AscendingOrder);
    }
    // The tab title shows how many receipts the list now holds.
    m_ui.pgc1->setTabText(m_ui.pgc1->indexOf(m_ui.tsHistory),
                          QStringLiteral("【收据记录：%1】").arg(m_list->count()));
}

int TfrmMain::selectedListRow() const
{
    const QModelIndex current = m_ui.sgList->currentIndex();
    // A current cell is not enough; its row must also be selected, otherwise the result is -1.
    if (!current.isValid() || !m_ui.sgList->selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return -1;
    return current.row();
}

void TfrmMain::selectListRow(int row)
{
    // Rows outside the list are ignored.
    if (row < 0 || row >= m_list->rowCount())
        return;
    m_ui.sgList->setCurrentIndex(m_list->index(row, ReceiptListModel::ColReceiptNO));
    m_ui.sgList->selectRow(row);
}

// The selected receipt's row for an administrator's action, or -1 (after
// telling anyone else that only administrators may).
int TfrmMain::selectedRowForAdmin()
{
    if (!Session::isAdmin()) {
        ShowTip(AdminOnly);
        return -1;
    }
    const int row = selectedListRow();
    // An administrator with no selected row, or a row whose number is blank, gets -1 without a
    // message.
    return row >= 0 && !m_list->receiptNO(row).isEmpty() ? row : -1;
}

void TfrmMain::sgListDblClick()
{
    // Only administrators can open a stored receipt for changing.
    const int row = selectedRowForAdmin();
    if (row < 0)
        return;
    const ReceiptSummary receipt = m_list->receipt(row);
    const auto lines = ReceiptStore::loadLines(receipt.receiptNO);
    // When the lines cannot be loaded, the page is left as it was.
    if (!lines)
        return;

    // Edit is enabled before the form is filled; btnEditClick disables it again after a successful
    // change.
    m_ui.btnEdit->setEnabled(true);
    ClearReceiptForm();
    m_ui.edtReceiptNO->setText(receipt.receiptNO);
    m_ui.lblReceiptNO->setText(receipt.receiptNO);
    // An invalid stored date leaves the current time set by ClearReceiptForm.
    if (receipt.date.isValid()) {
        m_ui.edtReceiptDate->setDate(receipt.date.date());
        m_ui.stmpckrReceiptTime->setTime(receipt.date.time());
    }
    m_ui.edtPayUnitPhone->setText(receipt.payUnitPhone);
    m_ui.edtPayUnitAddress->setText(receipt.payUnitAddress);
    showStoredValue(m_ui.cbbPayUnit, receipt.payUnit);
    showStoredValue(m_ui.cbbPayType, receipt.payType);
    showStoredValue(m_ui.cbbAccountant, receipt.accountant);
    showStoredValue(m_ui.cbbPayee, receipt.payee);
    showStoredValue(m_ui.cbbRemarkMain, receipt.remark);

    // At most LineCount lines are shown; any further stored lines are not loaded into the grid.
    int row50 = 0;
    for (const StoredReceiptLine &line : *lines) {
        if (row50 >= ReceiptLinesModel::LineCount)
            break;
        m_lines->setLine(row50++, {line.product, line.unit, plainNumberText(line.num), line.price.toMoneyText(),
                                   line.subTotal.toMoneyText(), line.remark});
    }
    // The total comes from the stored cents, not from adding up the lines.
    m_ui.edtTotalMoney->setText(formatMoney(Decimal::fromCents(receipt.totalCents)));
    m_ui.pgc1->setCurrentWidget(m_ui.tsEdit);
}

void TfrmMain::mnDeleteReceiptClick()
{
    const int row = selectedRowForAdmin();
    if (row < 0)
        return;
    // Deletes the one selected receipt by its number, then reloads the list.
    ReceiptStore::deleteReceipts({m_list->receiptNO(row)});
    RefreshReceiptList();
}

void TfrmMain::mnDeleteAllReceiptClick()
{
    if (!Session::isAdmin()) {
        ShowTip(AdminOnly);
        return;
    }
    if (!ShowConfirm(QStringLiteral("将删除全部收据，删除后不能恢复！\r\r选【是】继续删除，选【否】取消操作")))
        return;
    // Deletes every number the list model returns.
    ReceiptStore::deleteReceipts(m_list->receiptNOs());
    RefreshReceiptList();
}

void TfrmMain::PrintReceipt(bool preview)
{
    const int row = selectedListRow();
    const QString number = row >= 0 ? m_list->receiptNO(row) : QString();
    // No selection or a blank number shows a tip instead of printing.
    if (number.trimmed().isEmpty()) {
        ShowTip(QStringLiteral("请先选择要打印的收据！"));
        return;
    }
    const auto print = PrintJob::prepareReceipt(number, m_ui.cbbTemplate->currentText());
    // An empty result means nothing can be printed; nothing more happens here.
    if (!print)
        return;
    if (!preview) {
        PrintOutput::choosePrinterAndPrint(*print, this, number);
        return;
    }
    // The preview stands over the main window until the clerk closes it.
    auto *window = new TfrmPreview(*print, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::WindowModal);
    window->setDocumentName(number);
    window->show();
}

void TfrmMain::btnPreviewReceiptClick()
{
    PrintReceipt(true);
}

void TfrmMain::btnPrintReceiptClick()
{
    PrintReceipt(false);
}
