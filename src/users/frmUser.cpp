/*
 * Builds and runs the account window. The constructor lays out an edit area above a list, then
 * FormCreate sets up the grid model. Each showing reloads the list through the user store and
 * copies the login's name and power, which loginActor hands to Rights and the store. The window
 * switches between an add mode (ResetInput) and an edit mode for the clicked row (sgListClick),
 * where Rights decides which buttons and fields are open. The click handlers read the trimmed
 * fields, validate them, write, report in the message line and reload.
 */
#include "users/frmUser.h"

#include "widgets/AutoHideMessage.h"
#include "widgets/GridLook.h"
#include "widgets/ComboHelper.h"
#include "data/RecordListModel.h"
#include "i18n/LanguageHelper.h"
#include "users/Rights.h"
#include "users/Session.h"

#include <QCheckBox>
#include <QComboBox>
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

#include <optional>

namespace {

// Sets the object name and hands the widget back, so creating and naming fit in one assignment.
template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A push button with an icon from the parent's style, at least 90 pixels wide.
QPushButton *button(const char *name, const QString &caption, QStyle::StandardPixmap icon, QWidget *parent)
{
    auto *b = named(new QPushButton(parent->style()->standardIcon(icon), caption, parent), name);
    b->setMinimumWidth(90);
    return b;
}

// The message line's resting text: shown at start and handed to AutoHideMessage at construction.
const QString RestText = QStringLiteral("提示");

} // namespace

