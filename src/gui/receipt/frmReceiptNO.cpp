/*
 * Dialog for setting how new receipt numbers are composed from an optional custom prefix, an
 * optional date prefix and a starting number. Each time it is shown, it loads the stored scheme
 * from ReceiptNumbering. Every change to a checkbox or field recomputes the preview through
 * composeReceiptNO. Saving passes the current values to storeReceiptNOScheme, and only when that
 * succeeds does it emit receiptNOSaved and report success in the message line.
 */
#include "gui/receipt/frmReceiptNO.h"

#include "core/base/Clock.h"
#include "core/i18n/UiText.h"
#include "core/receipt/ReceiptNumbering.h"
#include "gui/i18n/LanguageHelper.h"
#include "gui/widgets/AutoHideMessage.h"
#include "gui/widgets/Named.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

// Custom window hints keep the title bar, system menu, minimize and close buttons; no maximize
// hint is given, which fits the fixed size.
TfrmReceiptNO::TfrmReceiptNO(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmReceiptNO"));
    setWindowTitle(QStringLiteral("收据编号"));
    setFixedSize(395, 318);

    gb1 = named(new QGroupBox(this), "gb1");
    lbl1 = named(new QLabel(QStringLiteral("注意：收据编号不允许出现重复！"), gb1), "lbl1");
    chkNOPreCustom = named(new QCheckBox(QStringLiteral("自定义前缀"), gb1), "chkNOPreCustom");
    // These initial texts are replaced by LoadReceiptNOSettings on every show, before the user
    // works with the fields.
    edtNOPreCustom = named(new QLineEdit(QStringLiteral("A"), gb1), "edtNOPreCustom");
    chkNOPreDate = named(new QCheckBox(QStringLiteral("加日期前缀"), gb1), "chkNOPreDate");
    edtNOPreDate = named(new QLineEdit(QStringLiteral("A"), gb1), "edtNOPreDate");
    // Read-only because it only ever shows today's date, set on each load.
    edtNOPreDate->setReadOnly(true);
    lbl2 = named(new QLabel(QStringLiteral("自定义起始数"), gb1), "lbl2");
    edtBeginNum = named(new QLineEdit(QStringLiteral("0000001"), gb1), "edtBeginNum");
    // Digits only, possibly none; an empty field is passed to the preview and to saving as it
    // stands.
    edtBeginNum->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtBeginNum));
    lbl3 = named(new QLabel(QStringLiteral("最终编号预览"), gb1), "lbl3");
    lblPreview = named(new QLabel(QStringLiteral("A0000001"), gb1), "lblPreview");
    // A computed number, not a text for the language files.
    lblPreview->setProperty("translate", false);
    lblPreview->setTextFormat(Qt::PlainText);
    QFont previewFont = lblPreview->font();
    previewFont.setBold(true);
    previewFont.setPointSizeF(previewFont.pointSizeF() * 1.6);
    lblPreview->setFont(previewFont);

    lblMsg = named(new QLabel(tx("提示"), this), "lblMsg");
    lblMsg->setProperty("translate", false);
    btnSave = named(new QPushButton(QStringLiteral("保存"), this), "btnSave");
    // Enter in an edit must not save behind the user's back.
    btnSave->setAutoDefault(false);

    auto *grid = new QGridLayout(gb1);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    grid->addWidget(lbl1, 0, 0, 1, 2);
    grid->addWidget(chkNOPreCustom, 1, 0);
    grid->addWidget(edtNOPreCustom, 1, 1);
    grid->addWidget(chkNOPreDate, 2, 0);
    grid->addWidget(edtNOPreDate, 2, 1);
    grid->addWidget(lbl2, 3, 0);
    grid->addWidget(edtBeginNum, 3, 1);
    grid->addWidget(lbl3, 4, 0);
    grid->addWidget(lblPreview, 4, 1);
    grid->setColumnStretch(1, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblMsg, 1);
    bottom->addWidget(btnSave);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 8);
    page->addWidget(gb1);
    page->addStretch(1);
    page->addLayout(bottom);

    tmrAutoHideMsg = new AutoHideMessage(lblMsg, tx("提示:"), this);

    connect(chkNOPreCustom, &QCheckBox::toggled, this, &TfrmReceiptNO::UpdateReceiptNOPreview);
    connect(chkNOPreDate, &QCheckBox::toggled, this, &TfrmReceiptNO::UpdateReceiptNOPreview);
    // textChanged also fires on setText, so loading the settings updates the preview too, though
    // only for values that differ.
    for (QLineEdit *edit : {edtNOPreCustom, edtNOPreDate, edtBeginNum})
        connect(edit, &QLineEdit::textChanged, this, &TfrmReceiptNO::UpdateReceiptNOPreview);
    connect(btnSave, &QPushButton::clicked, this, &TfrmReceiptNO::btnSaveClick);

    TranslateForm(this);
}

void TfrmReceiptNO::showEvent(QShowEvent *event)
{
    // Reloading on every show means a dialog reopened later, even on another day, shows the stored
    // values and today's date.
    QDialog::showEvent(event);
    LoadReceiptNOSettings();
}

void TfrmReceiptNO::LoadReceiptNOSettings()
{
    // yyMMdd gives two digits each for year, month and day, six in all.
    edtNOPreDate->setText(Clock::today().toString(QStringLiteral("yyMMdd")));
    const QString prefix = ReceiptNumbering::GetReceiptNOPreCustom();
    edtNOPreCustom->setText(prefix);
    // The checkbox is derived from the prefix: an empty stored prefix means the custom prefix is
    // off.
    chkNOPreCustom->setChecked(!prefix.isEmpty());
    chkNOPreDate->setChecked(ReceiptNumbering::GetReceiptNOPreDate());
    edtBeginNum->setText(ReceiptNumbering::GetReceiptNOBeginNum());
    // The signals above only fire on a change; the preview must match in
    // any case.
    UpdateReceiptNOPreview();
}

void TfrmReceiptNO::UpdateReceiptNOPreview()
{
    // Fields of unchecked parts are disabled but keep their text, so checking again restores them.
    edtNOPreCustom->setEnabled(chkNOPreCustom->isChecked());
    edtNOPreDate->setEnabled(chkNOPreDate->isChecked());
    // The number exactly as the receipt page will compose it from these
    // values once they are saved.
    const QString custom = chkNOPreCustom->isChecked() ? edtNOPreCustom->text().trimmed() : QString();
    // An unchecked custom prefix enters as empty; the prefix and the starting number are trimmed
    // first, so stray spaces do not show in the preview.
    lblPreview->setText(
        ReceiptNumbering::composeReceiptNO(custom, chkNOPreDate->isChecked(), edtBeginNum->text().trimmed()));
}

void TfrmReceiptNO::btnSaveClick()
{
    // An unchecked custom prefix is stored as empty, which is how LoadReceiptNOSettings later
    // reads it as unchecked.
    const bool saved =
        ReceiptNumbering::storeReceiptNOScheme(chkNOPreCustom->isChecked() ? edtNOPreCustom->text() : QString(),
                                               chkNOPreDate->isChecked(), edtBeginNum->text());
    // A settings file that cannot be written is a failure, not a success.
    if (!saved) {
        // On failure nothing is emitted, so listeners keep working with the earlier scheme.
        lblMsg->setText(tx("提示: 保存失败！"));
        return;
    }
    // Listeners are told only after a successful write, before the success text is set.
    emit receiptNOSaved();
    lblMsg->setText(tx("提示: 保存成功！"));
}
