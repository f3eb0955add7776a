#pragma once

// What the three writers share: reading one cell of the table.

#include "core/stats/TableExport.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace TableExportCells {

enum class Kind {
    Text,
    Number,
    Integer,
    Date
};

struct Cell
{
    Kind kind = Kind::Text;
    QString text; // as the grid shows it
    double number = 0;
    QDateTime date;
};

Cell cell(const ExportTable &table, int row, int column);
// text without the characters no export format can hold: control
// characters other than tab and line breaks (NUL included, which would end
// a text early), U+FFFE, U+FFFF and halves of a character.
QString exportableText(const QString &text);
// 'l', 'c' or 'r' from the grid's alignment of the column.
char alignment(const ExportTable &table, int column);
QString title(const ExportTable &table, int column);
int width(const ExportTable &table, int column);

// Writers call this every row; true when the export may go on.
bool reportProgress(const ExportProgress &progress, int done, int total);

} // namespace TableExportCells

// The writers; path is the temporary file to fill.
bool writeXlsx(const ExportTable &table, const QString &path, const ExportProgress &progress, QString *error);
bool writeDocx(const ExportTable &table, const QString &path, const ExportProgress &progress, QString *error);
bool writeHtml(const ExportTable &table, const QString &path, const ExportProgress &progress, QString *error);
