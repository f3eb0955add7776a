#pragma once

#include "core/report/ReportModel.h"

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// Text is laid out in a fixed logical unit (1/100 mm) with unhinted design
// metrics, whatever the device, so the line breaks on screen and on paper
// are the same; the painter's transform scales the result to the device.

// The installed family that stands for a template's family: the Windows
// Song faces ("宋体", "新宋体", "SimSun", "NSimSun", also with the leading
// '@' of their vertical forms) become an installed serif CJK face, the Hei
// faces a sans one, "Arial" and "Helvetica" an installed Latin sans face;
// any other family is used as it is.
QString reportFontFamily(const QString &templateFamily);

// The font for laying out text in 1/100 mm units.
QFont reportLayoutFont(const ReportFont &font);

// The space between a text box's edge and its text.
constexpr double ReportTextPaddingX = 0.53; // mm
constexpr double ReportTextPaddingY = 0.26; // mm

// The width in mm of the widest line of text on one line each (no wrapping),
// padding included.
double reportTextWidth(const QString &text, const ReportFont &font);

// The smallest size a shrinking text steps down to: 5 pt.
constexpr double ReportShrinkMinPixelSize = 5.0 * 96 / 72;

// Where text laid out in box lands (mm, in box's coordinates, before any
// clipping), and whether all of it lies inside the box's inner area.
struct ReportTextExtent
{
    QRectF rect;
    bool fits = true;
};
ReportTextExtent reportTextExtent(const QRectF &box, const QString &text, const ReportFont &font,
                                  Qt::Alignment alignment, bool wordWrap, int rotation);

// The font size (px) at which text fits box: the font's own size when it
// fits, else the largest size in half-pixel steps down to
// ReportShrinkMinPixelSize that fits, else that minimum.
double reportShrunkPixelSize(const QRectF &box, const QString &text, const ReportFont &font, Qt::Alignment alignment,
                             bool wordWrap, int rotation);

// Draws text into box (mm, painter in mm) with the alignment and rotation
// (0, 90 or 270 degrees counter-clockwise as the text reads). Nothing is
// drawn outside the box: what does not fit is cut off at its edges, on
// every device alike.
void drawReportText(QPainter &painter, const QRectF &box, const QString &text, const ReportFont &font,
                    Qt::Alignment alignment, bool wordWrap, int rotation);
