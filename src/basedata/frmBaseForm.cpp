/*
 * Builds the shared editor window: an edit group whose grid holds the name field and whose button
 * row holds the message line and four buttons, above a list group with the table view. Button and
 * row clicks go to virtual handlers, so a descendant overrides those and adds widgets through the
 * layout getters and addSideWidget. setupList must run before listModel is used, and showEvent
 * calls FormShow on every show so the list can reload.
 */
#include "basedata/frmBaseForm.h"

#include "widgets/AutoHideMessage.h"
#include "widgets/GridLook.h"
#include "data/RecordListModel.h"
#include "i18n/LanguageHelper.h"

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

namespace {
QPushButton *button(const char *name, const QString &caption, QStyle::StandardPixmap icon, QWidget *parent)
{
    // Icons come from the parent's style, so they follow the platform theme; the 90-pixel minimum
    // keeps short captions from shrinking a button.
    auto *b = new QPushButton(parent->style()->standardIcon(icon), caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumWidth(90);
    return b;
}
} // namespace

TfrmBaseForm::TfrmBaseForm(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmBaseForm"));
    setWindowTitle(QStringLiteral("I'm Base Form"));
    resize(827, 552);
    setModal(false);

    grpCtrl = new QGroupBox(QStringLiteral("编辑"), this);
    grpCtrl->setObjectName(QStringLiteral("grpCtrl"));
    lblName = new QLabel(QStringLiteral("名称"), grpCtrl);
    lblName->setObjectName(QStringLiteral("lblName"));
    edtName = new QLineEdit(grpCtrl);
    edtName->setObjectName(QStringLiteral("edtName"));
    QFont bold = edtName->font();
    bold.setBold(true);
    edtName->setFont(bold);
    edtName->setStyleSheet(QStringLiteral("QLineEdit { color: black; background: white; }"));

    lblMsg = new QLabel(QStringLiteral("提示"), grpCtrl);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    // Messages quote what the user typed: never read it as markup.
    lblMsg->setTextFormat(Qt::PlainText);
    // The message line is written by code and never translated.
    lblMsg->setProperty("translate", false);

    btnAdd = button("btnAdd", QStringLiteral("增加"), QStyle::SP_FileDialogNewFolder, grpCtrl);
    btnUpdate = button("btnUpdate", QStringLiteral("修改"), QStyle::SP_FileDialogDetailedView, grpCtrl);
    btnDelete = button("btnDelete", QStringLiteral("删除"), QStyle::SP_TrashIcon, grpCtrl);
    btnClean = button("btnClean", QStringLiteral("清空"), QStyle::SP_DialogResetButton, grpCtrl);
    // Only 增加 is default; the others lose auto-default so that giving them focus does not take
    // Enter away from 增加.
    btnAdd->setDefault(true);
    for (QPushButton *b : {btnUpdate, btnDelete, btnClean})
        b->setAutoDefault(false);
    // 修改 and 删除 start off because they act on FID, which only a row click fills.
    setRowButtonsEnabled(false);

    m_editLayout = new QGridLayout;
    m_editLayout->addWidget(lblName, 0, 0);
    // Row 0 is the name, and the field spans columns 1 to 3, leaving the rows below for a
    // descendant's fields.
    m_editLayout->addWidget(edtName, 0, 1, 1, 3);
    m_buttonLayout = new QHBoxLayout;
    // Stretch 1 gives the message line all spare width, pushing the buttons to the right.
    m_buttonLayout->addWidget(lblMsg, 1);
    for (QPushButton *b : {btnAdd, btnUpdate, btnDelete, btnClean})
        m_buttonLayout->addWidget(b);
    auto *fieldsAndButtons = new QVBoxLayout;
    fieldsAndButtons->addLayout(m_editLayout);
    fieldsAndButtons->addLayout(m_buttonLayout);
    // A horizontal box, so addSideWidget places widgets to the right of the fields and buttons.
    m_editArea = new QHBoxLayout(grpCtrl);
    m_editArea->addLayout(fieldsAndButtons, 1);

    gbList = new QGroupBox(QStringLiteral("记录总数: 0"), this);
    gbList->setObjectName(QStringLiteral("gbList"));
    sgList = new QTableView(gbList);
    sgList->setObjectName(QStringLiteral("sgList"));
    applyListLook(sgList);
    auto *list = new QVBoxLayout(gbList);
    list->addWidget(sgList);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(10, 10, 10, 10);
    page->addWidget(grpCtrl);
    page->addWidget(gbList, 1);

    tmrAutoHideMsg = new AutoHideMessage(lblMsg, QStringLiteral("提示"), this);

    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { btnUpdateClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnClean, &QPushButton::clicked, this, [this] { btnCleanClick(); });
    connect(sgList, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            sgListClick(index.row());
    });
}

void TfrmBaseForm::setupList(RecordListModelBase *model, const QList<int> &widths)
{
    listModel = model;
    sgList->setModel(listModel);
    sgList->setSortingEnabled(true);
    sgList->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // A reload lists the rows in load order again; the arrow must say so.
    connect(listModel, &QAbstractItemModel::modelReset, this,
            [this] { sgList->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder); });
    // A negative width hides the column: {50, -1, 850} hides column 1. Columns past the end of the
    // list keep their default width.
    for (int column = 0; column < widths.size(); ++column) {
        if (widths.at(column) < 0)
            sgList->hideColumn(column);
        else
            sgList->setColumnWidth(column, widths.at(column));
    }
}

bool TfrmBaseForm::finishWrite(EditAction action, const DbResult &result)
{
    static const QString success[] = {QStringLiteral("提示: 增加成功！"), QStringLiteral("提示: 修改成功！"),
                                      QStringLiteral("提示: 删除成功！")};
    static const QString failure[] = {QStringLiteral("提示: 增加失败！"), QStringLiteral("提示: 修改失败！"),
                                      QStringLiteral("提示: 删除失败！")};
    // The index follows the arrays' order (Add 0, Update 1, Delete 2), so 修改 picks 修改成功 or 修改失败.
    const int which = int(action);
    // On failure the error is reported, the list and input stay as they were, and the caller gets
    // false.
    if (!result) {
        result.reportError();
        showMessage(failure[which]);
        return false;
    }
    showMessage(success[which]);
    // The list reloads before the input is cleared. 增加 leaves the row buttons as they were; 修改 and
    // 删除 turn them off only when m_afterChange is Disable.
    LoadList();
    if (action != EditAction::Add && m_afterChange == RowButtonsAfterChange::Disable)
        setRowButtonsEnabled(false);
    ClearInput();
    return true;
}

void TfrmBaseForm::addSideWidget(QWidget *widget)
{
    m_editArea->addSpacing(12);
    m_editArea->addWidget(widget);
}

void TfrmBaseForm::FormCreate()
{
    // Runs last in a descendant's constructor, so every widget it added is already there to
    // translate.
    TranslateForm(this);
}

void TfrmBaseForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred on the owner at each show. An 800×600 owner at (100,100) has its centre at
    // (500,400); an 827×552 window has rect centre (413,275), so it moves to (87,125).
    if (QWidget *owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    FormShow();
}

void TfrmBaseForm::showMessage(const QString &text)
{
    lblMsg->setText(text);
}

void TfrmBaseForm::restartMessageCount()
{
    tmrAutoHideMsg->restartCount();
}

void TfrmBaseForm::setRowButtonsEnabled(bool enabled)
{
    btnUpdate->setEnabled(enabled);
    btnDelete->setEnabled(enabled);
}
