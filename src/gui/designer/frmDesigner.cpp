/*
 * Builds the template designer window around a DesignerScene, its DesignerView and a
 * PropertyPanel, which all share one TemplateDocument whose undo stack records the edits. Toolbar
 * actions call into the scene, the view or the document. The scene's selection and current-band
 * signals and the undo stack's state drive updateActions, and the stack's clean state drives the
 * modified mark in the caption. Copy, cut, paste and duplicate carry objects as report XML in a
 * page with a single band, and paste renames clashing objects before inserting them into the
 * current band. Closing goes through done, which asks whether to save a modified template.
 */
#include "gui/designer/frmDesigner.h"

#include "core/designer/TemplateDocument.h"
#include "core/i18n/Translator.h"
#include "core/i18n/UiText.h"
#include "core/messages/MessageBoxes.h"
#include "core/print/PrintJob.h"
#include "core/report/ReportXml.h"
#include "core/users/Session.h"
#include "gui/designer/DesignerItems.h"
#include "gui/designer/DesignerScene.h"
#include "gui/designer/DesignerView.h"
#include "gui/designer/PropertyPanel.h"
#include "gui/designer/TextEditDialog.h"
#include "gui/i18n/LanguageHelper.h"
#include "gui/print/frmPreview.h"
#include "gui/widgets/FileDialogs.h"
#include "gui/widgets/ShortcutTips.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <functional>

namespace {

const QString Caption = QStringLiteral("模板设计器");
// Private MIME type for copied objects. Paste accepts clipboard data only in this format.
const QString ClipboardFormat = QStringLiteral("application/x-quillora-template");

// A small toolbar icon drawn in a 16 × 16 box.
QIcon drawnIcon(const std::function<void(QPainter &)> &draw)
{
    // The pixmap is twice the size of the box and the painter is scaled by two, so the drawing
    // code works in 16-unit coordinates while the icon has twice as many pixels.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(2, 2);
    // Default pen for the drawing callbacks, which may replace it.
    painter.setPen(QPen(QColor(0x30, 0x40, 0x50), 1.2));
    draw(painter);
    return QIcon(pixmap);
}

// Draws a blue guide line at edge, running across the icon when vertical is true and down it
// otherwise, and grey bars given as (start, length) along the guide. For right alignment, edge 14
// with bars {5, 9} and {2, 12} puts both bar ends at 14, flush against the guide.
QIcon alignIcon(bool vertical, double edge, const QList<QPair<double, double>> &bars)
{
    return drawnIcon([=](QPainter &p) {
        p.setPen(QPen(QColor(0x1e, 0x6f, 0xd9), 1.4));
        if (vertical)
            p.drawLine(QPointF(1, edge), QPointF(15, edge));
        else
            p.drawLine(QPointF(edge, 1), QPointF(edge, 15));
        p.setPen(QPen(QColor(0x30, 0x40, 0x50), 1));
        p.setBrush(QColor(0xc8, 0xd6, 0xe6));
        int i = 0;
        for (const auto &[from, length] : bars) {
            // Bar i sits at 3 + 6·i across the guide, so two bars lie at 3 and at 9, each 4 wide.
            const double across = 3 + 6 * i++;
            p.drawRect(vertical ? QRectF(across, from, 4, length) : QRectF(from, across, length, 4));
        }
    });
}

// One entry of the add-band menu: the band kind, its menu text (also the scene's name for the
// kind), the prefix for new unique band names, and the starting height.
struct BandChoice
{
    ReportBandKind kind;
    const char *text;
    const char *prefix;
    double height;
};
// The order here is the menu order. Each kind appears once, so addBand finds exactly one entry for
// a listed kind.
const BandChoice BandChoices[] = {
    {ReportBandKind::ReportTitle, "报表标题", "ReportTitle", 20},
    {ReportBandKind::PageHeader, "页眉", "PageHeader", 20},
    {ReportBandKind::MasterData, "主数据", "MasterData", 7},
    {ReportBandKind::Child, "空行（子带区）", "Child", 7},
    {ReportBandKind::MasterFooter, "主数据页脚", "Footer", 20},
    {ReportBandKind::Summary, "汇总", "Summary", 15},
    {ReportBandKind::PageFooter, "页脚", "PageFooter", 10},
};

} // namespace

