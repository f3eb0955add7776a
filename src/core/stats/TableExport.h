#pragma once

#include "core/base/Money.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractItemModel;

// Writing a grid to an Excel workbook (.xlsx), a Word document (.docx) or an
// HTML page: a heading (the title and notes: what was counted, when it was
// exported), the grid's title row, its cells in the order the grid shows
// them, and the 合计 line under them.
//
// The cells come from the grid's model: its column titles, the shown text
// of each cell, and the raw value under rawValueRole where there is one, so
// numbers are written as numbers with the decimals the grid shows and dates
// as dates where the format has them. Horizontal alignment follows the grid.
// A workbook prints fitted to the page's width, in landscape when the grid
// is wide, the grid's title row on every page.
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
    // Lines under the title: the period and conditions counted, the time
    // of the export.
    QStringList notes;
    // The 合计 line under the grid: its label, from the first column on,
    // and the sums of the columns that add up. No line without a label.
    QString totalLabel;
    QMap<int, Decimal> totals;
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
