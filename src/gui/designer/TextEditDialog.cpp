/*
 * Builds a dialog that edits a text object's text in a plain text box next to a list of field
 * tokens, and returns the edited text through text(). The list holds PrintJob's receipt field
 * names as "[d.name]" and its settings field names as "[s.name]", followed by the two page-number
 * tokens. Double-clicking an item and pressing the insert button both call insertField, which
 * types the current item's text at the cursor and gives focus back to the text box.
 */
#include "gui/designer/TextEditDialog.h"

#include "core/print/PrintJob.h"
#include "gui/i18n/LanguageHelper.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TextEditDialog::TextEditDialog(const QString &text, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgTextEdit"));
    setWindowTitle(QStringLiteral("编辑文本"));
    resize(640, 380);

    mmText = new QPlainTextEdit(this);
    mmText->setObjectName(QStringLiteral("mmText"));
    mmText->setPlainText(text);
    lstFields = new QListWidget(this);
    lstFields->setObjectName(QStringLiteral("lstFields"));
    // The items are literal field tokens, so the list is marked to be left out of translation.
    lstFields->setProperty("translate", false);
    for (const QString &field : PrintJob::receiptFieldNames())
        lstFields->addItem(QStringLiteral("[d.%1]").arg(field));
    for (const QString &field : PrintJob::settingsFieldNames())
        lstFields->addItem(QStringLiteral("[s.%1]").arg(field));
    lstFields->addItem(QStringLiteral("[Page#]"));
    lstFields->addItem(QStringLiteral("[TotalPages#]"));
    // The first item is selected so the insert button has an item to insert before the list is
    // ever clicked.
    lstFields->setCurrentRow(0);
    btnInsertField = new QPushButton(QStringLiteral("插入字段"), this);
    btnInsertField->setObjectName(QStringLiteral("btnInsertField"));
    // Keeps this button from becoming the default button when it has focus, so Enter does not
    // insert a field by accident.
    btnInsertField->setAutoDefault(false);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));

    auto *fields = new QVBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("字段（双击插入）"), this));
    fields->addWidget(lstFields, 1);
    fields->addWidget(btnInsertField);
    auto *top = new QHBoxLayout;
    top->addWidget(mmText, 3);
    top->addLayout(fields, 1);
    auto *page = new QVBoxLayout(this);
    page->addLayout(top, 1);
    page->addWidget(buttons);

    connect(lstFields, &QListWidget::itemDoubleClicked, this, &TextEditDialog::insertField);
    connect(btnInsertField, &QPushButton::clicked, this, &TextEditDialog::insertField);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Translation runs after every widget exists, so each caption set above is covered. Focus then
    // goes to the text so typing can start at once.
    TranslateForm(this);
    mmText->setFocus();
}

QString TextEditDialog::text() const { return mmText->toPlainText(); }

void TextEditDialog::insertField()
{
    // With no current item nothing happens. insertPlainText replaces any text selected in the box.
    if (QListWidgetItem *item = lstFields->currentItem()) {
        mmText->insertPlainText(item->text());
        mmText->setFocus();
    }
}
