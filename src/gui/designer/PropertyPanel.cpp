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
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QStringList FontFamilies = {"宋体", "新宋体", "黑体", "楷体", "仿宋", "微软雅黑", "Arial", "Times New Roman"};

struct Paper
{
    const char *name;
    double width;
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

void setSwatch(QToolButton *button, const QColor &color)
{
    QPixmap swatch(28, 14);
    swatch.fill(color.isValid() ? color : QColor(Qt::transparent));
    button->setIcon(QIcon(swatch));
    button->setText(color.isValid() ? color.name() : QString());
    button->setProperty("color", color);
}

void setCombo(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text);
    if (index >= 0)
        combo->setCurrentIndex(index);
    else if (combo->isEditable())
        combo->setEditText(text);
}

QString alignName(Qt::Alignment h)
{
    return h == Qt::AlignHCenter   ? tx("居中")
           : h == Qt::AlignRight   ? tx("右对齐")
           : h == Qt::AlignJustify ? tx("两端对齐")
                                   : tx("左对齐");
}

} // namespace

PropertyPanel::PropertyPanel(TemplateDocument *document, DesignerScene *scene, QWidget *parent)
    : QWidget(parent)
    , m_document(document)
    , m_scene(scene)
{
    setObjectName(QStringLiteral("pnlProperties"));
    lblSelection = named(new QLabel(this), "lblSelection");
    lblSelection->setProperty("translate", false);
    QFont bold = lblSelection->font();
    bold.setBold(true);
    lblSelection->setFont(bold);
    m_pages = new QStackedWidget(this);
    m_objectPage = buildObjectPage();
    m_bandPage = buildBandPage();
    m_pagePage = buildPagePage();
    m_manyPage =
        named(new QLabel(QStringLiteral("多个对象：用工具栏对齐，Ctrl+方向键移动，Shift+方向键调整大小。"), this),
              "lblManyObjects");
    m_manyPage->setWordWrap(true);
    m_manyPage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (QWidget *page : {m_objectPage, m_bandPage, m_pagePage, static_cast<QWidget *>(m_manyPage)})
        m_pages->addWidget(page);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(lblSelection);
    layout->addWidget(m_pages);
    layout->addStretch();

    connect(scene, &DesignerScene::selectionChanged, this, &PropertyPanel::refresh);
    connect(scene, &DesignerScene::currentBandChanged, this, &PropertyPanel::refresh);
    connect(document, &TemplateDocument::structureChanged, this, &PropertyPanel::refresh);
    refresh();
}

QDoubleSpinBox *PropertyPanel::spin(const char *name, double minimum, double maximum, int decimals)
{
    auto *box = named(new QDoubleSpinBox(this), name);
    box->setRange(minimum, maximum);
    box->setDecimals(decimals);
    box->setSingleStep(decimals > 0 ? 0.5 : 1);
    // Changes land when typing is finished (Enter, leaving the field) or
    // with every arrow step, not with every digit.
    box->setKeyboardTracking(false);
    box->setAlignment(Qt::AlignRight);
    return box;
}

QToolButton *PropertyPanel::colorButton(const char *name)
{
    auto *button = named(new QToolButton(this), name);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setProperty("translate", false);
    return button;
}

bool PropertyPanel::chooseColor(QToolButton *button, QColor *color)
{
    const QColor chosen = QColorDialog::getColor(button->property("color").value<QColor>(), this);
    if (!chosen.isValid())
        return false;
    *color = chosen;
    return true;
}

void PropertyPanel::editObjects(int field, const std::function<void(ReportObject &)> &change)
{
    if (m_showing)
        return;
    m_document->editObjects(m_scene->selection(), QStringLiteral("修改属性"), change,
                            TemplateDocument::PropertyMerge + field);
}

void PropertyPanel::editBand(int field, const std::function<void(ReportBand &)> &change)
{
    if (m_showing || m_scene->currentBand() < 0)
        return;
    m_document->editBand(m_scene->currentBand(), QStringLiteral("修改带区"), change,
                         TemplateDocument::PropertyMerge + FBand + field);
}

void PropertyPanel::editPage(int field, const std::function<void(ReportPage &)> &change)
{
    if (m_showing)
        return;
    m_document->editPage(QStringLiteral("修改页面"), change, TemplateDocument::PropertyMerge + FPage + field);
}

