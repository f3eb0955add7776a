/*
 * Builds the designer's property panel, a stack of form pages that show and edit the selected
 * report object, the current band or the page. Each row pairs a widget with a show function that
 * loads the widget from the target. Each row also has a connection that turns user input into a
 * change, sent through one of the edit overloads to TemplateDocument under a merge id built from
 * the field enums. refresh runs on scene selection, current band and document structure changes.
 * It picks the page, hides rows whose shownFor rejects the target and calls each show, while
 * m_showing keeps those widget signals from writing back.
 */
#include "gui/designer/PropertyPanel.h"

#include "core/designer/TemplateDocument.h"
#include "core/i18n/UiText.h"
#include "core/messages/MessageBoxes.h"
#include "gui/designer/DesignerScene.h"
#include "gui/widgets/Named.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace {

// Family names offered in the object and page font combos; the object combo puts an empty entry
// before them.
const QStringList FontFamilies = {"宋体", "新宋体", "黑体", "楷体", "仿宋", "微软雅黑", "Arial", "Times New Roman"};

// One entry of the paper combo; its index in Papers is the combo index.
struct Paper
{
    // Shown in the combo after passing through tx.
    const char *name;
    // Size in millimetres as written into the page's paperWidth in portrait; 0 marks the custom
    // entry, which paperEditor skips.
    double width;
    // Millimetres; with width, compared either way round by paperIndex.
    double height;
};
// Common receipt papers; the first entry stands for any other size.
const Paper Papers[] = {{"自定义", 0, 0},
                        {"A4 (210 × 297)", 210, 297},
                        {"A5 (148 × 210)", 148, 210},
                        {"B5 (176 × 250)", 176, 250},
                        {"A4 二等分 (210 × 148.5)", 210, 148.5},
                        {"A4 三等分 (210 × 99)", 210, 99},
                        {"针式 241 × 93", 241, 93},
                        {"针式 241 × 140", 241, 140},
                        {"针式 241 × 280", 241, 280}};

// The fields that steps merge by: an object's, then a band's from
// BandFields on, then the page's from PageFields on.
enum ObjectField {
    FName,
    FLeft,
    FTop,
    FWidth,
    FHeight,
    FX1,
    FY1,
    FX2,
    FY2,
    FFontFamily,
    FFontSize,
    FBold,
    FItalic,
    FUnderline,
    FColor,
    FAlign,
    FVAlign,
    FFrame,
    FFrameWidth,
    FFrameColor,
    FFormat,
    FWordWrap,
    FAutoWidth,
    FShrinkToFit,
    FRotation,
    FKeepAspect,
    FLineWidth,
    FLineColor,
    FFill,
    FPrintOnForm,
    // Counts the object fields above, so it equals 30; band merge ids start here and cannot
    // collide with object ones.
    BandFields,
    // 50: leaves room for up to 20 band fields before page merge ids begin.
    PageFields = BandFields + 20
};

// Offsets added to BandFields, so editing a band's height merges under PropertyMerge + 30 + 1 =
// PropertyMerge + 31.
enum BandField {
    BName,
    BHeight,
    BVisible,
    BDataset,
    BMaxRows,
    BFillRows,
    BChild,
    BKeepTogether
};

// Offsets added to PageFields, so the background opacity merges under PropertyMerge + 50 + 12 =
// PropertyMerge + 62.
enum PageField {
    PPaper,
    PWidth,
    PHeight,
    POrientation,
    PMarginLeft,
    PMarginTop,
    PMarginRight,
    PMarginBottom,
    PFont,
    PFontSize,
    PContinuous,
    PBackground,
    PBackgroundOpacity
};

// Which objects and bands a row is shown for.
bool isText(const ReportObject &o) { return o.kind == ReportObjectKind::Text; }
bool isPicture(const ReportObject &o) { return o.kind == ReportObjectKind::Picture; }
bool isLine(const ReportObject &o) { return o.kind == ReportObjectKind::Line; }
bool isRectangle(const ReportObject &o) { return o.kind == ReportObjectKind::Rectangle; }
// Lines have endpoints instead of a box, so every other kind shows the box rows.
bool hasBox(const ReportObject &o) { return !isLine(o); }
// Shapes drawn with a pen: these get the line width and line colour rows.
bool isDrawn(const ReportObject &o) { return isLine(o) || isRectangle(o); }
bool isMasterData(const ReportBand &b) { return b.kind == ReportBandKind::MasterData; }

