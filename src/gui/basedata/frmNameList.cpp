/*
 * A single editor for any name table, set up by a NameList value; each of the five subclasses
 * passes only its caption, list, column title and after-change rule. The constructor sets that
 * rule, builds the grid and follows the table, and calls FormCreate() last. 增加 and 修改 first read
 * the trimmed name into FName through CheckInput(), then call NameListStore and hand its result to
 * finishWrite(). A row click sets FID and FName from the model and turns the row buttons on.
 */
#include "gui/basedata/frmNameList.h"

#include "core/i18n/UiText.h"
#include "gui/widgets/RecordListModel.h"

#include <QGroupBox>
#include <QLineEdit>

TfrmNameList::TfrmNameList(QWidget *owner, const QString &objectName, const QString &caption, NameList list,
                           const QString &nameTitle, RowButtonsAfterChange afterChange)
    : TfrmBaseForm(owner)
    , m_list(list)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setRowButtonsAfterChange(afterChange);
    InitGrid(nameTitle);
    followTable(table());
    FormCreate();
}

void TfrmNameList::InitGrid(const QString &nameTitle)
{
    using Model = RecordListModel<NameRow>;
    m_rows = new Model({{QStringLiteral("ID"), [](const NameRow &row) { return QVariant(row.id); }},
                        {nameTitle, [](const NameRow &row) { return QVariant(row.name); }}},
                       this);
    setupList(m_rows, {50, -1, 850});
}

void TfrmNameList::FormShow() { LoadList(); }

void TfrmNameList::LoadList()
{
    // If loading fails, the list keeps the rows it already had, and the count stays as it was.
    const auto rows = NameListStore::load(m_list);
    if (!rows)
        return;
    m_rows->setRows({rows->cbegin(), rows->cend()});
    gbList->setTitle(tx("记录总数: %1").arg(m_rows->rowCount()));
}

bool TfrmNameList::CheckInput()
{
    // A name of only spaces trims to empty and is refused: the message is shown and focus returns
    // to the field.
    FName = NameListStore::trimmedName(edtName->text());
    if (!FName.isEmpty())
        return true;
    showMessage(tx("提示: 请填写名称！"));
    edtName->setFocus();
    return false;
}

void TfrmNameList::ClearInput() { edtName->clear(); }

void TfrmNameList::btnAddClick()
{
    restartMessageCount();
    if (!CheckInput())
        return;
    // 增加 refuses a name that the table already holds, and nothing is written.
    if (NameListStore::exists(m_list, FName)) {
        showMessage(tx("提示: 名称已存在: %1").arg(FName));
        return;
    }
    finishWrite(EditAction::Add, NameListStore::insert(m_list, FName));
}

void TfrmNameList::btnUpdateClick()
{
    restartMessageCount();
    if (!CheckInput())
        return;
    // Renaming does not look for duplicates: two rows may end up equal.
    finishWrite(EditAction::Update, NameListStore::rename(m_list, FID, FName));
}

void TfrmNameList::btnDeleteClick()
{
    restartMessageCount();
    // FName is the name from the last row click or name check; with no row chosen (FID 0) there is
    // no question, and the removal goes straight to the store.
    if (!confirmDelete(FName))
        return;
    finishWrite(EditAction::Delete, NameListStore::remove(m_list, FID));
}

// 清空 only empties the field; FID and the row buttons stay as they are.
void TfrmNameList::btnCleanClick() { ClearInput(); }

void TfrmNameList::sgListClick(int row)
{
    // The model holds the rows in their shown (possibly sorted) order.
    if (!m_rows->isRow(row))
        return;
    FID = m_rows->row(row).id;
    FName = m_rows->row(row).name;
    edtName->setText(FName);
    setRowButtonsEnabled(true);
}

TfrmRemark::TfrmRemark(QWidget *owner)
    : TfrmNameList(owner, QStringLiteral("frmRemark"), QStringLiteral("备注"), NameList::Remark, QStringLiteral("备注"),
                   RowButtonsAfterChange::Disable)
{
}

TfrmProductUnit::TfrmProductUnit(QWidget *owner)
    : TfrmNameList(owner, QStringLiteral("frmProductUnit"), QStringLiteral("产品单位"), NameList::ProductUnit,
                   QStringLiteral("产品单位"), RowButtonsAfterChange::Disable)
{
}

TfrmPayType::TfrmPayType(QWidget *owner)
    : TfrmNameList(owner, QStringLiteral("frmPayType"), QStringLiteral("付款方式"), NameList::PayType,
                   QStringLiteral("付款方式"), RowButtonsAfterChange::Keep)
{
}

TfrmAccountant::TfrmAccountant(QWidget *owner)
    : TfrmNameList(owner, QStringLiteral("frmAccountant"), QStringLiteral("会计"), NameList::Accountant,
                   QStringLiteral("会计"), RowButtonsAfterChange::Keep)
{
}

TfrmPayee::TfrmPayee(QWidget *owner)
    : TfrmNameList(owner, QStringLiteral("frmPayee"), QStringLiteral("收款人"), NameList::Payee,
                   QStringLiteral("收款人"), RowButtonsAfterChange::Disable)
{
}
