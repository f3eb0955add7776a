#pragma once

#include "core/report/PreparedReport.h"

#include <QList>
#include <QPointF>
#include <QSizeF>

// The sheet a printer is calibrated with: on paper of a template's size, a
// millimetre ruler along the top and the left edge and crosshairs at known
// places, each captioned with its place. Where the crosshairs land on the
// paper, measured from its edges, tells how far the printer shifts what it
// prints.
namespace CalibrationSheet {

// The crosshairs' centres in mm from the paper's top-left corner: 20 mm in
// from each corner (less on a small sheet) and the middle, in whole
// millimetres.
QList<QPointF> crossPositions(const QSizeF &paperMm);

// The sheet as one prepared page (continuous paper when the template's is).
// Its crosshairs are the items named crossName(i) (two lines each) and
// captioned by the texts named crossCaptionName(i).
PreparedPage page(const QSizeF &paperMm, bool continuous);

QString crossName(int index);
QString crossCaptionName(int index);

// The sheet on the paper of the template of that name in the template
// folder; A4 when it cannot be read.
PreparedPage pageForTemplate(const QString &templateName);

// The crosshair nearest to pointMm, as an index into crossPositions().
int nearestCross(const QSizeF &paperMm, const QPointF &pointMm);

} // namespace CalibrationSheet
