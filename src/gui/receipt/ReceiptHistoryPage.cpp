/*
 * Runs the receipt history page. The constructor attaches a ReceiptListModel to sgList and
 * connects the widgets of ReceiptHistoryPageUi to this page. FormShow later fills the template
 * box, restores the stored template and filter, and loads the list. RefreshReceiptList reloads the
 * list from the search text, date range and filter, then writes the row count into the tab title.
 * Opening, voiding and deleting check the session's rights and report back through the
 * receiptOpened, receiptVoided and receiptsDeleted signals; printing goes through PrintJob and
 * PrintOutput or a preview window, after which the list rereads its rows.
 */
#include "gui/receipt/ReceiptHistoryPage.h"

#include "core/audit/ReceiptBook.h"
#include "core/base/Clock.h"
#include "core/base/Rights.h"
#include "core/i18n/UiText.h"
#include "core/messages/MessageBoxes.h"
#include "core/print/PrintJob.h"
#include "core/print/TemplateList.h"
#include "core/receipt/ReceiptStore.h"
#include "core/settings/IniHelper.h"
#include "core/users/Session.h"
#include "gui/print/PrintOutput.h"
#include "gui/print/SearchFileHelper.h"
#include "gui/print/frmPreview.h"
#include "gui/receipt/ReceiptHistoryPageUi.h"
#include "gui/receipt/ReceiptListModel.h"
#include "gui/receipt/frmReceiptVersions.h"
#include "gui/receipt/frmVoidReceipt.h"
#include "gui/widgets/ClickableImage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <algorithm>

namespace {

// How long the search waits after the last key before it looks.
constexpr int SearchPauseMs = 250;
// Settings section under which every setting of this page is read and written.
const QString Main = QStringLiteral("Main");
// The refusal texts are functions, not constants, so tx runs each time a message is shown.
QString adminOnly() { return tx("只有管理员才能删除收据！"); }
QString adminOnlyToOpen() { return tx("只有管理员才能打开和修改收据！"); }
QString adminOnlyToVoid() { return tx("只有管理员才能作废收据！"); }

// The question before a delete, in the language of the moment.
QString deleteQuestion(const QString &what)
{
    // Two carriage returns put a blank line between the question and the yes/no hint.
    return what + QStringLiteral("\r\r") + tx("选【是】继续删除，选【否】取消操作");
}
} // namespace

