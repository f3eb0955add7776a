#pragma once

#include "core/audit/RecordEntry.h"
#include "core/data/DbResult.h"
#include "core/receipt/Receipt.h"

#include <QList>
#include <QString>
#include <QStringList>

// The versions a receipt went through, as the record keeps them: each time
// it was stored, changed (or sealed at the upgrade), who did it and when,
// and what it said then; and what changed between two of them.
namespace ReceiptVersions {

struct Version
{
    RecordEvent event = RecordEvent::Stored;
    QString userName;
    QString time; // "yyyy-MM-dd hh:mm:ss"
    Receipt receipt;
};

// The versions of the receipt, oldest first, the one stored now last. A
// receipt stored before the record existed starts with what it said when
// it was sealed. Empty for a receipt the record does not know.
DbResult versionsOf(const QString &receiptNO, QList<Version> *versions);

// The event in the words of the versions window ("开具", "修改", ...).
QString eventText(RecordEvent event);

// One row of a comparison: a header field or one field of a line, as it
// was and as it is in the later version.
struct Change
{
    QString item; // "交款单位", "第3行 数量"
    QString before;
    QString after;
    bool changed = false;
};

// Every header field and every field of every line of the two versions,
// the ones that differ marked. Lines are compared by their position: a
// line only in the earlier version shows as removed (after empty), one only
// in the later as added.
QList<Change> compare(const Receipt &before, const Receipt &after);

} // namespace ReceiptVersions
