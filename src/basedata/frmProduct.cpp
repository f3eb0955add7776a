/*
 * Builds the product editor on top of the base form: it adds price, code, unit and remark inputs
 * to the shared edit grid and fills the list from tb_Product. A click on a list row copies that
 * row's cells into FID and the other F-fields and shows them in the inputs. CheckInput copies the
 * inputs back into the same fields, and the add, update and delete handlers pass those fields to
 * the product store calls. After each successful write the handler reloads the list and clears the
 * inputs. Key presses in the price field go through eventFilter, which drops characters that could
 * not form a signed decimal.
 */
#include "basedata/frmProduct.h"

#include "app/ClickableImage.h"
#include "basedata/ProductStore.h"
#include "data/AdoHelper.h"
#include "data/ComboHelper.h"
#include "data/RecordListModel.h"
#include "receipt/Money.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

namespace {

// Positions of the list columns. sgListClick reads cells back by these positions, so they must
// stay in step with the headers set in InitGrid. ColNumber gets no string from the row builder in
// LoadProductList, so the six strings of each row must line up with ColID through ColRemark.
enum Column { ColNumber, ColID, ColCode, ColName, ColUnit, ColPrice, ColRemark };

// Sets the Qt object name and returns the same pointer, so a widget can be created, named and
// stored in one expression.
template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Makes a reload icon taken from the parent's style and gives it a tooltip; clicks reach the form
// through the ClickableImage::clicked connections made in the constructor.
ClickableImage *refreshImage(const char *name, const QString &hint, QWidget *parent)
{
    auto *image = named(new ClickableImage(parent->style()->standardIcon(QStyle::SP_BrowserReload), 16, parent),
                        name);
    image->setToolTip(hint);
    return image;
}

// The text is later read with currentText, so a typed unit or remark reaches the store whether or
// not it is in the list.
QComboBox *editableCombo(const char *name, QWidget *parent)
{
    auto *combo = named(new QComboBox(parent), name);
    combo->setEditable(true);
    // Typed texts are kept as typed, not added to the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMinimumWidth(160);
    return combo;
}

// Places the widgets side by side in a margin-free box, so a drop-down and its refresh icon share
// one grid cell.
QWidget *row(QWidget *parent, std::initializer_list<QWidget *> widgets)
{
    auto *box = new QWidget(parent);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    return box;
}

// Whether the price field lets c through while it holds text.
bool priceAccepts(const QString &text, QChar c)
{
    // The checks look at the whole text, not at the cursor position. A point passes only while no
    // point exists: "12" takes '.', but "1.2" refuses a second one. A minus passes only into an
    // empty field, so "-3" can be typed but "3-" cannot, nor can a minus typed in front of
    // existing digits.
    if (c == QLatin1Char('.'))
        return !text.contains(QLatin1Char('.'));
    if (c == QLatin1Char('-'))
        return text.isEmpty();
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

TfrmProduct::TfrmProduct(QWidget *owner)
    : TfrmBaseForm(owner)
{
    setObjectName(QStringLiteral("frmProduct"));
    setWindowTitle(QStringLiteral("产品信息"));
    edtName->setMinimumWidth(400);

    lblPrice = named(new QLabel(QStringLiteral("单价"), grpCtrl), "lblPrice");
    edtPrice = named(new QLineEdit(grpCtrl), "edtPrice");
    // Prices are typed key by key through the filter; an input method
    // would commit text past it.
    edtPrice->setAttribute(Qt::WA_InputMethodEnabled, false);
    edtPrice->installEventFilter(this);
    lblCode = named(new QLabel(QStringLiteral("助记码"), grpCtrl), "lblCode");
    edtCode = named(new QLineEdit(grpCtrl), "edtCode");
    lblUnit = named(new QLabel(QStringLiteral("单位"), grpCtrl), "lblUnit");
    cbUnit = editableCombo("cbUnit", grpCtrl);
    imgRefreshProUnit = refreshImage("imgRefreshProUnit", QStringLiteral("刷新单位列表"), grpCtrl);
    lbl1 = named(new QLabel(QStringLiteral("备注"), grpCtrl), "lbl1");
    cbRemark = editableCombo("cbRemark", grpCtrl);
    imgRefreshRemark = refreshImage("imgRefreshRemark", QStringLiteral("刷新"), grpCtrl);

    // The product fields take rows 1 and 2 as label/field pairs in columns 0-1 and 2-3. Stretching
    // columns 1 and 3 lets only the fields widen with the form.
    QGridLayout *grid = editLayout();
    grid->addWidget(lblPrice, 1, 0);
    grid->addWidget(edtPrice, 1, 1);
    grid->addWidget(lblCode, 1, 2);
    grid->addWidget(edtCode, 1, 3);
    grid->addWidget(lblUnit, 2, 0);
    grid->addWidget(row(grpCtrl, {cbUnit, imgRefreshProUnit}), 2, 1);
    grid->addWidget(lbl1, 2, 2);
    grid->addWidget(row(grpCtrl, {cbRemark, imgRefreshRemark}), 2, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // Each refresh icon rebinds only its own drop-down, so names added elsewhere appear without
    // reopening the form.
    connect(imgRefreshProUnit, &ClickableImage::clicked, this, &TfrmProduct::imgRefreshProUnitClick);
    connect(imgRefreshRemark, &ClickableImage::clicked, this, &TfrmProduct::imgRefreshRemarkClick);

    // The list columns are set up once every added widget and connection exists, and before
    // FormCreate runs.
    InitGrid();
    FormCreate();
}

// Passes seven headers and seven widths in Column order; the alignment calls address the same
// columns through the enum.
void TfrmProduct::InitGrid()
{
    setupList({QStringLiteral("序号"), QStringLiteral("ID"), QStringLiteral("助记码"), QStringLiteral("产品名称"),
               QStringLiteral("单位"), QStringLiteral("单价"), QStringLiteral("备注")},
              {50, -1, 120, 300, 120, 130, 180});
    listModel->setColumnAlignment(ColUnit, Qt::AlignCenter);
    listModel->setColumnAlignment(ColPrice, Qt::AlignRight | Qt::AlignVCenter);
    listModel->setColumnAlignment(ColRemark, Qt::AlignCenter);
}

// Runs on every showing. Both drop-downs are rebound from their tables and the list is reloaded,
// so data changed while the form was hidden shows up.
void TfrmProduct::FormShow()
{
    BindNameCombo(QStringLiteral("tb_ProductUnit"), cbUnit);
    BindNameCombo(QStringLiteral("tb_Remark"), cbRemark);
    LoadProductList();
}

// Rows come newest first (ID descending). The price goes through formatMoney, so a clicked row
// puts that formatted text into edtPrice, and an update then sends it back as typed text. The
// title count changes only when the load succeeds.
void TfrmProduct::LoadProductList()
{
    const bool loaded = listModel->load(
        QStringLiteral("select ID, Code, Name, Unit, Price, Remark from tb_Product order by ID desc"), {},
        [](const QSqlQuery &query) {
            return QStringList{query.value(QStringLiteral("ID")).toString(),
                               query.value(QStringLiteral("Code")).toString(),
                               query.value(QStringLiteral("Name")).toString(),
                               query.value(QStringLiteral("Unit")).toString(),
                               formatMoney(query.value(QStringLiteral("Price")).toDouble()),
                               query.value(QStringLiteral("Remark")).toString()};
        });
    if (loaded)
        gbList->setTitle(QStringLiteral("产品列表 （产品总数: %1 ）").arg(listModel->rowCount()));
}

void TfrmProduct::imgRefreshProUnitClick()
{
    BindNameCombo(QStringLiteral("tb_ProductUnit"), cbUnit);
}

void TfrmProduct::imgRefreshRemarkClick()
{
    BindNameCombo(QStringLiteral("tb_Remark"), cbRemark);
}

// Only key presses on the price field are intercepted. Every other event, including keys for other
// watched objects, goes to the base form's filter.
bool TfrmProduct::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtPrice && event->type() == QEvent::KeyPress)
        return edtPriceKeyPress(static_cast<QKeyEvent *>(event));
    return TfrmBaseForm::eventFilter(watched, event);
}

// Returns true when the event is consumed. One key event may carry several characters, and each is
// checked against the current text plus the characters accepted before it. For example, with the
// field "3.1", a '.' is rejected, nothing is inserted, and the event is swallowed.
bool TfrmProduct::edtPriceKeyPress(QKeyEvent *event)
{
    const QString typed = event->text();
    // Keys without a printable character (Backspace, Enter, Esc, arrows,
    // shortcuts) keep their usual meaning.
    if (typed.isEmpty() || !typed.front().isPrint())
        return false;
    QString text = edtPrice->text();
    QString accepted;
    for (const QChar c : typed) {
        if (priceAccepts(text + accepted, c))
            accepted += c;
    }
    // When nothing was filtered out, the line edit handles the key itself as usual.
    if (accepted == typed)
        return false;
    // Only part of the typed text passed, so just that part is inserted here and the original
    // event is dropped.
    if (!accepted.isEmpty())
        edtPrice->insert(accepted);
    return true;
}

// The F-fields are filled before any check, so they hold the form's text even when the check
// fails. Name and price are required after trimming and are checked in that order; focus moves to
// the first empty one. The price text is not parsed here.
bool TfrmProduct::CheckInput()
{
    FCode = edtCode->text().trimmed();
    FName = edtName->text().trimmed();
    FUnit = cbUnit->currentText();
    FPrice = edtPrice->text().trimmed();
    FRemark = cbRemark->currentText().trimmed();
    if (FName.isEmpty()) {
        showMessage(QStringLiteral("提示: 请填写名称！"));
        edtName->setFocus();
        return false;
    }
    if (FPrice.isEmpty()) {
        showMessage(QStringLiteral("提示: 请填写单价！"));
        edtPrice->setFocus();
        return false;
    }
    return true;
}

// Only the three line edits are emptied; the unit and remark drop-downs keep their text for the
// next entry.
void TfrmProduct::ClearInput()
{
    edtCode->clear();
    edtName->clear();
    edtPrice->clear();
}

// The order is: validate, refuse a name already in tb_Product, insert, then reload and clear. On
// any failure the inputs are kept. InsertProduct takes the remark before the price, while
// UpdateProduct takes them the other way round.
void TfrmProduct::btnAddClick()
{
    restartMessageCount();
    if (!CheckInput())
        return;
    if (NameExists(QStringLiteral("tb_Product"), FName)) {
        showMessage(QStringLiteral("提示: 名称已存在: ") + FName);
        return;
    }
    if (!InsertProduct(FCode, FName, FUnit, FRemark, FPrice)) {
        showMessage(QStringLiteral("提示: 增加失败！"));
        return;
    }
    showMessage(QStringLiteral("提示: 增加成功！"));
    LoadProductList();
    ClearInput();
}

// Writes the inputs onto the row whose ID the last sgListClick stored in FID. After success the
// row buttons are disabled, so another row must be clicked before the next update or delete.
void TfrmProduct::btnUpdateClick()
{
    restartMessageCount();
    if (!CheckInput())
        return;
    if (!UpdateProduct(FID, FCode, FName, FUnit, FPrice, FRemark)) {
        showMessage(QStringLiteral("提示: 修改失败！"));
        return;
    }
    showMessage(QStringLiteral("提示: 修改成功！"));
    LoadProductList();
    setRowButtonsEnabled(false);
    ClearInput();
}

// Deletes by FID alone, without CheckInput, so edits made in the inputs play no part.
void TfrmProduct::btnDeleteClick()
{
    restartMessageCount();
    if (!DeleteProduct(FID)) {
        showMessage(QStringLiteral("提示: 删除失败！"));
        return;
    }
    showMessage(QStringLiteral("提示: 删除成功！"));
    LoadProductList();
    setRowButtonsEnabled(false);
    ClearInput();
}

void TfrmProduct::btnCleanClick()
{
    ClearInput();
}

// Cells are read by Column position. The drop-downs are set through SetComboBoxItemIndex with the
// cell text. Enabling the row buttons makes FID the target of Update and Delete.
void TfrmProduct::sgListClick(int row)
{
    FID = listModel->text(row, ColID);
    FCode = listModel->text(row, ColCode);
    FName = listModel->text(row, ColName);
    FUnit = listModel->text(row, ColUnit);
    FPrice = listModel->text(row, ColPrice);
    FRemark = listModel->text(row, ColRemark);
    edtCode->setText(FCode);
    edtName->setText(FName);
    edtPrice->setText(FPrice);
    SetComboBoxItemIndex(cbUnit, FUnit);
    SetComboBoxItemIndex(cbRemark, FRemark);
    setRowButtonsEnabled(true);
}
