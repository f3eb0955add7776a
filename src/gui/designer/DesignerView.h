#pragma once

#include <QGraphicsView>

class DesignerScene;
class Ruler;

// The canvas: the page at a zoom (fit width, true size, steps in and out,
// Ctrl+wheel) with millimetre rulers along the top (0 at the left margin,
// where object positions count from) and the left (0 at each band's top).
// Ctrl+arrows move the selection one grid step, Shift+arrows resize it,
// Delete removes it, Esc ends an insertion.
class DesignerView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit DesignerView(DesignerScene *scene, QWidget *parent = nullptr);

    DesignerScene *designerScene() const { return m_scene; }
    // 1.0 is true size on the screen.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    void fitWidth();
    void zoomIn();
    void zoomOut();
    // Scrolls to the top of the page.
    void showTop();
    double pixelsPerMm() const;

    static constexpr double MinZoom = 0.25;
    static constexpr double MaxZoom = 8.0;

signals:
    void zoomChanged(double zoom);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    DesignerScene *m_scene;
    Ruler *m_top = nullptr;
    Ruler *m_left = nullptr;
    double m_zoom = 1.0;
};
