/*
 * Draws the template designer's canvas in scene millimetres. PageItem paints the paper with its
 * shadow and a dashed margin box, BandItem paints each band's background picture, caption strip
 * and edges, and the ObjectItem subclasses paint report objects through ReportRenderer::paintItem
 * before adding their own outlines or placeholders. Z values stack the paper below the bands and
 * the bands below the objects. The items hold references or pointers into the document's page,
 * bands and objects, so those must outlive the items; DesignerScene recreates all of them on every
 * rebuild.
 */
#include "gui/designer/DesignerItems.h"

#include "core/report/ReportEngine.h"
#include "core/report/ReportRenderer.h"
#include "gui/designer/DesignerScene.h"

#include <QPainter>
#include <QPainterPathStroker>

namespace {

const QColor PaperShadow(0, 0, 0, 60);
const QColor MarginColor(0x9a, 0xb8, 0xd6);
const QColor CaptionColor(0xd8, 0xe6, 0xf5);
const QColor CurrentCaptionColor(0xa9, 0xc8, 0xee);
const QColor CaptionText(0x20, 0x3a, 0x5c);
const QColor BandEdge(0xb8, 0xc8, 0xd8);
const QColor OutlineColor(0x90, 0x90, 0x90);

// A hairline pen: one device pixel whatever the zoom.
QPen hairline(const QColor &color, Qt::PenStyle style = Qt::SolidLine)
{
    // With width 0 and a cosmetic pen the line is one device pixel at any scale, so outlines do
    // not thicken as the view zooms into millimetres.
    QPen pen(color, 0, style);
    pen.setCosmetic(true);
    return pen;
}

} // namespace

PageItem::PageItem(const ReportPage &page, double height)
    : m_page(page)
    , m_height(height)
{
    // A Z value of -2 puts the paper under the bands (-1) and the objects (the default of 0).
    setZValue(-2);
}

// The two extra millimetres cover the shadow, which is drawn one unit right and down.
QRectF PageItem::boundingRect() const { return QRectF(0, 0, m_page.paperWidth + 2, m_height + 2); }

void PageItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF paper(0, 0, m_page.paperWidth, m_height);
    // The shadow is the paper offset by 1 mm and filled first, so only its right and bottom edges
    // stay visible.
    painter->fillRect(paper.translated(1, 1), PaperShadow);
    painter->fillRect(paper, Qt::white);
    painter->setPen(hairline(MarginColor, Qt::DashLine));
    painter->setBrush(Qt::NoBrush);
    // The dashed box is the printable area: it starts at the left and top margins, is
    // printableWidth wide and is the height less the top and bottom margins.
    painter->drawRect(QRectF(m_page.margins.left(), m_page.margins.top(), m_page.printableWidth(),
                             m_height - m_page.margins.top() - m_page.margins.bottom()));
}

BandItem::BandItem(const ReportBand &band, int index, double width)
    : m_band(band)
    , m_index(index)
    , m_width(width)
{
    setZValue(-1);
}

QString BandItem::caption(const ReportBand &band, const QString &kind)
{
    // For kind K, a hidden master band B over dataset d gives "K: B [d] ×".
    QString text = kind + QStringLiteral(": ") + band.name;
    if (band.kind == ReportBandKind::MasterData)
        text += QStringLiteral(" [") + band.dataset + QLatin1Char(']');
    if (!band.visible)
        text += QStringLiteral(" ×");
    return text;
}

// The rectangle starts CaptionHeight above y = 0, so the strip sits above the band's own area.
QRectF BandItem::boundingRect() const { return QRectF(0, -CaptionHeight, m_width, CaptionHeight + m_band.height); }

void BandItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF strip(0, -CaptionHeight, m_width, CaptionHeight);
    const auto *designer = static_cast<const DesignerScene *>(scene());
    // A band outside a DesignerScene draws no background and no highlight, and takes its kind's
    // text from bandKindName.
    const bool current = designer && designer->currentBand() == m_index;
    // The picture of the paper form under the band, to place fields on.
    if (designer)
        designer->paintBackground(*painter, m_index, m_width);
    painter->fillRect(strip, current ? CurrentCaptionColor : CaptionColor);
    painter->setPen(hairline(BandEdge));
    // Only the bottom and the sides are drawn; the strip itself marks the band's top.
    painter->drawLine(QPointF(0, m_band.height), QPointF(m_width, m_band.height));
    painter->drawLine(QPointF(0, 0), QPointF(0, m_band.height));
    painter->drawLine(QPointF(m_width, 0), QPointF(m_width, m_band.height));
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(3); // mm: about 11 px at true size
    painter->setFont(font);
    painter->setPen(CaptionText);
    const QString kind = designer ? designer->bandKindText(m_band.kind) : bandKindName(m_band.kind);
    painter->drawText(strip.adjusted(1.5, 0, -1.5, 0), Qt::AlignLeft | Qt::AlignVCenter, caption(m_band, kind));
}

ObjectItem::ObjectItem(ReportObject *object, const ReportPage &page)
    : m_object(object)
    , m_page(page)
{
}

QRectF ObjectItem::boundingRect() const
{
    // Room for frame lines and pens wider than the box.
    return frame().adjusted(-1, -1, 1, 1);
}

void ObjectItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // Expressions are longer than what they print; kept inside their box
    // they do not cover their neighbours.
    if (m_object->kind == ReportObjectKind::Text)
        painter->setClipRect(m_object->box.adjusted(-0.5, -0.5, 0.5, 0.5), Qt::IntersectClip);
    // templateItem places the object at QPointF() because the item already sits at the band's
    // top-left corner.
    ReportRenderer::paintItem(*painter, templateItem(*m_object, m_page, QPointF()));
    painter->restore();
    // Restoring first drops the text clip, so the adornment drawn on the box edge is not cut off.
    painter->save();
    paintAdornment(painter);
    painter->restore();
}

void ObjectItem::refresh()
{
    // prepareGeometryChange has to come before update, because a moved or resized object changes
    // boundingRect.
    prepareGeometryChange();
    update();
}

void TextItem::paintAdornment(QPainter *painter)
{
    const ReportFrame &f = m_object->frame;
    // A text framed on all four sides already shows its box; only a text missing any side gets the
    // dotted outline.
    if (!(f.left && f.top && f.right && f.bottom)) {
        painter->setPen(hairline(OutlineColor, Qt::DotLine));
        painter->drawRect(m_object->box);
    }
}

void PictureItem::paintAdornment(QPainter *painter)
{
    painter->setPen(hairline(OutlineColor, Qt::DotLine));
    painter->drawRect(m_object->box);
    // A picture with an image shows only its outline; an empty one also gets a cross and its name.
    if (!m_object->image.isNull())
        return;
    // An empty picture (the logo and QR code are put in when printing).
    const QRectF box = m_object->box;
    painter->drawLine(box.topLeft(), box.bottomRight());
    painter->drawLine(box.topRight(), box.bottomLeft());
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(2);
    painter->setFont(font);
    painter->setPen(OutlineColor.darker(150));
    painter->drawText(box, Qt::AlignCenter, m_object->name);
}

QPainterPath LineItem::shape() const
{
    QPainterPath path;
    path.moveTo(m_object->line.p1());
    path.lineTo(m_object->line.p2());
    QPainterPathStroker stroker;
    // The hit area is the line stroked at its own width, or at least 1.5 mm, so thin lines can
    // still be clicked.
    stroker.setWidth(qMax(1.5, m_object->lineWidth)); // easy to hit
    return stroker.createStroke(path);
}

void RectangleItem::paintAdornment(QPainter *painter)
{
    // A rectangle with no line width would print nothing, so it gets a dotted outline here.
    if (m_object->lineWidth <= 0) {
        painter->setPen(hairline(OutlineColor, Qt::DotLine));
        painter->drawRect(m_object->box);
    }
}

ObjectItem *makeObjectItem(ReportObject *object, const ReportPage &page)
{
    switch (object->kind) {
    case ReportObjectKind::Text:
        return new TextItem(object, page);
    case ReportObjectKind::Picture:
        return new PictureItem(object, page);
    case ReportObjectKind::Line:
        return new LineItem(object, page);
    case ReportObjectKind::Rectangle:
        // Rectangle breaks out of the switch, so it and any kind not listed become a
        // RectangleItem.
        break;
    }
    return new RectangleItem(object, page);
}