TfrmDesigner::TfrmDesigner(TemplateDocument *document, QWidget *owner)
    : QDialog(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                         | Qt::WindowCloseButtonHint)
    , m_document(document)
{
    setObjectName(QStringLiteral("frxdsgnr1"));
    // The caption carries the file name; its own part is translated here.
    setProperty("translate", false);
    // Modal, so the application's other windows are blocked while the designer is open.
    setModal(true);
    resize(1180, 760);

    m_scene = new DesignerScene(document, this);
    pbDesign = new DesignerView(m_scene, this);
    m_properties = new PropertyPanel(document, m_scene, this);
    // The undo and redo actions drive this stack, and its signals update the buttons and the
    // caption.
    QUndoStack *undo = document->undoStack();

    tbMain = new QToolBar(this);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    tbMain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbMain->setIconSize(QSize(16, 16));
    QStyle *look = style();
    actSave = addAction(tbMain, "actSave", QStringLiteral("保存"), QKeySequence::Save);
    actSave->setIcon(look->standardIcon(QStyle::SP_DialogSaveButton));
    actPreview = addAction(tbMain, "actPreview", QStringLiteral("预览"), QKeySequence(Qt::CTRL | Qt::Key_P));
    actPreview->setIcon(look->standardIcon(QStyle::SP_FileDialogContentsView));
    tbMain->addSeparator();
    actUndo = addAction(tbMain, "actUndo", QStringLiteral("撤销"), QKeySequence::Undo);
    actUndo->setIcon(look->standardIcon(QStyle::SP_ArrowBack));
    actRedo = addAction(tbMain, "actRedo", QStringLiteral("重做"), QKeySequence::Redo);
    actRedo->setIcon(look->standardIcon(QStyle::SP_ArrowForward));
    tbMain->addSeparator();
    actCut = addAction(tbMain, "actCut", QStringLiteral("剪切"), QKeySequence::Cut);
    actCopy = addAction(tbMain, "actCopy", QStringLiteral("复制"), QKeySequence::Copy);
    actPaste = addAction(tbMain, "actPaste", QStringLiteral("粘贴"), QKeySequence::Paste);
    actDuplicate = addAction(tbMain, "actDuplicate", QStringLiteral("再制"), QKeySequence(Qt::CTRL | Qt::Key_D));
    actDelete = addAction(tbMain, "actDelete", QStringLiteral("删除"));
    actDelete->setIcon(look->standardIcon(QStyle::SP_TrashIcon));
    actSelectAll = addAction(tbMain, "actSelectAll", QStringLiteral("全选"), QKeySequence::SelectAll);
    tbMain->addSeparator();
    // Checked at the start. Toggling it goes straight to the scene's grid snapping.
    actSnap = addAction(tbMain, "actSnap", QStringLiteral("对齐网格"), {},
                        QStringLiteral("移动和调整大小时对齐 1 mm 网格（拖动时按住 Alt 暂不对齐）"));
    actSnap->setCheckable(true);
    actSnap->setChecked(true);
    tbMain->addSeparator();
    actZoomOut = addAction(tbMain, "actZoomOut", QStringLiteral("缩小"), QKeySequence::ZoomOut);
    cbbZoom = new QComboBox(this);
    cbbZoom->setObjectName(QStringLiteral("cbbZoom"));
    cbbZoom->setProperty("translate", false);
    cbbZoom->addItems({QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%"),
                       QStringLiteral("200%"), QStringLiteral("400%")});
    // No item is current until the view reports its zoom. The zoomChanged handler below then picks
    // the matching item.
    cbbZoom->setCurrentIndex(-1);
    tbMain->addWidget(cbbZoom);
    actZoomIn = addAction(tbMain, "actZoomIn", QStringLiteral("放大"), QKeySequence::ZoomIn);
    actFitWidth = addAction(tbMain, "actFitWidth", QStringLiteral("适合宽度"));
    actTrueSize = addAction(tbMain, "actTrueSize", QStringLiteral("实际大小"), QKeySequence(Qt::CTRL | Qt::Key_0));

    tbInsert = new QToolBar(this);
    tbInsert->setObjectName(QStringLiteral("tbInsert"));
    tbInsert->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbInsert->setIconSize(QSize(16, 16));
    actInsertText =
        addAction(tbInsert, "actInsertText", QStringLiteral("文本"), {}, QStringLiteral("插入文本：然后单击带区放置"));
    actInsertText->setIcon(drawnIcon([](QPainter &p) {
        QFont font = p.font();
        font.setPixelSize(13);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("A"));
    }));
    actInsertPicture = addAction(tbInsert, "actInsertPicture", QStringLiteral("图片"), {},
                                 QStringLiteral("插入图片（嵌入模板）：选择文件，然后单击带区放置"));
    actInsertPicture->setIcon(drawnIcon([](QPainter &p) {
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.drawPolyline(QPolygonF({QPointF(2, 13), QPointF(6, 8), QPointF(9, 11), QPointF(11, 9), QPointF(14, 13)}));
        p.drawEllipse(QPointF(11, 5.5), 1.3, 1.3);
    }));
    actInsertLine =
        addAction(tbInsert, "actInsertLine", QStringLiteral("线条"), {}, QStringLiteral("插入线条：然后单击带区放置"));
    actInsertLine->setIcon(drawnIcon([](QPainter &p) { p.drawLine(QPointF(2, 14), QPointF(14, 2)); }));
    actInsertRectangle = addAction(tbInsert, "actInsertRectangle", QStringLiteral("矩形"), {},
                                   QStringLiteral("插入矩形：然后单击带区放置"));
    actInsertRectangle->setIcon(drawnIcon([](QPainter &p) { p.drawRect(QRectF(2, 4, 12, 8)); }));
    tbInsert->addSeparator();
    btnAddBand = new QToolButton(this);
    btnAddBand->setObjectName(QStringLiteral("btnAddBand"));
    btnAddBand->setText(QStringLiteral("添加带区"));
    btnAddBand->setPopupMode(QToolButton::InstantPopup);
    auto *bandMenu = new QMenu(btnAddBand);
    bandMenu->setObjectName(QStringLiteral("mnAddBand"));
    for (const BandChoice &choice : BandChoices) {
        QAction *item = bandMenu->addAction(QString::fromUtf8(choice.text));
        const ReportBandKind kind = choice.kind;
        // Each menu item captures its own band kind by value. addBand reads the name prefix and
        // height from the same table.
        connect(item, &QAction::triggered, this, [this, kind] { addBand(kind); });
    }
    btnAddBand->setMenu(bandMenu);
    tbInsert->addWidget(btnAddBand);
    actRemoveBand = addAction(tbInsert, "actRemoveBand", QStringLiteral("删除带区"), {},
                              QStringLiteral("删除当前带区及其中的对象"));
    tbInsert->addSeparator();
    struct AlignChoice
    {
        const char *name;
        const char *text;
        Align how;
        QIcon icon;
    };
    // Each choice moves or resizes the other selected objects to match the first one (see align).
    const AlignChoice aligns[] = {
        {"actAlignLeft", "左对齐", Align::Left, alignIcon(false, 2, {{2, 9}, {2, 12}})},
        {"actAlignHCenter", "水平居中", Align::HCenter, alignIcon(false, 8, {{3.5, 9}, {2, 12}})},
        {"actAlignRight", "右对齐", Align::Right, alignIcon(false, 14, {{5, 9}, {2, 12}})},
        {"actAlignTop", "顶端对齐", Align::Top, alignIcon(true, 2, {{2, 9}, {2, 12}})},
        {"actAlignVCenter", "垂直居中", Align::VCenter, alignIcon(true, 8, {{3.5, 9}, {2, 12}})},
        {"actAlignBottom", "底端对齐", Align::Bottom, alignIcon(true, 14, {{5, 9}, {2, 12}})},
        {"actSameWidth", "等宽", Align::SameWidth, drawnIcon([](QPainter &p) {
             p.drawRect(QRectF(2, 2, 12, 4));
             p.drawRect(QRectF(2, 10, 12, 4));
         })},
        {"actSameHeight", "等高", Align::SameHeight, drawnIcon([](QPainter &p) {
             p.drawRect(QRectF(2, 2, 4, 12));
             p.drawRect(QRectF(10, 2, 4, 12));
         })},
    };
    for (const AlignChoice &choice : aligns) {
        QAction *action = addAction(tbInsert, choice.name, QString::fromUtf8(choice.text), {},
                                    QStringLiteral("多选时以第一个选中的对象为准"));
        action->setIcon(choice.icon);
        const Align how = choice.how;
        connect(action, &QAction::triggered, this, [this, how] { align(how); });
        // Kept so that updateActions can enable them only when at least two objects are selected.
        m_alignActions << action;
    }
    // The insert bar shows icons only, except for the insert and remove-band buttons, which keep
    // their text beside the icon. Their style is set after the bar's style, so it overrides it.
    tbInsert->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (QAction *action : {actInsertText, actInsertPicture, actInsertLine, actInsertRectangle, actRemoveBand}) {
        if (auto *button = qobject_cast<QToolButton *>(tbInsert->widgetForAction(action)))
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }

    auto *properties = new QScrollArea(this);
    properties->setObjectName(QStringLiteral("sbProperties"));
    properties->setWidget(m_properties);
    properties->setWidgetResizable(true);
    properties->setMinimumWidth(290);
    auto *split = new QSplitter(this);
    split->setObjectName(QStringLiteral("splDesigner"));
    split->addWidget(pbDesign);
    split->addWidget(properties);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    // Starting widths. When the window is resized only the canvas grows, because only it has a
    // stretch factor.
    split->setSizes({860, 300});

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("stbDesigner"));
    status->setSizeGripEnabled(false);
    lblStatus = new QLabel(status);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    // Both labels show text that changes at run time, so they are left out of translation.
    lblStatus->setProperty("translate", false);
    lblZoom = new QLabel(status);
    lblZoom->setObjectName(QStringLiteral("lblZoom"));
    lblZoom->setProperty("translate", false);
    status->addWidget(lblStatus, 1);
    status->addPermanentWidget(lblZoom);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(tbMain);
    page->addWidget(tbInsert);
    page->addWidget(split, 1);
    page->addWidget(status);

    pbDesign->setContextMenuPolicy(Qt::CustomContextMenu);
    // The context menu reuses the toolbar actions, so it shows their current enabled state and
    // shortcuts.
    connect(pbDesign, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        menu.addActions({actCut, actCopy, actPaste, actDuplicate, actDelete});
        menu.addSeparator();
        menu.addActions({actSelectAll, actRemoveBand});
        menu.exec(pbDesign->viewport()->mapToGlobal(at));
    });
    connect(actSave, &QAction::triggered, this, &TfrmDesigner::actSaveClick);
    connect(actPreview, &QAction::triggered, this, &TfrmDesigner::actPreviewClick);
    connect(actUndo, &QAction::triggered, undo, &QUndoStack::undo);
    connect(actRedo, &QAction::triggered, undo, &QUndoStack::redo);
    connect(actCut, &QAction::triggered, this, &TfrmDesigner::actCutClick);
    connect(actCopy, &QAction::triggered, this, &TfrmDesigner::actCopyClick);
    connect(actPaste, &QAction::triggered, this, &TfrmDesigner::actPasteClick);
    connect(actDuplicate, &QAction::triggered, this, &TfrmDesigner::actDuplicateClick);
    connect(actDelete, &QAction::triggered, m_scene, &DesignerScene::deleteSelection);
    connect(actSelectAll, &QAction::triggered, m_scene, &DesignerScene::selectAll);
    connect(actSnap, &QAction::toggled, m_scene, &DesignerScene::setSnapToGrid);
    connect(actZoomIn, &QAction::triggered, pbDesign, &DesignerView::zoomIn);
    connect(actZoomOut, &QAction::triggered, pbDesign, &DesignerView::zoomOut);
    connect(actFitWidth, &QAction::triggered, pbDesign, &DesignerView::fitWidth);
    // Actual size is a zoom factor of 1.
    connect(actTrueSize, &QAction::triggered, this, [this] { pbDesign->setZoom(1.0); });
    connect(cbbZoom, &QComboBox::activated, this,
            [this] { pbDesign->setZoom(cbbZoom->currentText().chopped(1).toDouble() / 100); });
    // Whatever changes the zoom, the label and the combo follow. A factor of 1.234 shows as
    // "123%". No item matches it, so findText returns -1, the combo shows no item, and the
    // placeholder carries the value.
    connect(pbDesign, &DesignerView::zoomChanged, this, [this](double zoom) {
        const QString percent = QString::number(qRound(zoom * 100)) + QLatin1Char('%');
        lblZoom->setText(percent);
        cbbZoom->setCurrentIndex(cbbZoom->findText(percent));
        cbbZoom->setPlaceholderText(percent);
    });
    connect(actInsertText, &QAction::triggered, this, [this] { m_scene->startInsert(ReportObjectKind::Text); });
    connect(actInsertLine, &QAction::triggered, this, [this] { m_scene->startInsert(ReportObjectKind::Line); });
    connect(actInsertRectangle, &QAction::triggered, this,
            [this] { m_scene->startInsert(ReportObjectKind::Rectangle); });
    connect(actInsertPicture, &QAction::triggered, this, &TfrmDesigner::actInsertPictureClick);
    connect(actRemoveBand, &QAction::triggered, this, &TfrmDesigner::actRemoveBandClick);
    // The scene and the property panel both open the same text dialog.
    connect(m_scene, &DesignerScene::textEditRequested, this, &TfrmDesigner::editText);
    connect(m_properties, &PropertyPanel::textEditRequested, this, &TfrmDesigner::editText);
    connect(m_properties, &PropertyPanel::pictureRequested, this, &TfrmDesigner::choosePicture);
    connect(m_properties, &PropertyPanel::backgroundRequested, this, &TfrmDesigner::chooseBackground);
    connect(m_scene, &DesignerScene::statusMessage, lblStatus, &QLabel::setText);
    connect(m_scene, &DesignerScene::selectionChanged, this, &TfrmDesigner::updateActions);
    connect(m_scene, &DesignerScene::currentBandChanged, this, &TfrmDesigner::updateActions);
    connect(undo, &QUndoStack::canUndoChanged, this, &TfrmDesigner::updateActions);
    connect(undo, &QUndoStack::canRedoChanged, this, &TfrmDesigner::updateActions);
    // Saving, or undoing back to the saved state, changes the clean state and so the modified mark
    // in the caption.
    connect(undo, &QUndoStack::cleanChanged, this, &TfrmDesigner::updateCaption);

    // Toolbar buttons take their texts from their actions whenever an
    // action changes, so the actions themselves are translated.
    const Translator translator(languageFilePath(currentLanguage()));
    // The band menu's items are included here. The kind names handed to the scene below are
    // translated from the same table texts.
    QList<QAction *> actions = tbMain->actions() + tbInsert->actions() + bandMenu->actions();
    for (QAction *action : actions) {
        action->setText(translator.translate(action->text()));
        if (!action->toolTip().isEmpty())
            action->setToolTip(translator.translate(action->toolTip()));
    }
    TranslateForm(this);
    ShortcutTips::showInToolTips(this);
    // Only the caption's own part is translated; updateCaption appends the file name to it.
    m_caption = translator.translate(Caption);
    QHash<ReportBandKind, QString> kindNames;
    for (const BandChoice &choice : BandChoices)
        kindNames.insert(choice.kind, translator.translate(QString::fromUtf8(choice.text)));
    m_scene->setBandKindNames(kindNames);
    // Called once here because their signals fire only on later changes.
    updateCaption();
    updateActions();
    lblZoom->setText(QStringLiteral("100%"));
    pbDesign->setFocus();
    // Deferred until the event loop runs, by which time the window has been laid out. The view
    // then fits the page width to its real size and scrolls to the top.
    QTimer::singleShot(0, pbDesign, [this] {
        pbDesign->fitWidth();
        pbDesign->showTop();
    });
}