// Parented to window, so the page object goes with the main window; ui is held by reference and
// must outlive the page.
ReceiptHistoryPage::ReceiptHistoryPage(ReceiptHistoryPageUi &ui, QTabWidget *pages, QWidget *window)
    : QObject(window)
    , m_ui(ui)
    , m_pages(pages)
    , m_window(window)
{
    // The list sorts itself when a title is clicked: the view's sorting
    // calls ReceiptListModel::sort, which reads the order from the database.
    m_list = new ReceiptListModel(this);
    m_ui.sgList->setModel(m_list);
    m_ui.sgList->horizontalHeader()->setSortIndicatorShown(true);
    // Section -1 shows no indicator, so no column looks sorted until a title is clicked.
    m_ui.sgList->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Several receipts may be chosen to print in one run (Shift or Ctrl +
    // click); every other action takes the current row.
    m_ui.sgList->setSelectionMode(QAbstractItemView::ExtendedSelection);

    connect(m_ui.sgList, &QTableView::doubleClicked, this, &ReceiptHistoryPage::sgListDblClick);
    connect(m_ui.sgList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_ui.pmList->popup(m_ui.sgList->viewport()->mapToGlobal(at)); });
    connect(m_ui.mnVoidReceipt, &QAction::triggered, this, &ReceiptHistoryPage::mnVoidReceiptClick);
    connect(m_ui.mnReceiptVersions, &QAction::triggered, this, &ReceiptHistoryPage::mnReceiptVersionsClick);
    connect(m_ui.mnNDeleteReceipt, &QAction::triggered, this, &ReceiptHistoryPage::mnDeleteReceiptClick);
    connect(m_ui.mnDeleteAllReceipt, &QAction::triggered, this, &ReceiptHistoryPage::mnDeleteAllReceiptClick);
    connect(m_ui.mnPreviewReceipt, &QAction::triggered, this, &ReceiptHistoryPage::btnPreviewReceiptClick);
    connect(m_ui.mnPrintReceipt, &QAction::triggered, this, &ReceiptHistoryPage::btnPrintReceiptClick);
    connect(m_ui.btnPreviewReceipt, &QPushButton::clicked, this, &ReceiptHistoryPage::btnPreviewReceiptClick);
    connect(m_ui.btnPrintReceipt, &QPushButton::clicked, this, &ReceiptHistoryPage::btnPrintReceiptClick);

    // Results follow the typing, once the clerk pauses.
    m_searchPause = new QTimer(this);
    m_searchPause->setSingleShot(true);
    m_searchPause->setInterval(SearchPauseMs);
    connect(m_searchPause, &QTimer::timeout, this, &ReceiptHistoryPage::RefreshReceiptList);
    // Every keystroke restarts the single-shot timer, so only the last counts: three keys 100 ms
    // apart give one reload, 250 ms after the third.
    connect(m_ui.edtSearch, &QLineEdit::textChanged, m_searchPause, qOverload<>(&QTimer::start));
    connect(m_ui.chkDateRange, &QCheckBox::toggled, this, [this](bool on) {
        // The date edits are usable only while the range is on; toggling either way reloads, since
        // the range replaces the filter's period or gives it back.
        m_ui.dtpFrom->setEnabled(on);
        m_ui.dtpTo->setEnabled(on);
        RefreshReceiptList();
    });
    for (QDateEdit *edit : {m_ui.dtpFrom, m_ui.dtpTo}) {
        connect(edit, &QDateEdit::dateChanged, this, [this] {
            // With the range off the dates don't affect the list, so no reload.
            if (m_ui.chkDateRange->isChecked())
                RefreshReceiptList();
        });
    }
    connect(m_ui.cbbListFilter, &QComboBox::currentIndexChanged, this, [this](int index) {
        RefreshReceiptList();
        // The position is stored; a failed write is reported, but the list has already been
        // reloaded.
        if (!IniWriteInteger(Main, QStringLiteral("ReceiptListFilter"), index))
            TellSettingNotStored();
    });
    connect(m_ui.cbbTemplate, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The name is what is chosen; the position is kept as well for
        // settings files read by older versions.
        if (!IniWriteInteger(Main, QStringLiteral("ReceiptTemplateIndex"), index)
            || !IniWriteString(Main, QStringLiteral("ReceiptTemplateName"), m_ui.cbbTemplate->itemText(index)))
            TellSettingNotStored();
    });
    connect(m_ui.imgRefreshTemplate, &ClickableImage::clicked, this, [this] {
        // Listing the folder again keeps the chosen template while it is there.
        const QString chosen = m_ui.cbbTemplate->currentText();
        // The box is refilled first; the name saved beforehand is then looked up among the new
        // items.
        BindTemplateComboBox(m_ui.cbbTemplate);
        // Blocked so putting the old choice back doesn't rewrite the settings; if the name is gone
        // (index -1), the box keeps whatever item the refill left.
        const QSignalBlocker quiet(m_ui.cbbTemplate);
        const int index = m_ui.cbbTemplate->findText(chosen);
        if (index >= 0)
            m_ui.cbbTemplate->setCurrentIndex(index);
    });
}

void ReceiptHistoryPage::FormShow()
{
    // The period starts as this month, for the day it is first needed.
    const QDate today = Clock::today();
    // From the first of this month to today: on day 17 the edits read day 1 to day 17 of the
    // month.
    m_ui.dtpFrom->setDate(QDate(today.year(), today.month(), 1));
    m_ui.dtpTo->setDate(today);
    BindTemplateComboBox(m_ui.cbbTemplate);
    // The stored filter must be in place before RefreshReceiptList, which reads the filter's
    // index.
    selectStoredTemplateAndFilter();
    RefreshReceiptList();
}

