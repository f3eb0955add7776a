#pragma once

#include "core/designer/FormLines.h"
#include "core/report/ReportModel.h"

#include <QGraphicsScene>
#include <QHash>
#include <QImage>

class BandItem;
class ObjectItem;
class TemplateDocument;

// The page being designed, in millimetres: the paper, the bands stacked in
// the order they print, each under its caption strip, and the objects on
// them. It keeps the selection and turns the mouse into undoable edits:
// click, Shift/Ctrl-click and rubber band select; dragging moves; the
// handles resize; a band's lower edge sets its height. Positions snap to the
// grid unless snapping is off or Alt is held.
class DesignerScene : public QGraphicsScene
{
    Q_OBJECT
public:
    explicit DesignerScene(TemplateDocument *document, QObject *parent = nullptr);

    // Builds the items anew from the template (after bands or objects came
    // or went); the selection keeps the objects still there.
    void rebuild();

    QList<ReportObject *> selection() const { return m_selection; }
    void setSelection(const QList<ReportObject *> &objects);
    void selectAll();
    // The band the property panel and insertions go to (index in the page),
    // -1 for none.
    int currentBand() const { return m_currentBand; }
    void setCurrentBand(int band);

    double gridStep() const { return 1.0; }
    // How close a rule of the form's picture must be to catch a field.
    static constexpr double FormLineReach = 1.0;
    bool snapToGrid() const { return m_snap; }
    void setSnapToGrid(bool snap) { m_snap = snap; }

    // Moves the selection by (dx, dy) mm and resizes it by (dw, dh) mm;
    // repeated steps merge into one undo step.
    void nudge(double dx, double dy);
    void resizeBy(double dw, double dh);
    void deleteSelection();

    // The next click on a band places an object of that kind there (a
    // picture with that image, embedded); Esc or another tool ends it.
    void startInsert(ReportObjectKind kind, const QImage &picture = {});
    void cancelInsert();
    bool isInserting() const { return m_inserting; }
    // Adds an object of that kind at pos (band coordinates) with its
    // default size, selects it and returns it.
    ReportObject *insertObject(ReportObjectKind kind, int band, const QPointF &pos, const QImage &picture = {});

    // Paints the share of the page's background (the picture of the paper
    // form) that lies under band, as the band sits on the first page
    // printed: band coordinates, width mm wide.
    void paintBackground(QPainter &painter, int band, double width) const;
    // Where band's top lies on the paper of the first page printed, in mm.
    double bandPaperTop(int band) const { return m_bandPaperTops.value(band); }

    // A position in band coordinates snapped, when enabled: to a rule of
    // the form's picture within reach, else to the grid.
    double snapX(double value, bool enabled) const;
    double snapY(double value, int band, bool enabled) const;

    // Scene geometry.
    QPointF bandOrigin(int band) const;
    int bandAt(const QPointF &scenePos) const;
    // Each band's area in scene units, in the order shown.
    QList<QRectF> bandAreas() const;
    double pageLeft() const;
    ObjectItem *itemOf(const ReportObject *object) const { return m_items.value(object); }

    // How the band strips name the kinds of bands (the file's own names
    // until set).
    void setBandKindNames(const QHash<ReportBandKind, QString> &names)
    {
        m_kindNames = names;
        update();
    }
    QString bandKindText(ReportBandKind kind) const { return m_kindNames.value(kind, bandKindName(kind)); }

    // Pixels per millimetre at the view's zoom, for handles that keep
    // their size on the screen.
    void setPixelsPerMm(double value) { m_pixelsPerMm = value; }

signals:
    void selectionChanged();
    void currentBandChanged();
    void textEditRequested(ReportObject *object);
    // Where the pointer or the selection is, for the status line.
    void statusMessage(const QString &text);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    enum class Drag {
        None,
        Move,
        Resize,
        Rubber,
        BandHeight
    };

    ObjectItem *objectItemAt(const QPointF &scenePos) const;
    // The handles of a selected object in scene units: 8 for a box, the two
    // ends of a line.
    QList<QRectF> handles(const ReportObject *object) const;
    int handleAt(const QPointF &scenePos, ReportObject **object) const;
    int bandEdgeAt(const QPointF &scenePos) const;
    double snap(double value, bool enabled) const;
    void findBandPaperTops();
    const FormLines &formLines() const;
    void dragMove(const QPointF &scenePos, bool snapping);
    void dragResize(const QPointF &scenePos, bool snapping);
    void announce();
    void objectsChanged(const QList<ReportObject *> &objects);
    void updateStatus();

    TemplateDocument *m_document;
    QHash<const ReportObject *, ObjectItem *> m_items;
    QHash<ReportBandKind, QString> m_kindNames;
    QList<BandItem *> m_bands;
    QList<ReportObject *> m_selection;
    int m_currentBand = -1;
    bool m_snap = true;
    double m_pixelsPerMm = 3.78;
    QList<double> m_bandPaperTops;
    // The rules of the background, found once per picture.
    mutable FormLines m_formLines;
    mutable qint64 m_formLinesOf = 0;

    bool m_inserting = false;
    ReportObjectKind m_insertKind = ReportObjectKind::Text;
    QImage m_insertPicture;

    Drag m_drag = Drag::None;
    QPointF m_pressPos;
    QList<ReportObject *> m_dragged;
    QList<ReportObject> m_before;
    ReportObject *m_primary = nullptr;
    int m_handle = -1;
    int m_dragBand = -1;
    double m_bandHeight = 0;
    QRectF m_rubber;
    QList<ReportObject *> m_rubberBase;
};
