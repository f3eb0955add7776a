/*
 * Holds the template designer's canvas and its mouse editing. rebuild recreates the band and
 * object items from TemplateDocument's current page whenever the structure changes, stacking the
 * bands in print order; objectsChanged only refreshes the items whose objects changed. A mouse
 * press picks one drag mode (insert, resize, move, band height or rubber band), each move applies
 * it live from copies taken at the press, and the release commits one document edit. m_selection,
 * m_currentBand and m_drag are the state these steps share, and signals report selection, current
 * band and status text. Snapping goes to lines found in the page's background form and otherwise
 * to the grid.
 */
#include "gui/designer/DesignerScene.h"

#include "core/designer/TemplateDocument.h"
#include "core/report/ReportEngine.h"
#include "gui/designer/DesignerItems.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Handles are this many screen pixels wide at any zoom; handles() turns the count into mm through
// m_pixelsPerMm.
constexpr double HandlePixels = 7;
constexpr double Gap = 2; // mm between a band and the next band's strip

const QColor HandleColor(0x1e, 0x6f, 0xd9);
const QColor RubberColor(0x1e, 0x6f, 0xd9, 40);

// The order bands print in, which is the order they are shown in.
int printOrder(ReportBandKind kind)
{
    switch (kind) {
    case ReportBandKind::ReportTitle:
        return 0;
    case ReportBandKind::PageHeader:
        return 1;
    case ReportBandKind::MasterData:
        return 2;
    case ReportBandKind::Child:
        return 3;
    case ReportBandKind::MasterFooter:
        return 4;
    case ReportBandKind::Summary:
        return 5;
    case ReportBandKind::PageFooter:
        return 6;
    }
    // Any kind not listed sorts after all the others.
    return 7;
}

// One decimal for the status bar: 12.345 gives "12.3".
QString mm(double value) { return QString::number(value, 'f', 1); }

} // namespace

DesignerScene::DesignerScene(TemplateDocument *document, QObject *parent)
    : QGraphicsScene(parent)
    , m_document(document)
{
    setBackgroundBrush(QColor(0x8c, 0x96, 0xa0));
    connect(document, &TemplateDocument::structureChanged, this, &DesignerScene::rebuild);
    connect(document, &TemplateDocument::objectsChanged, this, &DesignerScene::objectsChanged);
    rebuild();
}

