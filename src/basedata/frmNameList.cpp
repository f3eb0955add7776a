/*
 * Edits one ID/Name table. The name field is trimmed by trimName, 增加 refuses a name already in the
 * table, and 修改 and 删除 act on FID from the last clicked row. Each success reloads the list newest
 * first and empties the field. The five subclasses only pass caption, table, column title and the
 * RowButtonsAfterChange choice.
 */
#include "basedata/frmNameList.h"

#include "basedata/NameListStore.h"
#include "data/AdoHelper.h"
#include "data/RecordListModel.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QSqlQuery>

namespace {
// Blanks of any kind and control characters never belong to a name.
bool isTrimmed(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control;
}

QString trimName(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Cuts from both ends only: "\t Ink \x07" becomes "Ink", while blanks inside the name stay.
    while (begin < end && isTrimmed(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}
} // namespace

TfrmNameList::TfrmNameList(QWidget *owner, const QString &objectName, const QString &caption,
                           const QString &table, const QString &nameTitle, RowButtonsAfterChange afterChange)
    : TfrmBaseForm(owner)
    , m_table(table)
    , m_afterChange(afterChange)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    // The grid is set up before FormCreate so its titles exist when the window is translated.
    InitGrid(nameTitle);
    FormCreate();
}

void TfrmNameList::InitGrid(const QString &nameTitle)
{
    // 序号 is 50 wide, ID is hidden by -1, and the name column is 850 wide.
    setupList({QStringLiteral("序号"), QStringLiteral("ID"), nameTitle}, {50, -1, 850});
    listModel->setColumnAlignment(0, Qt::AlignCenter);
    listModel->setColumnAlignment(2, Qt::AlignLeft | Qt::AlignVCenter);
}

void TfrmNameList::FormShow()
{
    LoadNameList();
}

void TfrmNameList::LoadNameList()
{
    const bool loaded = listModel->load(
        QStringLiteral("select ID, Name from %1 order by ID desc").arg(m_table), {},
        [](const QSqlQuery &query) {
            return QStringList{query.value(0).toString(), query.value(1).toString()};
        });
    // The count in the title changes only on a successful load; after a failed one the old count
    // stays.
    if (loaded)
        gbList->setTitle(QStringLiteral("记录总数: ") + QString::number(listModel->rowCount()));
}

bool TfrmNameList::CheckInput()
{
    // A name of only blanks, such as "   ", trims to empty and is refused.
    FName = trimName(edtName->text());
    if (!FName.isEmpty())
        return true;
    showMessage(QStringLiteral("提示: 请填写名称！"));
    edtName->setFocus();
    return false;
}

void TfrmNameList::ClearInput()
{
    edtName->clear();
}

void TfrmNameList::btnAddClick()
{
    // The message count restarts first, so the refusal messages below also stay up for the full
    // count.
    restartMessageCount();
    if (!CheckInput())
        return;
    // The duplicate check and the insert both use the trimmed name.
    if (NameExists(m_table, FName)) {
        showMessage(QStringLiteral("提示: 名称已存在: ") + FName);
        return;
    }
    if (!InsertName(m_table, FName)) {
        showMessage(QStringLiteral("提示: 增加失败！"));
        return;
    }
    showMessage(QStringLiteral("提示: 增加成功！"));
    LoadNameList();
    ClearInput();
}

void TfrmNameList::btnUpdateClick()
{
    restartMessageCount();
    if (!CheckInput())
        return;
    // Renaming does not look for duplicates: two rows may end up equal.
    if (!UpdateName(m_table, FID, FName)) {
        showMessage(QStringLiteral("提示: 修改失败！"));
        return;
    }
    showMessage(QStringLiteral("提示: 修改成功！"));
    afterRowChange();
}

void TfrmNameList::btnDeleteClick()
{
    restartMessageCount();
    // With no row clicked, FID is empty and becomes -1 inside DeleteRecord, so no row matches and
    // 删除失败 is shown.
    if (!DeleteRecord(m_table, FID)) {
        showMessage(QStringLiteral("提示: 删除失败！"));
        return;
    }
    showMessage(QStringLiteral("提示: 删除成功！"));
    afterRowChange();
}

void TfrmNameList::afterRowChange()
{
    LoadNameList();
    // Remark, ProductUnit and Payee turn the buttons off; PayType and Accountant keep them on.
    if (m_afterChange == RowButtonsAfterChange::Disable)
        setRowButtonsEnabled(false);
    ClearInput();
}

void TfrmNameList::btnCleanClick()
{
    ClearInput();
}

void TfrmNameList::sgListClick(int row)
{
    // The model holds the rows in their shown (possibly sorted) order, so the
    // clicked row's cells are read from it now.
    if (row < 0 || row >= listModel->rowCount())
        return;
    FID = listModel->text(row, 1);
    FName = listModel->text(row, 2);
    edtName->setText(FName);
    // Now that FID holds a row's ID, 修改 and 删除 are switched on.
    setRowButtonsEnabled(true);
}

TfrmRemark::TfrmRemark(QWidget *owner)
    : TfrmNameList(owner, QStringLiteral("frmRemark"), QStringLiteral("备注"), QStringLiteral("tb_Remark"),
                   QStringLiteral("备注"), RowButtonsAfterChange::Disable)
{
}

TfrmProductUnit::TfrmProductUnit(QWidget *owner)
    : TfrmNameList(owner, QStringLiteral("frmProductUnit"), QStringLiteral("产品单位"),
                   QStringLiteral("tb_ProductUnit"), QStringLiteral("产品单位"), RowButtonsAfterChange::Disable)
{
}

TfrmPayType::TfrmPayType(QWidget *owner)
    : TfrmNameList(owner, QStringLiteral("frmPayType"), QStringLiteral("付款方式"), QStringLiteral("tb_PayType"),
                   QStringLiteral("付款方式"), RowButtonsAfterChange::Keep)
{
}

TfrmAccountant::TfrmAccountant(QWidget *owner)
    : TfrmNameList(owner, QStringLiteral("frmAccountant"), QStringLiteral("会计"),
                   QStringLiteral("tb_Accountant"), QStringLiteral("会计"), RowButtonsAfterChange::Keep)
{
}

TfrmPayee::TfrmPayee(QWidget *owner)
    : TfrmNameList(owner, QStringLiteral("frmPayee"), QStringLiteral("收款人"), QStringLiteral("tb_Payee"),
                   QStringLiteral("收款人"), RowButtonsAfterChange::Disable)
{
}
