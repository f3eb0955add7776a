/*
 * Asks for the reason in a modal dialog and, once one is given, voids the receipt through
 * ReceiptBook. voidAsked builds and runs the dialog and calls voidReceipt, with the session's
 * actor and the trimmed reason, only after the dialog is accepted. btnVoidOkClick will not accept
 * while the reason is empty. A failure is reported in one error box and yields false.
 */
#include "gui/receipt/frmVoidReceipt.h"

#include "core/audit/ReceiptBook.h"
#include "core/audit/ReceiptLogStore.h"
#include "core/i18n/UiText.h"
#include "core/messages/MessageBoxes.h"
#include "core/users/Session.h"
#include "gui/widgets/Named.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmVoidReceipt::TfrmVoidReceipt(const QString &receiptNO, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmVoidReceipt"));
    setWindowTitle(tx("作废收据"));

    lblVoidReceipt = named(new QLabel(this), "lblVoidReceipt");
    lblVoidReceipt->setProperty("translate", false);
    lblVoidReceipt->setText(tx("作废收据 %1：收据保留号码和内容，不再计入统计，也不能再修改。").arg(receiptNO));
    lblVoidReceipt->setWordWrap(true);
    cbbVoidReason = named(new QComboBox(this), "cbbVoidReason");
    cbbVoidReason->setEditable(true);
    // A reason typed in is read from currentText; it is not added to the list.
    cbbVoidReason->setInsertPolicy(QComboBox::NoInsert);
    // Past reasons to pick from; none when they cannot be read.
    cbbVoidReason->addItems(ReceiptLogStore::voidReasons().value_or(QStringList()));
    // Index -1 leaves the edit empty, so no past reason is taken unless it is chosen.
    cbbVoidReason->setCurrentIndex(-1);
    cbbVoidReason->lineEdit()->setPlaceholderText(tx("作废原因"));
    cbbVoidReason->setMinimumWidth(320);
    lblVoidHint = named(new QLabel(this), "lblVoidHint");
    lblVoidHint->setProperty("translate", false);
    btnVoidOk = named(new QPushButton(tx("作废"), this), "btnVoidOk");
    btnVoidCancel = named(new QPushButton(tx("取消"), this), "btnVoidCancel");
    // Neither button is auto-default, so Enter in the reason edit presses neither of them.
    btnVoidOk->setAutoDefault(false);
    btnVoidCancel->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblVoidHint, 1);
    buttons->addWidget(btnVoidOk);
    buttons->addWidget(btnVoidCancel);
    auto *page = new QVBoxLayout(this);
    page->addWidget(lblVoidReceipt);
    page->addWidget(cbbVoidReason);
    page->addLayout(buttons);

    connect(btnVoidOk, &QPushButton::clicked, this, &TfrmVoidReceipt::btnVoidOkClick);
    connect(btnVoidCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// A reason of only spaces counts as empty.
QString TfrmVoidReceipt::reason() const { return cbbVoidReason->currentText().trimmed(); }

void TfrmVoidReceipt::btnVoidOkClick()
{
    if (reason().isEmpty()) {
        lblVoidHint->setText(tx("请填写作废原因。"));
        cbbVoidReason->setFocus();
        return;
    }
    accept();
}

bool TfrmVoidReceipt::voidAsked(const QString &receiptNO, QWidget *parent)
{
    TfrmVoidReceipt dialog(receiptNO, parent);
    // When the dialog is cancelled or closed, the result is false and nothing is written.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Runs after the dialog has closed, using the reason it read.
    const DbResult voided = ReceiptBook::voidReceipt(Session::actor(), receiptNO, dialog.reason());
    if (voided)
        return true;
    // Refusals (rights, voided already, deleted meanwhile) and a database
    // that cannot be written are said plainly; nothing else reaches the user raw.
    const QString cause = voided.plainCause();
    // The cause follows after a blank line only when there is one.
    ShowError(tx("收据 %1 未能作废。").arg(receiptNO) + (cause.isEmpty() ? QString() : QStringLiteral("\r\r") + cause));
    return false;
}