// Shortcuts work anywhere in the designer window. The toolbar button is named "btn" plus name
// without its first three characters ("actSave" gives "btnSave"), so every name passed needs at
// least a three-character prefix.
QAction *TfrmDesigner::addAction(QToolBar *bar, const char *name, const QString &text, const QKeySequence &shortcut,
                                 const QString &tip)
{
    QAction *action = bar->addAction(text);
    action->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    if (!tip.isEmpty())
        action->setToolTip(tip);
    if (QWidget *button = bar->widgetForAction(action))
        button->setObjectName(QStringLiteral("btn") + QLatin1String(name + 3));
    return action;
}

void TfrmDesigner::updateCaption()
{
    // "[*]" marks where Qt shows the modified sign when setWindowModified is true, for example
    // "caption - a.xml*".
    setWindowTitle(m_caption + QStringLiteral(" - ") + QFileInfo(m_document->path()).fileName()
                   + QStringLiteral("[*]"));
    setWindowModified(m_document->isModified());
}

// Cut, copy, duplicate and delete need at least one selected object. Alignment needs two, since
// the first one is the reference. Removing a band needs a current band, meaning index 0 or higher.
void TfrmDesigner::updateActions()
{
    const int selected = int(m_scene->selection().size());
    actUndo->setEnabled(m_document->undoStack()->canUndo());
    actRedo->setEnabled(m_document->undoStack()->canRedo());
    for (QAction *action : {actCut, actCopy, actDuplicate, actDelete})
        action->setEnabled(selected > 0);
    for (QAction *action : std::as_const(m_alignActions))
        action->setEnabled(selected > 1);
    actRemoveBand->setEnabled(m_scene->currentBand() >= 0);
}