void DesignerScene::rebuild()
{
    // clear() deletes every item, so any drag in progress is dropped together with the items it
    // pointed to.
    m_drag = Drag::None;
    clear();
    m_items.clear();
    m_bands.clear();
    // With no page the scene stays empty and the selection is emptied.
    if (m_document->report().pageCount() == 0) {
        m_selection.clear();
        emit selectionChanged();
        return;
    }
    const ReportPage &page = m_document->page();
    std::vector<int> order(page.bands.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // stable_sort keeps the stored order among bands of one kind, so two Child bands stay in the
    // order the page holds them.
    std::stable_sort(order.begin(), order.end(), [&page](int a, int b) {
        return printOrder(page.bands[size_t(a)].kind) < printOrder(page.bands[size_t(b)].kind);
    });

    double y = page.margins.top();
    for (const int index : order) {
        const ReportBand &band = page.bands[size_t(index)];
        // Each band is preceded by its caption strip: with a top margin of 10 mm, 5 mm strips and
        // 20 mm bands, the first band starts at 15 and the second at 15 + 20 + 2 + 5 = 42.
        y += BandItem::CaptionHeight;
        // The item keeps the band's index in page.bands, not its place in print order.
        auto *bandItem = new BandItem(band, index, page.printableWidth());
        bandItem->setPos(page.margins.left(), y);
        addItem(bandItem);
        m_bands << bandItem;
        for (const auto &object : band.objects) {
            ObjectItem *item = makeObjectItem(object.get(), page);
            // Object items share the band's position, so object coordinates stay band-relative as
            // in the template file.
            item->setPos(bandItem->pos());
            addItem(item);
            m_items.insert(object.get(), item);
        }
        y += band.height + Gap;
    }
    findBandPaperTops();
    // The paper grows when the stacked strips, bands and gaps run past paperHeight.
    const double height = std::max(page.paperHeight, y + page.margins.bottom());
    addItem(new PageItem(page, height));
    // Ten millimetres of grey are left around the paper on every side.
    setSceneRect(QRectF(-10, -10, page.paperWidth + 20, height + 20));

    QList<ReportObject *> kept;
    // Objects that are gone from the page are dropped from the selection; those still present stay
    // selected across the rebuild.
    for (ReportObject *object : std::as_const(m_selection)) {
        if (m_items.contains(object))
            kept << object;
    }
    m_selection = kept;
    if (m_currentBand >= int(page.bands.size()))
        m_currentBand = -1;
    emit selectionChanged();
    updateStatus();
}

void DesignerScene::objectsChanged(const QList<ReportObject *> &objects)
{
    for (ReportObject *object : objects) {
        // Objects with no item, such as those not on the current page, are skipped.
        if (ObjectItem *item = m_items.value(object))
            item->refresh();
    }
    update();
    // During a drag the selection signal waits for the release, which emits it once.
    if (m_drag == Drag::None)
        emit selectionChanged();
    updateStatus();
}

void DesignerScene::setSelection(const QList<ReportObject *> &objects)
{
    m_selection.clear();
    for (ReportObject *object : objects) {
        // Only objects with an item on this page are taken, and each only once.
        if (m_items.contains(object) && !m_selection.contains(object))
            m_selection << object;
    }
    if (!m_selection.isEmpty())
        setCurrentBand(m_document->find(m_selection.first()).band);
    announce();
}

void DesignerScene::selectAll()
{
    QList<ReportObject *> all;
    if (m_document->report().pageCount() > 0) {
        for (const auto &band : m_document->page().bands) {
            for (const auto &object : band.objects)
                all << object.get();
        }
    }
    setSelection(all);
}

void DesignerScene::setCurrentBand(int band)
{
    // An unchanged band causes no repaint and no signal.
    if (band == m_currentBand)
        return;
    m_currentBand = band;
    // Every strip is repainted, so the old current band loses its dark strip and the new one gains
    // it.
    for (BandItem *item : std::as_const(m_bands))
        item->update();
    emit currentBandChanged();
}

void DesignerScene::announce()
{
    update();
    emit selectionChanged();
    updateStatus();
}

void DesignerScene::updateStatus()
{
    if (m_selection.size() == 1) {
        const ReportObject *o = m_selection.first();
        // The item's frame is used so that a line reports the span of its end points; x and y are
        // band-relative.
        const QRectF r = m_items.contains(o) ? m_items.value(o)->frame() : o->box;
        emit statusMessage(QStringLiteral("%1  x %2  y %3  w %4  h %5 mm")
                               .arg(o->name, mm(r.x()), mm(r.y()), mm(r.width()), mm(r.height())));
    } else if (m_selection.size() > 1) {
        emit statusMessage(QStringLiteral("%1 objects").arg(m_selection.size()));
    } else {
        emit statusMessage(QString());
    }
}

QPointF DesignerScene::bandOrigin(int band) const
{
    for (BandItem *item : m_bands) {
        if (item->index() == band)
            return item->pos();
    }
    // An unknown band index yields the origin (0, 0).
    return {};
}

int DesignerScene::bandAt(const QPointF &scenePos) const
{
    for (BandItem *item : m_bands) {
        QRectF strip = item->area();
        // The caption strip above a band counts as part of it; the 2 mm gaps belong to no band.
        strip.setTop(strip.top() - BandItem::CaptionHeight);
        if (strip.contains(scenePos))
            return item->index();
    }
    return -1;
}

QList<QRectF> DesignerScene::bandAreas() const
{
    QList<QRectF> areas;
    for (BandItem *item : m_bands)
        areas << item->area();
    return areas;
}

double DesignerScene::pageLeft() const
{
    // Returns 0 when the document has no page.
    return m_document->report().pageCount() > 0 ? m_document->page().margins.left() : 0;
}

ObjectItem *DesignerScene::objectItemAt(const QPointF &scenePos) const
{
    // Selected objects first, so a selected object under another stays
    // movable; then the topmost.
    for (ReportObject *object : m_selection) {
        ObjectItem *item = m_items.value(object);
        if (item && item->shape().contains(item->mapFromScene(scenePos)) && item->frame().width() > 0)
            return item;
    }
    // After the selected objects, the items under the point are searched from the topmost down.
    const QList<QGraphicsItem *> under = items(scenePos, Qt::IntersectsItemShape, Qt::DescendingOrder);
    for (QGraphicsItem *candidate : under) {
        auto *item = dynamic_cast<ObjectItem *>(candidate);
        if (!item)
            continue;
        // A line is hit on its stroked shape; any other item only inside its frame, because its
        // default shape is the frame grown by 1 mm.
        if (item->object()->kind == ReportObjectKind::Line || item->frame().contains(item->mapFromScene(scenePos)))
            return item;
    }
    return nullptr;
}

QList<QRectF> DesignerScene::handles(const ReportObject *object) const
{
    const ObjectItem *item = m_items.value(object);
    if (!item)
        return {};
    // At 3.5 pixels per mm, for example, a handle is 7 / 3.5 = 2 mm square.
    const double size = HandlePixels / m_pixelsPerMm;
    const auto at = [&](const QPointF &p) {
        const QPointF s = item->mapToScene(p);
        return QRectF(s.x() - size / 2, s.y() - size / 2, size, size);
    };
    if (object->kind == ReportObjectKind::Line)
        return {at(object->line.p1()), at(object->line.p2())};
    const QRectF r = object->box;
    // Eight handles run clockwise from the top-left: 0 top-left, 1 top middle, 2 top-right, 3
    // right middle, 4 bottom-right, 5 bottom middle, 6 bottom-left, 7 left middle; dragResize
    // depends on this numbering.
    return {at(r.topLeft()),     at(QPointF(r.center().x(), r.top())),
            at(r.topRight()),    at(QPointF(r.right(), r.center().y())),
            at(r.bottomRight()), at(QPointF(r.center().x(), r.bottom())),
            at(r.bottomLeft()),  at(QPointF(r.left(), r.center().y()))};
}

int DesignerScene::handleAt(const QPointF &scenePos, ReportObject **object) const
{
    for (ReportObject *candidate : m_selection) {
        const QList<QRectF> list = handles(candidate);
        for (int i = 0; i < list.size(); ++i) {
            // Each handle is tested 0.3 mm larger on every side, and the first selected object
            // with a hit wins.
            if (list.at(i).adjusted(-0.3, -0.3, 0.3, 0.3).contains(scenePos)) {
                *object = candidate;
                return i;
            }
        }
    }
    return -1;
}

int DesignerScene::bandEdgeAt(const QPointF &scenePos) const
{
    // Three screen pixels either side of a band's bottom edge, converted to mm.
    const double tolerance = 3 / m_pixelsPerMm;
    for (BandItem *item : m_bands) {
        const QRectF area = item->area();
        if (scenePos.x() >= area.left() && scenePos.x() <= area.right()
            && std::abs(scenePos.y() - area.bottom()) <= tolerance)
            return item->index();
    }
    return -1;
}

double DesignerScene::snap(double value, bool enabled) const
{
    // With a grid step of 5, for example, 12.4 rounds to 10 and 12.6 rounds to 15.
    return enabled ? std::round(value / gridStep()) * gridStep() : value;
}

void DesignerScene::findBandPaperTops()
{
    // The page laid out with one empty receipt line and without objects:
    // where each band lands on the first page.
    ReportPage bare = m_document->page();
    // Only the copy loses its objects; the document's page is left as it is.
    for (ReportBand &band : bare.bands)
        band.objects.clear();
    QHash<QString, ReportDataset> data;
    // One dataset named d with a single empty row in column dIndex gives the layout one data row
    // to place.
    data.insert(QStringLiteral("d"), ReportDataset({QStringLiteral("dIndex")}, {{QVariant()}}));
    PreparedReport laidOut;
    prepareReportPages({bare}, data, laidOut);
    m_bandPaperTops.clear();
    double stacked = bare.margins.top();
    // The tops are kept in page.bands order, matching the band indexes used everywhere else.
    for (const ReportBand &band : bare.bands) {
        double top = stacked;
        // A band found on the first laid-out page takes its laid-out top; one not found there is
        // stacked just below the previous band.
        if (!laidOut.isEmpty()) {
            for (const PreparedBand &placed : laidOut.first().bands) {
                if (placed.kind == band.kind && placed.name == band.name) {
                    top = placed.rect.top();
                    break;
                }
            }
        }
        m_bandPaperTops << top;
        stacked = top + band.height;
    }
}

const FormLines &DesignerScene::formLines() const
{
    const ReportPage &page = m_document->page();
    const qint64 key = page.background.image.cacheKey();
    // The form lines are recomputed only when the background image's cache key changes.
    if (key != m_formLinesOf) {
        m_formLines = findFormLines(page.background.image, QSizeF(page.paperWidth, page.paperHeight));
        m_formLinesOf = key;
    }
    return m_formLines;
}

double DesignerScene::snapX(double value, bool enabled) const
{
    if (!enabled)
        return value;
    const double left = m_document->page().margins.left();
    bool hit = false;
    // x is band-relative, so adding the left margin gives the paper position to match against the
    // form's vertical lines within FormLineReach; a hit is shifted back, and a miss falls back to
    // the grid.
    const double onForm = FormLines::snapped(value + left, formLines().down, FormLineReach, &hit);
    return hit ? onForm - left : snap(value, true);
}

double DesignerScene::snapY(double value, int band, bool enabled) const
{
    if (!enabled)
        return value;
    // y is measured from the band's top on the laid-out paper, so a field snaps to the form line
    // it would print on.
    const double top = bandPaperTop(band);
    bool hit = false;
    const double onForm = FormLines::snapped(value + top, formLines().across, FormLineReach, &hit);
    return hit ? onForm - top : snap(value, true);
}

void DesignerScene::paintBackground(QPainter &painter, int band, double width) const
{
    const ReportPage &page = m_document->page();
    if (page.background.isNull() || band < 0 || band >= int(page.bands.size()))
        return;
    const QImage &picture = page.background.image;
    const double height = page.bands[size_t(band)].height;
    // These are the picture's pixels per mm: a 2100-pixel-wide picture of 210 mm paper gives sx =
    // 10, so a 10 mm left margin starts the source at pixel 100.
    const double sx = picture.width() / page.paperWidth;
    const double sy = picture.height() / page.paperHeight;
    // The source is the slice of the picture that lies under the band on paper, from the left
    // margin and the band's paper top, one band wide and one band high.
    const QRectF source(page.margins.left() * sx, bandPaperTop(band) * sy, width * sx, height * sy);
    painter.save();
    painter.setOpacity(page.background.opacity);
    painter.drawImage(QRectF(0, 0, width, height), picture, source);
    painter.restore();
}

void DesignerScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // While inserting, a right click leaves the selection and the current band alone.
    if (event->button() == Qt::RightButton && !m_inserting) {
        // The context menu acts on what is under the pointer.
        if (ObjectItem *item = objectItemAt(event->scenePos())) {
            // A right click on an object that is already selected keeps the whole selection for
            // the menu.
            if (!m_selection.contains(item->object()))
                setSelection({item->object()});
        } else if (bandAt(event->scenePos()) >= 0) {
            setCurrentBand(bandAt(event->scenePos()));
        }
    }
    if (event->button() != Qt::LeftButton) {
        QGraphicsScene::mousePressEvent(event);
        return;
    }
    const QPointF pos = event->scenePos();
    m_pressPos = pos;
    // With Shift or Control a click toggles objects in the selection instead of replacing it.
    const bool adding = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);

    if (m_inserting) {
        const int band = bandAt(pos);
        if (band >= 0) {
            // Holding Alt turns snapping off for this click.
            const bool snapping = m_snap && !(event->modifiers() & Qt::AltModifier);
            const QPointF origin = bandOrigin(band);
            const QPointF at(snapX(pos.x() - origin.x(), snapping),
                             snapY(std::max(0.0, pos.y() - origin.y()), band, snapping));
            insertObject(m_insertKind, band, at, m_insertPicture);
            // One object per click ends the insert mode; a click outside every band keeps the
            // mode.
            cancelInsert();
        }
        return;
    }

    ReportObject *handleObject = nullptr;
    // With Shift or Control the handles are ignored, so a click on a handle toggles its object
    // instead.
    const int handle = adding ? -1 : handleAt(pos, &handleObject);
    if (handle >= 0) {
        m_drag = Drag::Resize;
        m_handle = handle;
        m_primary = handleObject;
        m_dragged = {handleObject};
        // m_before keeps the object's state at the press, and every move recomputes from it.
        m_before = {*handleObject};
        return;
    }
    if (ObjectItem *item = objectItemAt(pos)) {
        ReportObject *object = item->object();
        if (adding) {
            if (m_selection.contains(object))
                m_selection.removeAll(object);
            else
                m_selection << object;
            announce();
            return;
        }
        if (!m_selection.contains(object))
            setSelection({object});
        m_drag = Drag::Move;
        m_primary = object;
        // Every selected object moves with the pressed one, which becomes m_primary and is the
        // object that snaps.
        m_dragged = m_selection;
        m_before.clear();
        for (ReportObject *o : std::as_const(m_dragged))
            m_before << *o;
        return;
    }
    const int edge = bandEdgeAt(pos);
    if (edge >= 0) {
        m_drag = Drag::BandHeight;
        m_dragBand = edge;
        // A band height drag starts from the height stored in the page.
        m_bandHeight = m_document->page().bands[size_t(edge)].height;
        return;
    }
    // Empty paper or a band: a rubber band, and that band becomes current.
    const int band = bandAt(pos);
    if (!adding) {
        m_selection.clear();
        announce();
    }
    // A press with Shift or Control outside every band keeps the current band.
    if (band >= 0 || !adding)
        setCurrentBand(band);
    m_drag = Drag::Rubber;
    m_rubber = QRectF(pos, pos);
    // With Shift or Control the rubber band adds to the selection as it was at the press.
    m_rubberBase = m_selection;
}

void DesignerScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    const QPointF pos = event->scenePos();
    const bool snapping = m_snap && !(event->modifiers() & Qt::AltModifier);
    switch (m_drag) {
    case Drag::Move:
        dragMove(pos, snapping);
        break;
    case Drag::Resize:
        dragResize(pos, snapping);
        break;
    case Drag::BandHeight: {
        const QPointF origin = bandOrigin(m_dragBand);
        // The height is the pointer's distance below the band's top, snapped on the band's own
        // lines and never below 0.
        m_bandHeight = std::max(0.0, snapY(pos.y() - origin.y(), m_dragBand, snapping));
        update();
        emit statusMessage(QStringLiteral("height %1 mm").arg(mm(m_bandHeight)));
        break;
    }
    case Drag::Rubber: {
        m_rubber = QRectF(m_pressPos, pos).normalized();
        // The selection is rebuilt from the base on every move, so objects drop out again when the
        // rectangle shrinks off them.
        QList<ReportObject *> selected = m_rubberBase;
        for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
            const QRectF frame = it.value()->mapRectToScene(it.value()->frame());
            // Frames are widened by 0.01 mm so that lines with a zero-width or zero-height frame
            // can still intersect.
            if (m_rubber.intersects(frame.adjusted(-0.01, -0.01, 0.01, 0.01))
                && !selected.contains(const_cast<ReportObject *>(it.key())))
                selected << const_cast<ReportObject *>(it.key());
        }
        m_selection = selected;
        update();
        break;
    }
    case Drag::None: {
        const int band = bandAt(pos);
        if (band >= 0) {
            const QPointF origin = bandOrigin(band);
            // Over a band with no drag, the status shows the band's name and the band-relative
            // pointer position.
            emit statusMessage(QStringLiteral("%1   x %2  y %3 mm")
                                   .arg(m_document->page().bands[size_t(band)].name, mm(pos.x() - origin.x()),
                                        mm(pos.y() - origin.y())));
        }
        break;
    }
    }
    QGraphicsScene::mouseMoveEvent(event);
}

