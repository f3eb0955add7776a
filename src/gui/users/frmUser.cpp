/*
 * The user-management window, built on the shared list editor. The constructor adds the account
 * fields to the base form's edit grid, and InitGrid builds the list model. FormShow reloads the
 * list and takes the login name and role that loginActor passes to every Rights and UserStore
 * call, so it must run before any action. A click on a row fills the F fields and
 * m_rowPower/m_rowStatus and enables controls by Rights::forUserRow. 增加, 修改 and 删除 then read the
 * fields, check them and hand UserStore's result to finishWrite.
 */
#include "gui/users/frmUser.h"

#include "core/base/Rights.h"
#include "core/i18n/UiText.h"
#include "core/users/Session.h"
#include "gui/widgets/ComboHelper.h"
#include "gui/widgets/Named.h"
#include "gui/widgets/RecordListModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

TfrmUser::TfrmUser(QWidget *owner)
    : TfrmBaseForm(owner)
{
    setObjectName(QStringLiteral("frmUser"));
    setWindowTitle(QStringLiteral("用户管理"));
    resize(785, 594);

    grpCtrl->setObjectName(QStringLiteral("gbCtrl"));
    lblName->setText(QStringLiteral("用户名"));
    // The base form's name field is reused as the user-name field rather than a new edit.
    edtUserName = edtName;
    edtUserName->setObjectName(QStringLiteral("edtUserName"));
    lbl1 = named(new QLabel(QStringLiteral("真实姓名"), grpCtrl), "lbl1");
    edtRealName = named(new QLineEdit(grpCtrl), "edtRealName");
    lbl2 = named(new QLabel(QStringLiteral("新密码"), grpCtrl), "lbl2");
    edtPWD = named(new QLineEdit(grpCtrl), "edtPWD");
    edtPWD->setEchoMode(QLineEdit::Password);
    lbl3 = named(new QLabel(QStringLiteral("确认密码"), grpCtrl), "lbl3");
    edtConfPWD = named(new QLineEdit(grpCtrl), "edtConfPWD");
    edtConfPWD->setEchoMode(QLineEdit::Password);
    chkClearPWD = named(new QCheckBox(QStringLiteral("清空密码"), grpCtrl), "chkClearPWD");
    chkClearPWD->setToolTip(tx("修改时把该帐号的密码设为空"));
    // Stays disabled until sgListClick finds a row the login may update.
    chkClearPWD->setEnabled(false);
    lbl5 = named(new QLabel(QStringLiteral("状态"), grpCtrl), "lbl5");
    cbStatus = named(new QComboBox(grpCtrl), "cbStatus");
    // Roles and statuses are stored in Chinese and shown in the current
    // language; the stored value is the item's data.
    for (const QString &status : {Roles::StatusActive, Roles::StatusInactive})
        cbStatus->addItem(tx(status), status);
    lbl4 = named(new QLabel(QStringLiteral("用户权限"), grpCtrl), "lbl4");
    cbPower = named(new QComboBox(grpCtrl), "cbPower");
    for (const QString &power : {Roles::PowerAdmin, Roles::PowerUser})
        cbPower->addItem(tx(power), power);
    btnClean->setText(QStringLiteral("重置"));

    // Looked up line by line: a text with line breaks has no entry of its own.
    const QString indent = QStringLiteral("     ");
    const QStringList help = {tx("用户帐号管理提示:"),
                              QString(),
                              tx("1、admin（最高级管理员）"),
                              indent + tx("可以管理所有的用户帐号"),
                              QString(),
                              tx("2、普通管理员"),
                              indent + tx("可以管理除 admin 外的用户帐号"),
                              QString(),
                              tx("3、普通用户"),
                              indent + tx("只能管理自己的帐号")};
    // The help lines are joined with CR LF after each was translated on its own.
    lbl6 = named(new QLabel(help.join(QStringLiteral("\r\n")), grpCtrl), "lbl6");
    lbl6->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    addSideWidget(lbl6);

    QGridLayout *fields = editLayout();
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(10);
    // Takes the name field out of the place the base layout gave it and puts it at row 0, column 1
    // beside the other fields.
    fields->removeWidget(edtUserName);
    fields->addWidget(edtUserName, 0, 1);
    fields->addWidget(lbl1, 0, 2);
    fields->addWidget(edtRealName, 0, 3);
    fields->addWidget(lbl2, 1, 0);
    fields->addWidget(edtPWD, 1, 1);
    fields->addWidget(lbl3, 1, 2);
    fields->addWidget(edtConfPWD, 1, 3);
    fields->addWidget(chkClearPWD, 1, 4);
    fields->addWidget(lbl5, 2, 0);
    fields->addWidget(cbStatus, 2, 1);
    fields->addWidget(lbl4, 2, 2);
    fields->addWidget(cbPower, 2, 3);
    // Only the edit columns 1 and 3 grow with the window; the label columns keep their width.
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);

    // The list's caption names what it holds, never a count.
    gbList->setTitle(QStringLiteral("已有用户"));

    connect(chkClearPWD, &QCheckBox::toggled, this, &TfrmUser::chkClearPWDToggled);

    InitGrid();
    // FormCreate runs after InitGrid, so m_rows exists by then.
    FormCreate();
}