// Returns whether the save succeeded, so that done can keep the window open when it fails.
bool TfrmDesigner::actSaveClick()
{
    QString error;
    if (m_document->save(&error))
        return true;
    // One plain line; the file on the disk is as it was before.
    ShowError(
        tx("模板没有保存：%1（%2），模板文件保持原样。").arg(QDir::toNativeSeparators(m_document->path()), error));
    return false;
}

// Previews the template as it is in memory rather than the saved file. Its XML is prepared with
// the template file's folder and base name. If preparation returns nothing, no preview is shown.
void TfrmDesigner::actPreviewClick()
{
    const std::optional<PreparedPrint> print =
        PrintJob::prepareDesigned(m_document->report().toXml(), QFileInfo(m_document->path()).absolutePath(),
                                  QFileInfo(m_document->path()).completeBaseName());
    if (!print)
        return;
    TfrmPreview preview(*print, this);
    preview.setDocumentName(QFileInfo(m_document->path()).completeBaseName());
    preview.exec();
}

// OK, Cancel, Esc and the close button all end in done, so the save question is asked in one
// place. A failed save or Cancel returns before QDialog::done, which keeps the window open.
void TfrmDesigner::done(int result)
{
    if (m_document->isModified()) {
        const QString question = tx("模板“%1”已修改，是否保存？").arg(QFileInfo(m_document->path()).completeBaseName());
        switch (ShowSaveQuestion(question)) {
        case SaveAnswer::Save:
            if (!actSaveClick())
                return;
            break;
        case SaveAnswer::Discard:
            break;
        case SaveAnswer::Cancel:
            return;
        }
    }
    QDialog::done(result);
}

