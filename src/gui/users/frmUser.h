#pragma once

#include "core/users/UserStore.h"
#include "gui/basedata/frmBaseForm.h"

class QCheckBox;
class QComboBox;

template <typename Row>
class RecordListModel;

// The user window "用户管理": adds, changes and deletes accounts within the
// rights of the logged-in user (admin manages everyone, other
// administrators everyone but admin, normal users only their own full name
// and password). A list editor like the others: the edit area, the
// self-clearing message line, 增加 / 修改 / 删除 / 重置 and the list, with the
// user's own fields and the rights note at the side. Every showing reloads
// the list and takes the current login values. Enter presses 增加.
class TfrmUser : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmUser(QWidget *owner);

    void btnAddClick() override;
    void btnUpdateClick() override;
    void btnDeleteClick() override;
    void btnCleanClick() override;
    // A click on a row of the list (0-based).
    void sgListClick(int row) override;

protected:
    void FormShow() override;
    void LoadList() override;
    // Back to the start state: fields empty, lists on their first items,
    // only 增加 (for administrators) and 重置 enabled.
    void ClearInput() override;

private:
    void InitGrid();
    void ReadInput();
    void chkClearPWDToggled(bool checked);
    Actor loginActor() const { return Actor{FLoginUserName, FLoginUserPower}; }

    QLineEdit *edtUserName = nullptr; // the base form's name field
    QLabel *lbl1 = nullptr;
    QLineEdit *edtRealName = nullptr;
    QLabel *lbl2 = nullptr;
    QLineEdit *edtPWD = nullptr;
    QLabel *lbl3 = nullptr;
    QLineEdit *edtConfPWD = nullptr;
    // 修改 keeps the password when both fields are empty; this box empties
    // it on purpose.
    QCheckBox *chkClearPWD = nullptr;
    QLabel *lbl5 = nullptr;
    QComboBox *cbStatus = nullptr;
    QLabel *lbl4 = nullptr;
    QComboBox *cbPower = nullptr;
    QLabel *lbl6 = nullptr;
    RecordListModel<UserRow> *m_rows = nullptr;

    // The edit area, or the row last clicked.
    QString FUserName;
    QString FRealName;
    QString FPWD;
    QString FUserPower;
    QString FStatus;
    // Role and status of the row last clicked: kept as they are when the
    // login may not change them.
    QString m_rowPower;
    QString m_rowStatus;
    // The login values, taken at every showing.
    QString FLoginUserName;
    QString FLoginUserPower;
};
