#pragma once

#include <QTextStream>

// quillora --verify: checks the program's database (the file or the server
// the settings name) against its receipt record, and the sums it keeps for
// the statistics against the receipts, without a display. One line on out:
// "n 张收据，记录完整" (returns 0) or the first receipt that does not agree
// and what differs (returns 1; a line more for sums that differ); when the
// data cannot be read one line on err (returns 2).
int verifyDatabase(QTextStream &out, QTextStream &err);

// quillora --rebuild-sums: makes the kept sums afresh from the receipts.
// One line on out (returns 0) or on err (returns 2).
int rebuildKeptSums(QTextStream &out, QTextStream &err);

// quillora --verify-receipt TEXT: looks the code of a printed receipt up in
// the books without a display. The verdict's lines on out; returns 0 when
// the receipt is stored unchanged, 1 when it was changed, voided, deleted
// or is unknown (or text is no code), 2 when the data cannot be read.
int verifyReceiptCode(const QString &text, QTextStream &out, QTextStream &err);