void TfrmDesigner::editText(ReportObject *object)
{
    // Only text objects have editable text. A null object is ignored.
    if (!object || object->kind != ReportObjectKind::Text)
        return;
    TextEditDialog dialog(object->text, this);
    // Unchanged text adds no undo step.
    if (dialog.exec() != QDialog::Accepted || dialog.text() == object->text)
        return;
    const QString text = dialog.text();
    m_document->editObjects({object}, QStringLiteral("修改文本"), [text](ReportObject &o) { o.text = text; });
}

// Returns a null image when the file dialog is cancelled or the file cannot be read. In the second
// case the reason is shown first, so callers only need to check isNull.
QImage TfrmDesigner::askForPicture()
{
    const QString file = fileDialogs().openFileName(this, tx("选择图片"), tx("图片 (*.png *.jpg *.jpeg *.bmp *.gif)"));
    if (file.isEmpty())
        return QImage();
    QImageReader reader(file);
    const QImage image = reader.read();
    if (image.isNull())
        ShowError((tx("图片无法读取：") + QStringLiteral("\r%1\r%2"))
                      .arg(QDir::toNativeSeparators(file), reader.errorString()));
    return image;
}

void TfrmDesigner::choosePicture(ReportObject *object)
{
    const QImage image = askForPicture();
    if (image.isNull())
        return;
    // The picture is stored in the object and its file field is emptied, all in one undo step.
    m_document->editObjects({object}, QStringLiteral("更换图片"), [image](ReportObject &o) {
        o.setImage(image);
        o.file.clear();
    });
}

