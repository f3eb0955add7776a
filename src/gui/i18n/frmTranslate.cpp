#include "gui/i18n/frmTranslate.h"

#include "core/i18n/UiText.h"
#include "core/settings/IniHelper.h"
#include "gui/i18n/LanguageHelper.h"
#include "gui/i18n/TranslationsModel.h"
#include "gui/widgets/GridLook.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>

namespace {

bool isEnter(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The custom text editor: Enter finishes the edit like leaving the cell
// does, then the window moves on to the next entry.
class CustomTextDelegate : public QStyledItemDelegate
{
public:
    CustomTextDelegate(std::function<void(int)> enterPressed, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_enterPressed(std::move(enterPressed))
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        editor->setProperty("editedRow", index.row());
        return editor;
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && isEnter(event)) {
            const int row = editor->property("editedRow").toInt();
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            m_enterPressed(row);
            return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    std::function<void(int)> m_enterPressed;
};

} // namespace

TfrmTranslate::TfrmTranslate(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmTranslate"));
    setWindowTitle(QStringLiteral("自定义文字"));
    setModal(false);
    resize(720, 560);

    lbl1 = new QLabel(this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    // Two texts of their own, each looked up in the language file: a text
    // with a line break could never have an entry.
    lbl1->setText(tx("1、双击【默认文字】列的文本时，可恢复默认文字") + QLatin1Char('\n')
                  + tx("2、当【默认文字】和【自定义文字】不相同时显示红色字体"));
    lbl1->setProperty("translate", false);
    lbl1->setTextFormat(Qt::PlainText);

    lblFile = new QLabel(this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblFile->setProperty("translate", false);
    lblFile->setTextFormat(Qt::PlainText);

    btnRefresh = new QPushButton(QStringLiteral("刷新数据"), this);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    // Enter belongs to the grid, never to this button.
    btnRefresh->setAutoDefault(false);

    sg = new QTableView(this);
    sg->setObjectName(QStringLiteral("sg"));
    m_model = new TranslationsModel(this);
    sg->setModel(m_model);
    sg->setItemDelegate(new CustomTextDelegate([this](int row) { moveToNextEntry(row); }, sg));
    sg->installEventFilter(this);

    auto *top = new QHBoxLayout;
    top->addWidget(lbl1, 1);
    top->addWidget(btnRefresh, 0, Qt::AlignTop);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 8);
    page->addLayout(top);
    page->addWidget(lblFile);
    page->addWidget(sg, 1);

    connect(btnRefresh, &QPushButton::clicked, this, &TfrmTranslate::LoadTranslations);
    // Said once, however many edits fail after it, until one lands again.
    connect(m_model, &TranslationsModel::writeFailed, this, [this] { TellSettingNotStored(m_model->file()); });
    connect(sg, &QTableView::doubleClicked, this, &TfrmTranslate::sgDblClick);

    InitGrid();
    LoadTranslations();
    TranslateForm(this);
}

void TfrmTranslate::InitGrid()
{
    applyGridLook(sg);
    // Red custom texts must stand out, which they do not on the teal rows:
    // this grid is black on white, with the program's column titles.
    sg->setStyleSheet(QStringLiteral("QTableView { background-color: white; color: black; gridline-color: #b8c8c8;"
                                     " selection-background-color: #cfe3f5; selection-color: black; }"
                                     "QHeaderView::section { background-color: #d9e4e4; color: black; padding: 2px;"
                                     " border: 1px solid #9fbcbc; }"));
    sg->verticalHeader()->hide();
    sg->verticalHeader()->setMinimumSectionSize(25);
    sg->verticalHeader()->setDefaultSectionSize(25);
    sg->setShowGrid(true);
    sg->setWordWrap(false);
    sg->setSelectionMode(QAbstractItemView::SingleSelection);
    sg->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The editor opens as soon as the custom text is entered.
    sg->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked
                        | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    QHeaderView *titles = sg->horizontalHeader();
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setStretchLastSection(true);
    sg->setColumnWidth(TranslationsModel::ColNumber, 60);
    sg->setColumnWidth(TranslationsModel::ColDefault, 300);
    sg->setColumnWidth(TranslationsModel::ColCustom, 300);
}

void TfrmTranslate::LoadTranslations()
{
    m_model->LoadTranslations();
    // Which language's texts these are, once another one has been chosen.
    lblFile->setText(tx("语言文件：%1").arg(QFileInfo(m_model->file()).fileName()));
}

void TfrmTranslate::sgDblClick(const QModelIndex &index)
{
    if (index.isValid() && index.column() != TranslationsModel::ColCustom)
        m_model->restoreDefault(index.row());
}

void TfrmTranslate::moveToNextEntry(int row)
{
    const int next = row + 1;
    if (next < m_model->rowCount())
        sg->setCurrentIndex(m_model->index(next, TranslationsModel::ColCustom));
}

bool TfrmTranslate::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on a cell that is not being edited goes on to a custom text too:
    // from the custom text to the next entry's, from the other columns to
    // the same entry's.
    if (watched == sg && isEnter(event)) {
        const QModelIndex current = sg->currentIndex();
        if (current.isValid()) {
            if (current.column() == TranslationsModel::ColCustom)
                moveToNextEntry(current.row());
            else
                sg->setCurrentIndex(m_model->index(current.row(), TranslationsModel::ColCustom));
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
