#include "gui/receipt/ReceiptEntryPage.h"

#include "core/audit/ReceiptBook.h"
#include "core/base/Clock.h"
#include "core/base/Formatters.h"
#include "core/base/Rights.h"
#include "core/basedata/PayUnitStore.h"
#include "core/data/Database.h"
#include "core/i18n/UiText.h"
#include "core/messages/MessageBoxes.h"
#include "core/print/PrintSettings.h"
#include "core/receipt/ReceiptDraft.h"
#include "core/receipt/ReceiptLinesModel.h"
#include "core/receipt/ReceiptNumbering.h"
#include "core/receipt/ReceiptStore.h"
#include "core/users/Session.h"
#include "gui/receipt/ProductLookupModel.h"
#include "gui/receipt/ReceiptEntryPageUi.h"
#include "gui/receipt/ReceiptLineDelegate.h"
#include "gui/receipt/frmVoidReceipt.h"
#include "gui/widgets/ClickableImage.h"
#include "gui/widgets/ComboHelper.h"
#include "gui/widgets/NameComboFollower.h"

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

QString notStoredText() { return tx("收据未能保存，页面内容保持不变，请检查后重试。"); }
QString noLinesText() { return tx("收据没有明细，确定要保存吗？"); }

// Storing an opened receipt without lines replaces the stored one: the
// question names what will be lost.
QString replacedByEmptyText(const ReceiptDraft &draft)
{
    const std::optional<Receipt> stored = ReceiptStore::loadReceipt(draft.receiptNO());
    const ReceiptHeader header = stored ? stored->header : draft.header();
    return tx("收据没有明细。保存后，已保存的收据 %1（%2，合计 %3）将被替换为没有明细的收据，确定要保存吗？")
        .arg(draft.receiptNO(), receiptDateText(header.date), formatMoney(header.total));
}

// "2、5" for the 0-based rows 1 and 4.
QString lineNumbers(const QList<int> &rows)
{
    QStringList numbers;
    for (int row : rows)
        numbers << QString::number(row + 1);
    return numbers.join(QStringLiteral("、"));
}

// One box for a failed store: what happened to the page, then the
// database's own report when it gave one.
void showNotStored(const DbResult &result)
{
    // A busy or read-only database is said plainly, never as SQL text.
    const QString cause = result.plainCause();
    if (!cause.isEmpty())
        ShowError(notStoredText() + QStringLiteral("\r\r") + cause);
    else
        ShowError(result.hasError() ? notStoredText() + QStringLiteral("\r\r")
                                          + errorReportText(result.function, QStringLiteral("QSqlError"), result.error)
                                    : notStoredText());
}

} // namespace

