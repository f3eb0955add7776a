#pragma once

#include "core/report/PreparedReport.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

// Paints prepared pages on any paint device: screen, printer, PDF, image.
namespace ReportRenderer {

// Paints one item with the painter in millimetres of the page: what every
// page painting below does for each item, and what the template designer
// does for each object, so the designer shows what prints.
void paintItem(QPainter &painter, const PreparedItem &item);

// What a page shows beyond what prints: on the screen, the picture of the
// paper form under it and, when only the data go onto a pre-printed form,
// the form's own objects faint. Paper and PDF take neither.
struct ScreenView
{
    bool background = false;
    bool faintFormObjects = false;
};

// Paints the page so that its paper fills target (device units); the
// painter's own transform is kept.
void paintPage(QPainter &painter, const PreparedPage &page, const QRectF &target, const ScreenView &view = {});

// The opacity the form's own objects are shown with when they are not
// printed.
constexpr double FaintOpacity = 0.25;

// The page as an image at the resolution given, on white paper.
QImage renderPage(const PreparedPage &page, double dotsPerInch, const ScreenView &view = {});

// Writes the pages into a PDF file, each page on its own paper size, its
// text searchable as written (PdfText); false when the file cannot be
// written or there are no pages.
bool exportPdf(const PreparedReport &pages, const QString &path);

} // namespace ReportRenderer
