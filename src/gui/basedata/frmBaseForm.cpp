/*
 * Builds the window shared by all list editors: an edit group above a list group, with clicks on
 * the four buttons and on the list rows routed to virtual handlers. A descendant adds its fields
 * through editLayout() and addSideWidget(), hands its model to setupList() and calls FormCreate()
 * last, which orders Tab by reading position and then translates. Each write ends in
 * finishWrite(), which reports, reloads through LoadList() and clears through ClearInput().
 * Showing the window places it and calls FormShow(); followTable() reloads a visible window
 * whenever BaseDataChanges names its table or no table.
 */
#include "gui/basedata/frmBaseForm.h"

#include "core/basedata/BaseDataChanges.h"
#include "core/i18n/UiText.h"
#include "core/messages/MessageBoxes.h"
#include "gui/i18n/LanguageHelper.h"
#include "gui/widgets/AutoHideMessage.h"
#include "gui/widgets/GridLook.h"
#include "gui/widgets/RecordListModel.h"
#include "gui/widgets/RowListView.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Each button takes its icon from the parent's style and is at least 90 pixels wide.
QPushButton *button(const char *name, const QString &caption, QStyle::StandardPixmap icon, QWidget *parent)
{
    auto *b = new QPushButton(parent->style()->standardIcon(icon), caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumWidth(90);
    return b;
}
} // namespace

TfrmBaseForm::TfrmBaseForm(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmBaseForm"));
    setWindowTitle(QStringLiteral("I'm Base Form"));
    resize(827, 552);
    setModal(false);

    grpCtrl = new QGroupBox(QStringLiteral("编辑"), this);
    grpCtrl->setObjectName(QStringLiteral("grpCtrl"));
    lblName = new QLabel(QStringLiteral("名称"), grpCtrl);
    lblName->setObjectName(QStringLiteral("lblName"));
    edtName = new QLineEdit(grpCtrl);
    edtName->setObjectName(QStringLiteral("edtName"));
    QFont bold = edtName->font();
    bold.setBold(true);
    edtName->setFont(bold);
    edtName->setStyleSheet(QStringLiteral("QLineEdit { color: black; background: white; }"));

    lblMsg = new QLabel(tx("提示"), grpCtrl);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    // Messages quote what the user typed: never read it as markup.
    lblMsg->setTextFormat(Qt::PlainText);
    // The message line is written by code and never translated.
    lblMsg->setProperty("translate", false);

    btnAdd = button("btnAdd", QStringLiteral("增加"), QStyle::SP_FileDialogNewFolder, grpCtrl);
    btnUpdate = button("btnUpdate", QStringLiteral("修改"), QStyle::SP_FileDialogDetailedView, grpCtrl);
    btnDelete = button("btnDelete", QStringLiteral("删除"), QStyle::SP_TrashIcon, grpCtrl);
    btnClean = button("btnClean", QStringLiteral("清空"), QStyle::SP_DialogResetButton, grpCtrl);
    // 增加 is the default button, so Enter presses it; the others have auto-default off, so focusing
    // one does not take Enter away from 增加.
    btnAdd->setDefault(true);
    for (QPushButton *b : {btnUpdate, btnDelete, btnClean})
        b->setAutoDefault(false);
    // 修改 and 删除 stay off until a row is clicked.
    setRowButtonsEnabled(false);

    m_editLayout = new QGridLayout;
    m_editLayout->addWidget(lblName, 0, 0);
    m_editLayout->addWidget(edtName, 0, 1, 1, 3);
    m_buttonLayout = new QHBoxLayout;
    m_buttonLayout->addWidget(lblMsg, 1);
    for (QPushButton *b : {btnAdd, btnUpdate, btnDelete, btnClean})
        m_buttonLayout->addWidget(b);
    auto *fieldsAndButtons = new QVBoxLayout;
    fieldsAndButtons->addLayout(m_editLayout);
    fieldsAndButtons->addLayout(m_buttonLayout);
    // The fields and buttons get stretch 1, so widgets added later by addSideWidget() keep their
    // own width at the right.
    m_editArea = new QHBoxLayout(grpCtrl);
    m_editArea->addLayout(fieldsAndButtons, 1);

    gbList = new QGroupBox(QStringLiteral("记录总数: 0"), this);
    gbList->setObjectName(QStringLiteral("gbList"));
    sgList = new RowListView(gbList);
    sgList->setObjectName(QStringLiteral("sgList"));
    applyListLook(sgList);
    auto *list = new QVBoxLayout(gbList);
    list->addWidget(sgList);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(10, 10, 10, 10);
    page->addWidget(grpCtrl);
    page->addWidget(gbList, 1);

    tmrAutoHideMsg = new AutoHideMessage(lblMsg, tx("提示"), this);

    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { btnUpdateClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnClean, &QPushButton::clicked, this, [this] { btnCleanClick(); });
    // Clicks outside any row give an invalid index and are ignored.
    connect(sgList, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            sgListClick(index.row());
    });
}

void TfrmBaseForm::setupList(RecordListModelBase *model, const QList<int> &widths)
{
    listModel = model;
    sgList->setModel(listModel);
    sgList->setSortingEnabled(true);
    // An indicator on column -1 marks no column as sorted, which matches the order the rows were
    // loaded in.
    sgList->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // A reload lists the rows in load order again; the arrow must say so.
    connect(listModel, &QAbstractItemModel::modelReset, this,
            [this] { sgList->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder); });
    // Widths are given by column index: {80, -1} shows column 0 at 80 pixels and hides column 1;
    // columns past the end of the list keep their default width.
    for (int column = 0; column < widths.size(); ++column) {
        if (widths.at(column) < 0)
            sgList->hideColumn(column);
        else
            sgList->setColumnWidth(column, widths.at(column));
    }
}

