// The Excel workbook, through libxlsxwriter in its constant-memory mode:
// rows go to disk as they are written, so 100,000 rows need little memory.
#include "core/stats/TableExportCells.h"

#include <QAbstractItemModel>
#include <QRegularExpression>

#include <map>
#include <utility>
#include <vector>
#include <xlsxwriter.h>

using namespace TableExportCells;

namespace {

// Excel's limits: sheet names of at most 31 characters, without []:*?/\,
// not beginning or ending with an apostrophe, and not "History"; cell texts
// of at most 32,767 characters.
QByteArray sheetName(const QString &title)
{
    QString cleaned = exportableText(title);
    cleaned.remove(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\]")));
    // Cut by characters, never between the halves of one.
    const QList<uint> characters = cleaned.trimmed().toUcs4();
    QString name = QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()),
                                     qMin<qsizetype>(characters.size(), 31));
    // A cut may leave an apostrophe at the end, a receipt number one at either.
    for (name = name.trimmed(); name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\''));
         name = name.trimmed()) {
        if (name.startsWith(QLatin1Char('\'')))
            name.remove(0, 1);
        else
            name.chop(1);
    }
    if (name.isEmpty() || name.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0)
        name = QStringLiteral("Sheet1");
    return name.toUtf8();
}

QByteArray cellText(const QString &text)
{
    constexpr int MaxCellText = 32767;
    QString cut = text.left(MaxCellText);
    if (!cut.isEmpty() && cut.back().isHighSurrogate())
        cut.chop(1);
    return cut.toUtf8();
}

// An upright A4 page holds about this much of a grid at its own width.
constexpr int PortraitWidthPixels = 700;

// The decimals of a number as the grid shows it ("3" none, "2.50" two).
int decimalsShown(const QString &text)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : int(text.size() - point - 1);
}

lxw_datetime excelDate(const QDateTime &date)
{
    const QDate d = date.date();
    const QTime t = date.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), double(t.second())};
}

} // namespace