void ReceiptHistoryPage::selectStoredTemplateAndFilter()
{
    {
        // Signals are blocked while the stored choices are put back, so neither box writes its
        // setting again nor reloads the list; FormShow reloads once afterwards.
        const QSignalBlocker quiet(m_ui.cbbTemplate);
        QStringList names;
        for (int i = 0; i < m_ui.cbbTemplate->count(); ++i)
            names << m_ui.cbbTemplate->itemText(i);
        // chosenTemplateIndex gets the listed names, the stored name (empty when none) and the
        // stored position (-1 when none).
        m_ui.cbbTemplate->setCurrentIndex(
            chosenTemplateIndex(names, IniReadString(Main, QStringLiteral("ReceiptTemplateName"), QString()),
                                IniReadInteger(Main, QStringLiteral("ReceiptTemplateIndex"), -1)));
    }
    const QSignalBlocker quiet(m_ui.cbbListFilter);
    // The stored integer, 0 when absent, passes through filterFromIndex and back to an index.
    m_ui.cbbListFilter->setCurrentIndex(
        int(filterFromIndex(IniReadInteger(Main, QStringLiteral("ReceiptListFilter"), 0))));
}

void ReceiptHistoryPage::RefreshReceiptList()
{
    // Stopping the timer drops a pending search pause, so the reload is not repeated when it would
    // have fired.
    m_searchPause->stop();
    m_list->setSearch(m_ui.edtSearch->text());
    // The period chosen here, or the filter's; the order a title click
    // chose stays.
    std::optional<DateRange> range = dateRangeFor(filterFromIndex(m_ui.cbbListFilter->currentIndex()), Clock::today());
    if (m_ui.chkDateRange->isChecked()) {
        // qMin and qMax accept the dates in either order: from the 10th to the 3rd becomes the 3rd
        // 00:00:00 to the 10th 23:59:59, whole days included.
        const QDate from = qMin(m_ui.dtpFrom->date(), m_ui.dtpTo->date());
        const QDate to = qMax(m_ui.dtpFrom->date(), m_ui.dtpTo->date());
        range = DateRange{from.toString(QStringLiteral("yyyy-MM-dd 00:00:00")),
                          to.toString(QStringLiteral("yyyy-MM-dd 23:59:59"))};
    }
    // After a failed refresh the tab title keeps its last count.
    if (!m_list->refresh(range))
        return;
    m_pages->setTabText(m_pages->indexOf(m_ui.tsHistory), tx("【收据记录：%1】").arg(m_list->count()));
}