ReceiptEntryPage::ReceiptEntryPage(ReceiptEntryPageUi &ui, QTabWidget *pages, QWidget *window)
    : QObject(window)
    , m_ui(ui)
    , m_pages(pages)
    , m_draft(new ReceiptDraft(this))
{
    m_ui.sgAdd->setModel(m_draft->lines());
    m_lineDelegate = new ReceiptLineDelegate(m_ui.sgAdd);
    m_ui.sgAdd->setItemDelegate(m_lineDelegate);
    // Arrows and Tab move between cells; typing, F2, Enter or a click start
    // editing.
    m_ui.sgAdd->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                | QAbstractItemView::AnyKeyPressed);
    m_ui.sgAdd->installEventFilter(this);

    m_products = new ProductLookupModel(this);
    m_ui.sgSelectProduct->setModel(m_products);
    m_ui.sgSelectProduct->installEventFilter(this);

    m_ui.edtReceiptNO->installEventFilter(this);
    // The style of the words may have been changed in the print settings
    // window meanwhile: coming back to the main window shows them anew.
    window->installEventFilter(this);
    connect(m_draft, &ReceiptDraft::receiptNOChanged, this, [this](const QString &number) {
        // Desks sharing a server take their numbers when they store: the
        // number shown for a new receipt is the next one only if no other
        // desk stores first.
        const bool provisional = Database::backend() == SqlBackend::PostgreSQL && !m_draft->isEditing();
        m_ui.edtReceiptNO->setText(provisional ? number + tx("（保存时确定）") : number);
        m_ui.lblReceiptNO->setText(number);
    });
    connect(m_draft, &ReceiptDraft::totalChanged, this, &ReceiptEntryPage::showTotal);
    connect(m_draft, &ReceiptDraft::editingChanged, m_ui.btnEdit, &QPushButton::setEnabled);
    m_ui.btnEdit->setEnabled(m_draft->isEditing());
    connect(m_draft, &ReceiptDraft::editingChanged, m_ui.btnVoid, &QPushButton::setEnabled);
    m_ui.btnVoid->setEnabled(m_draft->isEditing());

    connect(m_lineDelegate, &ReceiptLineDelegate::productTextEdited, this, &ReceiptEntryPage::showProductLookup);
    connect(m_lineDelegate, &ReceiptLineDelegate::lookupKeyPressed, this, &ReceiptEntryPage::onLookupKey);
    connect(m_lineDelegate, &QAbstractItemDelegate::closeEditor, this, &ReceiptEntryPage::checkEditedNumber);
    // A click that moves to another cell opens its editor at once, and an
    // editing view reports no click: the press is what counts.
    connect(m_ui.sgAdd, &QTableView::pressed, this, &ReceiptEntryPage::sgAddClickCell);
    connect(m_ui.sgSelectProduct, &QTableView::clicked, this, &ReceiptEntryPage::sgSelectProductClick);
    connect(m_ui.cbbPayUnit, &QComboBox::currentTextChanged, this, &ReceiptEntryPage::cbbPayUnitChange);
    connect(m_ui.imgRefreshPayUnit, &ClickableImage::clicked, this, &ReceiptEntryPage::refreshPayUnits);
    const QList<QPair<ClickableImage *, QPair<QString, QComboBox *>>> refreshers = {
        {m_ui.imgRefreshRemarkMain, {QStringLiteral("tb_Remark"), m_ui.cbbRemarkMain}},
        {m_ui.imgRefreshPayType, {QStringLiteral("tb_PayType"), m_ui.cbbPayType}},
        {m_ui.imgRefreshAccountant, {QStringLiteral("tb_Accountant"), m_ui.cbbAccountant}},
        {m_ui.imgRefreshPayee, {QStringLiteral("tb_Payee"), m_ui.cbbPayee}},
    };
    // Base data changed in any window (or by a stored receipt's new paying
    // party) shows at once; what the clerk chose stays. A remark is never
    // put on a receipt by a list that changed.
    auto *follower = new NameComboFollower(this);
    follower->follow(QStringLiteral("tb_PayUnit"), m_ui.cbbPayUnit);
    for (const auto &refresher : refreshers) {
        const QString table = refresher.second.first;
        QComboBox *combo = refresher.second.second;
        const WhenNothingChosen empty =
            combo == m_ui.cbbRemarkMain ? WhenNothingChosen::StayEmpty : WhenNothingChosen::TakeNewest;
        connect(refresher.first, &ClickableImage::clicked, this,
                [table, combo, empty] { RefreshNameCombo(table, combo, ReadFailure::Report, empty); });
        follower->follow(table, combo, empty);
    }
    connect(follower, &NameComboFollower::shownTextChanged, this, [this](QComboBox *combo) {
        if (combo == m_ui.cbbPayUnit)
            cbbPayUnitChange();
    });

    connect(m_ui.btnOnlyAdd, &QPushButton::clicked, this, &ReceiptEntryPage::btnOnlyAddClick);
    connect(m_ui.btnAddAndPrint, &QPushButton::clicked, this, &ReceiptEntryPage::btnAddAndPrintClick);
    connect(m_ui.btnClean, &QPushButton::clicked, this, &ReceiptEntryPage::btnCleanClick);
    connect(m_ui.btnEdit, &QPushButton::clicked, this, &ReceiptEntryPage::btnEditClick);
    connect(m_ui.btnVoid, &QPushButton::clicked, this, &ReceiptEntryPage::btnVoidClick);

    connect(m_ui.sgAdd, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_ui.pmAdd->popup(m_ui.sgAdd->viewport()->mapToGlobal(at)); });
    connect(m_ui.mnCleanSGInput, &QAction::triggered, this, [this] {
        const QModelIndex current = m_ui.sgAdd->currentIndex();
        if (current.isValid())
            lines()->clearLine(current.row());
    });
    connect(m_ui.mnCleanSGAllInput, &QAction::triggered, lines(), &ReceiptLinesModel::clearAll);
}

ReceiptLinesModel *ReceiptEntryPage::lines() const { return m_draft->lines(); }

void ReceiptEntryPage::FormShow()
{
    showCurrentTime();
    m_draft->setReceiptNO(ReceiptNumbering::GetNewReceiptNO());
    bindNameCombos();
    cbbPayUnitChange();
}