QWidget *PropertyPanel::buildObjectPage()
{
    auto *page = new QWidget(this);
    auto *form = m_objectForm = new QFormLayout(page);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    edtName = named(new QLineEdit(page), "edtName");
    form->addRow(QStringLiteral("名称"), edtName);
    connect(edtName, &QLineEdit::editingFinished, this, [this] {
        const QString name = edtName->text().trimmed();
        if (name.isEmpty() || m_scene->selection().size() != 1 || m_scene->selection().first()->name == name)
            return;
        // The print job finds objects by name: two of one name would leave
        // one of them unfilled.
        const ReportObject *other = m_document->report().findObject(name);
        if (other && other != m_scene->selection().first()) {
            ShowTip(tx("对象名称“%1”已被使用。").arg(name));
            refresh();
            return;
        }
        editObjects(FName, [name](ReportObject &o) { o.name = name; });
    });

    edtLeft = spin("edtLeft", -1000, 1000);
    edtTop = spin("edtTop", -1000, 1000);
    edtWidth = spin("edtWidth", 0, 1000);
    edtHeight = spin("edtHeight", 0, 1000);
    form->addRow(QStringLiteral("左"), edtLeft);
    form->addRow(QStringLiteral("上"), edtTop);
    form->addRow(QStringLiteral("宽"), edtWidth);
    form->addRow(QStringLiteral("高"), edtHeight);
    connect(edtLeft, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { editObjects(FLeft, [v](ReportObject &o) { o.box.moveLeft(v); }); });
    connect(edtTop, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { editObjects(FTop, [v](ReportObject &o) { o.box.moveTop(v); }); });
    connect(edtWidth, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { editObjects(FWidth, [v](ReportObject &o) { o.box.setWidth(v); }); });
    connect(edtHeight, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { editObjects(FHeight, [v](ReportObject &o) { o.box.setHeight(v); }); });

    edtX1 = spin("edtX1", -1000, 1000);
    edtY1 = spin("edtY1", -1000, 1000);
    edtX2 = spin("edtX2", -1000, 1000);
    edtY2 = spin("edtY2", -1000, 1000);
    form->addRow(QStringLiteral("起点 X"), edtX1);
    form->addRow(QStringLiteral("起点 Y"), edtY1);
    form->addRow(QStringLiteral("终点 X"), edtX2);
    form->addRow(QStringLiteral("终点 Y"), edtY2);
    connect(edtX1, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { editObjects(FX1, [v](ReportObject &o) { o.line.setP1(QPointF(v, o.line.y1())); }); });
    connect(edtY1, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { editObjects(FY1, [v](ReportObject &o) { o.line.setP1(QPointF(o.line.x1(), v)); }); });
    connect(edtX2, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { editObjects(FX2, [v](ReportObject &o) { o.line.setP2(QPointF(v, o.line.y2())); }); });
    connect(edtY2, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { editObjects(FY2, [v](ReportObject &o) { o.line.setP2(QPointF(o.line.x2(), v)); }); });

    // Text
    m_textRow = new QWidget(page);
    lblText = named(new QLabel(m_textRow), "lblText");
    lblText->setProperty("translate", false);
    lblText->setTextFormat(Qt::PlainText);
    lblText->setMinimumWidth(60);
    btnEditText = named(new QToolButton(m_textRow), "btnEditText");
    btnEditText->setText(QStringLiteral("编辑…"));
    auto *textRow = new QHBoxLayout(m_textRow);
    textRow->setContentsMargins(0, 0, 0, 0);
    textRow->addWidget(lblText, 1);
    textRow->addWidget(btnEditText);
    form->addRow(QStringLiteral("文本"), m_textRow);
    connect(btnEditText, &QToolButton::clicked, this, [this] {
        if (m_scene->selection().size() == 1)
            emit textEditRequested(m_scene->selection().first());
    });

    cbbFontFamily = named(new QComboBox(page), "cbbFontFamily");
    cbbFontFamily->setEditable(true);
    cbbFontFamily->addItem(QString());
    cbbFontFamily->addItems(FontFamilies);
    cbbFontFamily->setProperty("translate", false);
    form->addRow(QStringLiteral("字体"), cbbFontFamily);
    connect(cbbFontFamily->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        const QString family = cbbFontFamily->currentText().trimmed();
        editObjects(FFontFamily, [family](ReportObject &o) { o.font.family = family; });
    });
    connect(cbbFontFamily, &QComboBox::activated, this, [this] {
        const QString family = cbbFontFamily->currentText().trimmed();
        editObjects(FFontFamily, [family](ReportObject &o) { o.font.family = family; });
    });
    edtFontSize = spin("edtFontSize", 0, 400, 1);
    edtFontSize->setSpecialValueText(tx("默认"));
    edtFontSize->setSuffix(QStringLiteral(" px"));
    form->addRow(QStringLiteral("字号"), edtFontSize);
    connect(edtFontSize, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { editObjects(FFontSize, [v](ReportObject &o) { o.font.pixelSize = v; }); });

    m_fontStyle = new QWidget(page);
    chkBold = named(new QCheckBox(QStringLiteral("粗体"), m_fontStyle), "chkBold");
    chkItalic = named(new QCheckBox(QStringLiteral("斜体"), m_fontStyle), "chkItalic");
    chkUnderline = named(new QCheckBox(QStringLiteral("下划线"), m_fontStyle), "chkUnderline");
    auto *styleRow = new QHBoxLayout(m_fontStyle);
    styleRow->setContentsMargins(0, 0, 0, 0);
    styleRow->addWidget(chkBold);
    styleRow->addWidget(chkItalic);
    styleRow->addWidget(chkUnderline);
    form->addRow(QStringLiteral("字形"), m_fontStyle);
    connect(chkBold, &QCheckBox::toggled, this,
            [this](bool on) { editObjects(FBold, [on](ReportObject &o) { o.font.bold = on; }); });
    connect(chkItalic, &QCheckBox::toggled, this,
            [this](bool on) { editObjects(FItalic, [on](ReportObject &o) { o.font.italic = on; }); });
    connect(chkUnderline, &QCheckBox::toggled, this,
            [this](bool on) { editObjects(FUnderline, [on](ReportObject &o) { o.font.underline = on; }); });
    btnColor = colorButton("btnColor");
    form->addRow(QStringLiteral("文字颜色"), btnColor);
    connect(btnColor, &QToolButton::clicked, this, [this] {
        QColor color;
        if (chooseColor(btnColor, &color))
            editObjects(FColor, [color](ReportObject &o) { o.font.color = color; });
    });

    cbbAlign = named(new QComboBox(page), "cbbAlign");
    cbbAlign->addItems({tx("左对齐"), tx("居中"), tx("右对齐"), tx("两端对齐")});
    form->addRow(QStringLiteral("水平对齐"), cbbAlign);
    connect(cbbAlign, &QComboBox::activated, this, [this](int index) {
        const Qt::Alignment h[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
        const Qt::Alignment value = h[index];
        editObjects(FAlign, [value](ReportObject &o) { o.alignment = (o.alignment & Qt::AlignVertical_Mask) | value; });
    });
    cbbVAlign = named(new QComboBox(page), "cbbVAlign");
    cbbVAlign->addItems({tx("顶端"), tx("垂直居中"), tx("底端")});
    form->addRow(QStringLiteral("垂直对齐"), cbbVAlign);
    connect(cbbVAlign, &QComboBox::activated, this, [this](int index) {
        const Qt::Alignment v[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
        const Qt::Alignment value = v[index];
        editObjects(FVAlign,
                    [value](ReportObject &o) { o.alignment = (o.alignment & Qt::AlignHorizontal_Mask) | value; });
    });

    m_frameSides = new QWidget(page);
    chkFrameLeft = named(new QCheckBox(QStringLiteral("左"), m_frameSides), "chkFrameLeft");
    chkFrameTop = named(new QCheckBox(QStringLiteral("上"), m_frameSides), "chkFrameTop");
    chkFrameRight = named(new QCheckBox(QStringLiteral("右"), m_frameSides), "chkFrameRight");
    chkFrameBottom = named(new QCheckBox(QStringLiteral("下"), m_frameSides), "chkFrameBottom");
    auto *sides = new QHBoxLayout(m_frameSides);
    sides->setContentsMargins(0, 0, 0, 0);
    for (QCheckBox *side : {chkFrameLeft, chkFrameTop, chkFrameRight, chkFrameBottom}) {
        sides->addWidget(side);
        connect(side, &QCheckBox::toggled, this, [this] {
            const bool l = chkFrameLeft->isChecked(), t = chkFrameTop->isChecked();
            const bool r = chkFrameRight->isChecked(), b = chkFrameBottom->isChecked();
            editObjects(FFrame, [l, t, r, b](ReportObject &o) {
                o.frame.left = l;
                o.frame.top = t;
                o.frame.right = r;
                o.frame.bottom = b;
            });
        });
    }
    form->addRow(QStringLiteral("边框"), m_frameSides);
    edtFrameWidth = spin("edtFrameWidth", 0, 10);
    edtFrameWidth->setSingleStep(0.1);
    form->addRow(QStringLiteral("边框宽度"), edtFrameWidth);
    connect(edtFrameWidth, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { editObjects(FFrameWidth, [v](ReportObject &o) { o.frame.width = v; }); });
    btnFrameColor = colorButton("btnFrameColor");
    form->addRow(QStringLiteral("边框颜色"), btnFrameColor);
    connect(btnFrameColor, &QToolButton::clicked, this, [this] {
        QColor color;
        if (chooseColor(btnFrameColor, &color))
            editObjects(FFrameColor, [color](ReportObject &o) { o.frame.color = color; });
    });

    cbbFormat = named(new QComboBox(page), "cbbFormat");
    cbbFormat->setEditable(true);
    cbbFormat->setProperty("translate", false);
    cbbFormat->addItems({QString(), QStringLiteral("%2.2n"), QStringLiteral("yyyy 年 MM 月 dd 日"),
                         QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy-MM-dd hh:mm:ss")});
    form->addRow(QStringLiteral("显示格式"), cbbFormat);
    const auto applyFormat = [this] {
        const QString format = cbbFormat->currentText();
        editObjects(FFormat, [format](ReportObject &o) { o.format = format; });
    };
    connect(cbbFormat->lineEdit(), &QLineEdit::editingFinished, this, applyFormat);
    connect(cbbFormat, &QComboBox::activated, this, applyFormat);

    chkWordWrap = named(new QCheckBox(QStringLiteral("自动换行"), page), "chkWordWrap");
    form->addRow(QString(), chkWordWrap);
    connect(chkWordWrap, &QCheckBox::toggled, this,
            [this](bool on) { editObjects(FWordWrap, [on](ReportObject &o) { o.wordWrap = on; }); });
    chkShrinkToFit = named(new QCheckBox(QStringLiteral("缩小字体以适应"), page), "chkShrinkToFit");
    chkShrinkToFit->setToolTip(tx("文字放不下时字号逐步缩小（最小 5 磅），仍放不下则在框边截断"));
    form->addRow(QString(), chkShrinkToFit);
    connect(chkShrinkToFit, &QCheckBox::toggled, this,
            [this](bool on) { editObjects(FShrinkToFit, [on](ReportObject &o) { o.shrinkToFit = on; }); });
    cbbAutoWidth = named(new QComboBox(page), "cbbAutoWidth");
    cbbAutoWidth->addItems({tx("固定宽度"), tx("随文字加宽（左边不动）"), tx("随文字加宽（中心不动）")});
    form->addRow(QStringLiteral("宽度"), cbbAutoWidth);
    connect(cbbAutoWidth, &QComboBox::activated, this, [this](int index) {
        const ReportAutoWidth value = index == 1   ? ReportAutoWidth::Left
                                      : index == 2 ? ReportAutoWidth::Center
                                                   : ReportAutoWidth::None;
        editObjects(FAutoWidth, [value](ReportObject &o) { o.autoWidth = value; });
    });
    cbbRotation = named(new QComboBox(page), "cbbRotation");
    cbbRotation->setProperty("translate", false);
    cbbRotation->addItems({QStringLiteral("0°"), QStringLiteral("90°"), QStringLiteral("270°")});
    form->addRow(QStringLiteral("旋转"), cbbRotation);
    connect(cbbRotation, &QComboBox::activated, this, [this](int index) {
        const int degrees = index == 1 ? 90 : index == 2 ? 270 : 0;
        editObjects(FRotation, [degrees](ReportObject &o) { o.rotation = degrees; });
    });

    // Picture
    m_pictureRow = new QWidget(page);
    lblPicture = named(new QLabel(m_pictureRow), "lblPicture");
    lblPicture->setProperty("translate", false);
    btnPicture = named(new QToolButton(m_pictureRow), "btnPicture");
    btnPicture->setText(QStringLiteral("载入图片…"));
    auto *pictureRow = new QHBoxLayout(m_pictureRow);
    pictureRow->setContentsMargins(0, 0, 0, 0);
    pictureRow->addWidget(lblPicture, 1);
    pictureRow->addWidget(btnPicture);
    form->addRow(QStringLiteral("图片"), m_pictureRow);
    connect(btnPicture, &QToolButton::clicked, this, [this] {
        if (m_scene->selection().size() == 1)
            emit pictureRequested(m_scene->selection().first());
    });
    chkKeepAspect = named(new QCheckBox(QStringLiteral("保持比例"), page), "chkKeepAspect");
    form->addRow(QString(), chkKeepAspect);
    connect(chkKeepAspect, &QCheckBox::toggled, this,
            [this](bool on) { editObjects(FKeepAspect, [on](ReportObject &o) { o.keepAspect = on; }); });

    // Line and rectangle
    edtLineWidth = spin("edtLineWidth", 0, 10);
    edtLineWidth->setSingleStep(0.1);
    form->addRow(QStringLiteral("线宽"), edtLineWidth);
    connect(edtLineWidth, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { editObjects(FLineWidth, [v](ReportObject &o) { o.lineWidth = v; }); });
    btnLineColor = colorButton("btnLineColor");
    form->addRow(QStringLiteral("线条颜色"), btnLineColor);
    connect(btnLineColor, &QToolButton::clicked, this, [this] {
        QColor color;
        if (chooseColor(btnLineColor, &color))
            editObjects(FLineColor, [color](ReportObject &o) { o.lineColor = color; });
    });
    m_fillRow = new QWidget(page);
    chkFill = named(new QCheckBox(QStringLiteral("填充"), m_fillRow), "chkFill");
    btnFillColor = colorButton("btnFillColor");
    btnFillColor->setParent(m_fillRow);
    auto *fillRow = new QHBoxLayout(m_fillRow);
    fillRow->setContentsMargins(0, 0, 0, 0);
    fillRow->addWidget(chkFill);
    fillRow->addWidget(btnFillColor, 1);
    form->addRow(QStringLiteral("填充颜色"), m_fillRow);
    connect(chkFill, &QCheckBox::toggled, this, [this](bool on) {
        editObjects(FFill, [on](ReportObject &o) { o.fillColor = on ? QColor(0xee, 0xee, 0xee) : QColor(); });
    });
    connect(btnFillColor, &QToolButton::clicked, this, [this] {
        QColor color;
        if (chooseColor(btnFillColor, &color))
            editObjects(FFill, [color](ReportObject &o) { o.fillColor = color; });
    });
    return page;
}

QWidget *PropertyPanel::buildBandPage()
{
    auto *page = new QWidget(this);
    auto *form = m_bandForm = new QFormLayout(page);
    form->setContentsMargins(0, 0, 0, 0);
    lblBandKind = named(new QLabel(page), "lblBandKind");
    lblBandKind->setProperty("translate", false);
    form->addRow(QStringLiteral("类型"), lblBandKind);
    edtBandName = named(new QLineEdit(page), "edtBandName");
    form->addRow(QStringLiteral("名称"), edtBandName);
    connect(edtBandName, &QLineEdit::editingFinished, this, [this] {
        const QString name = edtBandName->text().trimmed();
        if (!name.isEmpty() && m_scene->currentBand() >= 0
            && m_document->page().bands[size_t(m_scene->currentBand())].name != name)
            editBand(0, [name](ReportBand &b) { b.name = name; });
    });
    edtBandHeight = spin("edtBandHeight", 0, 1000);
    form->addRow(QStringLiteral("高度"), edtBandHeight);
    connect(edtBandHeight, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { editBand(1, [v](ReportBand &b) { b.height = v; }); });
    chkBandVisible = named(new QCheckBox(QStringLiteral("可见"), page), "chkBandVisible");
    form->addRow(QString(), chkBandVisible);
    connect(chkBandVisible, &QCheckBox::toggled, this,
            [this](bool on) { editBand(2, [on](ReportBand &b) { b.visible = on; }); });
    cbbDataset = named(new QComboBox(page), "cbbDataset");
    cbbDataset->setProperty("translate", false);
    cbbDataset->addItems({QStringLiteral("d"), QStringLiteral("s")});
    form->addRow(QStringLiteral("数据集"), cbbDataset);
    connect(cbbDataset, &QComboBox::activated, this, [this] {
        const QString dataset = cbbDataset->currentText();
        editBand(3, [dataset](ReportBand &b) { b.dataset = dataset; });
    });
    edtMaxRows = named(new QSpinBox(page), "edtMaxRows");
    edtMaxRows->setRange(0, 1000);
    edtMaxRows->setKeyboardTracking(false);
    edtMaxRows->setSpecialValueText(tx("不限"));
    form->addRow(QStringLiteral("每页最多行数"), edtMaxRows);
    connect(edtMaxRows, &QSpinBox::valueChanged, this,
            [this](int v) { editBand(4, [v](ReportBand &b) { b.maxRowsPerPage = v; }); });
    edtFillRows = named(new QSpinBox(page), "edtFillRows");
    edtFillRows->setRange(0, 1000);
    edtFillRows->setKeyboardTracking(false);
    edtFillRows->setSpecialValueText(tx("不补"));
    form->addRow(QStringLiteral("空行补足到"), edtFillRows);
    connect(edtFillRows, &QSpinBox::valueChanged, this,
            [this](int v) { editBand(5, [v](ReportBand &b) { b.fillRowsTo = v; }); });
    cbbChild = named(new QComboBox(page), "cbbChild");
    cbbChild->setProperty("translate", false);
    form->addRow(QStringLiteral("空行带区"), cbbChild);
    connect(cbbChild, &QComboBox::activated, this, [this] {
        const QString child = cbbChild->currentText();
        editBand(6, [child](ReportBand &b) { b.child = child; });
    });
    chkKeepTogether = named(new QCheckBox(QStringLiteral("保持在一起"), page), "chkKeepTogether");
    form->addRow(QString(), chkKeepTogether);
    connect(chkKeepTogether, &QCheckBox::toggled, this,
            [this](bool on) { editBand(7, [on](ReportBand &b) { b.keepTogether = on; }); });
    return page;
}

QWidget *PropertyPanel::buildPagePage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    form->setContentsMargins(0, 0, 0, 0);
    cbbPaper = named(new QComboBox(page), "cbbPaper");
    for (const Paper &paper : Papers)
        cbbPaper->addItem(tx(paper.name));
    form->addRow(QStringLiteral("纸张"), cbbPaper);
    connect(cbbPaper, &QComboBox::activated, this, [this](int index) {
        const Paper paper = Papers[index];
        if (paper.width <= 0)
            return;
        editPage(0, [paper](ReportPage &p) {
            const bool landscape = p.orientation == QPageLayout::Landscape;
            p.paperWidth = landscape ? qMax(paper.width, paper.height) : paper.width;
            p.paperHeight = landscape ? qMin(paper.width, paper.height) : paper.height;
        });
    });
    edtPaperWidth = spin("edtPaperWidth", 10, 2000);
    edtPaperHeight = spin("edtPaperHeight", 10, 2000);
    form->addRow(QStringLiteral("宽度 (mm)"), edtPaperWidth);
    form->addRow(QStringLiteral("高度 (mm)"), edtPaperHeight);
    connect(edtPaperWidth, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { editPage(1, [v](ReportPage &p) { p.paperWidth = v; }); });
    connect(edtPaperHeight, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { editPage(2, [v](ReportPage &p) { p.paperHeight = v; }); });
    cbbOrientation = named(new QComboBox(page), "cbbOrientation");
    cbbOrientation->addItems({tx("纵向"), tx("横向")});
    form->addRow(QStringLiteral("方向"), cbbOrientation);
    connect(cbbOrientation, &QComboBox::activated, this, [this](int index) {
        editPage(3, [index](ReportPage &p) {
            p.setOrientation(index == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
        });
    });
    edtMarginLeft = spin("edtMarginLeft", 0, 500);
    edtMarginTop = spin("edtMarginTop", 0, 500);
    edtMarginRight = spin("edtMarginRight", 0, 500);
    edtMarginBottom = spin("edtMarginBottom", 0, 500);
    form->addRow(QStringLiteral("左边距"), edtMarginLeft);
    form->addRow(QStringLiteral("上边距"), edtMarginTop);
    form->addRow(QStringLiteral("右边距"), edtMarginRight);
    form->addRow(QStringLiteral("下边距"), edtMarginBottom);
    connect(edtMarginLeft, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { editPage(4, [v](ReportPage &p) { p.margins.setLeft(v); }); });
    connect(edtMarginTop, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { editPage(5, [v](ReportPage &p) { p.margins.setTop(v); }); });
    connect(edtMarginRight, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { editPage(6, [v](ReportPage &p) { p.margins.setRight(v); }); });
    connect(edtMarginBottom, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { editPage(7, [v](ReportPage &p) { p.margins.setBottom(v); }); });
    cbbPageFont = named(new QComboBox(page), "cbbPageFont");
    cbbPageFont->setEditable(true);
    cbbPageFont->setProperty("translate", false);
    cbbPageFont->addItems(FontFamilies);
    form->addRow(QStringLiteral("默认字体"), cbbPageFont);
    const auto applyFont = [this] {
        const QString family = cbbPageFont->currentText().trimmed();
        if (!family.isEmpty() && family != m_document->page().fontFamily)
            editPage(8, [family](ReportPage &p) { p.fontFamily = family; });
    };
    connect(cbbPageFont->lineEdit(), &QLineEdit::editingFinished, this, applyFont);
    connect(cbbPageFont, &QComboBox::activated, this, applyFont);
    edtPageFontSize = spin("edtPageFontSize", 1, 400, 1);
    edtPageFontSize->setSuffix(QStringLiteral(" px"));
    form->addRow(QStringLiteral("默认字号"), edtPageFontSize);
    connect(edtPageFontSize, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { editPage(9, [v](ReportPage &p) { p.fontPixelSize = v; }); });
    return page;
}

void PropertyPanel::setRowVisible(QWidget *field, bool visible) { m_objectForm->setRowVisible(field, visible); }

void PropertyPanel::refresh()
{
    if (m_document->report().pageCount() == 0)
        return;
    m_showing = true;
    const QList<ReportObject *> selection = m_scene->selection();
    if (selection.size() == 1) {
        showObject(*selection.first());
        m_pages->setCurrentWidget(m_objectPage);
    } else if (selection.size() > 1) {
        lblSelection->setText(QStringLiteral("%1 objects").arg(selection.size()));
        m_pages->setCurrentWidget(m_manyPage);
    } else if (m_scene->currentBand() >= 0) {
        showBand(m_document->page().bands[size_t(m_scene->currentBand())]);
        m_pages->setCurrentWidget(m_bandPage);
    } else {
        showPage(m_document->page());
        m_pages->setCurrentWidget(m_pagePage);
    }
    m_showing = false;
}

void PropertyPanel::showObject(const ReportObject &o)
{
    static const char *const kinds[] = {"text", "picture", "line", "rectangle"};
    lblSelection->setText(QLatin1String(kinds[int(o.kind)]) + QStringLiteral(": ") + o.name);
    const bool text = o.kind == ReportObjectKind::Text;
    const bool picture = o.kind == ReportObjectKind::Picture;
    const bool line = o.kind == ReportObjectKind::Line;
    const bool rectangle = o.kind == ReportObjectKind::Rectangle;
    for (QWidget *w : {static_cast<QWidget *>(edtLeft), static_cast<QWidget *>(edtTop),
                       static_cast<QWidget *>(edtWidth), static_cast<QWidget *>(edtHeight)})
        setRowVisible(w, !line);
    for (QWidget *w : {edtX1, edtY1, edtX2, edtY2})
        setRowVisible(w, line);
    for (QWidget *w : {m_textRow, static_cast<QWidget *>(cbbFontFamily), static_cast<QWidget *>(edtFontSize),
                       m_fontStyle, static_cast<QWidget *>(btnColor), static_cast<QWidget *>(cbbAlign),
                       static_cast<QWidget *>(cbbVAlign), m_frameSides, static_cast<QWidget *>(edtFrameWidth),
                       static_cast<QWidget *>(btnFrameColor), static_cast<QWidget *>(cbbFormat),
                       static_cast<QWidget *>(chkWordWrap), static_cast<QWidget *>(chkShrinkToFit),
                       static_cast<QWidget *>(cbbAutoWidth), static_cast<QWidget *>(cbbRotation)})
        setRowVisible(w, text);
    setRowVisible(m_pictureRow, picture);
    setRowVisible(chkKeepAspect, picture);
    setRowVisible(edtLineWidth, line || rectangle);
    setRowVisible(btnLineColor, line || rectangle);
    setRowVisible(m_fillRow, rectangle);

    edtName->setText(o.name);
    edtLeft->setValue(o.box.x());
    edtTop->setValue(o.box.y());
    edtWidth->setValue(o.box.width());
    edtHeight->setValue(o.box.height());
    edtX1->setValue(o.line.x1());
    edtY1->setValue(o.line.y1());
    edtX2->setValue(o.line.x2());
    edtY2->setValue(o.line.y2());
    lblText->setText(o.text.simplified().left(40));
    setCombo(cbbFontFamily, o.font.family);
    edtFontSize->setValue(o.font.pixelSize);
    chkBold->setChecked(o.font.bold);
    chkItalic->setChecked(o.font.italic);
    chkUnderline->setChecked(o.font.underline);
    setSwatch(btnColor, o.font.color);
    cbbAlign->setCurrentText(alignName(o.alignment & Qt::AlignHorizontal_Mask));
    const Qt::Alignment v = o.alignment & Qt::AlignVertical_Mask;
    cbbVAlign->setCurrentIndex(v == Qt::AlignVCenter ? 1 : v == Qt::AlignBottom ? 2 : 0);
    chkFrameLeft->setChecked(o.frame.left);
    chkFrameTop->setChecked(o.frame.top);
    chkFrameRight->setChecked(o.frame.right);
    chkFrameBottom->setChecked(o.frame.bottom);
    edtFrameWidth->setValue(o.frame.width);
    setSwatch(btnFrameColor, o.frame.color);
    setCombo(cbbFormat, o.format);
    chkWordWrap->setChecked(o.wordWrap);
    chkShrinkToFit->setChecked(o.shrinkToFit);
    cbbAutoWidth->setCurrentIndex(o.autoWidth == ReportAutoWidth::Left     ? 1
                                  : o.autoWidth == ReportAutoWidth::Center ? 2
                                                                           : 0);
    cbbRotation->setCurrentIndex(o.rotation == 90 ? 1 : o.rotation == 270 ? 2 : 0);
    lblPicture->setText(o.image.isNull() ? QStringLiteral("—")
                        : o.embedded     ? QStringLiteral("%1 × %2").arg(o.image.width()).arg(o.image.height())
                                         : o.file);
    chkKeepAspect->setChecked(o.keepAspect);
    edtLineWidth->setValue(o.lineWidth);
    setSwatch(btnLineColor, o.lineColor);
    chkFill->setChecked(o.fillColor.isValid());
    setSwatch(btnFillColor, o.fillColor);
}

void PropertyPanel::showBand(const ReportBand &band)
{
    lblSelection->setText(QStringLiteral("band: ") + band.name);
    lblBandKind->setText(bandKindName(band.kind));
    edtBandName->setText(band.name);
    edtBandHeight->setValue(band.height);
    chkBandVisible->setChecked(band.visible);
    const bool master = band.kind == ReportBandKind::MasterData;
    for (QWidget *w :
         {static_cast<QWidget *>(cbbDataset), static_cast<QWidget *>(edtMaxRows), static_cast<QWidget *>(edtFillRows),
          static_cast<QWidget *>(cbbChild), static_cast<QWidget *>(chkKeepTogether)})
        m_bandForm->setRowVisible(w, master);
    setCombo(cbbDataset, band.dataset);
    edtMaxRows->setValue(band.maxRowsPerPage);
    edtFillRows->setValue(band.fillRowsTo);
    cbbChild->clear();
    cbbChild->addItem(QString());
    for (const ReportBand &b : m_document->page().bands) {
        if (b.kind == ReportBandKind::Child)
            cbbChild->addItem(b.name);
    }
    setCombo(cbbChild, band.child);
    chkKeepTogether->setChecked(band.keepTogether);
}

void PropertyPanel::showPage(const ReportPage &page)
{
    lblSelection->setText(QStringLiteral("page: ") + page.name);
    int paper = 0;
    for (int i = 1; i < int(std::size(Papers)); ++i) {
        const double w = std::min(page.paperWidth, page.paperHeight);
        const double h = std::max(page.paperWidth, page.paperHeight);
        if (qFuzzyCompare(std::min(Papers[i].width, Papers[i].height), w)
            && qFuzzyCompare(std::max(Papers[i].width, Papers[i].height), h))
            paper = i;
    }
    cbbPaper->setCurrentIndex(paper);
    edtPaperWidth->setValue(page.paperWidth);
    edtPaperHeight->setValue(page.paperHeight);
    cbbOrientation->setCurrentIndex(page.orientation == QPageLayout::Landscape ? 1 : 0);
    edtMarginLeft->setValue(page.margins.left());
    edtMarginTop->setValue(page.margins.top());
    edtMarginRight->setValue(page.margins.right());
    edtMarginBottom->setValue(page.margins.bottom());
    setCombo(cbbPageFont, page.fontFamily);
    edtPageFontSize->setValue(page.fontPixelSize);
}
