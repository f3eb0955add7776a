#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

// Copies the data of one database into another that has the same schema,
// whichever backend each is on: the server's backup (server to file), a
// restore and an upload into the server (file to server) all go through
// here. Every table the target's schema has is copied, found in the
// database's own catalogue, so a table a later migration adds is copied
// without being named anywhere.
namespace TableCopy {

// How many rows are done out of how many.
using StepReport = std::function<void(qint64 done, qint64 total)>;

// Replaces every row of every table of to by the rows of the same table in
// from, IDs included, and lets each self-numbering ID of to go on after the
// last number from handed out. Money and quantities keep their exact
// value: the server's numbers are read as decimal text, and the file gets
// them as it gets them from the program. The caller has begun a
// transaction on to (and, for a consistent copy, a snapshot on from) and
// rolls it back when this fails. Empty on success, otherwise why not.
QString replaceAll(QSqlDatabase from, QSqlDatabase to, const StepReport &step = {});

// The rows of table in db, -1 when they cannot be counted.
qint64 rowCount(QSqlDatabase db, const QString &table);

// The name as a quoted SQL identifier. Only for names read from a
// database's catalogue, never for input.
QString quoted(const QString &name);

} // namespace TableCopy