void ReceiptEntryPage::bindNameCombos()
{
    BindNameCombo(QStringLiteral("tb_PayUnit"), m_ui.cbbPayUnit);
    BindNameCombo(QStringLiteral("tb_PayType"), m_ui.cbbPayType);
    BindNameCombo(QStringLiteral("tb_Accountant"), m_ui.cbbAccountant);
    BindNameCombo(QStringLiteral("tb_Payee"), m_ui.cbbPayee);
    BindNameCombo(QStringLiteral("tb_Remark"), m_ui.cbbRemarkMain);
}

void ReceiptEntryPage::showCurrentTime()
{
    if (m_showsStoredDate)
        return;
    const QDateTime now = Clock::now();
    m_ui.edtReceiptDate->setDate(now.date());
    m_ui.stmpckrReceiptTime->setTime(now.time());
}

bool ReceiptEntryPage::pressDefaultButton(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget *focus = QApplication::focusWidget();
    // The grids keep Enter for their own work.
    const bool inGrid = focus && (m_ui.sgAdd->isAncestorOf(focus) || focus == m_ui.sgAdd);
    if (!enter || m_pages->currentWidget() != m_ui.tsEdit || inGrid || !m_ui.btnAddAndPrint->isEnabled())
        return false;
    m_ui.btnAddAndPrint->click();
    return true;
}

bool ReceiptEntryPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::WindowActivate) {
        showTotal();
    } else if (watched == m_ui.edtReceiptNO) {
        if (event->type() == QEvent::MouseButtonPress)
            edtReceiptNOClick();
        else if (event->type() == QEvent::MouseButtonDblClick)
            edtReceiptNODblClick();
    } else if (watched == m_ui.sgAdd && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Up
            || key == Qt::Key_Down) {
            bool handled = false;
            onLookupKey(key, &handled);
            if (handled)
                return true;
        }
        const QModelIndex current = m_ui.sgAdd->currentIndex();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && current.isValid() && !m_ui.sgAdd->indexWidget(current)
            && (current.flags() & Qt::ItemIsEditable)) {
            m_ui.sgAdd->edit(current);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void ReceiptEntryPage::showTotal()
{
    // Activating the window after the print settings changed the style
    // shows the words in the new one.
    m_draft->setWordsStyle(ReadMoneyBigStyle());
    m_ui.edtTotalMoney->setText(m_draft->totalText());
    m_ui.edtTotalMoneyBig->setText(m_draft->totalWords());
}

void ReceiptEntryPage::edtReceiptNOClick() { m_draft->setReceiptNO(ReceiptNumbering::GetNewReceiptNO()); }

void ReceiptEntryPage::edtReceiptNODblClick()
{
    edtReceiptNOClick();
    emit receiptNODialogRequested();
}

void ReceiptEntryPage::refreshPayUnits()
{
    // Phone and address are those of a party newly shown; a party kept (an
    // opened receipt's above all) keeps the page's own.
    if (RefreshNameCombo(QStringLiteral("tb_PayUnit"), m_ui.cbbPayUnit))
        cbbPayUnitChange();
}

void ReceiptEntryPage::cbbPayUnitChange()
{
    // Phone and address always belong to the party shown: a name that is no
    // stored party has none yet.
    const QString name = m_ui.cbbPayUnit->currentText().trimmed();
    const auto contact = name.isEmpty() ? std::nullopt : PayUnitStore::findByNameIgnoringCase(name);
    m_ui.edtPayUnitPhone->setText(contact ? contact->phone : QString());
    m_ui.edtPayUnitAddress->setText(contact ? contact->address : QString());
}

// The product lookup floats over the line grid just below the name cell
// being typed in, or above it when there is no room below; it never covers
// the cell, however the cell was reached.
void ReceiptEntryPage::showProductLookup(const QString &text)
{
    m_products->SearchProduct(text);
    QTableView *lookup = m_ui.sgSelectProduct;
    lookup->setFixedHeight(10 * lookup->verticalHeader()->defaultSectionSize());
    placeProductLookup();
    lookup->show();
    lookup->raise();
    if (m_products->rowCount() > 0)
        lookup->selectRow(0);
}

void ReceiptEntryPage::placeProductLookup()
{
    QTableView *grid = m_ui.sgAdd;
    QTableView *lookup = m_ui.sgSelectProduct;
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid())
        return;
    const QRect cell = grid->visualRect(current.siblingAtColumn(ReceiptLinesModel::ColProduct));
    const QPoint below = grid->viewport()->mapTo(grid, cell.bottomLeft() + QPoint(0, 1));
    const QPoint above = grid->viewport()->mapTo(grid, cell.topLeft()) - QPoint(0, lookup->height());
    const bool fitsBelow = below.y() + lookup->height() <= grid->height() || above.y() < 0;
    lookup->move(0, fitsBelow ? below.y() : above.y());
}

