/*
 * Edits the paying parties: a TfrmBaseForm editor that adds phone and address fields and a refresh
 * button to the base name field, lists tb_PayUnit rows through a RecordListModel, and writes
 * through PayUnitStore. A list click copies the row into FID and the text fields. 增加, 修改 and 删除
 * read those fields and hand the store's result to finishWrite. The list is reloaded each time the
 * form is shown and each time the refresh button is pressed.
 */
#include "gui/basedata/frmPayUnit.h"

#include "core/i18n/UiText.h"
#include "gui/widgets/Named.h"
#include "gui/widgets/RecordListModel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace {

// The name as the duplicate message shows it: in single quotes, inner
// single quotes doubled.
QString quoted(QString text)
{
    // Inner quotes are doubled before the name is wrapped, so a'b shows as 'a''b' and the outer
    // quotes stay unambiguous.
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace

TfrmPayUnit::TfrmPayUnit(QWidget *owner)
    : TfrmBaseForm(owner)
{
    setObjectName(QStringLiteral("frmPayUnit"));
    setWindowTitle(QStringLiteral("交款单位"));
    lblName->setText(QStringLiteral("单位名称"));
    edtName->setMinimumWidth(570);

    lbl1 = named(new QLabel(QStringLiteral("联系方式"), grpCtrl), "lbl1");
    edtPhone = named(new QLineEdit(grpCtrl), "edtPhone");
    lbl2 = named(new QLabel(QStringLiteral("详细地址"), grpCtrl), "lbl2");
    edtAddress = named(new QLineEdit(grpCtrl), "edtAddress");
    // The new fields take the name field's font and style sheet, so all three inputs look alike.
    for (QLineEdit *edit : {edtPhone, edtAddress}) {
        edit->setFont(edtName->font());
        edit->setStyleSheet(edtName->styleSheet());
    }

    QGridLayout *grid = editLayout();
    // Rows 1 and 2 sit below the base form's row 0; the fields span columns 1 to 3 to line up
    // under the widened name field.
    grid->addWidget(lbl1, 1, 0);
    grid->addWidget(edtPhone, 1, 1, 1, 3);
    grid->addWidget(lbl2, 2, 0);
    grid->addWidget(edtAddress, 2, 1, 1, 3);
    grid->setColumnStretch(1, 1);

    btnRefreshStudent = named(new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload), tx("刷新"), grpCtrl),
                              "btnRefreshStudent");
    btnRefreshStudent->setMinimumWidth(90);
    btnRefreshStudent->setAutoDefault(false);
    // Right after the message line, so left of 增加.
    buttonLayout()->insertWidget(1, btnRefreshStudent);
    connect(btnRefreshStudent, &QPushButton::clicked, this, &TfrmPayUnit::btnRefreshStudentClick);

    InitGrid();
    followTable(QStringLiteral("tb_PayUnit"));
    FormCreate();
}

void TfrmPayUnit::InitGrid()
{
    using Model = RecordListModel<PayUnitRow>;
    m_rows = new Model({{QStringLiteral("ID"), [](const PayUnitRow &row) { return QVariant(row.id); }},
                        {QStringLiteral("单位名称"), [](const PayUnitRow &row) { return QVariant(row.name); }},
                        {QStringLiteral("联系方式"), [](const PayUnitRow &row) { return QVariant(row.phone); }},
                        {QStringLiteral("详细地址"), [](const PayUnitRow &row) { return QVariant(row.address); }}},
                       this);
    setupList(m_rows, {50, -1, 250, 250, 350});
}

void TfrmPayUnit::FormShow() { LoadList(); }

void TfrmPayUnit::btnRefreshStudentClick() { LoadList(); }

void TfrmPayUnit::LoadList()
{
    const auto rows = PayUnitStore::load();
    // A failed load leaves the previous rows and the count in the title untouched.
    if (!rows)
        return;
    m_rows->setRows({rows->cbegin(), rows->cend()});
    // The count is read from the model after setRows, so the title matches what the list shows.
    gbList->setTitle(tx("记录总数: %1").arg(m_rows->rowCount()));
}

void TfrmPayUnit::ReadInput()
{
    FName = edtName->text().trimmed();
    FPhone = edtPhone->text().trimmed();
    FAddress = edtAddress->text().trimmed();
}

void TfrmPayUnit::ClearInput()
{
    edtName->clear();
    edtPhone->clear();
    edtAddress->clear();
}

void TfrmPayUnit::btnAddClick()
{
    restartMessageCount();
    ReadInput();
    // An existing name stops the insert before the store is written; nothing else in the fields is
    // checked.
    if (PayUnitStore::exists(FName)) {
        showMessage(tx("提示: 名称已存在: %1").arg(quoted(FName)));
        return;
    }
    // Every open list of paying parties follows by itself (BaseDataChanges).
    finishWrite(EditAction::Add, PayUnitStore::insert(FName, FPhone, FAddress));
}

void TfrmPayUnit::btnUpdateClick()
{
    restartMessageCount();
    ReadInput();
    // FID comes from the last list click; the update takes the current trimmed texts as they are.
    finishWrite(EditAction::Update, PayUnitStore::update(FID, FName, FPhone, FAddress));
}

void TfrmPayUnit::btnDeleteClick()
{
    restartMessageCount();
    // The confirmation names FName, which holds the last clicked row's name or the text read by
    // the last 增加 or 修改.
    if (!confirmDelete(FName))
        return;
    finishWrite(EditAction::Delete, PayUnitStore::remove(FID));
}

void TfrmPayUnit::btnCleanClick() { ClearInput(); }

void TfrmPayUnit::sgListClick(int row)
{
    // A click outside the model's rows changes nothing.
    if (!m_rows->isRow(row))
        return;
    const PayUnitRow &unit = m_rows->row(row);
    FID = unit.id;
    FName = unit.name;
    FPhone = unit.phone;
    FAddress = unit.address;
    edtName->setText(FName);
    edtPhone->setText(FPhone);
    edtAddress->setText(FAddress);
    // The row buttons are enabled only once FID and the fields hold a listed row.
    setRowButtonsEnabled(true);
}
