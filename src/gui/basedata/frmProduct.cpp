/*
 * Edits products: a TfrmBaseForm editor with price, code, unit and remark fields beside the base
 * name field, a list of tb_Product rows, and writes through ProductStore. An event filter screens
 * each key typed into the price field. CheckInput checks the trimmed texts again before 增加 or 修改,
 * because pasted text never passes that filter. The unit and remark drop-downs are filled by
 * RefreshNameCombo on showing and by their refresh pictures, and a NameComboFollower keeps them
 * current. A list click loads a row into the F fields and the inputs, which 修改 and 删除 then use
 * together with FID.
 */
#include "gui/basedata/frmProduct.h"

#include "core/base/Money.h"
#include "core/i18n/UiText.h"
#include "gui/widgets/ClickableImage.h"
#include "gui/widgets/ComboHelper.h"
#include "gui/widgets/NameComboFollower.h"
#include "gui/widgets/Named.h"
#include "gui/widgets/RecordListModel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyle>

namespace {

ClickableImage *refreshImage(const char *name, const QString &hint, QWidget *parent)
{
    // A clickable reload icon that refills a drop-down; the hint becomes its tooltip.
    auto *image = named(new ClickableImage(parent->style()->standardIcon(QStyle::SP_BrowserReload), 16, parent), name);
    image->setToolTip(hint);
    return image;
}

QComboBox *editableCombo(const char *name, QWidget *parent)
{
    auto *combo = named(new QComboBox(parent), name);
    combo->setEditable(true);
    // Typed texts are kept as typed, not added to the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMinimumWidth(160);
    return combo;
}

QWidget *row(QWidget *parent, std::initializer_list<QWidget *> widgets)
{
    // Packs the widgets side by side with zero margins, so the pair fills one grid cell like a
    // single field.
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
    // One point at most: with "1.5" in the field a second "." is refused.
    if (c == QLatin1Char('.'))
        return !text.contains(QLatin1Char('.'));
    // A minus only as the first character: typed into an empty field it passes, after "3" it is
    // refused.
    if (c == QLatin1Char('-'))
        return text.isEmpty();
    // Anything other than a point or a minus must be an ASCII digit.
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
    // The form filters the price field's events itself; eventFilter routes its key presses to
    // edtPriceKeyPress.
    edtPrice->installEventFilter(this);
    lblCode = named(new QLabel(QStringLiteral("助记码"), grpCtrl), "lblCode");
    edtCode = named(new QLineEdit(grpCtrl), "edtCode");
    lblUnit = named(new QLabel(QStringLiteral("单位"), grpCtrl), "lblUnit");
    cbUnit = editableCombo("cbUnit", grpCtrl);
    imgRefreshProUnit = refreshImage("imgRefreshProUnit", tx("刷新单位列表"), grpCtrl);
    lbl1 = named(new QLabel(QStringLiteral("备注"), grpCtrl), "lbl1");
    cbRemark = editableCombo("cbRemark", grpCtrl);
    imgRefreshRemark = refreshImage("imgRefreshRemark", tx("刷新"), grpCtrl);

    QGridLayout *grid = editLayout();
    grid->addWidget(lblPrice, 1, 0);
    grid->addWidget(edtPrice, 1, 1);
    grid->addWidget(lblCode, 1, 2);
    grid->addWidget(edtCode, 1, 3);
    grid->addWidget(lblUnit, 2, 0);
    // The unit drop-down and its refresh picture share one cell through row(), as do the remark
    // pair in column 3.
    grid->addWidget(row(grpCtrl, {cbUnit, imgRefreshProUnit}), 2, 1);
    grid->addWidget(lbl1, 2, 2);
    grid->addWidget(row(grpCtrl, {cbRemark, imgRefreshRemark}), 2, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    connect(imgRefreshProUnit, &ClickableImage::clicked, this, &TfrmProduct::imgRefreshProUnitClick);
    connect(imgRefreshRemark, &ClickableImage::clicked, this, &TfrmProduct::imgRefreshRemarkClick);
    // Units and remarks added or renamed anywhere show at once; the fields
    // keep what they hold.
    auto *follower = new NameComboFollower(this);
    follower->follow(QStringLiteral("tb_ProductUnit"), cbUnit);
    // Only the remark drop-down is given StayEmpty for when nothing is chosen; the unit drop-down
    // uses the follower's default.
    follower->follow(QStringLiteral("tb_Remark"), cbRemark, WhenNothingChosen::StayEmpty);

    InitGrid();
    followTable(QStringLiteral("tb_Product"));
    FormCreate();
}

void TfrmProduct::InitGrid()
{
    using Model = RecordListModel<ProductRow>;
    m_rows = new Model({{QStringLiteral("ID"), [](const ProductRow &row) { return QVariant(row.id); }},
                        {QStringLiteral("助记码"), [](const ProductRow &row) { return QVariant(row.code); }},
                        {QStringLiteral("产品名称"), [](const ProductRow &row) { return QVariant(row.name); }},
                        {QStringLiteral("单位"), [](const ProductRow &row) { return QVariant(row.unit); }},
                        {QStringLiteral("单价"), [](const ProductRow &row) { return QVariant(row.price.toDouble()); },
                         [](const ProductRow &row) { return formatMoney(row.price); }},
                        {QStringLiteral("备注"), [](const ProductRow &row) { return QVariant(row.remark); }}},
                       this);
    // The columns fit the window's own width at its first size.
    setupList(m_rows, {50, -1, 90, 230, 80, 130, 150});
    // Column indexes come from the Column enum, whose first member is ColNumber, so ColUnit is 4,
    // ColPrice 5 and ColRemark 6.
    m_rows->setColumnAlignment(ColUnit, Qt::AlignCenter);
    m_rows->setColumnAlignment(ColPrice, Qt::AlignRight | Qt::AlignVCenter);
    m_rows->setColumnAlignment(ColRemark, Qt::AlignCenter);
}

// The first showing offers the newest unit and remark; later showings and
// the refresh pictures keep what the fields hold (a product's own unit and
// remark above all).
void TfrmProduct::FormShow()
{
    RefreshNameCombo(QStringLiteral("tb_ProductUnit"), cbUnit);
    RefreshNameCombo(QStringLiteral("tb_Remark"), cbRemark);
    LoadList();
}

void TfrmProduct::LoadList()
{
    const auto rows = ProductStore::load();
    if (!rows)
        return;
    m_rows->setRows({rows->cbegin(), rows->cend()});
    gbList->setTitle(tx("产品列表 （产品总数: %1 ）").arg(m_rows->rowCount()));
}

void TfrmProduct::imgRefreshProUnitClick() { RefreshNameCombo(QStringLiteral("tb_ProductUnit"), cbUnit); }

void TfrmProduct::imgRefreshRemarkClick() { RefreshNameCombo(QStringLiteral("tb_Remark"), cbRemark); }

bool TfrmProduct::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the price field are screened; every other event goes to the base filter.
    if (watched == edtPrice && event->type() == QEvent::KeyPress)
        return edtPriceKeyPress(static_cast<QKeyEvent *>(event));
    return TfrmBaseForm::eventFilter(watched, event);
}

bool TfrmProduct::edtPriceKeyPress(QKeyEvent *event)
{
    const QString typed = event->text();
    // Keys without a printable character (Backspace, Enter, Esc, arrows,
    // shortcuts) keep their usual meaning.
    if (typed.isEmpty() || !typed.front().isPrint())
        return false;
    QString text = edtPrice->text();
    QString accepted;
    // Each typed character is tested against the field text plus what was already accepted: typing
    // ".." into "1" accepts the first point and refuses the second.
    for (const QChar c : typed) {
        if (priceAccepts(text + accepted, c))
            accepted += c;
    }
    // When nothing was refused, the key goes on to the line edit unchanged and keeps its normal
    // handling.
    if (accepted == typed)
        return false;
    // Otherwise the accepted part, if any, is inserted by hand and the original key is swallowed.
    if (!accepted.isEmpty())
        edtPrice->insert(accepted);
    return true;
}

bool TfrmProduct::CheckInput()
{
    FCode = edtCode->text().trimmed();
    FName = edtName->text().trimmed();
    FUnit = cbUnit->currentText();
    FPrice = edtPrice->text().trimmed();
    FRemark = cbRemark->currentText().trimmed();
    // Name first, then price: the first failure shows its message, focuses its field and returns
    // false.
    if (FName.isEmpty()) {
        showMessage(tx("提示: 请填写名称！"));
        edtName->setFocus();
        return false;
    }
    if (FPrice.isEmpty()) {
        showMessage(tx("提示: 请填写单价！"));
        edtPrice->setFocus();
        return false;
    }
    // A pasted text passes no key filter. A number too large for the table
    // is refused by the store itself.
    static const QRegularExpression plainNumber(QStringLiteral("^-?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    // The pattern allows an optional minus and then either digits with an optional point and more
    // digits, or a point followed by digits: "12", "12.", ".5" and "-0.5" pass, while "-", "." and
    // "1.2.3" fail.
    if (!plainNumber.match(FPrice).hasMatch()) {
        showMessage(tx("提示: 单价“%1”不是有效的数字！").arg(FPrice));
        edtPrice->setFocus();
        return false;
    }
    return true;
}

void TfrmProduct::ClearInput()
{
    // The unit and remark drop-downs are not cleared, so the last chosen unit and remark stay for
    // the next product.
    edtCode->clear();
    edtName->clear();
    edtPrice->clear();
}

void TfrmProduct::btnAddClick()
{
    restartMessageCount();
    if (!CheckInput())
        return;
    // The duplicate check runs only after CheckInput passed, so FName is trimmed and not empty.
    if (ProductStore::exists(FName)) {
        showMessage(tx("提示: 名称已存在: %1").arg(FName));
        return;
    }
    // input() bundles the F fields that CheckInput has just read.
    finishWrite(EditAction::Add, ProductStore::insert(input()));
}

void TfrmProduct::btnUpdateClick()
{
    restartMessageCount();
    if (!CheckInput())
        return;
    finishWrite(EditAction::Update, ProductStore::update(FID, input()));
}

void TfrmProduct::btnDeleteClick()
{
    restartMessageCount();
    // FName is the last clicked row's name or the name read by the last check.
    if (!confirmDelete(FName))
        return;
    finishWrite(EditAction::Delete, ProductStore::remove(FID));
}

void TfrmProduct::btnCleanClick() { ClearInput(); }

void TfrmProduct::sgListClick(int row)
{
    if (!m_rows->isRow(row))
        return;
    const ProductRow &product = m_rows->row(row);
    FID = product.id;
    FCode = product.code;
    FName = product.name;
    FUnit = product.unit;
    // The price goes into the field as formatMoney prints it, the same text the list shows.
    FPrice = formatMoney(product.price);
    FRemark = product.remark;
    edtCode->setText(FCode);
    edtName->setText(FName);
    edtPrice->setText(FPrice);
    // SetComboBoxItemIndex puts the product's own unit and remark in the drop-downs.
    SetComboBoxItemIndex(cbUnit, FUnit);
    SetComboBoxItemIndex(cbRemark, FRemark);
    setRowButtonsEnabled(true);
}
