/*
 * Turns prepared pages into paint calls. paintItem draws one item in page millimetres. paintPage
 * maps the page's millimetres onto a target rectangle, then paints the optional background and
 * each item in order. renderPage and exportPdf wrap paintPage for an image and for a PDF file.
 * Text always goes through drawReportText, so every device uses the same layout, and paintPage
 * saves and restores the painter so callers keep their own state.
 */
#include "core/report/ReportRenderer.h"

#include "core/report/PdfText.h"
#include "core/report/ReportText.h"

#include <QPainter>
#include <QPdfWriter>

namespace {

constexpr double MmPerInch = 25.4;

// Square caps extend each line by half its width past its ends, so the separately drawn sides of a
// frame meet fully at the corners instead of leaving a notch; miter joins keep a rectangle's
// corners sharp.
QPen linePen(double width, const QColor &color)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void paintFrame(QPainter &painter, const PreparedItem &item)
{
    const ReportFrame &frame = item.frame;
    if (!frame.any())
        return;
    painter.setPen(linePen(frame.width, frame.color));
    const QRectF &r = item.box;
    if (frame.left)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (frame.top)
        painter.drawLine(r.topLeft(), r.topRight());
    if (frame.right)
        painter.drawLine(r.topRight(), r.bottomRight());
    if (frame.bottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
}

void paintPicture(QPainter &painter, const PreparedItem &item)
{
    if (item.image.isNull())
        return;
    QRectF target = item.box;
    // Fits the image inside the box and centres it: a 200×100 pixel image in a 40×40 mm box
    // becomes 40×20 mm, placed 10 mm from the top.
    if (item.keepAspect) {
        const QSizeF size = QSizeF(item.image.size()).scaled(item.box.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF(), size);
        target.moveCenter(item.box.center());
    }
    painter.drawImage(target, item.image);
}

} // namespace

namespace ReportRenderer {

void paintItem(QPainter &painter, const PreparedItem &item)
{
    switch (item.kind) {
    case ReportObjectKind::Text:
        drawReportText(painter, item.box, item.text, item.font, item.alignment, item.wordWrap, item.rotation);
        // Each side is its own line, so any set of sides can be framed; it is drawn after the text
        // and so lies over it.
        paintFrame(painter, item);
        break;
    case ReportObjectKind::Picture:
        paintPicture(painter, item);
        break;
    case ReportObjectKind::Line:
        painter.setPen(linePen(item.lineWidth, item.lineColor));
        painter.drawLine(item.line);
        break;
    case ReportObjectKind::Rectangle:
        painter.setPen(item.lineWidth > 0 ? linePen(item.lineWidth, item.lineColor) : QPen(Qt::NoPen));
        painter.setBrush(item.fillColor.isValid() ? QBrush(item.fillColor) : QBrush(Qt::NoBrush));
        painter.drawRect(item.box);
        // Resets the brush so later items, whose lines and frames only set a pen, are not filled
        // with this colour.
        painter.setBrush(Qt::NoBrush);
        break;
    }
}

void paintPage(QPainter &painter, const PreparedPage &page, const QRectF &target, const ScreenView &view)
{
    if (page.size.isEmpty())
        return;
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.translate(target.topLeft());
    // Maps page millimetres to device units: an A4 page 210 mm wide drawn into a 794-pixel-wide
    // target scales by about 3.78.
    painter.scale(target.width() / page.size.width(), target.height() / page.size.height());
    if (view.background && !page.background.isNull()) {
        painter.setOpacity(page.backgroundOpacity);
        painter.drawImage(QRectF(QPointF(), page.size), page.background);
        painter.setOpacity(1);
    }
    for (const PreparedItem &item : page.items) {
        // Only when the view asks for it: objects that belong to the form itself are drawn at
        // FaintOpacity, and full opacity is restored for the next item.
        const bool faint = view.faintFormObjects && !item.printOnForm;
        if (faint)
            painter.setOpacity(FaintOpacity);
        paintItem(painter, item);
        if (faint)
            painter.setOpacity(1);
    }
    painter.restore();
}

QImage renderPage(const PreparedPage &page, double dotsPerInch, const ScreenView &view)
{
    // Millimetres to pixels: 210 mm at 96 dpi is 210 / 25.4 × 96 ≈ 793.7, rounded to 794.
    const QSize pixels(qRound(page.size.width() / MmPerInch * dotsPerInch),
                       qRound(page.size.height() / MmPerInch * dotsPerInch));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // The image records its resolution in dots per metre: 96 dpi gives 3780.
    image.setDotsPerMeterX(qRound(dotsPerInch / MmPerInch * 1000));
    image.setDotsPerMeterY(qRound(dotsPerInch / MmPerInch * 1000));
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, page, QRectF(QPointF(), QSizeF(pixels)), view);
    return image;
}

bool exportPdf(const PreparedReport &pages, const QString &path)
{
    if (pages.isEmpty())
        return false;
    QPdfWriter writer(path);
    writer.setResolution(600);
    const auto layoutOf = [](const PreparedPage &page) {
        const QSizeF size = page.size;
        // The paper size is given short side first and the orientation follows the page's own
        // proportions, so a landscape page becomes a portrait size turned; ExactMatch keeps the
        // size as given rather than snapping to a nearby standard one.
        const QPageSize paper(QSizeF(qMin(size.width(), size.height()), qMax(size.width(), size.height())),
                              QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
        return QPageLayout(paper, size.width() > size.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF());
    };
    writer.setPageLayout(layoutOf(pages.first()));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            // The next page's layout is set before newPage so that page starts on its own paper
            // size.
            writer.setPageLayout(layoutOf(pages.at(i)));
            writer.newPage();
        }
        // In the writer's device units at 600 dpi: 210 mm becomes about 4961 units.
        const QRectF target(QPointF(), QSizeF(pages.at(i).size.width() / MmPerInch * writer.resolution(),
                                              pages.at(i).size.height() / MmPerInch * writer.resolution()));
        paintPage(painter, pages.at(i), target);
    }
    // The text must read as it was written when the file is searched.
    return painter.end() && PdfText::repairFile(path);
}

} // namespace ReportRenderer
