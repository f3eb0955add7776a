/*
 * Builds the verify window and runs one check each time the button is pressed or Enter is hit in
 * the code box. btnVerifyReceiptClick passes the trimmed text to ReceiptCode::check, shows the
 * checked code and the verdict's lines, and colours the verdict by its kind. It then clears the
 * box and returns focus to it, so a scanner can send the next code straight away.
 */
#include "gui/receipt/frmVerifyReceipt.h"

#include "core/audit/ReceiptCode.h"
#include "core/i18n/UiText.h"
#include "gui/widgets/Named.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmVerifyReceipt::TfrmVerifyReceipt(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVerifyReceipt"));
    setWindowTitle(tx("核验收据"));
    resize(560, 300);

    lblReceiptCode =
        named(new QLabel(tx("扫描收据上的二维码，或输入收据号码和其下的 16 位核验码："), this), "lblReceiptCode");
    lblReceiptCode->setWordWrap(true);
    edtReceiptCode = named(new QLineEdit(this), "edtReceiptCode");
    // Input longer than 200 characters is cut off by the edit.
    edtReceiptCode->setMaxLength(200);
    edtReceiptCode->setClearButtonEnabled(true);
    btnVerifyReceipt = named(new QPushButton(tx("核验"), this), "btnVerifyReceipt");
    btnVerifyReceipt->setDefault(true);
    lblVerifiedCode = named(new QLabel(this), "lblVerifiedCode");
    lblVerifiedCode->setProperty("translate", false);
    lblVerifiedCode->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblVerifyVerdict = named(new QLabel(this), "lblVerifyVerdict");
    lblVerifyVerdict->setProperty("translate", false);
    lblVerifyVerdict->setWordWrap(true);
    lblVerifyVerdict->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblVerifyVerdict->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Plain text, so the verdict's lines are never read as markup.
    lblVerifyVerdict->setTextFormat(Qt::PlainText);
    QFont larger = lblVerifyVerdict->font();
    larger.setPointSizeF(larger.pointSizeF() * 1.2);
    lblVerifyVerdict->setFont(larger);
    btnVerifyClose = named(new QPushButton(tx("关闭"), this), "btnVerifyClose");
    btnVerifyClose->setAutoDefault(false);

    auto *input = new QHBoxLayout;
    input->addWidget(edtReceiptCode, 1);
    input->addWidget(btnVerifyReceipt);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnVerifyClose);
    auto *page = new QVBoxLayout(this);
    page->addWidget(lblReceiptCode);
    page->addLayout(input);
    page->addWidget(lblVerifiedCode);
    page->addWidget(lblVerifyVerdict, 1);
    page->addLayout(buttons);

    connect(btnVerifyReceipt, &QPushButton::clicked, this, &TfrmVerifyReceipt::btnVerifyReceiptClick);
    // A scanner that types the code and presses Enter triggers the check without anyone using the
    // mouse.
    connect(edtReceiptCode, &QLineEdit::returnPressed, this, &TfrmVerifyReceipt::btnVerifyReceiptClick);
    connect(btnVerifyClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmVerifyReceipt::btnVerifyReceiptClick()
{
    // Empty or whitespace-only input checks nothing and leaves the previous verdict on screen.
    const QString code = edtReceiptCode->text().trimmed();
    if (code.isEmpty()) {
        edtReceiptCode->setFocus();
        return;
    }
    const ReceiptCode::Verdict verdict = ReceiptCode::check(code);
    // The code is shown separately because the box is cleared below, while the verdict has to stay
    // next to what was checked.
    lblVerifiedCode->setText(code);
    // Each line of the verdict appears on a line of its own.
    lblVerifyVerdict->setText(verdict.lines.join(QLatin1Char('\n')));
    // Green only for a receipt that stands as printed; the colours are set
    // with their background so they read on a dark palette too.
    const bool good = verdict.kind == ReceiptCode::Verdict::Kind::Unchanged;
    lblVerifyVerdict->setStyleSheet(
        good ? QStringLiteral("QLabel { color: #0a5c1a; background: #e3f4e1; padding: 8px; }")
             : QStringLiteral("QLabel { color: #8a1010; background: #fbe4e4; padding: 8px; }"));
    // Ready for the next scan.
    edtReceiptCode->clear();
    edtReceiptCode->setFocus();
}