int ReceiptHistoryPage::selectedListRow() const
{
    const QModelIndex current = m_ui.sgList->currentIndex();
    // With extended selection the current cell can sit in an unselected row, for example after
    // Ctrl+click removes it; that counts as no selection, -1.
    if (!current.isValid() || !m_ui.sgList->selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return -1;
    return current.row();
}

void ReceiptHistoryPage::selectListRow(int row)
{
    // Rows out of range are ignored, including the -1 that indexOf gives for a number not listed.
    if (row < 0 || row >= m_list->rowCount())
        return;
    // The current index is set first and in the same row, so selectedListRow accepts the row that
    // selectRow then selects.
    m_ui.sgList->setCurrentIndex(m_list->index(row, ReceiptListModel::ColReceiptNO));
    m_ui.sgList->selectRow(row);
}

void ReceiptHistoryPage::selectReceipt(const QString &number)
{
    // A receipt just stored is row 1 in the list's usual order; only a
    // sorted list needs the search.
    if (m_list->rowCount() > 0 && m_list->receiptNO(0) == number)
        selectListRow(0);
    else
        selectListRow(int(m_list->receiptNOs().indexOf(number)));
}

int ReceiptHistoryPage::selectedRowToChange(const QString &refusal)
{
    // Rights come before the selection, so an account that may not change receipts is told so even
    // with nothing selected.
    if (!Rights::mayChangeReceipts(Session::actor())) {
        ShowTip(refusal);
        return -1;
    }
    const int row = selectedListRow();
    // A selected row whose number is empty gives -1 with no message.
    return row >= 0 && !m_list->receiptNO(row).isEmpty() ? row : -1;
}

void ReceiptHistoryPage::sgListDblClick()
{
    const int row = selectedRowToChange(adminOnlyToOpen());
    if (row < 0)
        return;
    const QString number = m_list->receiptNO(row);
    // When nothing is loaded the action ends here without a message from this method.
    const std::optional<Receipt> receipt = ReceiptStore::loadReceipt(number);
    if (!receipt)
        return;
    // A loaded receipt with header id 0 is treated as deleted elsewhere: the clerk is told and the
    // list reloaded.
    if (receipt->header.id == 0) {
        ShowTip(tx("收据 %1 已不存在（可能已在另一台电脑上删除）。").arg(number));
        RefreshReceiptList();
        return;
    }
    // The page hands the receipt on through the signal and does not show it itself.
    emit receiptOpened(*receipt);
}

void ReceiptHistoryPage::mnVoidReceiptClick()
{
    const int row = selectedRowToChange(adminOnlyToVoid());
    if (row < 0)
        return;
    const QString number = m_list->receiptNO(row);
    // receiptVoided goes out only when voidAsked returns true; the list reloads either way.
    if (TfrmVoidReceipt::voidAsked(number, m_window))
        emit receiptVoided(number);
    RefreshReceiptList();
}

void ReceiptHistoryPage::mnReceiptVersionsClick()
{
    // Viewing versions needs a selected receipt but no rights check.
    const int row = selectedListRow();
    const QString number = row >= 0 ? m_list->receiptNO(row) : QString();
    if (number.isEmpty()) {
        ShowTip(tx("请先选择收据！"));
        return;
    }
    TfrmReceiptVersions::showFor(number, m_window);
}

void ReceiptHistoryPage::mnDeleteReceiptClick()
{
    const int row = selectedRowToChange(adminOnly());
    if (row < 0)
        return;
    const QString number = m_list->receiptNO(row);
    // An issued receipt is better voided: it keeps its number and content.
    if (!ShowConfirm(deleteQuestion(tx("将删除收据 %1，删除后不能恢复！").arg(number) + QStringLiteral("\r\r")
                                    + tx("开错的收据建议作废（右键菜单“作废选中收据”），作废的收据保留号码和内容。"))))
        return;
    // The delete goes through ReceiptBook under the acting account; an error is reported, and only
    // a success is announced.
    const DbResult deleted = ReceiptBook::remove(Session::actor(), {number});
    deleted.reportError();
    if (deleted)
        emit receiptsDeleted({number});
    RefreshReceiptList();
}

void ReceiptHistoryPage::mnDeleteAllReceiptClick()
{
    // The same rights check as for one receipt, done here directly because no row is needed.
    if (!Rights::mayChangeReceipts(Session::actor())) {
        ShowTip(adminOnly());
        return;
    }
    if (!ShowConfirm(deleteQuestion(tx("将删除全部收据，删除后不能恢复！"))))
        return;
    // These are the numbers the list holds now, so the search, filter and date range decide which
    // receipts are deleted.
    const QStringList numbers = m_list->receiptNOs();
    // Many receipts take a while, each with its record: the window shows
    // how far it is and can stop it, which leaves every receipt there.
    QProgressDialog progress(tx("正在删除收据…"), tx("取消"), 0, int(numbers.size()), m_window);
    progress.setObjectName(QStringLiteral("dlgDeleteProgress"));
    progress.setWindowModality(Qt::WindowModal);
    // The dialog appears only if deleting lasts longer than 500 ms.
    progress.setMinimumDuration(500);
    // The callback moves the bar to the count done and returns false once Cancel was pressed,
    // asking ReceiptBook to stop.
    const DbResult deleted = ReceiptBook::remove(Session::actor(), numbers, [&progress](int done) {
        progress.setValue(done);
        return !progress.wasCanceled();
    });
    // reset clears the cancelled flag, so the flag is read first.
    const bool cancelled = progress.wasCanceled();
    progress.reset();
    // A cancel that ended the delete shows its reason as a plain tip instead of an error report.
    if (cancelled && !deleted)
        ShowTip(deleted.reason);
    else
        deleted.reportError();
    if (deleted)
        emit receiptsDeleted(numbers);
    RefreshReceiptList();
}

void ReceiptHistoryPage::PrintReceipt(bool preview)
{
    // Only printing takes several receipts; a preview always uses the current row.
    if (!preview) {
        const QStringList numbers = selectedReceiptNOs();
        if (numbers.size() > 1) {
            printReceiptNOs(numbers);
            return;
        }
    }
    const int row = selectedListRow();
    const QString number = row >= 0 ? m_list->receiptNO(row) : QString();
    // A number of only blanks counts as no selection.
    if (number.trimmed().isEmpty()) {
        ShowTip(tx("请先选择要打印的收据！"));
        return;
    }
    printReceiptNO(number, preview);
}

void ReceiptHistoryPage::printReceiptNO(const QString &number, bool preview)
{
    const auto print = PrintJob::prepareReceipt(number, m_ui.cbbTemplate->currentText());
    // When no print is prepared the action ends without a message here.
    if (!print)
        return;
    if (!print->templateError.isEmpty()) {
        ShowError(tx("打印模板无法读取：%1").arg(print->templateError));
        return;
    }
    if (!preview) {
        // The list rereads its rows only when printing went through, so the print counts shown
        // follow it.
        if (PrintOutput::choosePrinterAndPrint(*print, m_window, number))
            m_list->rereadRows();
        return;
    }
    // The preview stands over the main window until the clerk closes it;
    // what it printed shows in the list's print counts then.
    auto *window = new TfrmPreview(*print, m_window);
    // The window deletes itself on close, and its finished signal makes the list reread its rows;
    // show() returns at once, so this method ends while the preview is still open.
    window->setAttribute(Qt::WA_DeleteOnClose);
    connect(window, &QDialog::finished, m_list, &ReceiptListModel::rereadRows);
    window->setWindowModality(Qt::WindowModal);
    window->setDocumentName(number);
    window->show();
}

QStringList ReceiptHistoryPage::selectedReceiptNOs() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_ui.sgList->selectionModel()->selectedRows())
        rows << index.row();
    // selectedRows follows the order rows were picked; sorting gives the order shown, so rows
    // picked as 5, 2, 9 print as 2, 5, 9.
    std::sort(rows.begin(), rows.end());
    QStringList numbers;
    for (int row : std::as_const(rows)) {
        const QString number = m_list->receiptNO(row);
        // Rows whose number is blank are left out.
        if (!number.trimmed().isEmpty())
            numbers << number;
    }
    return numbers;
}

void ReceiptHistoryPage::printReceiptNOs(const QStringList &numbers)
{
    QList<PreparedPrint> prints;
    for (const QString &number : numbers) {
        const auto print = PrintJob::prepareReceipt(number, m_ui.cbbTemplate->currentText());
        // Every receipt is prepared before anything prints: one failure stops the whole batch with
        // nothing printed.
        if (!print)
            return;
        if (!print->templateError.isEmpty()) {
            ShowError(tx("打印模板无法读取：%1").arg(print->templateError));
            return;
        }
        prints << *print;
    }
    // One job: on continuous paper the receipts follow each other form by
    // form, in the order of the list.
    if (PrintOutput::choosePrinterAndPrint(prints, m_window, numbers.first()))
        m_list->rereadRows();
}

void ReceiptHistoryPage::btnPreviewReceiptClick() { PrintReceipt(true); }

void ReceiptHistoryPage::btnPrintReceiptClick() { PrintReceipt(false); }

void ReceiptHistoryPage::previewReceipt(const QString &number)
{
    selectReceipt(number);
    // selectReceipt leaves the selection alone when the list doesn't show the number; the preview
    // is made either way.
    printReceiptNO(number, true);
}
