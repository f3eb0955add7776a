// The receipt entry page of the main window: the line grid with its
// product lookup, the totals, storing new receipts and changes.
#include "widgets/ClickableImage.h"
#include "app/frmMain.h"
#include "data/Clock.h"
#include "widgets/ComboHelper.h"
#include "data/MessageBoxes.h"
#include "receipt/ProductLookupModel.h"
#include "receipt/ReceiptLineDelegate.h"
#include "receipt/ReceiptLinesModel.h"
#include "receipt/ReceiptListModel.h"
#include "receipt/ReceiptNumbering.h"
#include "receipt/ReceiptStore.h"
#include "receipt/frmReceiptNO.h"
#include "users/Session.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>

namespace {
// Shown when storing fails; the page is not cleared, so the clerk can correct it and try again.
const QString NotStoredText = QStringLiteral("收据未能保存，页面内容保持不变，请检查后重试。");
}

// Wires the entry page. The line model feeds the grid, and its delegate reports typing and keys in
// the product editor. Both the grid and its viewport are filtered by eventFilter, for keys and for
// pointer height.
void TfrmMain::setupEntryPage()
{
    m_lines = new ReceiptLinesModel(this);
    m_ui.sgAdd->setModel(m_lines);
    m_lineDelegate = new ReceiptLineDelegate(m_ui.sgAdd);
    m_ui.sgAdd->setItemDelegate(m_lineDelegate);
    // Without tracking, the viewport sends mouse moves only while a button is held, and the lookup
    // height would go stale.
    m_ui.sgAdd->viewport()->setMouseTracking(true);
    m_ui.sgAdd->viewport()->installEventFilter(this);
    m_ui.sgAdd->installEventFilter(this);

    m_products = new ProductLookupModel(this);
    m_ui.sgSelectProduct->setModel(m_products);
    m_ui.sgSelectProduct->installEventFilter(this);

    // Lets eventFilter turn presses and double-clicks on the number into new numbers.
    m_ui.edtReceiptNO->installEventFilter(this);
    connect(m_ui.mniReceiptNO, &QAction::triggered, this, &TfrmMain::showReceiptNODialog);

    // Setting the total text also triggers edtTotalMoneyChange, which fills in the amount in
    // words.
    connect(m_lines, &ReceiptLinesModel::totalChanged, this,
            [this](const Decimal &total) { m_ui.edtTotalMoney->setText(formatMoney(total)); });
    connect(m_ui.edtTotalMoney, &QLineEdit::textChanged, this, &TfrmMain::edtTotalMoneyChange);
    // The label follows the edit; CollectReceiptValues reads the receipt number from the label.
    connect(m_ui.edtReceiptNO, &QLineEdit::textChanged, m_ui.lblReceiptNO, &QLabel::setText);
    connect(m_lineDelegate, &ReceiptLineDelegate::productTextEdited, this, &TfrmMain::showProductLookup);
    connect(m_lineDelegate, &ReceiptLineDelegate::lookupKeyPressed, this, &TfrmMain::onLookupKey);
    // Each closed editor has its quantity or price checked at once.
    connect(m_lineDelegate, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *editor) { checkEditedNumber(editor); });
    // A click that moves to another cell opens its editor at once, and an
    // editing view reports no click: the press is what counts.
    connect(m_ui.sgAdd, &QTableView::pressed, this, &TfrmMain::sgAddClickCell);
    connect(m_ui.sgSelectProduct, &QTableView::clicked, this, &TfrmMain::sgSelectProductClick);
    connect(m_ui.cbbPayUnit, &QComboBox::currentTextChanged, this, &TfrmMain::cbbPayUnitChange);
    connect(m_ui.imgRefreshPayUnit, &ClickableImage::clicked, this, &TfrmMain::refreshPayUnits);

    connect(m_ui.btnOnlyAdd, &QPushButton::clicked, this, &TfrmMain::btnOnlyAddClick);
    connect(m_ui.btnAddAndPrint, &QPushButton::clicked, this, &TfrmMain::btnAddAndPrintClick);
    connect(m_ui.btnClean, &QPushButton::clicked, this, &TfrmMain::btnCleanClick);
    connect(m_ui.btnEdit, &QPushButton::clicked, this, &TfrmMain::btnEditClick);

    connect(m_ui.sgAdd, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_ui.pmAdd->popup(m_ui.sgAdd->viewport()->mapToGlobal(at)); });
    // Clears only the line holding the current cell; nothing happens when no cell is current.
    connect(m_ui.mnCleanSGInput, &QAction::triggered, this, [this] {
        const QModelIndex current = m_ui.sgAdd->currentIndex();
        if (current.isValid())
            m_lines->clearLine(current.row());
    });
    connect(m_ui.mnCleanSGAllInput, &QAction::triggered, m_lines, &ReceiptLinesModel::clearAll);
}

