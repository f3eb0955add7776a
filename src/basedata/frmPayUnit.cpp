/*
 * Edits tb_PayUnit (name, phone, address) on top of the base window. ReadInput copies the fields
 * into FName, FPhone and FAddress, and a row click fills those and FID from the list. 增加 rejects a
 * name already present, while 修改 and 删除 work on FID. After each success the list reloads newest
 * first and the fields clear; a successful 增加 also emits payUnitAdded, and 刷新 only reloads.
 */
#include "basedata/frmPayUnit.h"

#include "basedata/NameListStore.h"
#include "data/AdoHelper.h"
#include "data/RecordListModel.h"
#include "receipt/ReceiptStore.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace {

// The list's column order as set in InitGrid; ColID is hidden.
enum Column { ColNumber, ColID, ColName, ColPhone, ColAddress };

const QString PayUnitTable = QStringLiteral("tb_PayUnit");

template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The name as the duplicate message shows it: in single quotes, inner
// single quotes doubled.
QString quoted(QString text)
{
    // O'Hara becomes 'O''Hara'.
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace

TfrmPayUnit::TfrmPayUnit(QWidget *owner)
    : TfrmBaseForm(owner)
{
    setObjectName(QStringLiteral("frmPayUnit"));
    setWindowTitle(QStringLiteral("交款单位"));
    lblName->setText(QStringLiteral("单位名称"));
    // The 570-pixel minimum widens the name field, and with it the grid columns the field spans.
    edtName->setMinimumWidth(570);

    lbl1 = named(new QLabel(QStringLiteral("联系方式"), grpCtrl), "lbl1");
    edtPhone = named(new QLineEdit(grpCtrl), "edtPhone");
    lbl2 = named(new QLabel(QStringLiteral("详细地址"), grpCtrl), "lbl2");
    edtAddress = named(new QLineEdit(grpCtrl), "edtAddress");
    // The extra fields copy the name field's bold font and colours so the three look alike.
    for (QLineEdit *edit : {edtPhone, edtAddress}) {
        edit->setFont(edtName->font());
        edit->setStyleSheet(edtName->styleSheet());
    }

    QGridLayout *grid = editLayout();
    // Rows 1 and 2 sit under the base name row 0 and span columns 1 to 3 like it; column 1 takes
    // the spare width.
    grid->addWidget(lbl1, 1, 0);
    grid->addWidget(edtPhone, 1, 1, 1, 3);
    grid->addWidget(lbl2, 2, 0);
    grid->addWidget(edtAddress, 2, 1, 1, 3);
    grid->setColumnStretch(1, 1);

    btnRefreshStudent = named(new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload),
                                              QStringLiteral("刷新"), grpCtrl),
                              "btnRefreshStudent");
    btnRefreshStudent->setMinimumWidth(90);
    // Not auto-default, so Enter still presses 增加.
    btnRefreshStudent->setAutoDefault(false);
    // Right after the message line, so left of 增加.
    buttonLayout()->insertWidget(1, btnRefreshStudent);
    connect(btnRefreshStudent, &QPushButton::clicked, this, &TfrmPayUnit::btnRefreshStudentClick);

    InitGrid();
    FormCreate();
}

void TfrmPayUnit::InitGrid()
{
    setupList({QStringLiteral("序号"), QStringLiteral("ID"), QStringLiteral("单位名称"), QStringLiteral("联系方式"),
               QStringLiteral("详细地址")},
              {50, -1, 250, 250, 350});
}

void TfrmPayUnit::FormShow()
{
    LoadList();
}

void TfrmPayUnit::btnRefreshStudentClick()
{
    LoadList();
}

void TfrmPayUnit::LoadList()
{
    const bool loaded = listModel->load(
        QStringLiteral("select ID, Name, Phone, Address from tb_PayUnit order by ID desc"), {},
        [](const QSqlQuery &query) {
            // Cells are read by column name, so the order in the select list does not matter.
            return QStringList{query.value(QStringLiteral("ID")).toString(),
                               query.value(QStringLiteral("Name")).toString(),
                               query.value(QStringLiteral("Phone")).toString(),
                               query.value(QStringLiteral("Address")).toString()};
        });
    if (loaded)
        gbList->setTitle(QStringLiteral("记录总数: %1").arg(listModel->rowCount()));
}

void TfrmPayUnit::ReadInput()
{
    // Each field is kept without surrounding whitespace.
    FName = edtName->text().trimmed();
    FPhone = edtPhone->text().trimmed();
    FAddress = edtAddress->text().trimmed();
}

bool TfrmPayUnit::UpdatePayUnit()
{
    bool ok = false;
    // "17" gives 17; an empty FID, before any row click, fails the parse and nothing is written.
    const qlonglong id = FID.trimmed().toLongLong(&ok);
    return ok
        && ExecSql(QStringLiteral("update tb_PayUnit set Name = ?, Phone = ?, Address = ? where ID = ?"),
                   {FName, FPhone, FAddress, id});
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
    if (NameExists(PayUnitTable, FName)) {
        // The name is quoted in the message, for example 名称已存在: 'Acme'.
        showMessage(QStringLiteral("提示: 名称已存在: ") + quoted(FName));
        return;
    }
    if (!ReceiptStore::InsertPayUnit(FName, FPhone, FAddress)) {
        showMessage(QStringLiteral("提示: 增加失败！"));
        return;
    }
    showMessage(QStringLiteral("提示: 增加成功！"));
    LoadList();
    ClearInput();
    // Emitted only after the row is in and the list has been reloaded.
    emit payUnitAdded();
}

void TfrmPayUnit::btnUpdateClick()
{
    restartMessageCount();
    ReadInput();
    // There is no duplicate check on rename, so two units may end up with one name.
    if (!UpdatePayUnit()) {
        showMessage(QStringLiteral("提示: 修改失败！"));
        return;
    }
    showMessage(QStringLiteral("提示: 修改成功！"));
    LoadList();
    setRowButtonsEnabled(false);
    ClearInput();
}

void TfrmPayUnit::btnDeleteClick()
{
    restartMessageCount();
    if (!DeleteRecord(PayUnitTable, FID)) {
        showMessage(QStringLiteral("提示: 删除失败！"));
        return;
    }
    showMessage(QStringLiteral("提示: 删除成功！"));
    LoadList();
    setRowButtonsEnabled(false);
    ClearInput();
}

void TfrmPayUnit::btnCleanClick()
{
    ClearInput();
}

void TfrmPayUnit::sgListClick(int row)
{
    // The cells are read through the Column indices, which must match InitGrid's titles.
    FID = listModel->text(row, ColID);
    FName = listModel->text(row, ColName);
    FPhone = listModel->text(row, ColPhone);
    FAddress = listModel->text(row, ColAddress);
    edtName->setText(FName);
    edtPhone->setText(FPhone);
    edtAddress->setText(FAddress);
    setRowButtonsEnabled(true);
}
