#pragma once

#include "core/base/Rights.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "管理员验证": asks for an administrator's name and password before work
// that copies the shop's data out (上传本地数据到服务器 from the login window,
// where no one is logged in yet). The login check decides, on the database
// the login window works on; only an active administrator passes.
class TfrmAdminCheck : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAdminCheck(QWidget *owner);

    // Checks what the two edits hold; accepts the dialog when they name an
    // administrator, says why not otherwise.
    void btnAdminOKClick();
    // The administrator who passed.
    Actor actor() const { return m_actor; }

private:
    QLineEdit *edtAdminName = nullptr;
    QLineEdit *edtAdminPWD = nullptr;
    QLabel *lblAdminMsg = nullptr;
    QPushButton *btnAdminOK = nullptr;
    QPushButton *btnAdminCancel = nullptr;
    Actor m_actor;
};
