#pragma once

#include "users/UserStore.h"

#include <QDialog>

template <typename Row>
class RecordListModel;

class AutoHideMessage;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
// The user window "用户管理": adds, changes and deletes accounts within the
// rights of the logged-in user (admin manages everyone, other
// administrators everyone but admin, normal users only their own full name
// and password). Created once with the main window as owner, shown
// modeless, hidden by Esc or closing; every showing reloads the list and
// takes the current login values. Enter presses 增加.
class TfrmUser : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmUser(QWidget *owner);

    QLabel *messageLine() const { return lblMsg; }
    AutoHideMessage *messageTimer() const { return tmrAutoHideMsg; }

    void btnAddClick();
    void btnUpdateClick();
    void btnDeleteClick();
    void btnCleanClick();
    // A click on a row of the list (0-based).
    void sgListClick(int row);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void InitGrid();
    void ReadInput();
    void ResetInput();
    void LoadUserList();
    void showMessage(const QString &text);
    void chkClearPWDToggled(bool checked);

    QGroupBox *gbCtrl = nullptr;
    QLabel *lblName = nullptr;
    QLineEdit *edtUserName = nullptr;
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
    QLabel *lblMsg = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnUpdate = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnClean = nullptr;
    QLabel *lbl6 = nullptr;
    QGroupBox *gbList = nullptr;
    QTableView *sgList = nullptr;
    RecordListModel<UserRow> *listModel = nullptr;
    AutoHideMessage *tmrAutoHideMsg = nullptr;

    // The edit area, or the row last clicked.
    qint64 FID = 0;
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
    Actor loginActor() const { return Actor{FLoginUserName, FLoginUserPower}; }
};
