#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

#include "print/report/ReportModel.h"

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

// Draws text into box (mm, painter in mm) with the alignment and rotation
// (0, 90 or 270 degrees counter-clockwise as the text reads).
void drawReportText(QPainter &painter, const QRectF &box, const QString &text, const ReportFont &font,
                    Qt::Alignment alignment, bool wordWrap, int rotation);
