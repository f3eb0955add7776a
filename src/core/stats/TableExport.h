#pragma once

#include <QList>
#include <QString>

#include <functional>

class QAbstractItemModel;

// Writing a grid to an Excel workbook (.xlsx), a Word document (.docx) or an
// HTML page, title row first, the cells in the order the grid shows them.
//
// The cells come from the grid's model: its column titles, the shown text
// of each cell, and the raw value under rawValueRole where there is one, so
// numbers are written as numbers (two decimals) and dates as dates where the
// format has them. Horizontal alignment follows the grid.
//
// A file is written under a temporary name in the chosen folder and only
// renamed to the chosen name when it is complete: a failed or cancelled
// export leaves neither a broken file nor a changed old one.

enum class ExportFormat {
    Excel,
    Word,
    Html
};

struct ExportTable
{
    QString title; // sheet name, document heading, page title
    const QAbstractItemModel *model = nullptr;
    QList<int> widths; // column widths in pixels
    int rawValueRole = -1; // -1: texts only
};

// Called every few hundred rows with the rows written so far; returning
// false stops the export.
using ExportProgress = std::function<bool(int done, int total)>;

struct ExportOutcome
{
    bool ok = false;
    bool cancelled = false;
    QString error; // why it failed, for the user
};

ExportOutcome exportTable(ExportFormat format, const ExportTable &table, const QString &path,
                          const ExportProgress &progress = {});

// The default extension ("xlsx", "docx", "html") and the dialog filter in
// the form "Excel文件|*.xlsx".
QString exportExtension(ExportFormat format);
QString exportFilter(ExportFormat format);