void TfrmDesigner::chooseBackground()
{
    QImage image = askForPicture();
    if (image.isNull())
        return;
    // Eight dots a millimetre (200 dpi) is more than fields are placed by;
    // a finer scan would only swell the template.
    const double widest = m_document->page().paperWidth * 8;
    if (image.width() > widest)
        image = image.scaledToWidth(qRound(widest), Qt::SmoothTransformation);
    m_document->editPage(QStringLiteral("更换背景图"), [image](ReportPage &p) { p.background.setImage(image); });
}

void TfrmDesigner::actInsertPictureClick()
{
    const QImage image = askForPicture();
    if (image.isNull())
        return;
    // The scene then waits for a click on a band to place the picture.
    m_scene->startInsert(ReportObjectKind::Picture, image);
}

// Takes a copy of the page's settings with its bands and its xml field cleared, puts copies of the
// selected objects into one page-header band, and writes that page as report XML. The band kind
// only serves as a carrier: pasteXml reads the objects from the first band of the first page,
// whatever its kind.
QByteArray TfrmDesigner::selectionXml() const
{
    ReportPage page = m_document->page();
    page.bands.clear();
    page.xml = {};
    ReportBand band;
    band.kind = ReportBandKind::PageHeader;
    for (ReportObject *object : m_scene->selection())
        band.objects.push_back(std::make_shared<ReportObject>(*object));
    page.bands.push_back(std::move(band));
    return writeReportXml(QString(), {page});
}