void DesignerScene::dragMove(const QPointF &pos, bool snapping)
{
    // m_before is indexed like m_dragged, so the primary object's start state is found at its
    // index.
    const int primary = m_dragged.indexOf(m_primary);
    if (primary < 0)
        return;
    const ReportObject &start = m_before.at(primary);
    const QPointF corner = start.kind == ReportObjectKind::Line
                               ? QRectF(start.line.p1(), start.line.p2()).normalized().topLeft()
                               : start.box.topLeft();
    const QPointF delta = pos - m_pressPos;
    const int band = m_document->find(m_primary).band;
    // Only the primary's top-left corner is snapped and every dragged object gets the same offset:
    // a corner at x 10 moved by 3.2 with a grid step of 5 snaps to 15, so all objects move by 5.
    const QPointF moved(snapX(corner.x() + delta.x(), snapping) - corner.x(),
                        snapY(corner.y() + delta.y(), band, snapping) - corner.y());
    for (int i = 0; i < m_dragged.size(); ++i) {
        ReportObject *o = m_dragged.at(i);
        // Starting from the press copies keeps snapping error from piling up across moves; box and
        // line both move, whichever the object uses.
        o->box = m_before.at(i).box.translated(moved);
        o->line = m_before.at(i).line.translated(moved);
    }
    m_document->announceObjects(m_dragged);
}

