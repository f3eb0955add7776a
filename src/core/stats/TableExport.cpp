/*
 * Exports a model-backed grid by having one of three writers fill a temporary file held by
 * AtomicFile. The file is renamed to the chosen path only after the writer succeeds and, for the
 * zip-based formats, the archive reads back with at least one entry. The helpers in
 * TableExportCells turn a model cell into its shown text, stripped of characters no format can
 * hold, plus a typed raw value. They also read each column's alignment, title and width, and thin
 * out progress callbacks. The progress callback handed to a writer is wrapped, so a refusal marks
 * the outcome cancelled, which skips both the error text and the commit.
 */
#include "core/stats/TableExport.h"

#include "core/base/AtomicFile.h"
#include "core/i18n/UiText.h"
#include "core/stats/TableExportCells.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace TableExportCells {

// Rows between two progress reports.
constexpr int ProgressRows = 500;

QString exportableText(const QString &text)
{
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        const char16_t code = ch.unicode();
        // A valid surrogate pair is kept whole and the index skips its low half; a lone half falls
        // through to the check below and is dropped.
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            clean += ch;
            clean += text.at(++i);
            continue;
        }
        // This drops the C0 controls except tab, LF and CR, and also DEL and the C1 range 0x7F to
        // 0x9F.
        const bool control =
            (code < 0x20 && code != u'\t' && code != u'\n' && code != u'\r') || (code >= 0x7F && code <= 0x9F);
        if (control || ch.isSurrogate() || code == 0xFFFE || code == 0xFFFF)
            continue;
        clean += ch;
    }
    return clean;
}

Cell cell(const ExportTable &table, int row, int column)
{
    const QModelIndex index = table.model->index(row, column);
    Cell c;
    c.text = exportableText(table.model->data(index, Qt::DisplayRole).toString());
    // Without a raw-value role every cell stays Kind::Text and carries only its shown text.
    if (table.rawValueRole < 0)
        return c;
    const QVariant raw = table.model->data(index, table.rawValueRole);
    switch (raw.typeId()) {
    case QMetaType::Double:
        c.kind = Kind::Number;
        c.number = raw.toDouble();
        break;
    // Both integer types share the double field with Number; only the kind tells a writer to treat
    // them as integers.
    case QMetaType::Int:
    case QMetaType::LongLong:
        c.kind = Kind::Integer;
        c.number = raw.toDouble();
        break;
    case QMetaType::QDateTime:
        // A stored text that is no date stays text.
        c.date = raw.toDateTime();
        if (c.date.isValid())
            c.kind = Kind::Date;
        break;
    default:
        break;
    }
    return c;
}

char alignment(const ExportTable &table, int column)
{
    // Alignment is read from row 0 only and applies to the whole column; an empty model falls back
    // to left.
    const int align = table.model->rowCount() > 0
                          ? table.model->data(table.model->index(0, column), Qt::TextAlignmentRole).toInt()
                          : int(Qt::AlignLeft);
    // When both bits are set, right wins over centre.
    if (align & Qt::AlignRight)
        return 'r';
    if (align & Qt::AlignHCenter)
        return 'c';
    return 'l';
}

QString title(const ExportTable &table, int column)
{
    return exportableText(table.model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
}

// Columns beyond the widths list get 100 pixels.
int width(const ExportTable &table, int column) { return column < table.widths.size() ? table.widths.at(column) : 100; }

bool reportProgress(const ExportProgress &progress, int done, int total)
{
    // With ProgressRows 500 and total 1234, the callback runs at 500, 1000 and 1234; every other
    // row returns true without calling it.
    if (!progress || (done % ProgressRows != 0 && done != total))
        return true;
    return progress(done, total);
}

} // namespace TableExportCells

namespace {

// A workbook or document is a zip archive: read back whole before it gets
// its name, so that a writer that lost bytes on the way is caught.
bool isWholeArchive(const QString &file)
{
    int code = 0;
    // ZIP_CHECKCONS makes libzip check the archive's consistency on open; an archive with zero
    // entries also counts as not whole.
    zip_t *archive = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive)
        return false;
    const bool hasEntries = zip_get_num_entries(archive, 0) > 0;
    // The archive was only read, so zip_discard closes it without writing anything back.
    zip_discard(archive);
    return hasEntries;
}

} // namespace

ExportOutcome exportTable(ExportFormat format, const ExportTable &table, const QString &path,
                          const ExportProgress &progress)
{
    ExportOutcome outcome;
    if (!table.model || path.isEmpty()) {
        outcome.error = tx("没有可导出的表格");
        return outcome;
    }
    if (QFileInfo(path).isDir()) {
        outcome.error = tx("“%1”是一个文件夹").arg(QDir::toNativeSeparators(path));
        return outcome;
    }
    AtomicFile part(path);
    // An empty temporary path means the temporary file could not be created, and its reason is
    // passed on as is.
    if (part.tempPath().isEmpty()) {
        outcome.error = part.created().reason;
        return outcome;
    }

    // The lambda captures outcome by reference, so a refusal is recorded as cancellation even
    // though the writers only see false.
    const ExportProgress watched = [&](int done, int total) {
        if (!progress || progress(done, total))
            return true;
        outcome.cancelled = true;
        return false;
    };
    QString error;
    bool written = false;
    switch (format) {
    case ExportFormat::Excel:
        written = writeXlsx(table, part.tempPath(), watched, &error);
        break;
    case ExportFormat::Word:
        written = writeDocx(table, part.tempPath(), watched, &error);
        break;
    case ExportFormat::Html:
        written = writeHtml(table, part.tempPath(), watched, &error);
        break;
    }
    // A cancelled export returns before commit, with no error text, so the caller can tell it
    // apart from a failure.
    if (outcome.cancelled)
        return outcome;
    // HTML is plain text, so only the xlsx and docx files get the archive read-back.
    if (written && format != ExportFormat::Html && !isWholeArchive(part.tempPath()))
        written = false;
    if (!written) {
        // The writers' libraries speak English of zip entries and seeks;
        // what the user can act on is what the folder shows.
        outcome.error = error.isEmpty() ? AtomicFile::reasonIn(QFileInfo(path).absolutePath()) : error;
        return outcome;
    }
    const AtomicFile::Result committed = part.commit();
    if (!committed) {
        outcome.error = committed.reason;
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

QString exportExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Excel:
        return QStringLiteral("xlsx");
    case ExportFormat::Word:
        return QStringLiteral("docx");
    case ExportFormat::Html:
        return QStringLiteral("html");
    }
    // This is reached only for a value outside the enum, and gives an empty extension.
    return QString();
}

QString exportFilter(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Excel:
        return tx("Excel文件|*.xlsx");
    case ExportFormat::Word:
        return tx("Word文件|*.docx");
    case ExportFormat::Html:
        return tx("Html文件|*.html");
    }
    return QString();
}