void TfrmUser::InitGrid()
{
    // Role and status are shown translated, while UserRow keeps the stored Chinese values that the
    // combos' item data also holds.
    m_rows = new RecordListModel<UserRow>(
        {{QStringLiteral("ID"), [](const UserRow &row) { return QVariant(row.id); }},
         {QStringLiteral("用户名"), [](const UserRow &row) { return QVariant(row.userName); }},
         {QStringLiteral("真实姓名"), [](const UserRow &row) { return QVariant(row.realName); }},
         {QStringLiteral("用户权限"), [](const UserRow &row) { return QVariant(tx(row.power)); }},
         {QStringLiteral("状态"), [](const UserRow &row) { return QVariant(tx(row.status)); }}},
        this);
    setupList(m_rows, {60, -1, 150, 150, 150, 150});
}

void TfrmUser::FormShow()
{
    LoadList();
    FLoginUserName = Session::CurrentUserName;
    FLoginUserPower = Session::CurrentUserPower;
    // Must follow the two assignments above, because loginActor reads them.
    btnAdd->setEnabled(Rights::mayAddUser(loginActor()));
}

void TfrmUser::LoadList()
{
    // A failed load leaves the list showing its previous rows.
    const auto rows = UserStore::load();
    if (rows)
        m_rows->setRows({rows->cbegin(), rows->cend()});
}

void TfrmUser::ReadInput()
{
    // All inputs are trimmed, passwords too: " abc " is stored as "abc".
    FUserName = edtUserName->text().trimmed();
    FRealName = edtRealName->text().trimmed();
    FPWD = edtPWD->text().trimmed();
    // The item data, i.e. the stored value, not the translated text shown.
    FUserPower = cbPower->currentData().toString();
    FStatus = cbStatus->currentData().toString();
}

void TfrmUser::ClearInput()
{
    btnAdd->setEnabled(Rights::mayAddUser(loginActor()));
    btnUpdate->setEnabled(false);
    btnDelete->setEnabled(false);
    // Undoes the disabling done by sgListClick, so a new account can be typed.
    edtUserName->setEnabled(true);
    cbStatus->setEnabled(true);
    cbPower->setEnabled(true);
    chkClearPWD->setChecked(false);
    chkClearPWD->setEnabled(false);
    edtUserName->clear();
    edtRealName->clear();
    edtPWD->clear();
    edtConfPWD->clear();
    cbPower->setCurrentIndex(0);
    cbStatus->setCurrentIndex(0);
}

void TfrmUser::chkClearPWDToggled(bool checked)
{
    // An emptied password is never combined with a typed one.
    if (checked) {
        edtPWD->clear();
        edtConfPWD->clear();
    }
    edtPWD->setEnabled(!checked);
    edtConfPWD->setEnabled(!checked);
}

