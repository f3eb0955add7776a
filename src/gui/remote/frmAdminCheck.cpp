/*
 * Asks for a name and password and accepts only when the login check finds the account and its
 * rights allow uploading. The account that passes is kept in m_actor and returned by actor().
 * Every attempt clears the password edit. A failed attempt leaves the dialog open and shows the
 * reason in red.
 */
#include "gui/remote/frmAdminCheck.h"

#include "core/i18n/UiText.h"
#include "core/users/Login.h"
#include "gui/i18n/LanguageHelper.h"
#include "gui/widgets/Named.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAdminCheck::TfrmAdminCheck(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAdminCheck"));
    // The texts are in the source language; TranslateForm at the end of the constructor translates
    // them.
    setWindowTitle(QStringLiteral("管理员验证"));

    auto *lblAdminNote = named(
        new QLabel(QStringLiteral("上传会把本机的全部收据和帐号复制到服务器，请先输入管理员的用户名和密码。"), this),
        "lblAdminNote");
    lblAdminNote->setWordWrap(true);
    edtAdminName = named(new QLineEdit(this), "edtAdminName");
    edtAdminPWD = named(new QLineEdit(this), "edtAdminPWD");
    edtAdminPWD->setEchoMode(QLineEdit::Password);
    lblAdminMsg = named(new QLabel(this), "lblAdminMsg");
    lblAdminMsg->setStyleSheet(QStringLiteral("color: red;"));
    // Plain text, so the message is never read as markup.
    lblAdminMsg->setTextFormat(Qt::PlainText);
    lblAdminMsg->setProperty("translate", false);
    btnAdminOK = named(new QPushButton(QStringLiteral("确定"), this), "btnAdminOK");
    btnAdminCancel = named(new QPushButton(QStringLiteral("取消"), this), "btnAdminCancel");
    btnAdminOK->setDefault(true);
    btnAdminCancel->setAutoDefault(false);

    auto *fields = new QFormLayout;
    fields->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fields->addRow(named(new QLabel(QStringLiteral("用户名"), this), "lblAdminName"), edtAdminName);
    fields->addRow(named(new QLabel(QStringLiteral("密码"), this), "lblAdminPWD"), edtAdminPWD);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnAdminOK);
    buttons->addWidget(btnAdminCancel);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(20, 16, 20, 14);
    page->setSpacing(10);
    page->addWidget(lblAdminNote);
    page->addLayout(fields);
    page->addWidget(lblAdminMsg);
    page->addLayout(buttons);

    connect(btnAdminOK, &QPushButton::clicked, this, &TfrmAdminCheck::btnAdminOKClick);
    connect(btnAdminCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Translated before sizing, so the fixed size fits the translated texts; the width is at least
    // 320.
    TranslateForm(this);
    setFixedSize(qMax(320, sizeHint().width()), sizeHint().height());
}

void TfrmAdminCheck::btnAdminOKClick()
{
    // Returns nothing when the name and password do not log in.
    const std::optional<LoginUser> user = Login::authenticate(edtAdminName->text(), edtAdminPWD->text());
    // Cleared whatever the outcome, so a password never stays in the edit after an attempt.
    edtAdminPWD->clear();
    if (!user) {
        lblAdminMsg->setText(tx("用户名或密码错误，或帐号已失效"));
        edtAdminPWD->setFocus();
        return;
    }
    const Actor actor{user->userName, user->power};
    // A valid account without upload rights is still refused; focus goes to the name because
    // another account is needed.
    if (!Rights::mayUpload(actor)) {
        lblAdminMsg->setText(tx("只有管理员才能上传本地数据"));
        edtAdminName->setFocus();
        return;
    }
    // Set only on success; after a refusal m_actor keeps its previous value.
    m_actor = actor;
    accept();
}
