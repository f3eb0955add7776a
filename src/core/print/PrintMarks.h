#pragma once

#include "core/report/PreparedReport.h"

#include <QString>

// What the print of a stored receipt carries beside the template's own
// objects, put onto the prepared pages: the receipt's code in the QR spots,
// a large diagonal "作废" across every part of a voided receipt, and the
// reprint mark on every part. A part is a page, or the share of a page one
// part label (mmLian1...3) stands in on a sheet that carries several.
namespace PrintMarks {

// The QR code of code in every QR spot (the pictures picQRCode1...3), with
// shortHash in small print under it, both inside the spot.
void addCode(PreparedReport &pages, const QString &code, const QString &shortHash);

// A large diagonal "作废" across every part.
void addVoidMark(PreparedReport &pages);

// text in small print on every part, near its label, in place of an
// earlier reprint mark; an empty text removes it.
void setReprintMark(PreparedReport &pages, const QString &text);

// The names the marks' items carry on the pages.
inline const QString ReprintMarkName = QStringLiteral("quilloraReprintMark");
inline const QString VoidMarkName = QStringLiteral("quilloraVoidMark");
inline const QString CodeHashName = QStringLiteral("quilloraCodeHash");

} // namespace PrintMarks