void ReceiptEntryPage::sgAddClickCell(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    if ((index.flags() & Qt::ItemIsEditable) && !m_ui.sgAdd->indexWidget(index))
        m_ui.sgAdd->edit(index);
    if (index.column() == ReceiptLinesModel::ColProduct) {
        showProductLookup(lines()->text(index.row(), index.column()));
    } else {
        m_ui.sgSelectProduct->hide();
    }
}

void ReceiptEntryPage::onLookupKey(int key, bool *handled)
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
    const int current = lookup->currentIndex().isValid() ? lookup->currentIndex().row() : -1;
    const int next = qBound(0, current + (key == Qt::Key_Down ? 1 : -1), rows - 1);
    lookup->selectRow(next);
}

// Writes the product selected in the lookup into the current line.
void ReceiptEntryPage::sgSelectProductClick()
{
    const QModelIndex chosen = m_ui.sgSelectProduct->currentIndex();
    const QModelIndex line = m_ui.sgAdd->currentIndex();
    if (!chosen.isValid() || !line.isValid())
        return;
    const ProductLookupModel::Product &product = m_products->product(chosen.row());
    if (product.name.isEmpty())
        return;
    // Moving off the cell closes an open editor first, so its text cannot
    // be written back over the chosen product.
    m_ui.sgAdd->setCurrentIndex(line.siblingAtColumn(ReceiptLinesModel::ColNumber));
    const Decimal price = product.price.roundedToCents();
    lines()->setLine(line.row(), {product.name, product.unit, Decimal::fromCents(100), price, price, product.remark});
    m_ui.sgSelectProduct->hide();
    m_ui.sgAdd->setCurrentIndex(line.siblingAtColumn(ReceiptLinesModel::ColNum));
    m_ui.sgAdd->setFocus();
}

// A quantity or price that is not a number, or an amount the form cannot
// hold, is named as soon as its editor closes; the line has no amount.
void ReceiptEntryPage::checkEditedNumber(QWidget *editor)
{
    const QVariant row = editor->property(ReceiptLineDelegate::EditedRowProperty);
    const QVariant column = editor->property(ReceiptLineDelegate::EditedColumnProperty);
    if (!row.isValid() || !column.isValid())
        return;
    const QString fault = lines()->validateCell(row.toInt(), column.toInt());
    if (!fault.isEmpty())
        ShowTip(fault);
}

void ReceiptEntryPage::ClearReceiptForm()
{
    m_showsStoredDate = false;
    m_draft->clear();
    const QDateTime date = m_draft->header().date;
    m_ui.edtReceiptDate->setDate(date.date());
    m_ui.stmpckrReceiptTime->setTime(date.time());
    SetComboBoxItemIndex(m_ui.cbbRemarkMain, m_draft->header().remark());
    m_ui.sgSelectProduct->hide();
    m_ui.sgAdd->setCurrentIndex(lines()->index(0, ReceiptLinesModel::ColNum));
}

void ReceiptEntryPage::CollectReceiptValues()
{
    ReceiptHeader header;
    header.date = QDateTime(m_ui.edtReceiptDate->date(), m_ui.stmpckrReceiptTime->time());
    header.setPayUnit(m_ui.cbbPayUnit->currentText());
    header.setPayUnitPhone(m_ui.edtPayUnitPhone->text());
    header.setPayUnitAddress(m_ui.edtPayUnitAddress->text());
    header.setPayType(m_ui.cbbPayType->currentText());
    header.setAccountant(m_ui.cbbAccountant->currentText());
    header.setPayee(m_ui.cbbPayee->currentText());
    header.setRemark(m_ui.cbbRemarkMain->currentText());
    m_draft->setHeader(header);
}

void ReceiptEntryPage::openReceipt(const Receipt &receipt)
{
    m_draft->open(receipt);
    const ReceiptHeader &header = m_draft->header();
    m_showsStoredDate = true;
    m_ui.edtReceiptDate->setDate(header.date.date());
    m_ui.stmpckrReceiptTime->setTime(header.date.time());
    m_ui.sgSelectProduct->hide();
    m_ui.sgAdd->setCurrentIndex(this->lines()->index(0, ReceiptLinesModel::ColNum));
    SetComboBoxItemIndex(m_ui.cbbPayUnit, header.payUnit());
    SetComboBoxItemIndex(m_ui.cbbPayType, header.payType());
    SetComboBoxItemIndex(m_ui.cbbAccountant, header.accountant());
    SetComboBoxItemIndex(m_ui.cbbPayee, header.payee());
    SetComboBoxItemIndex(m_ui.cbbRemarkMain, header.remark());
    // The receipt's own phone and address, after the party's drop-down.
    m_ui.edtPayUnitPhone->setText(header.payUnitPhone());
    m_ui.edtPayUnitAddress->setText(header.payUnitAddress());
    m_pages->setCurrentWidget(m_ui.tsEdit);
}

