#pragma once

#include "core/data/SqlDialect.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

// The sums the database keeps beside the receipts, in the tables named
// tb_Kept... (see the schema's kept sums): the sales of the receipts that
// count added up per day, month and year and product, and how many
// receipts each run of IDs holds. Triggers keep them in the transaction of
// every write, whatever writes (the program, another desk, a restore), so
// the statistics and the receipt list read a few rows instead of every
// line. Here: what a bulk copy needs (leave them out, fill them in one
// pass), the rebuild, and the check against the receipts themselves.
namespace KeptSums {

// Whether table is one the database makes from the others.
bool isKeptTable(const QString &table);

// Statements that stop the triggers for the rest of the transaction and
// empty the kept tables (before rows are copied in bulk), and that fill
// them from the stored receipts in one pass and start the triggers again.
QStringList pauseStatements();
QStringList refillStatements(const SqlDialect &dialect);

// Fills the kept tables of the program's database afresh, in one
// transaction on a connection of its own, so any thread may run it (other
// desks wait). False when it could not; nothing has changed then.
bool rebuild();

// Compares the kept tables of the program's database with the sums of its
// receipts and lines, on a connection of its own (any thread may ask):
// empty when they agree, otherwise the first difference in a plain line;
// nullopt when they cannot be read (*error says so).
std::optional<QString> firstDifference(QString *error);

} // namespace KeptSums