void TfrmUser::btnAddClick()
{
    // Enter presses 增加 only while it is enabled, that is for administrators.
    if (!btnAdd->isEnabled())
        return;
    // Gives the coming message the full count before the line resets.
    restartMessageCount();
    ReadInput();
    if (FUserName.isEmpty()) {
        showMessage(tx("提示: 用户名不能为空！"));
        return;
    }
    // Two empty fields match, so a new account may start without a password.
    if (FPWD != edtConfPWD->text().trimmed()) {
        showMessage(tx("提示: 两次输入的密码不相同！"));
        return;
    }
    // The checks run in order and stop at the first failure, so only one message is shown.
    if (UserStore::userNameExists(FUserName)) {
        showMessage(tx("提示: 用户名已存在！"));
        return;
    }
    if (UserStore::realNameExists(FRealName)) {
        showMessage(tx("提示: 真实姓名已存在！"));
        return;
    }
    finishWrite(EditAction::Add, UserStore::insert(loginActor(), {FUserName, FRealName, FUserPower, FStatus}, FPWD));
}

void TfrmUser::btnUpdateClick()
{
    if (!btnUpdate->isEnabled())
        return;
    restartMessageCount();
    ReadInput();
    // No empty-name check: the disabled name field still holds the clicked row's name, which
    // ReadInput reads back.
    if (FPWD != edtConfPWD->text().trimmed()) {
        showMessage(tx("提示: 两次输入的密码不相同！"));
        return;
    }
    // Role and status the login may not change stay as the row has them.
    const QString power = cbPower->isEnabled() ? FUserPower : m_rowPower;
    const QString status = cbStatus->isEnabled() ? FStatus : m_rowStatus;
    // Empty password fields keep the password; only the check box empties it.
    std::optional<QString> password;
    // Checked box sends an empty password, typed text sends FPWD, and empty fields send no value,
    // which keeps the stored password.
    if (chkClearPWD->isChecked())
        password = QString();
    else if (!FPWD.isEmpty())
        password = FPWD;
    finishWrite(EditAction::Update,
                UserStore::update(loginActor(), FID, {FUserName, FRealName, power, status}, password));
}

void TfrmUser::btnDeleteClick()
{
    if (!btnDelete->isEnabled())
        return;
    restartMessageCount();
    // FUserName and FID are those of the last clicked row.
    if (!confirmDelete(FUserName))
        return;
    finishWrite(EditAction::Delete, UserStore::remove(loginActor(), FID));
}

void TfrmUser::btnCleanClick() { ClearInput(); }

void TfrmUser::sgListClick(int row)
{
    // Clicks outside the rows, such as on empty space, change nothing.
    if (!m_rows->isRow(row))
        return;
    cbPower->setEnabled(false);
    cbStatus->setEnabled(false);
    edtUserName->setEnabled(false);

    const UserRow &user = m_rows->row(row);
    FUserName = user.userName;
    FID = user.id;
    FRealName = user.realName;
    FUserPower = user.power;
    FStatus = user.status;
    // Kept for btnUpdateClick, which writes them back when the combos stay disabled.
    m_rowPower = FUserPower;
    m_rowStatus = FStatus;

    // The password fields keep what was typed; emptying the password is
    // chosen again for every row.
    edtUserName->setText(FUserName);
    edtRealName->setText(FRealName);
    // The items show translated texts, so the stored value is translated before it is looked up.
    SetComboBoxItemIndex(cbPower, tx(FUserPower));
    SetComboBoxItemIndex(cbStatus, tx(FStatus));
    chkClearPWD->setChecked(false);

    btnAdd->setEnabled(false);
    // Rights depend on both the login and the clicked account's name; 增加 stays off while a row is
    // loaded.
    const Rights::UserRowRights rights = Rights::forUserRow(loginActor(), FUserName);
    cbPower->setEnabled(rights.roleAndStatus);
    cbStatus->setEnabled(rights.roleAndStatus);
    btnUpdate->setEnabled(rights.update);
    btnDelete->setEnabled(rights.remove);
    // Emptying the password counts as an update.
    chkClearPWD->setEnabled(rights.update);
}
