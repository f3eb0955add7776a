// Draws the picture of the paper form a template for pre-printed forms is
// made for, as the printer's shop would have printed it: the template's
// own form objects (those printed on blank paper only) in red ink on
// off-white carbonless paper (each ply carries its own label, so none is
// drawn), with the tractor holes and the perforations
// of continuous paper. The picture is laid under the template as its
// background and, when asked, written to a PNG file as well.
//
//   quillora-draw-form TEMPLATE.fr3 [PICTURE.png]
#include "core/print/PrintJob.h"
#include "core/report/Report.h"
#include "core/report/ReportRenderer.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTextStream>

#include <algorithm>

namespace {

constexpr double DotsPerInch = 150;
constexpr double MmPerInch = 25.4;
// Continuous paper: holes of 4 mm every half inch, 6.35 mm in from each
// edge, and the strips torn off along a perforation 12.7 mm in.
constexpr double HolePitch = 12.7;
constexpr double HoleInset = 6.35;
constexpr double StripWidth = 12.7;

QImage drawForm(Report &report)
{
    if (ReportObject *label = report.findObject(QStringLiteral("mmLian1")))
        label->setText(QString());
    report.setDataset(QStringLiteral("d"), PrintJob::sampleReceipt());
    report.setDataset(QStringLiteral("s"),
                      ReportDataset({QStringLiteral("ReceiptTitle"), QStringLiteral("BottomRemark")},
                                    {{QStringLiteral("某某商贸有限公司"),
                                      QStringLiteral("地址：某某市某某路 1 号　电话：0000-1234567")}}));
    report.prepare();
    PreparedPage form = report.preparedPages().first();
    // Only what the shop's printer put on the paper: the form's own objects.
    form.items.erase(
        std::remove_if(form.items.begin(), form.items.end(), [](const PreparedItem &item) { return item.printOnForm; }),
        form.items.end());
    form.background = QImage();

    const double pixelsPerMm = DotsPerInch / MmPerInch;
    const QSize pixels(qRound(form.size.width() * pixelsPerMm), qRound(form.size.height() * pixelsPerMm));
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(QColor(0xfb, 0xf8, 0xef));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixelsPerMm, pixelsPerMm);
    const QSizeF paper = form.size;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xd8, 0xd4, 0xc8));
    for (double y = HolePitch / 2; y < paper.height(); y += HolePitch) {
        painter.drawEllipse(QPointF(HoleInset, y), 2, 2);
        painter.drawEllipse(QPointF(paper.width() - HoleInset, y), 2, 2);
    }
    QPen perforation(QColor(0xb0, 0xaa, 0x9c), 0.25, Qt::DashLine);
    painter.setPen(perforation);
    painter.drawLine(QPointF(StripWidth, 0), QPointF(StripWidth, paper.height()));
    painter.drawLine(QPointF(paper.width() - StripWidth, 0), QPointF(paper.width() - StripWidth, paper.height()));
    painter.drawLine(QPointF(0, paper.height() - 0.2), QPointF(paper.width(), paper.height() - 0.2));
    painter.resetTransform();
    ReportRenderer::paintPage(painter, form, QRectF(QPointF(), QSizeF(pixels)));
    painter.end();
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        err << "usage: quillora-draw-form TEMPLATE.fr3 [PICTURE.png]\n";
        return 2;
    }
    Report report;
    QString error;
    if (!report.load(args.at(1), &error)) {
        err << args.at(1) << ": " << error << '\n';
        return 1;
    }
    Report drawn;
    drawn.load(args.at(1));
    const QImage form = drawForm(drawn);
    if (args.size() > 2 && !form.save(args.at(2), "PNG")) {
        err << "cannot write " << args.at(2) << '\n';
        return 1;
    }
    ReportBackground &background = report.page(0).background;
    background.setImage(form);
    background.opacity = 0.6;
    if (!report.save(args.at(1), &error)) {
        err << args.at(1) << ": " << error << '\n';
        return 1;
    }
    return 0;
}
