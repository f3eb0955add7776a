/*
 * Shows the designer scene scaled to a zoom, with millimetre rulers in margins kept free around
 * the viewport. The view's scale is pixels per millimetre, derived from the zoom and the screen's
 * logical DPI, and the same value goes to the scene so its handles keep their screen size. Each
 * ruler maps every millimetre through the view, so zooming, scrolling and resizing all repaint
 * both rulers. Arrow keys, Delete and Esc are routed to the scene's editing calls, and Ctrl+wheel
 * zooms.
 */
#include "gui/designer/DesignerView.h"

#include "gui/designer/DesignerScene.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace {

// Thickness in pixels of each ruler strip, also used as the viewport margin that makes room for
// it.
constexpr int RulerSize = 22;
constexpr double ZoomStep = 1.25;
constexpr double MmPerInch = 25.4;

} // namespace

// A millimetre ruler beside the canvas.
class Ruler final : public QWidget
{
public:
    Ruler(DesignerView *view, Qt::Orientation orientation)
        : QWidget(view)
        , m_view(view)
        , m_orientation(orientation)
    {
        // paintEvent fills the whole rect itself, so Qt need not clear the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xf0, 0xf0, 0xf0));
        painter.setPen(QColor(0xa0, 0xa0, 0xa0));
        if (m_orientation == Qt::Horizontal)
            painter.drawLine(0, height() - 1, width(), height() - 1);
        else
            painter.drawLine(width() - 1, 0, width() - 1, height());
        QFont font = this->font();
        font.setPixelSize(9);
        painter.setFont(font);
        DesignerScene *scene = m_view->designerScene();
        if (m_orientation == Qt::Horizontal) {
            // The origin is the page's left margin, so 0 falls there and the marks from -left up
            // to it cover the strip left of the margin.
            const double left = scene->pageLeft();
            const double width = scene->sceneRect().width();
            drawSpan(painter, left, -left, width, 0);
        } else {
            // Each band restarts at 0 at its own top, matching the band coordinates objects use.
            for (const QRectF &area : scene->bandAreas())
                drawSpan(painter, area.top(), 0, area.height(), 0);
        }
    }

private:
    // Ticks from `from` to `to` mm (0 at the scene coordinate origin).
    void drawSpan(QPainter &painter, double origin, double from, double to, int)
    {
        const double ppm = m_view->pixelsPerMm();
        // Labels at 20 mm steps when zoomed far out, else at 10 mm steps.
        const int labelEvery = ppm < 2 ? 20 : 10;
        for (int mm = int(std::ceil(from)); mm <= int(std::floor(to)); ++mm) {
            const QPointF scenePoint =
                m_orientation == Qt::Horizontal ? QPointF(origin + mm, 0) : QPointF(0, origin + mm);
            const QPoint at = m_view->mapFromScene(scenePoint);
            const int p = m_orientation == Qt::Horizontal ? at.x() : at.y();
            // Below 2 px/mm only every fifth millimetre is ticked; zoom 0.25 at 96 dpi gives about
            // 0.94 px/mm, so ticks stay about 4.7 px apart.
            if (ppm < 2 && mm % 5 != 0)
                continue;
            // Tick length in pixels: 10 on tens, 6 on fives, 3 elsewhere.
            const int length = mm % 10 == 0 ? 10 : mm % 5 == 0 ? 6 : 3;
            painter.setPen(QColor(0x60, 0x60, 0x60));
            if (m_orientation == Qt::Horizontal) {
                painter.drawLine(p, RulerSize - 1 - length, p, RulerSize - 1);
                if (mm % labelEvery == 0)
                    painter.drawText(p + 2, 9, QString::number(mm));
            } else {
                painter.drawLine(RulerSize - 1 - length, p, RulerSize - 1, p);
                // The 0 at each band's top gets a tick but no label.
                if (mm % labelEvery == 0 && mm > 0) {
                    painter.save();
                    // Turned a quarter so the number reads upward, ending 2 px above its tick.
                    painter.translate(9, p - 2);
                    painter.rotate(-90);
                    painter.drawText(0, 0, QString::number(mm));
                    painter.restore();
                }
            }
        }
    }