// "新增并打印" is the page's default button: Enter presses it wherever the
// focused control does not use Enter itself. The grids keep Enter for
// their own work.
void TfrmMain::keyPressEvent(QKeyEvent *event)
{
    // Enter presses "新增并打印" only when all of these hold: the entry tab is showing, focus is
    // outside the line grid and its editors, and the button is enabled. For example, Enter in the
    // pay type drop-down stores and previews, while Enter in a grid editor goes on to the grid.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget *focus = QApplication::focusWidget();
    // isAncestorOf covers an editor open inside the grid, which is a child of it, not the grid
    // itself.
    const bool inGrid = focus && (m_ui.sgAdd->isAncestorOf(focus) || focus == m_ui.sgAdd);
    if (enter && m_ui.pgc1->currentWidget() == m_ui.tsEdit && !inGrid && m_ui.btnAddAndPrint->isEnabled()) {
        m_ui.btnAddAndPrint->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TfrmMain::edtTotalMoneyChange()
{
    // Text that does not parse clears the amount in words instead of showing a stale one.
    const auto total = Decimal::parse(m_ui.edtTotalMoney->text());
    m_ui.edtTotalMoneyBig->setText(total ? MoneyToBig(*total) : QString());
}

// Every press on the number replaces it with a freshly proposed one.
void TfrmMain::edtReceiptNOClick()
{
    m_ui.edtReceiptNO->setText(ReceiptNumbering::GetNewReceiptNO());
}

void TfrmMain::edtReceiptNODblClick()
{
    edtReceiptNOClick();
    showReceiptNODialog();
}

void TfrmMain::showReceiptNODialog()
{
    bool created = false;
    auto *dialog = openWindow<TfrmReceiptNO>(&created);
    // Connected only on first creation, so each save renumbers once.
    if (created)
        connect(dialog, &TfrmReceiptNO::receiptNOSaved, this, &TfrmMain::edtReceiptNOClick);
}

void TfrmMain::refreshPayUnits()
{
    BindNameCombo(QStringLiteral("tb_PayUnit"), m_ui.cbbPayUnit);
    // Recomputes phone and address for whatever entry is current after the reload.
    cbbPayUnitChange();
}

void TfrmMain::cbbPayUnitChange()
{
    const QString name = m_ui.cbbPayUnit->currentText().trimmed();
    // A blank name leaves phone and address as they are; a name that is not found does too.
    if (name.isEmpty())
        return;
    if (const auto contact = ReceiptStore::findPayUnit(name)) {
        m_ui.edtPayUnitPhone->setText(contact->phone);
        m_ui.edtPayUnitAddress->setText(contact->address);
    }
}

// The product lookup floats over the line grid; typing shows it where it
// was last placed, a click places it under the pointer.
void TfrmMain::showProductLookup(const QString &text)
{
    // Filters the lookup rows by the typed text before showing them.
    m_products->SearchProduct(text);
    QTableView *lookup = m_ui.sgSelectProduct;
    // Height for ten rows; with a 30-pixel default row it is 300 pixels.
    lookup->setFixedHeight(10 * lookup->verticalHeader()->defaultSectionSize());
    lookup->show();
    lookup->raise();
    // Preselects the first match so that Enter picks it without an arrow key.
    if (m_products->rowCount() > 0)
        lookup->selectRow(0);
}

void TfrmMain::sgAddClickCell(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // Only the product column opens the lookup; it searches the cell's current text and sits at
    // the height eventFilter recorded for this press.
    if (index.column() == ReceiptLinesModel::ColProduct) {
        showProductLookup(m_lines->text(index.row(), index.column()));
        m_ui.sgSelectProduct->move(0, FMouseY);
    } else {
        m_ui.sgSelectProduct->hide();
    }
}

// Escape hides the lookup and counts as handled only if the lookup was showing, so otherwise it
// reaches the grid. Other keys are ignored while the lookup is hidden. Enter takes the selected
// product, and Up and Down move the selection within bounds.
void TfrmMain::onLookupKey(int key, bool *handled)
{
    QTableView *lookup = m_ui.sgSelectProduct;
    if (key == Qt::Key_Escape) {
        *handled = lookup->isVisible();
        lookup->hide();
        return;
    }
    if (!lookup->isVisible())
        return;
    *handled = true;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        sgSelectProductClick();
        return;
    }
    const int rows = m_products->rowCount();
    if (rows == 0)
        return;
    // -1 stands for no current row, so Down lands on row 0.
    const int current = lookup->currentIndex().isValid() ? lookup->currentIndex().row() : -1;
    // With 5 rows: current 4 and Down stays at 4; current 0 and Up stays at 0; current -1 and Down
    // gives 0.
    const int next = qBound(0, current + (key == Qt::Key_Down ? 1 : -1), rows - 1);
    lookup->selectRow(next);
}

// Writes the product selected in the lookup into the current line.
void TfrmMain::sgSelectProductClick()
{
    const QModelIndex chosen = m_ui.sgSelectProduct->currentIndex();
    const QModelIndex line = m_ui.sgAdd->currentIndex();
    if (!chosen.isValid() || !line.isValid())
        return;
    const ProductLookupModel::Product &product = m_products->product(chosen.row());
    // A row without a name writes nothing into the line.
    if (product.name.isEmpty())
        return;
    // Moving off the cell closes an open editor first, so its text cannot
    // be written back over the chosen product.
    m_ui.sgAdd->setCurrentIndex(line.siblingAtColumn(ReceiptLinesModel::ColNumber));
    // Quantity starts at 1, so the subtotal starts equal to the price.
    m_lines->setLine(line.row(), {product.name, product.unit, QStringLiteral("1"), product.price, product.price,
                                  product.remark});
    m_ui.sgSelectProduct->hide();
    // Leaves the cursor on the ColNum column so the quantity can be typed next.
    m_ui.sgAdd->setCurrentIndex(line.siblingAtColumn(ReceiptLinesModel::ColNum));
    m_ui.sgAdd->setFocus();
}

// A quantity or price that is not a number is named at once; the amount
// keeps its last value.
void TfrmMain::checkEditedNumber(QWidget *)
{
    // Reads the grid's current cell rather than the editor passed in, and checks only the quantity
    // and price columns.
    const QModelIndex index = m_ui.sgAdd->currentIndex();
    if (!index.isValid()
        || (index.column() != ReceiptLinesModel::ColNum && index.column() != ReceiptLinesModel::ColPrice))
        return;
    const QString fault = m_lines->validateCell(index.row(), index.column());
    if (!fault.isEmpty())
        ShowTip(fault);
}

// Resets the date, time, lines, total and remark, and hides the lookup. Pay unit, phone, address,
// pay type, accountant and payee keep their values. The label copies whatever number the edit
// holds at the moment of the call.
void TfrmMain::ClearReceiptForm()
{
    const QDateTime now = Clock::now();
    m_ui.edtReceiptDate->setDate(now.date());
    m_ui.stmpckrReceiptTime->setTime(now.time());
    m_lines->clearAll();
    m_ui.edtTotalMoney->setText(QStringLiteral("0.00"));
    m_ui.lblReceiptNO->setText(m_ui.edtReceiptNO->text());
    SetComboBoxItemIndex(m_ui.cbbRemarkMain, QString());
    m_ui.sgSelectProduct->hide();
    // Puts the cursor on the first line's ColNum column, ready for typing.
    m_ui.sgAdd->setCurrentIndex(m_lines->index(0, ReceiptLinesModel::ColNum));
}

// Reads the page into a receipt; false (after naming the fault) when a used
// line cannot be stored.
bool TfrmMain::CollectReceiptValues(StoredReceipt *receipt)
{
    // Checks run before any field is written, so on failure the receipt passed in is left
    // untouched.
    const QString fault = m_lines->validateUsedLines();
    if (!fault.isEmpty()) {
        ShowTip(fault);
        return false;
    }
    const auto total = Decimal::parse(m_ui.edtTotalMoney->text());
    // Text that does not parse fails the same way as an amount out of range.
    if (!total || !total->isWithinMoneyRange()) {
        ShowTip(QStringLiteral("合计金额超出范围，金额必须小于 1000000000000！"));
        return false;
    }
    receipt->receiptNO = m_ui.lblReceiptNO->text();
    receipt->date = QDateTime(m_ui.edtReceiptDate->date(), m_ui.stmpckrReceiptTime->time());
    receipt->payUnit = m_ui.cbbPayUnit->currentText();
    receipt->payUnitPhone = m_ui.edtPayUnitPhone->text();
    receipt->payUnitAddress = m_ui.edtPayUnitAddress->text();
    receipt->payType = m_ui.cbbPayType->currentText();
    receipt->accountant = m_ui.cbbAccountant->currentText();
    receipt->payee = m_ui.cbbPayee->currentText();
    receipt->total = *total;
    receipt->totalBig = m_ui.edtTotalMoneyBig->text();
    receipt->remark = m_ui.cbbRemarkMain->currentText();
    receipt->lines.clear();
    // Only used rows are taken, in grid order, with text fields trimmed; the numbers are parsed
    // after validateUsedLines reported no fault.
    for (int row = 0; row < ReceiptLinesModel::LineCount; ++row) {
        if (!m_lines->isUsed(row))
            continue;
        const ReceiptLine line = m_lines->line(row);
        receipt->lines.append({line.product.trimmed(), line.unit.trimmed(),
                               *Decimal::parse(line.num), *Decimal::parse(line.price),
                               *Decimal::parse(line.subTotal), line.remark.trimmed()});
    }
    return true;
}

void TfrmMain::commitOpenEditor()
{
    // Leaving the current cell commits and closes an editor still open on it.
    const QModelIndex current = m_ui.sgAdd->currentIndex();
    // If no cell was current, both calls leave the grid with no current cell.
    m_ui.sgAdd->setCurrentIndex(QModelIndex());
    m_ui.sgAdd->setCurrentIndex(current);
}

bool TfrmMain::btnOnlyAddClick()
{
    commitOpenEditor();
    StoredReceipt receipt;
    if (!CollectReceiptValues(&receipt))
        return false;
    // The plan may change the number; an empty plan stops the add without a message here.
    const auto plan = ReceiptNumbering::planNewReceiptNumber(receipt.receiptNO);
    if (!plan)
        return false;
    if (plan->receiptNO != receipt.receiptNO) {
        m_ui.edtReceiptNO->setText(plan->receiptNO);
        receipt.receiptNO = plan->receiptNO;
    }
    // On failure the page keeps its contents and the numbering sequence is not advanced.
    if (!ReceiptStore::insertReceipt(receipt)) {
        ShowError(NotStoredText);
        return false;
    }
    RefreshReceiptList();
    // The sequence advances only after the insert succeeded, so a failed store does not use up a
    // number.
    ReceiptNumbering::storeReceiptNOBeginNum(plan->sequenceAfterSave);
    m_ui.edtReceiptNO->setText(ReceiptNumbering::GetNewReceiptNO());
    // Runs after the new number is set, so the label copies the new number.
    ClearReceiptForm();
    return true;
}

void TfrmMain::btnAddAndPrintClick()
{
    if (!btnOnlyAddClick())
        return;
    // The receipt just stored is row 1 when the list's filter shows it.
    if (m_list->count() == 0)
        return;
    selectListRow(0);
    // Previews rather than prints; printing goes on from the preview.
    btnPreviewReceiptClick();
}

void TfrmMain::btnCleanClick()
{
    ClearReceiptForm();
}

bool TfrmMain::btnEditClick()
{
    commitOpenEditor();
    StoredReceipt receipt;
    if (!CollectReceiptValues(&receipt))
        return false;
    // The receipt is replaced under the number taken from the label, which sgListDblClick set when
    // it opened the receipt.
    if (!ReceiptStore::replaceReceipt(receipt.receiptNO, receipt)) {
        ShowError(NotStoredText);
        return false;
    }
    RefreshReceiptList();
    m_ui.edtReceiptNO->setText(ReceiptNumbering::GetNewReceiptNO());
    // After a successful change the page goes back to adding; on failure Edit stays enabled for
    // another try.
    m_ui.btnEdit->setEnabled(false);
    ClearReceiptForm();
    return true;
}