// Reads objects back from XML written by selectionXml and inserts them as one undoable step. XML
// that cannot be read, or that has no page or no band, pastes nothing.
void TfrmDesigner::pasteXml(const QByteArray &xml, const QPointF &offset)
{
    QString name;
    std::vector<ReportPage> pages;
    if (!readReportXml(xml, QString(), &name, &pages) || pages.empty() || pages.front().bands.empty())
        return;
    // The target band is the current band, else the band of the first selected object, else band
    // 0.
    int band = m_scene->currentBand();
    if (band < 0 && !m_scene->selection().isEmpty())
        band = m_document->find(m_scene->selection().first()).band;
    if (band < 0)
        band = 0;
    QList<std::shared_ptr<ReportObject>> objects;
    QList<ReportObject *> pasted;
    for (const auto &object : pages.front().bands.front().objects) {
        // Names stay unique, since the print job finds objects by name.
        if (object->name.isEmpty() || m_document->report().findObject(object->name)) {
            QString prefix = object->name;
            while (!prefix.isEmpty() && prefix.back().isDigit())
                prefix.chop(1);
            object->name = m_document->uniqueName(prefix.isEmpty() ? QStringLiteral("Memo") : prefix);
        }
        // Both the box and the line are shifted, because which one an object uses depends on its
        // kind. Paste and duplicate both use an offset of 2, 2.
        object->box.translate(offset);
        object->line.translate(offset);
        objects << object;
        pasted << object.get();
    }
    m_document->insertObjects(band, objects, QStringLiteral("粘贴"));
    // The pasted objects become the selection, so a following duplicate shifts them by another 2,
    // 2.
    m_scene->setSelection(pasted);
}

