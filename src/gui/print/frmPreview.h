#pragma once

#include "core/print/PrintJob.h"

#include <QDialog>
#include <QList>

class QAction;
class QLabel;
class QScrollArea;
class QToolBar;
class QWidget;

// The print preview "打印预览": the prepared pages at their true size one
// below the other on a grey desk, a toolbar to zoom, move between pages,
// print ("打印", the set `copies` times) and export a PDF ("导出PDF", every
// page once). Pages are painted only when they come into view, so a long
// report opens at once. Esc closes it.
class TfrmPreview : public QDialog
{
    Q_OBJECT
public:
    enum class ZoomMode {
        FitWidth,
        WholePage,
        Custom
    };

    TfrmPreview(const PreparedPrint &print, QWidget *owner = nullptr);

    // The file name offered for the PDF export and the printer's document
    // name, without extension ("收据" unless set).
    void setDocumentName(const QString &name) { m_documentName = name; }
    QString documentName() const { return m_documentName; }
    const PreparedPrint &preparedPrint() const { return m_print; }

    // Asks for a printer and prints; false on cancel or failure.
    bool printPages();
    // Asks for a file and writes every page into it; false on cancel or
    // failure.
    bool exportPdf();

    // 1.0 is true size on the screen.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    ZoomMode zoomMode() const { return m_zoomMode; }
    void fitWidth();
    void wholePage();
    void zoomIn();
    void zoomOut();

    int pageCount() const { return int(m_print.pages.size()); }
    // The page shown at the top, counted from 0.
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int index);
    QString pageIndicatorText() const;

    static constexpr double MinZoom = 0.1;
    static constexpr double MaxZoom = 8.0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    QAction *addAction(QToolBar *bar, const char *name, const QString &text, const QKeySequence &shortcut);
    // The page's size on the screen at zoom 1, in pixels.
    QSizeF trueSizePixels(int index) const;
    void applyZoom(double zoom, ZoomMode mode);
    // Places the pages at the current zoom and keeps the current page in view.
    void layoutPages();
    void scrollToCurrent();
    void scrolled(int value);
    void updateControls();
    // The viewport's size the pages may fill.
    QSize viewportSize() const;

    PreparedPrint m_print;
    QString m_documentName;
    double m_zoom = 1.0;
    ZoomMode m_zoomMode = ZoomMode::FitWidth;
    int m_currentPage = 0;
    bool m_scrollingToPage = false;

    QToolBar *tbPreview = nullptr;
    QAction *actPrint = nullptr;
    QAction *actExportPdf = nullptr;
    QAction *actZoomIn = nullptr;
    QAction *actZoomOut = nullptr;
    QAction *actFitWidth = nullptr;
    QAction *actWholePage = nullptr;
    QAction *actFirst = nullptr;
    QAction *actPrior = nullptr;
    QAction *actNext = nullptr;
    QAction *actLast = nullptr;
    QAction *actClose = nullptr;
    QLabel *lblPage = nullptr;
    QLabel *lblZoom = nullptr;
    QLabel *lblMoneyStyleHint = nullptr;
    QScrollArea *sbPages = nullptr;
    QWidget *pnlPages = nullptr;
    QList<QWidget *> m_pageWidgets;
};
