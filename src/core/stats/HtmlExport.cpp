// The HTML page: UTF-8, one table, every text escaped so a cell can never
// become markup.
#include "core/stats/TableExportCells.h"

#include <QAbstractItemModel>
#include <QFile>

#include <algorithm>

using namespace TableExportCells;

// Builds the whole page in one QString and writes it out as UTF-8 in pieces. It returns false if
// the file cannot be opened, a write or flush fails, progress asks to stop, or the file reports an
// error after closing. A stop leaves a partly written file behind. error is never set, so a false
// result carries no text.
bool writeHtml(const ExportTable &table, const QString &path, const ExportProgress &progress, QString *error)
{
    QFile file(path);
    // Why it failed is for the caller to find out from the folder; the
    // file's own texts are English.
    Q_UNUSED(error);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The column and row counts are read once from the model, and every loop below uses them. Rows
    // added to the model during the export are therefore not written.
    const int columns = table.model->columnCount();
    const int rows = table.model->rowCount();
    QString page;
    page += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>")
            + exportableText(table.title).toHtmlEscaped()
            + QStringLiteral("</title>\n<style>\n"
                             "table { border-collapse: collapse; font-size: 10pt; }\n"
                             "th, td { border: 1px solid #9fbcbc; padding: 2px 6px; white-space: nowrap; }\n"
                             "th { background: #d9e4e4; }\n"
                             ".l { text-align: left; } .c { text-align: center; } .r { text-align: right; }\n"
                             "tfoot td { font-weight: bold; }\n"
                             "</style>\n</head>\n<body>\n<h2>")
            + exportableText(table.title).toHtmlEscaped() + QStringLiteral("</h2>\n");
    for (const QString &note : table.notes)
        page += QStringLiteral("<p>") + exportableText(note).toHtmlEscaped() + QStringLiteral("</p>\n");
    page += QStringLiteral("<table>\n<thead>\n<tr>");
    // Each column's alignment letter is taken once here, while the head is written. Each body cell
    // and footer cell then uses it as its class, which the style block's .l, .c and .r rules
    // match.
    QList<QChar> aligns;
    for (int c = 0; c < columns; ++c) {
        aligns << QLatin1Char(alignment(table, c));
        page += QStringLiteral("<th style=\"min-width: %1px\">").arg(width(table, c)) + title(table, c).toHtmlEscaped()
                + QStringLiteral("</th>");
    }
    page += QStringLiteral("</tr>\n</thead>\n<tbody>\n");

    for (int r = 0; r < rows; ++r) {
        page += QStringLiteral("<tr>");
        for (int c = 0; c < columns; ++c) {
            page += QStringLiteral("<td class=\"") + aligns.at(c) + QStringLiteral("\">")
                    + cell(table, r, c).text.toHtmlEscaped() + QStringLiteral("</td>");
        }
        page += QStringLiteral("</tr>\n");
        // Written in pieces, so 100,000 rows never sit in memory twice.
        if (page.size() > 1 << 16) {
            if (file.write(page.toUtf8()) < 0)
                return false;
            page.clear();
        }
        // Progress is reported after every row as (rows done, total rows). A false answer stops
        // the export at once, before the footer and closing tags.
        if (!reportProgress(progress, r + 1, rows))
            return false;
    }
    page += QStringLiteral("</tbody>\n");
    if (!table.totalLabel.isEmpty()) {
        // The label across the columns before the first sum.
        const int span = std::max(1, table.totals.isEmpty() ? columns : std::min(columns, table.totals.firstKey()));
        page += QStringLiteral("<tfoot>\n<tr><td colspan=\"%1\" class=\"l\">").arg(span)
                + table.totalLabel.toHtmlEscaped() + QStringLiteral("</td>");
        for (int c = span; c < columns; ++c) {
            const QString sum = table.totals.contains(c) ? formatMoney(table.totals.value(c)) : QString();
            page += QStringLiteral("<td class=\"") + aligns.value(c) + QStringLiteral("\">") + sum
                    + QStringLiteral("</td>");
        }
        page += QStringLiteral("</tr>\n</tfoot>\n");
    }
    page += QStringLiteral("</table>\n</body>\n</html>\n");
    // The last piece, then a flush. close() can still fail while writing what is buffered, so the
    // result comes from error() after closing.
    if (file.write(page.toUtf8()) < 0 || !file.flush())
        return false;
    file.close();
    return file.error() == QFileDevice::NoError;
}