void TfrmDesigner::actCopyClick()
{
    if (m_scene->selection().isEmpty())
        return;
    // The clipboard takes ownership of the MIME data once it is set.
    auto *data = new QMimeData;
    const QByteArray xml = selectionXml();
    data->setData(ClipboardFormat, xml);
    QGuiApplication::clipboard()->setMimeData(data);
}

void TfrmDesigner::actCutClick()
{
    // Cut is a copy followed by the scene's delete of the same selection.
    actCopyClick();
    m_scene->deleteSelection();
}

void TfrmDesigner::actPasteClick()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // Anything on the clipboard in another format is ignored.
    if (data && data->hasFormat(ClipboardFormat))
        pasteXml(data->data(ClipboardFormat), QPointF(2, 2));
}

void TfrmDesigner::actDuplicateClick()
{
    if (!m_scene->selection().isEmpty())
        pasteXml(selectionXml(), QPointF(2, 2));
}

// Appends exactly one band of a listed kind after all the others, named from the kind's prefix and
// given the table height, then makes it current with nothing selected. A kind missing from the
// table adds nothing.
void TfrmDesigner::addBand(ReportBandKind kind)
{
    for (const BandChoice &choice : BandChoices) {
        if (choice.kind != kind)
            continue;
        ReportBand band;
        band.kind = kind;
        band.name = m_document->uniqueName(QLatin1String(choice.prefix));
        band.height = choice.height;
        const int index = int(m_document->page().bands.size());
        m_document->insertBand(index, band, QStringLiteral("添加带区"));
        m_scene->setSelection({});
        m_scene->setCurrentBand(index);
    }
}

void TfrmDesigner::actRemoveBandClick()
{
    const int band = m_scene->currentBand();
    if (band < 0)
        return;
    // The current band is cleared before removal, so the removed band's index does not stay
    // current.
    m_scene->setCurrentBand(-1);
    m_document->removeBand(band, QStringLiteral("删除带区"));
}

// Moves or resizes every selected object except the first to match the first one's frame, as one
// undoable step. For a line, the frame is the normalized rectangle between its two ends.
void TfrmDesigner::align(Align how)
{
    const QList<ReportObject *> selection = m_scene->selection();
    if (selection.size() < 2)
        return;
    const auto frameOf = [](const ReportObject &o) {
        return o.kind == ReportObjectKind::Line ? QRectF(o.line.p1(), o.line.p2()).normalized() : o.box;
    };
    const QRectF reference = frameOf(*selection.first());
    // mid(1) leaves the reference object out of the edit.
    m_document->editObjects(selection.mid(1), QStringLiteral("对齐"), [=](ReportObject &o) {
        const QRectF r = frameOf(o);
        QPointF move;
        switch (how) {
        case Align::Left:
            move.setX(reference.left() - r.left());
            break;
        // For example, a reference right edge of 50 and an object right edge of 40 give a move of
        // 10 to the right.
        case Align::Right:
            move.setX(reference.right() - r.right());
            break;
        case Align::Top:
            move.setY(reference.top() - r.top());
            break;
        case Align::Bottom:
            move.setY(reference.bottom() - r.bottom());
            break;
        case Align::HCenter:
            move.setX(reference.center().x() - r.center().x());
            break;
        case Align::VCenter:
            move.setY(reference.center().y() - r.center().y());
            break;
        case Align::SameWidth:
            // Same width and same height change boxes only. Lines keep their ends, and move stays
            // zero, so the translations below do nothing.
            if (o.kind != ReportObjectKind::Line)
                o.box.setWidth(reference.width());
            break;
        case Align::SameHeight:
            if (o.kind != ReportObjectKind::Line)
                o.box.setHeight(reference.height());
            break;
        }
        // Both the box and the line are moved, as in paste, whatever the object's kind.
        o.box.translate(move);
        o.line.translate(move);
    });
}
