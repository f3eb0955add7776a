/*
 * Builds the printer calibration sheet as one PreparedPage of line and text items in millimetres:
 * rulers along the top and left edges, five captioned crosshairs, and a title above the middle
 * cross. crossPositions is the one source of the cross centres: page draws them and nearestCross
 * matches a measured point against them. pageForTemplate reads only the paper of a template's
 * first page.
 */
#include "core/print/CalibrationSheet.h"

#include "core/base/AppPaths.h"
#include "core/i18n/UiText.h"
#include "core/report/Report.h"

#include <QLineF>
#include <QLocale>

#include <cmath>

namespace {

// The ruler's base line lies this far in from the paper's edge, its ticks
// reach out towards the edge: a printer that cannot print the outermost
// millimetres still prints the base line and the numbers.
constexpr double RulerBase = 12;
// Half the length of each crosshair line, so each cross spans 12 mm.
constexpr double CrossArm = 6;

PreparedItem line(const QLineF &l, double width = 0.2, const QString &name = {})
{
    PreparedItem item;
    item.kind = ReportObjectKind::Line;
    item.name = name;
    item.line = l;
    item.lineWidth = width;
    return item;
}

PreparedItem text(const QRectF &box, const QString &content, double pixelSize, Qt::Alignment alignment,
                  const QString &name = {})
{
    PreparedItem item;
    item.kind = ReportObjectKind::Text;
    item.name = name;
    item.box = box;
    item.text = content;
    item.font.family = QStringLiteral("宋体");
    item.font.pixelSize = pixelSize;
    item.alignment = alignment;
    item.wordWrap = false;
    return item;
}

// Rounds to whole millimetres in the C locale, so the numbers do not follow the user's locale.
QString whole(double mm) { return QLocale::c().toString(qRound(mm)); }

} // namespace

namespace CalibrationSheet {

QString crossName(int index) { return QStringLiteral("calibrationCross%1").arg(index + 1); }

QString crossCaptionName(int index) { return QStringLiteral("calibrationCaption%1").arg(index + 1); }

QList<QPointF> crossPositions(const QSizeF &paperMm)
{
    // Inset is a quarter of the shorter side, clamped to 8..20 and floored, plus half the ruler
    // base. For A4 (210 × 297), 52.5 clamps to 20, plus 6 gives 26. The corners are then (36, 26),
    // (184, 26), (36, 271) and (184, 271), and the middle is (105, 149), since 148.5 rounds up.
    // The two left crosses sit a further 10 mm right.
    const double inset = std::floor(qBound(8.0, qMin(paperMm.width(), paperMm.height()) / 4, 20.0)) + RulerBase / 2;
    const double right = std::round(paperMm.width() - inset);
    const double bottom = std::round(paperMm.height() - inset);
    return {QPointF(inset + 10, inset), QPointF(right, inset),
            QPointF(std::round(paperMm.width() / 2), std::round(paperMm.height() / 2)), QPointF(inset + 10, bottom),
            QPointF(right, bottom)};
}

int nearestCross(const QSizeF &paperMm, const QPointF &pointMm)
{
    const QList<QPointF> crosses = crossPositions(paperMm);
    int nearest = 0;
    // Strict less-than keeps the lower index on a tie; the positions are recomputed on each call.
    for (int i = 1; i < crosses.size(); ++i) {
        if (QLineF(crosses.at(i), pointMm).length() < QLineF(crosses.at(nearest), pointMm).length())
            nearest = i;
    }
    return nearest;
}

PreparedPage page(const QSizeF &paperMm, bool continuous)
{
    PreparedPage sheet;
    sheet.size = paperMm;
    sheet.orientation = paperMm.width() > paperMm.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
    sheet.continuous = continuous;

    // The rulers: a tick every millimetre, longer every five and ten, the
    // tens numbered.
    sheet.items << line(QLineF(RulerBase, RulerBase, paperMm.width(), RulerBase));
    sheet.items << line(QLineF(RulerBase, RulerBase, RulerBase, paperMm.height()));
    for (int mm = 1; mm < paperMm.width(); ++mm) {
        // Ten-millimetre ticks are RulerBase long and so run from the paper edge to the base line;
        // five-millimetre ticks are 4 mm, the rest 2 mm.
        const double length = mm % 10 == 0 ? RulerBase : mm % 5 == 0 ? 4 : 2;
        sheet.items << line(QLineF(mm, RulerBase - length, mm, RulerBase), 0.15);
        // Numbering starts at 2 × RulerBase (24 mm), so 10 and 20 stay unnumbered. Each number
        // sits in a 10 mm box centred on its tick, just below the base line.
        if (mm % 10 == 0 && mm >= 2 * RulerBase)
            sheet.items << text(QRectF(mm - 5, RulerBase + 0.5, 10, 4), whole(mm), 11, Qt::AlignHCenter | Qt::AlignTop);
    }
    for (int mm = 1; mm < paperMm.height(); ++mm) {
        const double length = mm % 10 == 0 ? RulerBase : mm % 5 == 0 ? 4 : 2;
        sheet.items << line(QLineF(RulerBase - length, mm, RulerBase, mm), 0.15);
        if (mm % 10 == 0 && mm >= 2 * RulerBase)
            sheet.items << text(QRectF(RulerBase + 0.5, mm - 2, 10, 4), whole(mm), 11,
                                Qt::AlignLeft | Qt::AlignVCenter);
    }

    const QList<QPointF> crosses = crossPositions(paperMm);
    for (int i = 0; i < crosses.size(); ++i) {
        const QPointF c = crosses.at(i);
        // Both lines of a cross carry the same name, so a lookup by crossName finds two items.
        sheet.items << line(QLineF(c.x() - CrossArm, c.y(), c.x() + CrossArm, c.y()), 0.2, crossName(i));
        sheet.items << line(QLineF(c.x(), c.y() - CrossArm, c.x(), c.y() + CrossArm), 0.2, crossName(i));
        const QString caption = tx("%1, %2 毫米").arg(whole(c.x()), whole(c.y()));
        sheet.items << text(QRectF(c.x() + 1, c.y() + 1, 30, 4), caption, 11, Qt::AlignLeft | Qt::AlignTop,
                            crossCaptionName(i));
    }
    const QString title =
        tx("打印机校准页：纸张 %1 × %2 毫米。量出十字线中心到纸张左边和上边的距离，与旁边的数字比较。")
            .arg(QLocale::c().toString(paperMm.width(), 'g', 4), QLocale::c().toString(paperMm.height(), 'g', 4));
    const QPointF middle = crosses.at(2);
    // The title box runs from 24 mm to 12 mm short of the right edge and lies 5 to 10 mm above the
    // middle cross.
    sheet.items << text(QRectF(RulerBase + 12, middle.y() - 10, paperMm.width() - RulerBase - 24, 5), title, 12,
                        Qt::AlignHCenter | Qt::AlignVCenter);
    return sheet;
}

PreparedPage pageForTemplate(const QString &templateName)
{
    Report report;
    // An empty name, a file that does not load, or a template without pages all give A4 portrait
    // on cut sheets.
    if (templateName.isEmpty() || !report.load(AppPaths::templateDir() + templateName + QStringLiteral(".fr3"))
        || report.pageCount() == 0)
        return page(QSizeF(210, 297), false);
    const ReportPage &paper = report.page(0);
    return page(QSizeF(paper.paperWidth, paper.paperHeight), paper.continuous);
}

} // namespace CalibrationSheet
