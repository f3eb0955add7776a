// The Excel workbook, through libxlsxwriter in its constant-memory mode:
// rows go to disk as they are written, so 100,000 rows need little memory.
#include "core/stats/TableExportCells.h"

#include <QAbstractItemModel>
#include <QRegularExpression>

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
    lxw_format *titleFormat = workbook_add_format(workbook);
    format_set_bold(titleFormat);
    format_set_align(titleFormat, LXW_ALIGN_CENTER);

    const int columns = table.model->columnCount();
    const int rows = table.model->rowCount();
    // One format per column and kind, with the grid's alignment.
    auto alignFormat = [&](lxw_format *format, char align) {
        format_set_align(format, align == 'r' ? LXW_ALIGN_RIGHT : align == 'c' ? LXW_ALIGN_CENTER : LXW_ALIGN_LEFT);
        return format;
    };
    std::vector<lxw_format *> textFormats, moneyFormats, dateFormats, dayFormats;
    for (int c = 0; c < columns; ++c) {
        const char align = alignment(table, c);
        textFormats.push_back(alignFormat(workbook_add_format(workbook), align));
        lxw_format *money = alignFormat(workbook_add_format(workbook), align);
        format_set_num_format(money, "0.00");
        moneyFormats.push_back(money);
        lxw_format *date = alignFormat(workbook_add_format(workbook), align);
        format_set_num_format(date, "yyyy-mm-dd hh:mm:ss");
        dateFormats.push_back(date);
        lxw_format *day = alignFormat(workbook_add_format(workbook), align);
        format_set_num_format(day, "yyyy-mm-dd");
        dayFormats.push_back(day);
        // Excel measures widths in characters of about 7 pixels.
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), width(table, c) / 7.0, nullptr);
    }
    worksheet_freeze_panes(sheet, 1, 0);

    lxw_error failed = LXW_NO_ERROR;
    for (int c = 0; c < columns && !failed; ++c)
        failed = worksheet_write_string(sheet, 0, lxw_col_t(c), cellText(title(table, c)).constData(), titleFormat);
    bool stopped = false;
    for (int r = 0; r < rows && !failed && !stopped; ++r) {
        const lxw_row_t row = lxw_row_t(r + 1);
        for (int c = 0; c < columns && !failed; ++c) {
            const Cell value = cell(table, r, c);
            const lxw_col_t col = lxw_col_t(c);
            switch (value.kind) {
            case Kind::Number:
                failed = worksheet_write_number(sheet, row, col, value.number, moneyFormats[size_t(c)]);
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
    // The workbook is closed in every case, which frees it; what it wrote
    // is thrown away by the caller unless everything succeeded.
    const lxw_error closed = workbook_close(workbook);
    if (stopped)
        return false;
    return !failed && !closed;
}