void ReceiptEntryPage::receiptsDeleted(const QStringList &numbers)
{
    if (!m_draft->isEditing() || !numbers.contains(m_draft->receiptNO(), Qt::CaseInsensitive))
        return;
    m_draft->finishEditing();
    m_draft->setReceiptNO(ReceiptNumbering::GetNewReceiptNO());
}

void ReceiptEntryPage::commitOpenEditor()
{
    // Leaving the current cell commits and closes an editor still open on it.
    const QModelIndex current = m_ui.sgAdd->currentIndex();
    m_ui.sgAdd->setCurrentIndex(QModelIndex());
    m_ui.sgAdd->setCurrentIndex(current);
}

bool ReceiptEntryPage::readyToStore()
{
    commitOpenEditor();
    CollectReceiptValues();
    m_draft->setWordsStyle(ReadMoneyBigStyle());
    const QString fault = m_draft->validate();
    if (!fault.isEmpty()) {
        ShowTip(fault);
        return false;
    }
    const QList<int> withoutAmount = lines()->linesWithoutAmount();
    if (!withoutAmount.isEmpty()
        && !ShowConfirmDefaultNo(
            tx("第 %1 行有内容但没有金额，保存时将不包括这些行，确定要保存吗？").arg(lineNumbers(withoutAmount))))
        return false;
    if (!lines()->hasUsedLines()
        && !ShowConfirmDefaultNo(m_draft->isEditing() ? replacedByEmptyText(*m_draft) : noLinesText()))
        return false;
    return true;
}

bool ReceiptEntryPage::btnOnlyAddClick()
{
    if (!readyToStore())
        return false;
    // Shown only once the store has ended its transaction, so a box never
    // holds the database for other desks.
    const ReceiptStore::NewReceipt stored = ReceiptBook::storeNew(Session::actor(), *m_draft->build());
    if (!stored.result) {
        showNotStored(stored.result);
        return false;
    }
    m_storedReceiptNO = stored.receiptNO;
    emit receiptsChanged();
    emit receiptStored(stored.receiptNO);
    // On a shared server another desk often stores first; the stored number
    // is in the status bar and on the print, so only a single desk, whose
    // shown number is its own, is told in a box.
    if (stored.receiptNO != m_draft->receiptNO() && Database::backend() == SqlBackend::SQLite)
        ShowInfo(tx("收据编号 %1 已被使用，本收据已保存为 %2。").arg(m_draft->receiptNO(), stored.receiptNO));
    if (!stored.sequenceFault.isEmpty())
        ShowError(stored.sequenceFault);
    m_draft->setReceiptNO(ReceiptNumbering::GetNewReceiptNO());
    ClearReceiptForm();
    return true;
}

void ReceiptEntryPage::btnAddAndPrintClick()
{
    // The receipt just stored, whatever the list's filter shows.
    if (btnOnlyAddClick())
        emit storedReceiptToPreview(m_storedReceiptNO);
}

void ReceiptEntryPage::btnCleanClick() { ClearReceiptForm(); }

bool ReceiptEntryPage::btnEditClick()
{
    if (!readyToStore())
        return false;
    if (const DbResult stored = ReceiptBook::change(Session::actor(), m_draft->receiptNO(), *m_draft->build());
        !stored) {
        showNotStored(stored);
        return false;
    }
    emit receiptsChanged();
    m_draft->setReceiptNO(ReceiptNumbering::GetNewReceiptNO());
    m_draft->finishEditing();
    ClearReceiptForm();
    return true;
}

bool ReceiptEntryPage::btnVoidClick()
{
    if (!m_draft->isEditing())
        return false;
    if (!Rights::mayChangeReceipts(Session::actor())) {
        ShowTip(tx("只有管理员才能作废收据！"));
        return false;
    }
    if (!TfrmVoidReceipt::voidAsked(m_draft->receiptNO(), m_ui.btnVoid->window()))
        return false;
    emit receiptsChanged();
    m_draft->setReceiptNO(ReceiptNumbering::GetNewReceiptNO());
    m_draft->finishEditing();
    ClearReceiptForm();
    return true;
}
