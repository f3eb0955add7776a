/*
 * Lists the template files in a grid and opens the chosen one in the designer. The constructor
 * builds the widgets, wires the grid's double-click and the two buttons, and calls FormCreate
 * last. FormCreate fills the list, selects the first row, sizes the columns and translates the
 * finished window. The dialog owns one TemplateDocument, which is opened again on each
 * double-click and handed to a modal designer, so only one template is edited at a time.
 */
#include "gui/designer/frmTemplate.h"

#include "core/base/AppPaths.h"
#include "core/designer/TemplateDocument.h"
#include "core/i18n/UiText.h"
#include "core/messages/MessageBoxes.h"
#include "gui/designer/frmDesigner.h"
#include "gui/i18n/LanguageHelper.h"
#include "gui/print/SearchFileHelper.h"
#include "gui/widgets/Desktop.h"
#include "gui/widgets/GridLook.h"
#include "gui/widgets/Named.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Set as the window title in the constructor; it is looked up in the language file only when
// FormCreate calls TranslateForm.
const QString Caption = QStringLiteral("设计打印模板");
// Looked up line by line: a text with line breaks has no entry of its own.
QString instructions()
{
    return tx("双击下面需要修改的收据模板，即可打开模板设计器。") + QLatin1Char('\n')
           + tx("移动模块：选择模块，然后按住Ctrl + 上/下/左/右4个箭头") + QLatin1Char('\n')
           + tx("修改模块：双击模块，弹出编辑框");
}

} // namespace

TfrmTemplate::TfrmTemplate(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                         | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmTemplate"));
    setWindowTitle(Caption);
    setModal(false);
    setSizeGripEnabled(true);
    resize(743, 552);

    // The label shows the line breaks.
    lbl4 = named(new QLabel(instructions(), this), "lbl4");
    lbl4->setTextFormat(Qt::PlainText);
    btnOpenFolder = named(new QPushButton(QStringLiteral("打开模板目录"), this), "btnOpenFolder");
    btnRefresh = named(new QPushButton(QStringLiteral("刷新模板列表"), this), "btnRefresh");
    // A QDialog makes push buttons auto-default, so Enter would press one of them; with this
    // switched off, Enter is left to the grid.
    for (QPushButton *button : {btnOpenFolder, btnRefresh})
        button->setAutoDefault(false);

    m_templates = newFileNameListModel(QStringLiteral("模板名称"), this);
    m_templates->setColumnAlignment(0, Qt::AlignCenter);
    sg = named(new QTableView(this), "sg");
    sg->setModel(m_templates);
    applyListLook(sg);
    sg->setToolTip(tx("双击修改"));
    sg->setSortingEnabled(false);
    // Column 1 gets its width from layOutColumns instead of stretching.
    sg->horizontalHeader()->setStretchLastSection(false);

    // It lives as long as the dialog, and each sgDblClick opens a file into it again.
    frxRprt1 = new TemplateDocument(this);
    frxRprt1->setObjectName(QStringLiteral("frxRprt1"));

    auto *top = new QHBoxLayout;
    top->addWidget(lbl4, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(btnOpenFolder);
    buttons->addWidget(btnRefresh);
    buttons->addStretch();
    top->addLayout(buttons);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(8, 10, 8, 8);
    page->addLayout(top);
    page->addWidget(sg, 1);

    connect(sg, &QTableView::doubleClicked, this, &TfrmTemplate::sgDblClick);
    connect(btnOpenFolder, &QPushButton::clicked, this, &TfrmTemplate::btnOpenFolderClick);
    connect(btnRefresh, &QPushButton::clicked, this, &TfrmTemplate::btnRefreshClick);

    // It runs last, so TranslateForm reaches every widget created above.
    FormCreate();
}

void TfrmTemplate::FormCreate()
{
    BindTemplateGrid(m_templates);
    // Makes the first template the current row before the user clicks; without a current row,
    // currentTemplatePath is empty.
    if (m_templates->rowCount() > 0)
        sg->selectRow(0);
    layOutColumns();
    TranslateForm(this);
}

void TfrmTemplate::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layOutColumns();
}

void TfrmTemplate::layOutColumns()
{
    sg->setColumnWidth(0, 50);
    // Column 0 keeps 50 px and column 1 takes the rest less 30 px. At a grid width of 600 that is
    // 520, and qMax keeps it at 0 when the grid is narrower than 80.
    sg->setColumnWidth(1, qMax(0, sg->width() - 50 - 30));
}

QString TfrmTemplate::currentTemplatePath() const
{
    const QModelIndex current = sg->currentIndex();
    if (!current.isValid())
        return {};
    // The row's name with the template folder in front and ".fr3" after, so a row "A" gives
    // templateDir() + "A.fr3".
    return AppPaths::templateDir() + m_templates->row(current.row()) + QStringLiteral(".fr3");
}

void TfrmTemplate::sgDblClick()
{
    const QString path = currentTemplatePath();
    if (path.isEmpty())
        return;
    QString error;
    // Only Unreadable stops here, and every other result of open goes on to the designer; open
    // fills error, which is shown under the path.
    if (frxRprt1->open(path, &error) == TemplateDocument::Opened::Unreadable) {
        // Opening it anyway would let a save replace what could not be read.
        ShowError((tx("模板文件无法读取，没有打开：") + QStringLiteral("\r%1\r%2"))
                      .arg(QDir::toNativeSeparators(path), error));
        return;
    }
    // The designer is modal and lives on the stack, so exec returns only once it has been closed.
    TfrmDesigner designer(frxRprt1, this);
    designer.exec();
}

void TfrmTemplate::btnOpenFolderClick()
{
    const QString folder = AppPaths::templateDir();
    // A missing folder is passed over without a message.
    if (QFileInfo(folder).isDir())
        Desktop::openFolder(folder);
}

void TfrmTemplate::btnRefreshClick()
{
    // Reads the folder again, and the current row goes back to the first one.
    BindTemplateGrid(m_templates);
    if (m_templates->rowCount() > 0)
        sg->selectRow(0);
}