TfrmUser::TfrmUser(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmUser"));
    setWindowTitle(QStringLiteral("用户管理"));
    resize(785, 594);
    setModal(false);

    gbCtrl = named(new QGroupBox(QStringLiteral("编辑"), this), "gbCtrl");
    lblName = named(new QLabel(QStringLiteral("用户名"), gbCtrl), "lblName");
    edtUserName = named(new QLineEdit(gbCtrl), "edtUserName");
    lbl1 = named(new QLabel(QStringLiteral("真实姓名"), gbCtrl), "lbl1");
    edtRealName = named(new QLineEdit(gbCtrl), "edtRealName");
    lbl2 = named(new QLabel(QStringLiteral("新密码"), gbCtrl), "lbl2");
    edtPWD = named(new QLineEdit(gbCtrl), "edtPWD");
    // Both password fields hide what is typed; their texts are compared in the add and change
    // handlers.
    edtPWD->setEchoMode(QLineEdit::Password);
    lbl3 = named(new QLabel(QStringLiteral("确认密码"), gbCtrl), "lbl3");
    edtConfPWD = named(new QLineEdit(gbCtrl), "edtConfPWD");
    edtConfPWD->setEchoMode(QLineEdit::Password);
    chkClearPWD = named(new QCheckBox(QStringLiteral("清空密码"), gbCtrl), "chkClearPWD");
    chkClearPWD->setToolTip(QStringLiteral("修改时把该帐号的密码设为空"));
    lbl5 = named(new QLabel(QStringLiteral("状态"), gbCtrl), "lbl5");
    cbStatus = named(new QComboBox(gbCtrl), "cbStatus");
    cbStatus->addItems({Session::StatusActive, Session::StatusInactive});
    lbl4 = named(new QLabel(QStringLiteral("用户权限"), gbCtrl), "lbl4");
    cbPower = named(new QComboBox(gbCtrl), "cbPower");
    cbPower->addItems({Session::PowerAdmin, Session::PowerUser});

    lblMsg = named(new QLabel(RestText, gbCtrl), "lblMsg");
    // The message line is written by code and never translated.
    lblMsg->setProperty("translate", false);

    btnAdd = button("btnAdd", QStringLiteral("增加"), QStyle::SP_FileDialogNewFolder, gbCtrl);
    btnUpdate = button("btnUpdate", QStringLiteral("修改"), QStyle::SP_FileDialogDetailedView, gbCtrl);
    btnDelete = button("btnDelete", QStringLiteral("删除"), QStyle::SP_TrashIcon, gbCtrl);
    btnClean = button("btnClean", QStringLiteral("重置"), QStyle::SP_DialogResetButton, gbCtrl);
    // Only 增加 is the default button; the other three have auto-default turned off, so focusing one
    // of them does not move Enter onto it.
    btnAdd->setDefault(true);
    for (QPushButton *b : {btnUpdate, btnDelete, btnClean})
        b->setAutoDefault(false);
    // 修改, 删除 and 清空密码 stay off until sgListClick opens them for a row the login may edit.
    btnUpdate->setEnabled(false);
    btnDelete->setEnabled(false);
    chkClearPWD->setEnabled(false);

    lbl6 = named(new QLabel(QStringLiteral("用户帐号管理提示:\r\n\r\n1、admin（最高级管理员）\r\n     可以管理所有的用户帐号"
                                           "\r\n\r\n2、普通管理员\r\n     可以管理除 admin 外的用户帐号"
                                           "\r\n\r\n3、普通用户\r\n     只能管理自己的帐号"),
                             gbCtrl),
                 "lbl6");
    lbl6->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Three rows of label and field pairs. Columns 1 and 3 hold the fields and take all extra
    // width, and the clear-password box sits in column 4 beside the confirmation.
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(10);
    fields->addWidget(lblName, 0, 0);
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
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);

    auto *buttons = new QHBoxLayout;
    // The message takes the stretch, pushing the four buttons to the right.
    buttons->addWidget(lblMsg, 1);
    for (QPushButton *b : {btnAdd, btnUpdate, btnDelete, btnClean})
        buttons->addWidget(b);

    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(buttons);
    auto *edit = new QHBoxLayout(gbCtrl);
    edit->addLayout(left, 1);
    edit->addSpacing(12);
    edit->addWidget(lbl6);

    gbList = named(new QGroupBox(QStringLiteral("已有用户"), this), "gbList");
    sgList = named(new QTableView(gbList), "sgList");
    applyListLook(sgList);
    auto *list = new QVBoxLayout(gbList);
    list->addWidget(sgList);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(10, 10, 10, 10);
    page->addWidget(gbCtrl);
    // The list gets stretch 1, so extra height goes to it rather than to the edit area.
    page->addWidget(gbList, 1);

    // Built after lblMsg exists and before any click, since every handler restarts it.
    tmrAutoHideMsg = new AutoHideMessage(lblMsg, RestText, this);

    connect(btnAdd, &QPushButton::clicked, this, &TfrmUser::btnAddClick);
    connect(btnUpdate, &QPushButton::clicked, this, &TfrmUser::btnUpdateClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmUser::btnDeleteClick);
    connect(btnClean, &QPushButton::clicked, this, &TfrmUser::btnCleanClick);
    connect(chkClearPWD, &QCheckBox::toggled, this, &TfrmUser::chkClearPWDToggled);
    // Only the row of the clicked cell is passed on; the column does not matter.
    connect(sgList, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            sgListClick(index.row());
    });

    // Runs last, because InitGrid needs sgList and the translation must see every widget built
    // above.
    FormCreate();
}

void TfrmUser::FormCreate()
{
    InitGrid();
    TranslateForm(this);
}

void TfrmUser::InitGrid()
{
    // Five columns, each read from a UserRow by its lambda; the dialog is the model's parent.
    listModel = new RecordListModel<UserRow>(
        {{QStringLiteral("ID"), [](const UserRow &row) { return QVariant(row.id); }},
         {QStringLiteral("用户名"), [](const UserRow &row) { return QVariant(row.userName); }},
         {QStringLiteral("真实姓名"), [](const UserRow &row) { return QVariant(row.realName); }},
         {QStringLiteral("用户权限"), [](const UserRow &row) { return QVariant(row.power); }},
         {QStringLiteral("状态"), [](const UserRow &row) { return QVariant(row.status); }}},
        this);
    sgList->setModel(listModel);
    sgList->setSortingEnabled(true);
    // Sort indicator -1 means no column is sorted at first, so rows show in the order the store
    // gave them.
    sgList->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    const QList<int> widths{60, -1, 150, 150, 150, 150};
    // A negative width hides that column; every other entry sets the width in pixels.
    for (int column = 0; column < widths.size(); ++column) {
        if (widths.at(column) < 0)
            sgList->hideColumn(column);
        else
            sgList->setColumnWidth(column, widths.at(column));
    }
}

