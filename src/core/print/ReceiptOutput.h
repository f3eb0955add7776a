#pragma once

#include "core/base/Rights.h"
#include "core/print/PrintJob.h"

#include <QString>

// The outputs of a stored receipt: every print, print from the preview and
// PDF export is recorded (who, when, printer or file, copies, parts), and
// every one after the first carries "补打 第n次 yyyy-MM-dd HH:mm" on each
// part. The pages of a template being designed are neither.
namespace ReceiptOutput {

// Marks the pages as the output after printCount earlier ones (none on the
// original), as of now.
void markAsReprint(PreparedPrint &print, int printCount);

// Marks the pages as the reprint they are when output now: the earlier
// outputs are read afresh from the record (another desk may have printed
// meanwhile). Leaves the pages as they are when it cannot be read.
void stampReprint(PreparedPrint &print);

// Records that print went to target (a printer's name or a file) in
// copies, for actor. Empty when recorded or nothing is to be recorded,
// else the reason in a plain line.
QString recordOutput(const Actor &actor, const PreparedPrint &print, const QString &target, int copies);

} // namespace ReceiptOutput