// Combo index to flag: the order must match the items of cbbAlign.
const Qt::Alignment HorizontalAlignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
// Order must match the items of cbbVAlign.
const Qt::Alignment VerticalAlignments[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
// Order must match the items of cbbAutoWidth.
const ReportAutoWidth AutoWidths[] = {ReportAutoWidth::None, ReportAutoWidth::Left, ReportAutoWidth::Center};
// Degrees, matching the three items of cbbRotation; any other angle shows as the first item.
const int Rotations[] = {0, 90, 270};

// The index of value in items, or 0 (the first item stands for any other).
template <typename T, size_t N>
int indexOf(const T (&items)[N], T value)
{
    for (size_t i = 0; i < N; ++i) {
        if (items[i] == value)
            return int(i);
    }
    // An alignment with no horizontal bit, for example, ends up here and shows as left.
    return 0;
}

// The paper of the list that page is, either way round; 0 for another size.
int paperIndex(const ReportPage &page)
{
    // Starting at 0 and looping from 1 keeps the custom entry out of the comparison, so it is
    // chosen only when nothing matches.
    int paper = 0;
    for (int i = 1; i < int(std::size(Papers)); ++i) {
        // Sorting the page's sides lets a landscape page match: 297 × 210 gives w = 210 and h =
        // 297, which is A4 at index 1.
        const double w = std::min(page.paperWidth, page.paperHeight);
        const double h = std::max(page.paperWidth, page.paperHeight);
        // Both sides must match within qFuzzyCompare's relative tolerance; if several entries
        // matched, the last one would win.
        if (qFuzzyCompare(std::min(Papers[i].width, Papers[i].height), w)
            && qFuzzyCompare(std::max(Papers[i].width, Papers[i].height), h))
            paper = i;
    }
    return paper;
}

// Left as it is by the translation pass (names, values, formats).
template <typename Widget>
Widget *untranslated(Widget *widget)
{
    widget->setProperty("translate", false);
    return widget;
}

// Sets the tip and hands the widget back so it can be wrapped inline in a row definition.
template <typename Widget>
Widget *withToolTip(Widget *widget, const QString &tip)
{
    widget->setToolTip(tip);
    return widget;
}

// Sizes in pixels; special stands for 0.
QDoubleSpinBox *inPixels(QDoubleSpinBox *box, const QString &special = QString())
{
    // A spin box shows this text when its value is at its minimum, so 0 reads as the given word
    // instead of "0 px".
    box->setSpecialValueText(special);
    box->setSuffix(QStringLiteral(" px"));
    return box;
}

// Widths of lines and frames, in tenths of a millimetre.
QDoubleSpinBox *finelyStepped(QDoubleSpinBox *box)
{
    // Tenth-millimetre steps; the spin box's decimals still limit what can be typed.
    box->setSingleStep(0.1);
    return box;
}

// Shows color on the button and keeps it in the "color" property, where chooseColor reads it as
// the dialog's starting colour.
void setSwatch(QToolButton *button, const QColor &color)
{
    QPixmap swatch(28, 14);
    // An invalid colour, meaning none is set, shows as a transparent swatch with no name.
    swatch.fill(color.isValid() ? color : QColor(Qt::transparent));
    button->setIcon(QIcon(swatch));
    button->setText(color.isValid() ? color.name() : QString());
    button->setProperty("color", color);
}

void setCombo(QComboBox *combo, const QString &text)
{
    // Exact text match only; when nothing matches, a non-editable combo keeps whatever item it
    // had.
    const int index = combo->findText(text);
    if (index >= 0)
        combo->setCurrentIndex(index);
    else if (combo->isEditable())
        combo->setEditText(text);
}

// The change that writes value through binding.
template <typename Target, typename Value>
std::function<void(Target &)> setting(const PropertyBinding<Target, Value> &binding, const Value &value)
{
    // The binding and value are copied into the lambda, so the change stays valid after the caller
    // returns.
    return [binding, value](Target &target) { binding.set(target, value); };
}

// Several editors side by side as one; the one at stretch takes the room
// left over.
template <typename Target>
PropertyEditor<Target> sideBySide(QWidget *parent, const QList<PropertyEditor<Target>> &editors, int stretch = -1)
{
    // The row widget becomes the parent of the editors through the layout, so they are laid out
    // and hidden as one form row.
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QList<std::function<void(const Target &)>> shows;
    for (int i = 0; i < editors.size(); ++i) {
        // With the default stretch of -1 no index matches, and every editor keeps its natural
        // size.
        layout->addWidget(editors[i].widget, i == stretch ? 1 : 0);
        // Editors with no show function, such as plain buttons, add nothing to the combined show.
        if (editors[i].show)
            shows << editors[i].show;
    }
    // The combined show calls the part shows in the order the editors were given.
    return {row, [shows](const Target &target) {
                for (const auto &show : shows)
                    show(target);
            }};
}

// Loads a form's rows from target; each show runs even for rows that are hidden.
template <typename Target>
void showRows(QFormLayout *form, const std::vector<PropertyRow<Target>> &rows, const Target &target)
{
    for (const PropertyRow<Target> &row : rows) {
        // Rows with no shownFor keep whatever visibility they have, which is visible unless hidden
        // elsewhere.
        if (row.shownFor)
            form->setRowVisible(row.editor.widget, row.shownFor(target));
        if (row.editor.show)
            row.editor.show(target);
    }
}

} // namespace

// Wires the panel to the document and the scene, and shows the current state at once.
PropertyPanel::PropertyPanel(TemplateDocument *document, DesignerScene *scene, QWidget *parent)
    : QWidget(parent)
    , m_document(document)
    , m_scene(scene)
{
    setObjectName(QStringLiteral("pnlProperties"));
    lblSelection = named(new QLabel(this), "lblSelection");
    // The selection header is built from names and kinds, not from translatable text.
    lblSelection->setProperty("translate", false);
    QFont bold = lblSelection->font();
    bold.setBold(true);
    lblSelection->setFont(bold);
    m_pages = new QStackedWidget(this);
    // Rows must exist before buildPage, which adds their widgets to the form; each form pointer is
    // filled in by buildPage.
    m_objectRows = objectRows();
    m_objectPage = buildPage(m_objectRows, &m_objectForm);
    m_objectForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_bandRows = bandRows();
    m_bandPage = buildPage(m_bandRows, &m_bandForm);
    m_pageRows = pageRows();
    m_pagePage = buildPage(m_pageRows, &m_pageForm);
    // Shown in place of a form when several objects are selected; it has no editors.
    m_manyPage =
        named(new QLabel(QStringLiteral("多个对象：用工具栏对齐，Ctrl+方向键移动，Shift+方向键调整大小。"), this),
              "lblManyObjects");
    m_manyPage->setWordWrap(true);
    m_manyPage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The stack holds the object, band, page and multi-selection pages; refresh switches between
    // them with setCurrentWidget.
    for (QWidget *page : {m_objectPage, m_bandPage, m_pagePage, static_cast<QWidget *>(m_manyPage)})
        m_pages->addWidget(page);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(lblSelection);
    layout->addWidget(m_pages);
    // Keeps the form at the top instead of spreading the rows over the panel's height.
    layout->addStretch();

    // Any change of selection, band or document structure reloads the whole panel.
    connect(scene, &DesignerScene::selectionChanged, this, &PropertyPanel::refresh);
    connect(scene, &DesignerScene::currentBandChanged, this, &PropertyPanel::refresh);
    connect(document, &TemplateDocument::structureChanged, this, &PropertyPanel::refresh);
    // Fills the widgets right away so the panel is not empty before the first signal.
    refresh();
}