    DesignerView *m_view;
    Qt::Orientation m_orientation;
};

DesignerView::DesignerView(DesignerScene *scene, QWidget *parent)
    : QGraphicsView(scene, parent)
    , m_scene(scene)
{
    setObjectName(QStringLiteral("pbDesign"));
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setDragMode(QGraphicsView::NoDrag);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Frees the strips that resizeEvent then fills with the rulers.
    setViewportMargins(RulerSize, RulerSize, 0, 0);
    m_top = new Ruler(this, Qt::Horizontal);
    m_left = new Ruler(this, Qt::Vertical);
    // Runs after both rulers exist, because setZoom repaints them.
    setZoom(1.0);
}

// At zoom 1 and 96 dpi this is 96 / 25.4, about 3.78, the scene's default.
double DesignerView::pixelsPerMm() const { return m_zoom * logicalDpiX() / MmPerInch; }

void DesignerView::setZoom(double zoom)
{
    // Every path into the zoom passes here, so it stays within 0.25 to 8.
    m_zoom = std::clamp(zoom, MinZoom, MaxZoom);
    const double scale = pixelsPerMm();
    setTransform(QTransform::fromScale(scale, scale));
    m_scene->setPixelsPerMm(scale);
    m_top->update();
    m_left->update();
    emit zoomChanged(m_zoom);
}

void DesignerView::fitWidth()
{
    const double width = m_scene->sceneRect().width();
    if (width <= 0)
        return;
    // Leaves 4 px spare; a 210 mm page at 96 dpi is about 793.7 px at zoom 1, so an 800 px
    // viewport gives a zoom of 796 / 793.7, about 1.003.
    const double available = viewport()->width() - 4;
    setZoom(available / (width * logicalDpiX() / MmPerInch));
}

void DesignerView::showTop() { verticalScrollBar()->setValue(verticalScrollBar()->minimum()); }

void DesignerView::zoomIn() { setZoom(m_zoom * ZoomStep); }
void DesignerView::zoomOut() { setZoom(m_zoom / ZoomStep); }

void DesignerView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->angleDelta().y() > 0)
            zoomIn();
        else if (event->angleDelta().y() < 0)
            zoomOut();
        // Ctrl+wheel is consumed even with no vertical delta, so it never scrolls.
        event->accept();
        return;
    }
    QGraphicsView::wheelEvent(event);
    m_top->update();
    m_left->update();
}

void DesignerView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    // With both Ctrl and Shift held, Shift wins and the selection is resized.
    if (arrow && (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
        const double step = m_scene->gridStep();
        const double dx = key == Qt::Key_Left ? -step : key == Qt::Key_Right ? step : 0;
        const double dy = key == Qt::Key_Up ? -step : key == Qt::Key_Down ? step : 0;
        if (event->modifiers() & Qt::ShiftModifier)
            m_scene->resizeBy(dx, dy);
        else
            m_scene->nudge(dx, dy);
        event->accept();
        return;
    }
    if (key == Qt::Key_Delete) {
        m_scene->deleteSelection();
        event->accept();
        return;
    }
    // Esc is taken only while inserting; otherwise it goes on to the base view.
    if (key == Qt::Key_Escape && m_scene->isInserting()) {
        m_scene->cancelInsert();
        event->accept();
        return;
    }
    QGraphicsView::keyPressEvent(event);
}

void DesignerView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    // Rulers sit just outside the viewport, in the margins it leaves.
    const QRect area = viewport()->geometry();
    m_top->setGeometry(area.left(), area.top() - RulerSize, area.width(), RulerSize);
    m_left->setGeometry(area.left() - RulerSize, area.top(), RulerSize, area.height());
}

void DesignerView::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    m_top->update();
    m_left->update();
}