bool writeXlsx(const ExportTable &table, const QString &path, const ExportProgress &progress, QString *error)
{
    const QByteArray file = path.toUtf8();
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *workbook = workbook_new_opt(file.constData(), &options);
    // Why it failed is for the caller to find out: the library's texts are
    // English and about zip entries.
    Q_UNUSED(error);
    if (!workbook)
        return false;
    const QByteArray name = sheetName(table.title);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, name.constData());
    if (!sheet) {
        workbook_close(workbook);
        return false;
    }
    lxw_format *headingFormat = workbook_add_format(workbook);
    format_set_bold(headingFormat);
    format_set_font_size(headingFormat, 14);
    lxw_format *titleFormat = workbook_add_format(workbook);
    format_set_bold(titleFormat);
    format_set_align(titleFormat, LXW_ALIGN_CENTER);
    lxw_format *totalLabelFormat = workbook_add_format(workbook);
    format_set_bold(totalLabelFormat);

    const int columns = table.model->columnCount();
    const int rows = table.model->rowCount();
    // One format per column and kind, with the grid's alignment; numbers
    // per count of decimals as well.
    auto alignFormat = [&](lxw_format *format, char align) {
        format_set_align(format, align == 'r' ? LXW_ALIGN_RIGHT : align == 'c' ? LXW_ALIGN_CENTER : LXW_ALIGN_LEFT);
        return format;
    };
    std::vector<lxw_format *> textFormats, dateFormats, dayFormats;
    std::map<std::pair<int, int>, lxw_format *> numberFormats;
    auto numberFormat = [&](int column, int decimals, bool bold) {
        const std::pair<int, int> key(bold ? -1 - column : column, decimals);
        auto found = numberFormats.find(key);
        if (found != numberFormats.end())
            return found->second;
        lxw_format *format = alignFormat(workbook_add_format(workbook), alignment(table, column));
        const QByteArray pattern = decimals > 0 ? "0." + QByteArray(decimals, '0') : QByteArray("0");
        format_set_num_format(format, pattern.constData());
        if (bold)
            format_set_bold(format);
        return numberFormats[key] = format;
    };
    int gridWidth = 0;
    for (int c = 0; c < columns; ++c) {
        const char align = alignment(table, c);
        textFormats.push_back(alignFormat(workbook_add_format(workbook), align));
        lxw_format *date = alignFormat(workbook_add_format(workbook), align);
        format_set_num_format(date, "yyyy-mm-dd hh:mm:ss");
        dateFormats.push_back(date);
        lxw_format *day = alignFormat(workbook_add_format(workbook), align);
        format_set_num_format(day, "yyyy-mm-dd");
        dayFormats.push_back(day);
        // Excel measures widths in characters of about 7 pixels.
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), width(table, c) / 7.0, nullptr);
        gridWidth += width(table, c);
    }

    // The heading, a blank row, then the grid.
    const lxw_row_t titleRow = lxw_row_t(table.notes.size() + 2);
    lxw_error failed = worksheet_write_string(sheet, 0, 0, cellText(table.title).constData(), headingFormat);
    for (int n = 0; n < table.notes.size() && !failed; ++n)
        failed = worksheet_write_string(sheet, lxw_row_t(n + 1), 0, cellText(table.notes.at(n)).constData(), nullptr);

    // Printed on A4 as wide as the page, turned when the grid is wider
    // than an upright page, the grid's title row on every page.
    worksheet_set_paper(sheet, 9);
    worksheet_fit_to_pages(sheet, 1, 0);
    if (gridWidth > PortraitWidthPixels)
        worksheet_set_landscape(sheet);
    worksheet_repeat_rows(sheet, titleRow, titleRow);
    worksheet_freeze_panes(sheet, titleRow + 1, 0);

    for (int c = 0; c < columns && !failed; ++c)
        failed =
            worksheet_write_string(sheet, titleRow, lxw_col_t(c), cellText(title(table, c)).constData(), titleFormat);
    bool stopped = false;
    for (int r = 0; r < rows && !failed && !stopped; ++r) {
        const lxw_row_t row = titleRow + lxw_row_t(r + 1);
        for (int c = 0; c < columns && !failed; ++c) {
            const Cell value = cell(table, r, c);
            const lxw_col_t col = lxw_col_t(c);
            switch (value.kind) {
            case Kind::Number:
                failed = worksheet_write_number(sheet, row, col, value.number,
                                                numberFormat(c, decimalsShown(value.text), false));
                break;
            case Kind::Integer:
                failed = worksheet_write_number(sheet, row, col, value.number, textFormats[size_t(c)]);
                break;
            case Kind::Date: {
                lxw_datetime date = excelDate(value.date);
                const bool dayOnly = value.date.time() == QTime(0, 0);
                failed = worksheet_write_datetime(sheet, row, col, &date,
                                                  dayOnly ? dayFormats[size_t(c)] : dateFormats[size_t(c)]);
                break;
            }
            case Kind::Text:
                if (!value.text.isEmpty())
                    failed = worksheet_write_string(sheet, row, col, cellText(value.text).constData(),
                                                    textFormats[size_t(c)]);
                break;
            }
        }
        stopped = !reportProgress(progress, r + 1, rows);
    }
    if (!table.totalLabel.isEmpty() && !failed && !stopped) {
        const lxw_row_t row = titleRow + lxw_row_t(rows + 1);
        failed = worksheet_write_string(sheet, row, 0, cellText(table.totalLabel).constData(), totalLabelFormat);
        for (auto it = table.totals.cbegin(); it != table.totals.cend() && !failed; ++it)
            failed = worksheet_write_number(sheet, row, lxw_col_t(it.key()), it.value().toDouble(),
                                            numberFormat(it.key(), 2, true));
    }
    // The workbook is closed in every case, which frees it; what it wrote
    // is thrown away by the caller unless everything succeeded.
    const lxw_error closed = workbook_close(workbook);
    if (stopped)
        return false;
    return !failed && !closed;
}