// Object rows in form order; shownFor restricts rows to kinds, and the nullptr rows show for every
// kind.
PropertyPanel::ObjectRows PropertyPanel::objectRows()
{
    using O = ReportObject;
    // The line rows set one coordinate of a point and keep the other. The alignment setters keep
    // the other axis's bits. The fill checkbox and fill colour both use FFill, so turning fill on
    // (a light grey) and then picking a colour merge as one field. The print-on-form check is
    // inverted: checked means printOnForm is false.
    return {
        {QStringLiteral("名称"), nullptr, nameEditor()},
        {QStringLiteral("左"), hasBox,
         number<O>(spin("edtLeft", -1000, 1000),
                   {FLeft, [](const O &o) { return o.box.x(); }, [](O &o, double v) { o.box.moveLeft(v); }})},
        {QStringLiteral("上"), hasBox,
         number<O>(spin("edtTop", -1000, 1000),
                   {FTop, [](const O &o) { return o.box.y(); }, [](O &o, double v) { o.box.moveTop(v); }})},
        {QStringLiteral("宽"), hasBox,
         number<O>(spin("edtWidth", 0, 1000),
                   {FWidth, [](const O &o) { return o.box.width(); }, [](O &o, double v) { o.box.setWidth(v); }})},
        {QStringLiteral("高"), hasBox,
         number<O>(spin("edtHeight", 0, 1000),
                   {FHeight, [](const O &o) { return o.box.height(); }, [](O &o, double v) { o.box.setHeight(v); }})},
        {QStringLiteral("起点 X"), isLine,
         number<O>(spin("edtX1", -1000, 1000), {FX1, [](const O &o) { return o.line.x1(); },
                                                [](O &o, double v) { o.line.setP1(QPointF(v, o.line.y1())); }})},
        {QStringLiteral("起点 Y"), isLine,
         number<O>(spin("edtY1", -1000, 1000), {FY1, [](const O &o) { return o.line.y1(); },
                                                [](O &o, double v) { o.line.setP1(QPointF(o.line.x1(), v)); }})},
        {QStringLiteral("终点 X"), isLine,
         number<O>(spin("edtX2", -1000, 1000), {FX2, [](const O &o) { return o.line.x2(); },
                                                [](O &o, double v) { o.line.setP2(QPointF(v, o.line.y2())); }})},
        {QStringLiteral("终点 Y"), isLine,
         number<O>(spin("edtY2", -1000, 1000), {FY2, [](const O &o) { return o.line.y2(); },
                                                [](O &o, double v) { o.line.setP2(QPointF(o.line.x2(), v)); }})},

        // Text
        {QStringLiteral("文本"), isText, textEditor()},
        {QStringLiteral("字体"), isText,
         text<O>(editableCombo("cbbFontFamily", QStringList{QString()} + FontFamilies),
                 {FFontFamily, [](const O &o) { return o.font.family; },
                  [](O &o, QString v) { o.font.family = v.trimmed(); }})},
        {QStringLiteral("字号"), isText,
         number<O>(
             inPixels(spin("edtFontSize", 0, 400, 1), tx("默认")),
             {FFontSize, [](const O &o) { return o.font.pixelSize; }, [](O &o, double v) { o.font.pixelSize = v; }})},
        {QStringLiteral("字形"), isText,
         sideBySide<O>(
             this,
             {check<O>(checkBox("chkBold", QStringLiteral("粗体")),
                       {FBold, [](const O &o) { return o.font.bold; }, [](O &o, bool on) { o.font.bold = on; }}),
              check<O>(checkBox("chkItalic", QStringLiteral("斜体")),
                       {FItalic, [](const O &o) { return o.font.italic; }, [](O &o, bool on) { o.font.italic = on; }}),
              check<O>(checkBox("chkUnderline", QStringLiteral("下划线")),
                       {FUnderline, [](const O &o) { return o.font.underline; },
                        [](O &o, bool on) { o.font.underline = on; }})})},
        {QStringLiteral("文字颜色"), isText,
         color(colorButton("btnColor"),
               {FColor, [](const O &o) { return o.font.color; }, [](O &o, QColor c) { o.font.color = c; }})},
        {QStringLiteral("水平对齐"), isText,
         choice<O>(
             combo("cbbAlign", {tx("左对齐"), tx("居中"), tx("右对齐"), tx("两端对齐")}),
             {FAlign, [](const O &o) { return indexOf(HorizontalAlignments, o.alignment & Qt::AlignHorizontal_Mask); },
              [](O &o, int i) { o.alignment = (o.alignment & Qt::AlignVertical_Mask) | HorizontalAlignments[i]; }})},
        {QStringLiteral("垂直对齐"), isText,
         choice<O>(
             combo("cbbVAlign", {tx("顶端"), tx("垂直居中"), tx("底端")}),
             {FVAlign, [](const O &o) { return indexOf(VerticalAlignments, o.alignment & Qt::AlignVertical_Mask); },
              [](O &o, int i) { o.alignment = (o.alignment & Qt::AlignHorizontal_Mask) | VerticalAlignments[i]; }})},
        {QStringLiteral("边框"), isText, frameEditor()},
        {QStringLiteral("边框宽度"), isText,
         number<O>(finelyStepped(spin("edtFrameWidth", 0, 10)),
                   {FFrameWidth, [](const O &o) { return o.frame.width; }, [](O &o, double v) { o.frame.width = v; }})},
        {QStringLiteral("边框颜色"), isText,
         color(colorButton("btnFrameColor"),
               {FFrameColor, [](const O &o) { return o.frame.color; }, [](O &o, QColor c) { o.frame.color = c; }})},
        {QStringLiteral("显示格式"), isText,
         text<O>(editableCombo("cbbFormat", {QString(), QStringLiteral("%2.2n"), QStringLiteral("yyyy 年 MM 月 dd 日"),
                                             QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy-MM-dd hh:mm:ss")}),
                 {FFormat, [](const O &o) { return o.format; }, [](O &o, QString v) { o.format = v; }})},
        {QString(), isText,
         check<O>(checkBox("chkWordWrap", QStringLiteral("自动换行")),
                  {FWordWrap, [](const O &o) { return o.wordWrap; }, [](O &o, bool on) { o.wordWrap = on; }})},
        {QString(), isText,
         check<O>(withToolTip(checkBox("chkShrinkToFit", QStringLiteral("缩小字体以适应")),
                              tx("文字放不下时字号逐步缩小（最小 5 磅），仍放不下则在框边截断")),
                  {FShrinkToFit, [](const O &o) { return o.shrinkToFit; }, [](O &o, bool on) { o.shrinkToFit = on; }})},
        {QStringLiteral("宽度"), isText,
         choice<O>(combo("cbbAutoWidth", {tx("固定宽度"), tx("随文字加宽（左边不动）"), tx("随文字加宽（中心不动）")}),
                   {FAutoWidth, [](const O &o) { return indexOf(AutoWidths, o.autoWidth); },
                    [](O &o, int i) { o.autoWidth = AutoWidths[i]; }})},
        {QStringLiteral("旋转"), isText,
         choice<O>(
             untranslated(combo("cbbRotation", {QStringLiteral("0°"), QStringLiteral("90°"), QStringLiteral("270°")})),
             {FRotation, [](const O &o) { return indexOf(Rotations, o.rotation); },
              [](O &o, int i) { o.rotation = Rotations[i]; }})},

        // Picture
        {QStringLiteral("图片"), isPicture, pictureEditor()},
        {QString(), isPicture,
         check<O>(checkBox("chkKeepAspect", QStringLiteral("保持比例")),
                  {FKeepAspect, [](const O &o) { return o.keepAspect; }, [](O &o, bool on) { o.keepAspect = on; }})},

        // Line and rectangle
        {QStringLiteral("线宽"), isDrawn,
         number<O>(finelyStepped(spin("edtLineWidth", 0, 10)),
                   {FLineWidth, [](const O &o) { return o.lineWidth; }, [](O &o, double v) { o.lineWidth = v; }})},
        {QStringLiteral("线条颜色"), isDrawn,
         color(colorButton("btnLineColor"),
               {FLineColor, [](const O &o) { return o.lineColor; }, [](O &o, QColor c) { o.lineColor = c; }})},
        {QStringLiteral("填充颜色"), isRectangle,
         sideBySide<O>(this,
                       {check<O>(checkBox("chkFill", QStringLiteral("填充")),
                                 {FFill, [](const O &o) { return o.fillColor.isValid(); },
                                  [](O &o, bool on) { o.fillColor = on ? QColor(0xee, 0xee, 0xee) : QColor(); }}),
                        color(colorButton("btnFillColor"), {FFill, [](const O &o) { return o.fillColor; },
                                                            [](O &o, QColor c) { o.fillColor = c; }})},
                       1)},

        // Every kind: a part of the form itself, left out on pre-printed forms.
        {QString(), nullptr,
         check<O>(
             withToolTip(checkBox("chkPrintOnForm", QStringLiteral("仅在空白纸上打印（套打时不打印）")),
                         tx("表格线、标题等预印收据上已经有的内容：全打时打印，套打时不打印，预览中显示为浅色")),
             {FPrintOnForm, [](const O &o) { return !o.printOnForm; }, [](O &o, bool on) { o.printOnForm = !on; }})},
    };
}

// Band rows. The kind is shown read-only, and the dataset, row count, child and keep-together rows
// appear only for master data bands.
PropertyPanel::BandRows PropertyPanel::bandRows()
{
    using B = ReportBand;
    // The row count boxes show their "none" text at 0, the minimum of rowCountBox.
    return {
        {QStringLiteral("类型"), nullptr, bandKindEditor()},
        {QStringLiteral("名称"), nullptr, bandNameEditor()},
        {QStringLiteral("高度"), nullptr,
         number<B>(spin("edtBandHeight", 0, 1000),
                   {BHeight, [](const B &b) { return b.height; }, [](B &b, double v) { b.height = v; }})},
        {QString(), nullptr,
         check<B>(checkBox("chkBandVisible", QStringLiteral("可见")),
                  {BVisible, [](const B &b) { return b.visible; }, [](B &b, bool on) { b.visible = on; }})},
        {QStringLiteral("数据集"), isMasterData,
         text<B>(untranslated(combo("cbbDataset", {QStringLiteral("d"), QStringLiteral("s")})),
                 {BDataset, [](const B &b) { return b.dataset; }, [](B &b, QString v) { b.dataset = v; }})},
        {QStringLiteral("每页最多行数"), isMasterData,
         count<B>(rowCountBox("edtMaxRows", tx("不限")),
                  {BMaxRows, [](const B &b) { return b.maxRowsPerPage; }, [](B &b, int v) { b.maxRowsPerPage = v; }})},
        {QStringLiteral("空行补足到"), isMasterData,
         count<B>(rowCountBox("edtFillRows", tx("不补")),
                  {BFillRows, [](const B &b) { return b.fillRowsTo; }, [](B &b, int v) { b.fillRowsTo = v; }})},
        {QStringLiteral("空行带区"), isMasterData, childBandEditor()},
        {QString(), isMasterData,
         check<B>(
             checkBox("chkKeepTogether", QStringLiteral("保持在一起")),
             {BKeepTogether, [](const B &b) { return b.keepTogether; }, [](B &b, bool on) { b.keepTogether = on; }})},
    };
}

// Page rows; every row shows for every page, so none has a shownFor.
PropertyPanel::PageRows PropertyPanel::pageRows()
{
    using P = ReportPage;
    // The paper combo only fills the width and height; typing a size moves the combo to whichever
    // paper matches it on the next refresh.
    return {
        {QStringLiteral("纸张"), nullptr, paperEditor()},
        {QStringLiteral("宽度 (mm)"), nullptr,
         number<P>(spin("edtPaperWidth", 10, 2000),
                   {PWidth, [](const P &p) { return p.paperWidth; }, [](P &p, double v) { p.paperWidth = v; }})},
        {QStringLiteral("高度 (mm)"), nullptr,
         number<P>(spin("edtPaperHeight", 10, 2000),
                   {PHeight, [](const P &p) { return p.paperHeight; }, [](P &p, double v) { p.paperHeight = v; }})},
        {QStringLiteral("方向"), nullptr,
         choice<P>(combo("cbbOrientation", {tx("纵向"), tx("横向")}),
                   {POrientation, [](const P &p) { return p.orientation == QPageLayout::Landscape ? 1 : 0; },
                    [](P &p, int i) { p.setOrientation(i == 1 ? QPageLayout::Landscape : QPageLayout::Portrait); }})},
        {QStringLiteral("左边距"), nullptr,
         number<P>(spin("edtMarginLeft", 0, 500), {PMarginLeft, [](const P &p) { return p.margins.left(); },
                                                   [](P &p, double v) { p.margins.setLeft(v); }})},
        {QStringLiteral("上边距"), nullptr,
         number<P>(spin("edtMarginTop", 0, 500), {PMarginTop, [](const P &p) { return p.margins.top(); },
                                                  [](P &p, double v) { p.margins.setTop(v); }})},
        {QStringLiteral("右边距"), nullptr,
         number<P>(spin("edtMarginRight", 0, 500), {PMarginRight, [](const P &p) { return p.margins.right(); },
                                                    [](P &p, double v) { p.margins.setRight(v); }})},
        {QStringLiteral("下边距"), nullptr,
         number<P>(spin("edtMarginBottom", 0, 500), {PMarginBottom, [](const P &p) { return p.margins.bottom(); },
                                                     [](P &p, double v) { p.margins.setBottom(v); }})},
        {QStringLiteral("默认字体"), nullptr, pageFontEditor()},
        {QStringLiteral("默认字号"), nullptr,
         number<P>(inPixels(spin("edtPageFontSize", 1, 400, 1)), {PFontSize, [](const P &p) { return p.fontPixelSize; },
                                                                  [](P &p, double v) { p.fontPixelSize = v; }})},
        {QString(), nullptr,
         check<P>(withToolTip(checkBox("chkContinuous", QStringLiteral("连续纸（每张收据一张表单）")),
                              tx("针式打印机的连续打印纸：按纸张高度作为每张表单的长度走纸，多张收据连续打印")),
                  {PContinuous, [](const P &p) { return p.continuous; }, [](P &p, bool on) { p.continuous = on; }})},
        {QStringLiteral("背景图"), nullptr, backgroundEditor()},
        {QStringLiteral("背景透明度"), nullptr, backgroundOpacityEditor()},
    };
}

// Lays out the rows in a form on a new page and returns the form through form, so refresh can
// later hide rows with setRowVisible.
template <typename Target>
QWidget *PropertyPanel::buildPage(const std::vector<PropertyRow<Target>> &rows, QFormLayout **form)
{
    auto *page = new QWidget(this);
    auto *layout = new QFormLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const PropertyRow<Target> &row : rows)
        layout->addRow(row.label, row.editor.widget);
    *form = layout;
    return page;
}

template <typename Target>
PropertyEditor<Target> PropertyPanel::number(QDoubleSpinBox *box, PropertyBinding<Target, double> binding)
{
    // Fires both on user input and on setValue from show; edit drops the latter because m_showing
    // is set during refresh.
    connect(box, &QDoubleSpinBox::valueChanged, this,
            [this, binding](double value) { edit(binding.field, setting(binding, value)); });
    // The show sets the value without clamping; the spin box clamps anything outside its range.
    return {box, [box, binding](const Target &target) { box->setValue(binding.get(target)); }};
}

template <typename Target>
PropertyEditor<Target> PropertyPanel::count(QSpinBox *box, PropertyBinding<Target, int> binding)
{
    // Keyboard tracking is off in rowCountBox, so a value lands once typing ends.
    connect(box, &QSpinBox::valueChanged, this,
            [this, binding](int value) { edit(binding.field, setting(binding, value)); });
    return {box, [box, binding](const Target &target) { box->setValue(binding.get(target)); }};
}

template <typename Target>
PropertyEditor<Target> PropertyPanel::check(QCheckBox *box, PropertyBinding<Target, bool> binding)
{
    // toggled also fires when show calls setChecked, and edit ignores it then.
    connect(box, &QCheckBox::toggled, this, [this, binding](bool on) { edit(binding.field, setting(binding, on)); });
    return {box, [box, binding](const Target &target) { box->setChecked(binding.get(target)); }};
}

template <typename Target>
PropertyEditor<Target> PropertyPanel::choice(QComboBox *box, PropertyBinding<Target, int> binding)
{
    // activated fires only on user choice, not on setCurrentIndex, so showing a value never
    // triggers an edit.
    connect(box, &QComboBox::activated, this,
            [this, binding](int index) { edit(binding.field, setting(binding, index)); });
    // The binding's getter returns an index into the combo, as indexOf does for the alignment,
    // width and rotation rows.
    return {box, [box, binding](const Target &target) { box->setCurrentIndex(binding.get(target)); }};
}

template <typename Target>
PropertyEditor<Target> PropertyPanel::text(QComboBox *box, PropertyBinding<Target, QString> binding)
{
    // Reads the text when the edit fires, so typed text and picked items go through the same path.
    const auto apply = [this, box, binding] { edit(binding.field, setting(binding, box->currentText())); };
    // Only editable combos have a line edit, so typed text is applied when editing ends (Enter or
    // focus loss).
    if (box->isEditable())
        connect(box->lineEdit(), &QLineEdit::editingFinished, this, apply);
    connect(box, &QComboBox::activated, this, apply);
    // setCombo selects a listed value or, in an editable combo, shows a typed one.
    return {box, [box, binding](const Target &target) { setCombo(box, binding.get(target)); }};
}

PropertyEditor<ReportObject> PropertyPanel::color(QToolButton *button, PropertyBinding<ReportObject, QColor> binding)
{
    // Opens the colour dialog from the colour the button shows, and writes only when a colour is
    // chosen.
    connect(button, &QToolButton::clicked, this, [this, button, binding] {
        if (const std::optional<QColor> chosen = chooseColor(button))
            edit(binding.field, setting(binding, *chosen));
    });
    // Refreshing the swatch also stores the colour that the next dialog starts from.
    return {button, [button, binding](const ReportObject &o) { setSwatch(button, binding.get(o)); }};
}

// Renames the single selected object, keeping object names unique within the report.
PropertyEditor<ReportObject> PropertyPanel::nameEditor()
{
    auto *line = named(new QLineEdit(this), "edtName");
    connect(line, &QLineEdit::editingFinished, this, [this, line] {
        const QString name = line->text().trimmed();
        // Empty names, multiple or no selection, and unchanged names write nothing.
        if (name.isEmpty() || m_scene->selection().size() != 1 || m_scene->selection().first()->name == name)
            return;
        // The print job finds objects by name: two of one name would leave
        // one of them unfilled.
        const ReportObject *other = m_document->report().findObject(name);
        // Finding the selected object itself under that name is not a clash.
        if (other && other != m_scene->selection().first()) {
            ShowTip(tx("对象名称“%1”已被使用。").arg(name));
            // Reloading puts the object's current name back into the line edit.
            refresh();
            return;
        }
        edit(FName, [name](ReportObject &o) { o.name = name; });
    });
    return {line, [line](const ReportObject &o) { line->setText(o.name); }};
}

// Shows a one-line preview of the object's text beside a button that asks for the full text
// editor.
PropertyEditor<ReportObject> PropertyPanel::textEditor()
{
    QLabel *label = untranslated(named(new QLabel(this), "lblText"));
    // Plain text keeps markup in the object's text from being rendered in the preview.
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(60);
    auto *button = named(new QToolButton(this), "btnEditText");
    button->setText(QStringLiteral("编辑…"));
    connect(button, &QToolButton::clicked, this, [this] {
        // The panel only asks for the editor; whoever handles textEditRequested edits the text.
        if (m_scene->selection().size() == 1)
            emit textEditRequested(m_scene->selection().first());
    });
    // Index 0 is the label, so it takes the spare width; the preview collapses whitespace and
    // keeps the first 40 characters.
    return sideBySide<ReportObject>(
        this, {{label, [label](const ReportObject &o) { label->setText(o.text.simplified().left(40)); }}, {button, {}}},
        0);
}

PropertyEditor<ReportObject> PropertyPanel::frameEditor()
{
    // The four side checkboxes edit the object's frame flags left, top, right and bottom, in that
    // array order.
    const std::array<QCheckBox *, 4> sides = {
        checkBox("chkFrameLeft", QStringLiteral("左")), checkBox("chkFrameTop", QStringLiteral("上")),
        checkBox("chkFrameRight", QStringLiteral("右")), checkBox("chkFrameBottom", QStringLiteral("下"))};
    // The four sides are one field: any of them sets all four.
    for (QCheckBox *side : sides) {
        // Each lambda copies the array of pointers and reads all four boxes, so one click writes
        // the full current state.
        connect(side, &QCheckBox::toggled, this, [this, sides] {
            const bool l = sides[0]->isChecked(), t = sides[1]->isChecked();
            const bool r = sides[2]->isChecked(), b = sides[3]->isChecked();
            edit(FFrame, [l, t, r, b](ReportObject &o) {
                o.frame.left = l;
                o.frame.top = t;
                o.frame.right = r;
                o.frame.bottom = b;
            });
        });
    }
    // The side boxes have no show of their own; the combined show is set below instead.
    PropertyEditor<ReportObject> row =
        sideBySide<ReportObject>(this, {{sides[0], {}}, {sides[1], {}}, {sides[2], {}}, {sides[3], {}}});
    // Each setChecked can fire toggled, which edit ignores during refresh.
    row.show = [sides](const ReportObject &o) {
        sides[0]->setChecked(o.frame.left);
        sides[1]->setChecked(o.frame.top);
        sides[2]->setChecked(o.frame.right);
        sides[3]->setChecked(o.frame.bottom);
    };
    return row;
}

// Shows what the picture holds beside a button that asks for a new picture.
PropertyEditor<ReportObject> PropertyPanel::pictureEditor()
{
    QLabel *label = untranslated(named(new QLabel(this), "lblPicture"));
    auto *button = named(new QToolButton(this), "btnPicture");
    button->setText(QStringLiteral("载入图片…"));
    // Only a single selection asks for a picture; the handler of pictureRequested loads it.
    connect(button, &QToolButton::clicked, this, [this] {
        if (m_scene->selection().size() == 1)
            emit pictureRequested(m_scene->selection().first());
    });
    const auto show = [label](const ReportObject &o) {
        // No image shows a dash, an embedded image shows its pixel size, and a linked one shows
        // its file.
        label->setText(o.image.isNull() ? QStringLiteral("—")
                       : o.embedded     ? QStringLiteral("%1 × %2").arg(o.image.width()).arg(o.image.height())
                                        : o.file);
    };
    return sideBySide<ReportObject>(this, {{label, show}, {button, {}}}, 0);
}

// The band kind is read-only here, so the row has no connection.
PropertyEditor<ReportBand> PropertyPanel::bandKindEditor()
{
    QLabel *label = untranslated(named(new QLabel(this), "lblBandKind"));
    return {label, [label](const ReportBand &b) { label->setText(bandKindName(b.kind)); }};
}

// Renames the current band when the trimmed name is not empty and differs from the band's name.
PropertyEditor<ReportBand> PropertyPanel::bandNameEditor()
{
    auto *line = named(new QLineEdit(this), "edtBandName");
    connect(line, &QLineEdit::editingFinished, this, [this, line] {
        const QString name = line->text().trimmed();
        // currentBand must be 0 or more before it indexes the page's bands.
        if (!name.isEmpty() && m_scene->currentBand() >= 0
            && m_document->page().bands[size_t(m_scene->currentBand())].name != name)
            edit(BName, [name](ReportBand &b) { b.name = name; });
    });
    return {line, [line](const ReportBand &b) { line->setText(b.name); }};
}

// Picks the band's child band by name from the child bands of the page.
PropertyEditor<ReportBand> PropertyPanel::childBandEditor()
{
    QComboBox *box = untranslated(combo("cbbChild", {}));
    // The combo starts empty; the show below fills it before every load.
    PropertyEditor<ReportBand> editor = text<ReportBand>(
        box, {BChild, [](const ReportBand &b) { return b.child; }, [](ReportBand &b, QString v) { b.child = v; }});
    // Offers the child bands the page has now.
    editor.show = [this, box, showValue = editor.show](const ReportBand &band) {
        // Rebuilding on every show keeps the list in step with bands added, removed or renamed
        // since the last refresh.
        box->clear();
        // The empty first item stands for no child; after clear, adding it makes it the current
        // item.
        box->addItem(QString());
        for (const ReportBand &b : m_document->page().bands) {
            if (b.kind == ReportBandKind::Child)
                box->addItem(b.name);
        }
        // In this non-editable combo, a child name missing from the list leaves the empty item
        // showing.
        showValue(band);
    };
    return editor;
}

// Chooses a paper from Papers and writes its size into the page in the page's orientation.
PropertyEditor<ReportPage> PropertyPanel::paperEditor()
{
    QStringList names;
    for (const Paper &paper : Papers)
        names << tx(paper.name);
    QComboBox *box = combo("cbbPaper", names);
    connect(box, &QComboBox::activated, this, [this](int index) {
        // index is the combo index, which matches Papers because names were added in table order.
        const Paper paper = Papers[index];
        // "自定义" changes nothing: the size is typed in.
        if (paper.width <= 0)
            return;
        edit(PPaper, [paper](ReportPage &p) {
            // Landscape puts the long side across: A5 becomes 210 × 148; portrait keeps the
            // table's order, 148 × 210.
            const bool landscape = p.orientation == QPageLayout::Landscape;
            p.paperWidth = landscape ? qMax(paper.width, paper.height) : paper.width;
            p.paperHeight = landscape ? qMin(paper.width, paper.height) : paper.height;
        });
    });
    // paperIndex picks the listed paper the page size matches, or the custom entry.
    return {box, [box](const ReportPage &p) { box->setCurrentIndex(paperIndex(p)); }};
}

// Shows the background image's size with buttons that ask for a new background or clear the
// current one.
PropertyEditor<ReportPage> PropertyPanel::backgroundEditor()
{
    auto *box = new QWidget(this);
    QLabel *label = untranslated(named(new QLabel(box), "lblBackground"));
    auto *choose = named(new QToolButton(box), "btnBackground");
    choose->setText(QStringLiteral("选择…"));
    choose->setToolTip(tx("选择预印收据的扫描图或照片，按纸张大小铺在页面下面，只在设计器和预览中显示，不打印"));
    auto *clear = named(new QToolButton(box), "btnClearBackground");
    clear->setText(QStringLiteral("清除"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label, 1);
    row->addWidget(choose);
    row->addWidget(clear);
    // The signal is passed on unchanged; whoever handles backgroundRequested loads the image.
    connect(choose, &QToolButton::clicked, this, &PropertyPanel::backgroundRequested);
    connect(clear, &QToolButton::clicked, this, [this] {
        // Clearing an empty background would add an edit step that changes nothing.
        if (!m_document->page().background.isNull())
            edit(PBackground, [](ReportPage &p) { p.background.setImage(QImage()); });
    });
    return {box, [label, clear](const ReportPage &p) {
                const QImage &image = p.background.image;
                // The label shows the image's pixel size, and the clear button is enabled only
                // when there is an image.
                label->setText(image.isNull() ? tx("无")
                                              : QStringLiteral("%1 × %2").arg(image.width()).arg(image.height()));
                clear->setEnabled(!image.isNull());
            }};
}

// Sets the background opacity in percent with a slider.
PropertyEditor<ReportPage> PropertyPanel::backgroundOpacityEditor()
{
    auto *slider = named(new QSlider(Qt::Horizontal, this), "sldBackgroundOpacity");
    // 10 to 100 per cent maps to opacity 0.1 to 1.0, so the background never fully vanishes.
    slider->setRange(10, 100);
    slider->setToolTip(tx("背景图在设计器和预览中的深浅"));
    // A slider fires valueChanged for each step of a drag, and each step is sent to the document.
    connect(slider, &QSlider::valueChanged, this, [this](int value) {
        if (!m_showing)
            edit(PBackgroundOpacity, [value](ReportPage &p) { p.background.opacity = value / 100.0; });
    });
    return {slider, [slider](const ReportPage &p) {
                // Opacity 0.35 shows as 35; the slider clamps values outside 10 to 100.
                slider->setValue(qRound(p.background.opacity * 100));
                // The slider is greyed out when there is no background to fade.
                slider->setEnabled(!p.background.isNull());
            }};
}

// Sets the page's default font family from an editable combo.
PropertyEditor<ReportPage> PropertyPanel::pageFontEditor()
{
    QComboBox *box = editableCombo("cbbPageFont", FontFamilies);
    const auto apply = [this, box] {
        // Empty or unchanged families write nothing, so leaving the field untouched adds no step.
        const QString family = box->currentText().trimmed();
        if (!family.isEmpty() && family != m_document->page().fontFamily)
            edit(PFont, [family](ReportPage &p) { p.fontFamily = family; });
    };
    // Typing ends with Enter or focus loss; activated covers picking a listed family.
    connect(box->lineEdit(), &QLineEdit::editingFinished, this, apply);
    connect(box, &QComboBox::activated, this, apply);
    return {box, [box](const ReportPage &p) { setCombo(box, p.fontFamily); }};
}

// Creates a named double spin box with the given range, decimals and step.
QDoubleSpinBox *PropertyPanel::spin(const char *name, double minimum, double maximum, int decimals)
{
    auto *box = named(new QDoubleSpinBox(this), name);
    box->setRange(minimum, maximum);
    box->setDecimals(decimals);
    // A box with decimals steps by 0.5 (the font sizes with 1 decimal, for example), and a
    // whole-number box steps by 1.
    box->setSingleStep(decimals > 0 ? 0.5 : 1);
    // Changes land when typing is finished (Enter, leaving the field) or
    // with every arrow step, not with every digit.
    box->setKeyboardTracking(false);
    // Numbers line up on the right across rows.
    box->setAlignment(Qt::AlignRight);
    return box;
}

// Creates a named row-count box, 0 to 1000, in which 0 shows none.
QSpinBox *PropertyPanel::rowCountBox(const char *name, const QString &none)
{
    auto *box = named(new QSpinBox(this), name);
    // 0 is the minimum, so it is the value that shows the special text.
    box->setRange(0, 1000);
    box->setKeyboardTracking(false);
    box->setSpecialValueText(none);
    return box;
}

// Fixed-item combo; its items are translated unless the caller wraps it in untranslated.
QComboBox *PropertyPanel::combo(const char *name, const QStringList &items)
{
    auto *box = named(new QComboBox(this), name);
    box->addItems(items);
    return box;
}

// Font names and formats are typed as they are, never translated.
QComboBox *PropertyPanel::editableCombo(const char *name, const QStringList &items)
{
    auto *box = named(new QComboBox(this), name);
    // Editable, so text() and pageFontEditor connect to its line edit.
    box->setEditable(true);
    box->addItems(items);
    return untranslated(box);
}

QCheckBox *PropertyPanel::checkBox(const char *name, const QString &text)
{
    return named(new QCheckBox(text, this), name);
}

QToolButton *PropertyPanel::colorButton(const char *name)
{
    auto *button = named(new QToolButton(this), name);
    // Text beside the icon, so the colour name from setSwatch shows next to the swatch.
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return untranslated(button);
}

// Asks the user for a colour, starting from the button's stored one.
std::optional<QColor> PropertyPanel::chooseColor(const QToolButton *button)
{
    const QColor chosen = QColorDialog::getColor(button->property("color").value<QColor>(), this);
    // QColorDialog gives an invalid colour on cancel, which becomes nullopt so nothing is written.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

// Applies change to every selected object under the object field's merge id.
void PropertyPanel::edit(int field, const std::function<void(ReportObject &)> &change)
{
    // Loading the widgets in refresh fires their change signals; this guard keeps them from
    // writing back.
    if (m_showing)
        return;
    // An empty selection is still passed on to editObjects as it is.
    m_document->editObjects(m_scene->selection(), QStringLiteral("修改属性"), change,
                            TemplateDocument::PropertyMerge + field);
}

// Applies change to the current band, if there is one.
void PropertyPanel::edit(int field, const std::function<void(ReportBand &)> &change)
{
    // Without a current band there is nothing to change, so the edit is dropped.
    if (m_showing || m_scene->currentBand() < 0)
        return;
    // Band ids sit above the object ids: PropertyMerge + 30 + field.
    m_document->editBand(m_scene->currentBand(), QStringLiteral("修改带区"), change,
                         TemplateDocument::PropertyMerge + BandFields + field);
}

// Applies change to the page.
void PropertyPanel::edit(int field, const std::function<void(ReportPage &)> &change)
{
    if (m_showing)
        return;
    // Page ids sit above the band ids: PropertyMerge + 50 + field.
    m_document->editPage(QStringLiteral("修改页面"), change, TemplateDocument::PropertyMerge + PageFields + field);
}

// Reloads the panel for the current selection, band or page; the branches are checked in that
// order, so a selected object wins over a current band.
void PropertyPanel::refresh()
{
    // With no page, the page and band branches would have nothing to show.
    if (m_document->report().pageCount() == 0)
        return;
    // Set before any show runs, so every edit fired while loading is ignored.
    m_showing = true;
    const QList<ReportObject *> selection = m_scene->selection();
    // Only a single object can be edited field by field; several show the help page instead.
    if (selection.size() == 1) {
        // Indexed by the object's kind as an integer, so the order must follow ReportObjectKind.
        static const char *const kinds[] = {"text", "picture", "line", "rectangle"};
        const ReportObject &object = *selection.first();
        lblSelection->setText(QLatin1String(kinds[int(object.kind)]) + QStringLiteral(": ") + object.name);
        showRows(m_objectForm, m_objectRows, object);
        m_pages->setCurrentWidget(m_objectPage);
    } else if (selection.size() > 1) {
        lblSelection->setText(QStringLiteral("%1 objects").arg(selection.size()));
        m_pages->setCurrentWidget(m_manyPage);
    } else if (m_scene->currentBand() >= 0) {
        // currentBand is 0 or more here, so it can index the page's bands.
        const ReportBand &band = m_document->page().bands[size_t(m_scene->currentBand())];
        lblSelection->setText(QStringLiteral("band: ") + band.name);
        showRows(m_bandForm, m_bandRows, band);
        m_pages->setCurrentWidget(m_bandPage);
    } else {
        lblSelection->setText(QStringLiteral("page: ") + m_document->page().name);
        showRows(m_pageForm, m_pageRows, m_document->page());
        m_pages->setCurrentWidget(m_pagePage);
    }
    // Cleared only after every show has run, so later user input edits again.
    m_showing = false;
}