void DesignerScene::dragResize(const QPointF &pos, bool snapping)
{
    ObjectItem *item = m_items.value(m_primary);
    if (!item)
        return;
    // The pointer is mapped into the item, which is band-relative, so p is in the object's own
    // coordinates.
    const QPointF local = item->mapFromScene(pos);
    const int band = m_document->find(m_primary).band;
    const QPointF p(snapX(local.x(), snapping), snapY(local.y(), band, snapping));
    const ReportObject &start = m_before.first();
    if (m_primary->kind == ReportObjectKind::Line) {
        QLineF line = start.line;
        // Handle 0 moves p1 and any other handle moves p2.
        if (m_handle == 0)
            line.setP1(p);
        else
            line.setP2(p);
        m_primary->line = line;
    } else {
        QRectF r = start.box;
        switch (m_handle) {
        case 0:
            r.setTopLeft(p);
            break;
        case 1:
            r.setTop(p.y());
            break;
        case 2:
            r.setTopRight(p);
            break;
        case 3:
            r.setRight(p.x());
            break;
        case 4:
            r.setBottomRight(p);
            break;
        case 5:
            r.setBottom(p.y());
            break;
        case 6:
            r.setBottomLeft(p);
            break;
        case 7:
            r.setLeft(p.x());
            break;
        }
        // normalized() lets a handle cross the opposite edge: dragging the left edge past the
        // right one swaps them instead of giving a negative width.
        m_primary->box = r.normalized();
    }
    m_document->announceObjects({m_primary});
}

void DesignerScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    const Drag drag = m_drag;
    // m_drag is None before the commits below, so objectsChanged no longer holds back
    // selectionChanged.
    m_drag = Drag::None;
    switch (drag) {
    case Drag::Move:
    case Drag::Resize: {
        bool changed = false;
        // changed is true when any object's box or line differs from its press copy, so a click
        // without motion commits nothing.
        for (int i = 0; i < m_dragged.size(); ++i)
            changed =
                changed || m_dragged.at(i)->box != m_before.at(i).box || m_dragged.at(i)->line != m_before.at(i).line;
        const QString text = drag == Drag::Move ? QStringLiteral("移动") : QStringLiteral("调整大小");
        // Dropped over another band, the objects go there (when they all
        // came from one band).
        int from = m_document->find(m_primary).band;
        for (ReportObject *object : std::as_const(m_dragged))
            from = m_document->find(object).band == from ? from : -1;
        int to = -1;
        if (drag == Drag::Move && from >= 0) {
            const ObjectItem *item = m_items.value(m_primary);
            const QRectF frame = item->mapRectToScene(item->frame());
            // The target is the band under the frame's left edge at half its height, capped at 0.5
            // mm below its top: a 6 mm text is tested 0.5 mm down, and a flat line at its top.
            to = bandAt(QPointF(frame.left(), frame.top() + std::min(frame.height(), 1.0) / 2));
        }
        if (changed && to >= 0 && to != from) {
            const QList<ReportObject *> moved = m_dragged;
            // The difference between the two band origins turns coordinates relative to the old
            // band into coordinates relative to the new one.
            m_document->commitObjectsToBand(moved, m_before, to, bandOrigin(from) - bandOrigin(to), text);
            // The moved objects are selected again, now in the target band.
            setSelection(moved);
        } else if (changed) {
            m_document->commitObjects(m_dragged, m_before, text);
        }
        emit selectionChanged();
        break;
    }
    case Drag::BandHeight: {
        const double height = m_bandHeight;
        // Only a height that changed becomes an edit.
        if (height != m_document->page().bands[size_t(m_dragBand)].height)
            m_document->editBand(m_dragBand, QStringLiteral("带区高度"),
                                 [height](ReportBand &b) { b.height = height; });
        break;
    }
    case Drag::Rubber:
        // The rubber rectangle is cleared and the selection it built is announced.
        m_rubber = QRectF();
        announce();
        break;
    case Drag::None:
        break;
    }
    // The press copies are dropped after every release, whatever the drag was.
    m_dragged.clear();
    m_before.clear();
    update();
    QGraphicsScene::mouseReleaseEvent(event);
}

void DesignerScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        if (ObjectItem *item = objectItemAt(event->scenePos())) {
            // Only a text reacts to a double click: it becomes the sole selection and its edit is
            // requested, while anything else goes to the base handler.
            if (item->object()->kind == ReportObjectKind::Text) {
                setSelection({item->object()});
                emit textEditRequested(item->object());
                return;
            }
        }
    }
    QGraphicsScene::mouseDoubleClickEvent(event);
}

void DesignerScene::drawForeground(QPainter *painter, const QRectF &)
{
    QPen pen(HandleColor, 0);
    pen.setCosmetic(true);
    painter->setPen(pen);
    for (ReportObject *object : std::as_const(m_selection)) {
        ObjectItem *item = m_items.value(object);
        if (!item)
            continue;
        // A line gets only its two handles and no frame rectangle.
        if (object->kind != ReportObjectKind::Line) {
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(item->mapRectToScene(item->frame()));
        }
        painter->setBrush(Qt::white);
        for (const QRectF &handle : handles(object))
            painter->drawRect(handle);
    }
    if (m_drag == Drag::Rubber && !m_rubber.isEmpty()) {
        painter->setBrush(RubberColor);
        painter->drawRect(m_rubber);
    }
    // During a band height drag, a dashed guide across the printable width shows where the new
    // bottom edge will be.
    if (m_drag == Drag::BandHeight) {
        const QPointF origin = bandOrigin(m_dragBand);
        QPen guide(HandleColor, 0, Qt::DashLine);
        guide.setCosmetic(true);
        painter->setPen(guide);
        const double width = m_document->page().printableWidth();
        painter->drawLine(QPointF(origin.x(), origin.y() + m_bandHeight),
                          QPointF(origin.x() + width, origin.y() + m_bandHeight));
    }
}