// Runs at every showing, not only the first: it recentres on the owner, then reloads the list and
// takes the current login.
void TfrmUser::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QWidget *owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    FormShow();
}

void TfrmUser::FormShow()
{
    LoadUserList();
    // The login is copied here, not in the constructor, because the window is built once and a
    // different user may be logged in at a later showing.
    FLoginUserName = Session::CurrentUserName;
    FLoginUserPower = Session::CurrentUserPower;
    btnAdd->setEnabled(Rights::mayAddUser(loginActor()));
}

void TfrmUser::LoadUserList()
{
    const auto rows = UserStore::load();
    // On a failed read the model keeps its old rows.
    if (rows)
        listModel->setRows({rows->cbegin(), rows->cend()});
}

void TfrmUser::showMessage(const QString &text)
{
    lblMsg->setText(text);
}

// Every field is trimmed, so " bob " is checked and stored as "bob"; each handler reads the
// confirmation field on its own.
void TfrmUser::ReadInput()
{
    FUserName = edtUserName->text().trimmed();
    FRealName = edtRealName->text().trimmed();
    FPWD = edtPWD->text().trimmed();
    FUserPower = cbPower->currentText().trimmed();
    FStatus = cbStatus->currentText().trimmed();
}

// Returns to add mode: the fields are emptied and enabled, the combos sit on their first items
// (管理员 and 有效), and 增加 is on only if the login may add.
void TfrmUser::ResetInput()
{
    btnAdd->setEnabled(Rights::mayAddUser(loginActor()));
    btnUpdate->setEnabled(false);
    btnDelete->setEnabled(false);
    edtUserName->setEnabled(true);
    cbStatus->setEnabled(true);
    cbPower->setEnabled(true);
    // Unchecking a checked box fires chkClearPWDToggled, which enables the two password fields
    // again before they are cleared.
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
    // While checked both fields are disabled and empty, so ReadInput sees an empty password.
    edtPWD->setEnabled(!checked);
    edtConfPWD->setEnabled(!checked);
}

void TfrmUser::btnAddClick()
{
    // Enter presses 增加 only while it is enabled, that is for administrators.
    if (!btnAdd->isEnabled())
        return;
    // The message timer restarts on each click, before any message is written.
    tmrAutoHideMsg->restartCount();
    ReadInput();
    // Checks run in this order: empty name, password mismatch, taken name, taken full name; the
    // first failure stops the add with its own message.
    if (FUserName.isEmpty()) {
        showMessage(QStringLiteral("提示: 用户名不能为空！"));
        return;
    }
    // Both sides are trimmed, so "abc " and "abc" count as equal; two empty fields also match, and
    // the account is then added with an empty password.
    if (FPWD != edtConfPWD->text().trimmed()) {
        showMessage(QStringLiteral("提示: 两次输入的密码不相同！"));
        return;
    }
    if (UserStore::userNameExists(FUserName)) {
        showMessage(QStringLiteral("提示: 用户名已存在！"));
        return;
    }
    if (UserStore::realNameExists(FRealName)) {
        showMessage(QStringLiteral("提示: 真实姓名已存在！"));
        return;
    }
    // The login travels with the new row; the password goes in as a separate argument.
    const DbResult result =
        UserStore::insert(loginActor(), {FUserName, FRealName, FUserPower, FStatus}, FPWD);
    // On failure the store's error is reported and the form keeps its input for another try.
    if (!result) {
        result.reportError();
        showMessage(QStringLiteral("提示: 增加失败！"));
        return;
    }
    showMessage(QStringLiteral("提示: 增加成功！"));
    // Reload before reset, so the new account is already in the list.
    LoadUserList();
    ResetInput();
}

