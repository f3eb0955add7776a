#pragma once

#include <QTextStream>

// quillora --verify: checks the program's database (the file or the server
// the settings name) against its receipt record without a display. One
// line on out: "n 张收据，记录完整" (returns 0) or the first receipt that
// does not agree and what differs (returns 1); when the data cannot be read
// one line on err (returns 2).
int verifyDatabase(QTextStream &out, QTextStream &err);