void DesignerScene::nudge(double dx, double dy)
{
    if (m_selection.isEmpty())
        return;
    // All selected objects move by dx and dy in one editObjects call, with box and line both
    // translated.
    m_document->editObjects(
        m_selection, QStringLiteral("移动"),
        [dx, dy](ReportObject &o) {
            o.box.translate(dx, dy);
            o.line.translate(dx, dy);
        },
        TemplateDocument::NudgeMerge);
}

void DesignerScene::resizeBy(double dw, double dh)
{
    if (m_selection.isEmpty())
        return;
    m_document->editObjects(
        m_selection, QStringLiteral("调整大小"),
        [dw, dh](ReportObject &o) {
            // A line grows by moving its end p2; a box's width and height never drop below 0.
            if (o.kind == ReportObjectKind::Line) {
                o.line.setP2(o.line.p2() + QPointF(dw, dh));
            } else {
                o.box.setWidth(std::max(0.0, o.box.width() + dw));
                o.box.setHeight(std::max(0.0, o.box.height() + dh));
            }
        },
        TemplateDocument::ResizeMerge);
}

void DesignerScene::deleteSelection()
{
    if (m_selection.isEmpty())
        return;
    // The list is copied because the selection is emptied before the deletion, so nothing refers
    // to deleted objects when announce repaints.
    const QList<ReportObject *> doomed = m_selection;
    m_selection.clear();
    m_document->deleteObjects(doomed, QStringLiteral("删除"));
    announce();
}

void DesignerScene::startInsert(ReportObjectKind kind, const QImage &picture)
{
    m_inserting = true;
    m_insertKind = kind;
    m_insertPicture = picture;
    // Every view showing the scene gets the cross cursor while inserting, and cancelInsert resets
    // each one.
    for (QGraphicsView *view : views())
        view->viewport()->setCursor(Qt::CrossCursor);
}

void DesignerScene::cancelInsert()
{
    m_inserting = false;
    m_insertPicture = QImage();
    for (QGraphicsView *view : views())
        view->viewport()->unsetCursor();
}

ReportObject *DesignerScene::insertObject(ReportObjectKind kind, int band, const QPointF &pos, const QImage &picture)
{
    // An invalid band inserts nothing and returns null.
    if (band < 0 || size_t(band) >= m_document->page().bands.size())
        return nullptr;
    auto object = std::make_shared<ReportObject>();
    object->kind = kind;
    switch (kind) {
    case ReportObjectKind::Text:
        // Each kind gets a unique name from its own prefix and a default size in mm, such as 30 by
        // 6 for a text.
        object->name = m_document->uniqueName(QStringLiteral("Memo"));
        object->box = QRectF(pos, QSizeF(30, 6));
        object->text = QStringLiteral("文本");
        break;
    case ReportObjectKind::Picture:
        object->name = m_document->uniqueName(QStringLiteral("Picture"));
        object->box = QRectF(pos, QSizeF(30, 15));
        object->image = picture;
        // Only a given picture is marked embedded; without one the object stays an empty
        // placeholder.
        object->embedded = !picture.isNull();
        break;
    case ReportObjectKind::Line:
        object->name = m_document->uniqueName(QStringLiteral("Line"));
        // A new line runs 40 mm horizontally from the click.
        object->line = QLineF(pos, pos + QPointF(40, 0));
        break;
    case ReportObjectKind::Rectangle:
        object->name = m_document->uniqueName(QStringLiteral("Shape"));
        object->box = QRectF(pos, QSizeF(30, 10));
        break;
    }
    m_document->insertObjects(band, {object}, QStringLiteral("插入"));
    // The new object becomes the only selection, and its band becomes current.
    setSelection({object.get()});
    return object.get();
}