void TfrmUser::btnUpdateClick()
{
    if (!btnUpdate->isEnabled())
        return;
    tmrAutoHideMsg->restartCount();
    ReadInput();
    // With the clear-password box checked, both fields are empty and always match.
    if (FPWD != edtConfPWD->text().trimmed()) {
        showMessage(QStringLiteral("提示: 两次输入的密码不相同！"));
        return;
    }
    // Role and status the login may not change stay as the row has them.
    const QString power = cbPower->isEnabled() ? FUserPower : m_rowPower;
    const QString status = cbStatus->isEnabled() ? FStatus : m_rowStatus;
    // Empty password fields keep the password; only the check box empties it.
    std::optional<QString> password;
    if (chkClearPWD->isChecked())
        password = QString();
    else if (!FPWD.isEmpty())
        password = FPWD;
    // FID and the user name come from the clicked row: the name field is disabled in edit mode, so
    // its text is still the row's name.
    const DbResult result = UserStore::update(loginActor(), FID, {FUserName, FRealName, power, status}, password);
    if (!result) {
        result.reportError();
        showMessage(QStringLiteral("提示: 修改失败！"));
        return;
    }
    showMessage(QStringLiteral("提示: 修改成功！"));
    LoadUserList();
    ResetInput();
}

void TfrmUser::btnDeleteClick()
{
    if (!btnDelete->isEnabled())
        return;
    tmrAutoHideMsg->restartCount();
    // FID is the row last clicked; 删除 is only enabled after such a click.
    const DbResult result = UserStore::remove(loginActor(), FID);
    if (!result) {
        result.reportError();
        showMessage(QStringLiteral("提示: 删除失败！"));
        return;
    }
    showMessage(QStringLiteral("提示: 删除成功！"));
    LoadUserList();
    btnUpdate->setEnabled(false);
    btnDelete->setEnabled(false);
    ResetInput();
}

void TfrmUser::btnCleanClick()
{
    // Leaves edit mode without touching the database.
    ResetInput();
}

void TfrmUser::sgListClick(int row)
{
    // A row number outside the model is ignored, leaving the form as it was.
    if (row < 0 || row >= listModel->rowCount())
        return;
    // Everything editable is locked first and opened again below only as far as Rights allows.
    cbPower->setEnabled(false);
    cbStatus->setEnabled(false);
    edtUserName->setEnabled(false);

    const UserRow &user = listModel->row(row);
    FUserName = user.userName;
    FID = user.id;
    FRealName = user.realName;
    FUserPower = user.power;
    FStatus = user.status;
    // Kept apart from FUserPower and FStatus, which ReadInput overwrites, so 修改 can fall back to
    // the row's own values.
    m_rowPower = FUserPower;
    m_rowStatus = FStatus;

    // The password fields keep what was typed; emptying the password is
    // chosen again for every row.
    edtUserName->setText(FUserName);
    edtRealName->setText(FRealName);
    SetComboBoxItemIndex(cbPower, FUserPower);
    SetComboBoxItemIndex(cbStatus, FStatus);
    chkClearPWD->setChecked(false);

    // Edit mode: adding stays off until 重置 or a successful change, delete or add resets the form.
    btnAdd->setEnabled(false);
    // Rights decide from the login and the row's user name; 清空密码 follows the update right.
    const Rights::UserRowRights rights = Rights::forUserRow(loginActor(), FUserName);
    cbPower->setEnabled(rights.roleAndStatus);
    cbStatus->setEnabled(rights.roleAndStatus);
    btnUpdate->setEnabled(rights.update);
    btnDelete->setEnabled(rights.remove);
    chkClearPWD->setEnabled(rights.update);
}
