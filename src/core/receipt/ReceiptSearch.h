#pragma once

#include "core/receipt/Receipt.h"

#include <QList>
#include <QString>
#include <QStringList>

// Finding a receipt by a part of its number, paying party, products,
// remarks or total, without regard to letter case or to full-width and
// narrow forms of the same character.
namespace ReceiptSearch {

// What the receipt is found by, as stored with it: its texts folded to
// narrow lower-case characters (and, where folding changed a text, also as
// written in A-Z lower case, the form older receipts were given), with the
// total as "1234.50".
QString searchText(const Receipt &receipt);

// The words of what the clerk typed, each in the forms a stored search
// text may hold it (folded; and as written in A-Z lower case when that
// differs). Empty when nothing was typed.
QList<QStringList> termsOf(const QString &typed);

// Words this long or longer are found through the index; a shorter one is
// looked for in the newest receipts until this many are found.
constexpr int IndexedLength = 3;
constexpr int ShortWordHits = 200;

} // namespace ReceiptSearch