bool TfrmBaseForm::finishWrite(EditAction action, const DbResult &result)
{
    // Both tables are indexed by the EditAction value (Add 0, Update 1, Delete 2), so their order
    // must follow the enum.
    const QString success[] = {tx("提示: 增加成功！"), tx("提示: 修改成功！"), tx("提示: 删除成功！")};
    const QString failure[] = {tx("提示: 增加失败！"), tx("提示: 修改失败！"), tx("提示: 删除失败！")};
    const int which = int(action);
    // On failure the database's report comes first, then the message line; the list, the fields
    // and the row buttons are left as they were.
    if (!result) {
        result.reportError();
        showMessage(failure[which]);
        return false;
    }
    showMessage(success[which]);
    LoadList();
    // 增加 never touches the row buttons; 修改 and 删除 switch them off only under Disable.
    if (action != EditAction::Add && m_afterChange == RowButtonsAfterChange::Disable)
        setRowButtonsEnabled(false);
    ClearInput();
    return true;
}

void TfrmBaseForm::followTable(const QString &table)
{
    // An empty table name means every table changed; the connection ends when the window is
    // destroyed.
    connect(&BaseDataChanges::instance(), &BaseDataChanges::changed, this, [this, table](const QString &changed) {
        if (isVisible() && (changed.isEmpty() || changed == table))
            LoadList();
    });
}

void TfrmBaseForm::addSideWidget(QWidget *widget)
{
    // Each side widget is preceded by 12 pixels of space.
    m_editArea->addSpacing(12);
    m_editArea->addWidget(widget);
}

namespace {
// The widgets of layout that Tab can reach, in the layout's order; a box
// holding several (a drop-down with its refresh image) gives its own.
void appendTabStops(QLayout *layout, QList<QWidget *> &stops)
{
    // Items are visited recursively: a widget that takes Tab focus is a stop in itself, and a
    // widget that does not take it but has a layout is searched through that layout.
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QLayout *inner = item->layout()) {
            appendTabStops(inner, stops);
        } else if (QWidget *widget = item->widget()) {
            if (widget->focusPolicy() & Qt::TabFocus)
                stops << widget;
            else if (widget->layout())
                appendTabStops(widget->layout(), stops);
        }
    }
}
} // namespace

void TfrmBaseForm::FormCreate()
{
    // The Tab order is set before translation and has to come after all of the descendant's fields
    // exist, which is why FormCreate() ends the constructor.
    setTabOrderByReading();
    TranslateForm(this);
}

void TfrmBaseForm::setTabOrderByReading()
{
    // The fields as they are read (row by row, left to right), then the
    // buttons, then the list; Tab leaves the list instead of walking its
    // cells.
    struct Cell
    {
        int row, column;
        QLayoutItem *item;
    };
    QList<Cell> cells;
    // Only the top-left cell of an item counts; spans are ignored.
    for (int i = 0; i < m_editLayout->count(); ++i) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        m_editLayout->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        cells.append({row, column, m_editLayout->itemAt(i)});
    }
    // Items are sorted by row, then by column; a stable sort keeps the insertion order of items in
    // the same cell. For example, a field at (1,0) added before one at (0,2) ends up after it.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const Cell &a, const Cell &b) { return a.row != b.row ? a.row < b.row : a.column < b.column; });
    QList<QWidget *> stops;
    for (const Cell &cell : cells) {
        if (QWidget *widget = cell.item->widget()) {
            if (widget->focusPolicy() & Qt::TabFocus)
                stops << widget;
            else if (widget->layout())
                appendTabStops(widget->layout(), stops);
        } else if (QLayout *inner = cell.item->layout()) {
            appendTabStops(inner, stops);
        }
    }
    appendTabStops(m_buttonLayout, stops);
    // With Tab navigation off in the grid, Tab moves out of the list instead of from cell to cell.
    sgList->setTabKeyNavigation(false);
    stops << sgList;
    // Each stop is chained to the next; with fewer than two stops nothing is set.
    for (int i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
}

void TfrmBaseForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred over the owner the first time; afterwards it reopens where
    // the user left it.
    if (!m_placed) {
        if (QWidget *owner = parentWidget())
            move(owner->geometry().center() - rect().center());
        m_placed = true;
    } else if (m_lastGeometry.isValid()) {
        setGeometry(m_lastGeometry);
    }
    FormShow();
}

void TfrmBaseForm::hideEvent(QHideEvent *event)
{
    // Records where the user left the window, for the next showEvent().
    m_lastGeometry = geometry();
    QDialog::hideEvent(event);
}

bool TfrmBaseForm::confirmDelete(const QString &name) const
{
    // A deleted row cannot be brought back: the user says yes first. With
    // no row chosen there is nothing to ask about; the store refuses it.
    if (FID == 0)
        return true;
    return ShowConfirm(tx("确定要删除“%1”吗？删除后不能恢复！").arg(name));
}

void TfrmBaseForm::showMessage(const QString &text) { lblMsg->setText(text); }

void TfrmBaseForm::restartMessageCount() { tmrAutoHideMsg->restartCount(); }

void TfrmBaseForm::setRowButtonsEnabled(bool enabled)
{
    // The two row buttons always change together.
    btnUpdate->setEnabled(enabled);
    btnDelete->setEnabled(enabled);
}
