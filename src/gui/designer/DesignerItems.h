#pragma once

#include "core/report/ReportModel.h"

#include <QGraphicsItem>

// The canvas items of the template designer, in millimetres of the scene.
// Every object item paints its object through ReportRenderer::paintItem,
// the very function that paints the preview, the PDF and the paper; what
// the designer adds (outlines of frameless texts, placeholders of empty
// pictures, band strips) is drawn around it, never instead of it.

class DesignerScene;

// The paper with its margins.
class PageItem final : public QGraphicsItem
{
public:
    explicit PageItem(const ReportPage &page, double height);
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override;

private:
    const ReportPage &m_page;
    double m_height;
};

// A band: its caption strip ("kind: name") above the area its objects sit
// in; the band's index in the page is kept for edits. The strip of the
// scene's current band is drawn darker.
class BandItem final : public QGraphicsItem
{
public:
    static constexpr double CaptionHeight = 5; // mm

    BandItem(const ReportBand &band, int index, double width);
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override;

    int index() const { return m_index; }
    const ReportBand &band() const { return m_band; }
    // The band's area (where y = 0 is its top) in scene units.
    QRectF area() const { return QRectF(pos(), QSizeF(m_width, m_band.height)); }
    // "kind: name", the master band's dataset in brackets.
    static QString caption(const ReportBand &band, const QString &kind);

private:
    const ReportBand &m_band;
    int m_index;
    double m_width;
};

// The base of the object items: placed at the band's top-left corner, so
// its own coordinates are those of the template file.
class ObjectItem : public QGraphicsItem
{
public:
    ObjectItem(ReportObject *object, const ReportPage &page);
    ReportObject *object() const { return m_object; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override;
    // The object's own rectangle (a line's end points span it).
    virtual QRectF frame() const { return m_object->box; }
    // Called after the object changed.
    void refresh();

protected:
    // What the designer draws over the object (outlines, placeholders).
    virtual void paintAdornment(QPainter *) { }

    ReportObject *m_object;
    const ReportPage &m_page;
};

class TextItem final : public ObjectItem
{
public:
    using ObjectItem::ObjectItem;

protected:
    void paintAdornment(QPainter *painter) override;
};

class PictureItem final : public ObjectItem
{
public:
    using ObjectItem::ObjectItem;

protected:
    void paintAdornment(QPainter *painter) override;
};

class LineItem final : public ObjectItem
{
public:
    using ObjectItem::ObjectItem;
    QRectF frame() const override { return QRectF(m_object->line.p1(), m_object->line.p2()).normalized(); }
    QPainterPath shape() const override;
};

class RectangleItem final : public ObjectItem
{
public:
    using ObjectItem::ObjectItem;

protected:
    void paintAdornment(QPainter *painter) override;
};

// The item class for an object's kind.
ObjectItem *makeObjectItem(ReportObject *object, const ReportPage &page);
