// The Word document: a minimal Office Open XML package (content types,
// relationships, styles and the document with a heading and one table),
// zipped with libzip. The document part is written to a temporary file
// first, so a long table does not have to fit in memory.
#include "core/stats/TableExportCells.h"

#include <QAbstractItemModel>
#include <QTemporaryFile>

#include <algorithm>
#include <zip.h>

using namespace TableExportCells;

namespace {

// Declares how each part of the package is typed: any .rels or .xml file by default, and the
// document and styles parts by explicit override.
const char ContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\""
    " ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "<Override PartName=\"/word/styles.xml\""
    " ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
    "</Types>";

// The package-level relationship that names word/document.xml as the main document part.
const char PackageRelationships[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\""
    " Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\""
    " Target=\"word/document.xml\"/>"
    "</Relationships>";

// Links the document part to styles.xml, which is resolved relative to the word/ folder.
const char DocumentRelationships[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\""
    " Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\""
    " Target=\"styles.xml\"/>"
    "</Relationships>";

// 9-point text in every run, a Chinese font for Chinese characters.
const char Styles[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:docDefaults><w:rPrDefault><w:rPr>"
    "<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:eastAsia=\"SimSun\" w:cs=\"Arial\"/>"
    "<w:sz w:val=\"18\"/><w:szCs w:val=\"18\"/><w:lang w:val=\"zh-CN\" w:eastAsia=\"zh-CN\"/>"
    "</w:rPr></w:rPrDefault>"
    "<w:pPrDefault><w:pPr><w:spacing w:before=\"0\" w:after=\"0\"/></w:pPr></w:pPrDefault></w:docDefaults>"
    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
    "</w:styles>";

// A4 landscape with 1.27 cm margins: the widest table a page holds, in
// twentieths of a point.
constexpr int PageWidth = 16838;
constexpr int PageHeight = 11906;
constexpr int Margin = 720;
// Width left for the table between the margins: 16838 − 2 × 720 = 15398 twips.
constexpr int TextWidth = PageWidth - 2 * Margin;

// Text for XML character data, escaped (the characters XML cannot hold
// are already left out of every cell).
QByteArray xmlText(const QString &text) { return exportableText(text).toHtmlEscaped().toUtf8(); }

// Maps the one-letter alignment codes: 'r' to right, 'c' to center, and anything else to left.
const char *jc(char align) { return align == 'r' ? "right" : align == 'c' ? "center" : "left"; }

QByteArray paragraph(const QByteArray &text, char align, bool bold)
{
    QByteArray p = QByteArrayLiteral("<w:p><w:pPr><w:jc w:val=\"") + jc(align) + QByteArrayLiteral("\"/></w:pPr>");
    // An empty text still yields a paragraph with no run, since a Word table cell must hold at
    // least one paragraph.
    if (!text.isEmpty()) {
        p += QByteArrayLiteral("<w:r>");
        if (bold)
            p += QByteArrayLiteral("<w:rPr><w:b/></w:rPr>");
        // xml:space="preserve" keeps the text's leading and trailing blanks.
        p += QByteArrayLiteral("<w:t xml:space=\"preserve\">") + text + QByteArrayLiteral("</w:t></w:r>");
    }
    return p + QByteArrayLiteral("</w:p>");
}

// The 合计 row: the label across the columns before the first sum, then
// each sum in its column.
QByteArray totalRow(const ExportTable &table, const std::vector<int> &twips, const std::vector<char> &aligns)
{
    const int columns = int(twips.size());
    // The label spans every column before the lowest column holding a sum, or all columns when
    // there are no sums, and is at least one column wide. For example, five columns with sums in 3
    // and 4 give a label over columns 0–2 (gridSpan 3), followed by two sum cells.
    const int labelSpan = std::max(1, table.totals.isEmpty() ? columns : std::min(columns, table.totals.firstKey()));
    // The merged cell's width is the total width of the columns it spans.
    int labelWidth = 0;
    for (int c = 0; c < labelSpan; ++c)
        labelWidth += twips[size_t(c)];
    QByteArray row = QByteArrayLiteral("<w:tr><w:tc><w:tcPr><w:tcW w:w=\"") + QByteArray::number(labelWidth)
                     + QByteArrayLiteral("\" w:type=\"dxa\"/><w:gridSpan w:val=\"") + QByteArray::number(labelSpan)
                     + QByteArrayLiteral("\"/></w:tcPr>") + paragraph(xmlText(table.totalLabel), 'l', true)
                     + QByteArrayLiteral("</w:tc>");
    for (int c = labelSpan; c < columns; ++c) {
        // Columns after the label that have no sum get an empty bold cell, so the row keeps its
        // grid.
        const QString sum = table.totals.contains(c) ? formatMoney(table.totals.value(c)) : QString();
        row += QByteArrayLiteral("<w:tc>") + paragraph(xmlText(sum), aligns[size_t(c)], true)
               + QByteArrayLiteral("</w:tc>");
    }
    return row + QByteArrayLiteral("</w:tr>");
}

// Writes word/document.xml to file.
bool writeDocument(const ExportTable &table, QFile &file, const ExportProgress &progress)
{
    const int columns = table.model->columnCount();
    const int rows = table.model->rowCount();
    // Grid widths in pixels (1/96 inch = 15 twips), shrunk to the page.
    int pixels = 0;
    for (int c = 0; c < columns; ++c)
        pixels += std::max(1, width(table, c));
    // Twips per pixel, at most 15, so the table is never enlarged past its on-screen widths, only
    // shrunk to the text width. For example, 800 pixels in all gives min(15, 19.2) = 15, so a
    // 100-pixel column becomes 1500 twips; 2000 pixels gives 7.699, so it becomes 769 twips.
    const double scale = std::min(15.0, double(TextWidth) / std::max(1, pixels));
    std::vector<int> twips;
    std::vector<char> aligns;
    for (int c = 0; c < columns; ++c) {
        // Each column counts as at least one pixel, matching the sum above, so none gets zero
        // width.
        twips.push_back(int(std::max(1, width(table, c)) * scale));
        aligns.push_back(alignment(table, c));
    }

    QByteArray xml = QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>");
    // The title is centered and bold at size 32 half-points (16 pt), with 120 twips (6 pt) after
    // it.
    xml +=
        QByteArrayLiteral("<w:p><w:pPr><w:jc w:val=\"center\"/><w:spacing w:after=\"120\"/></w:pPr><w:r><w:rPr><w:b/>"
                          "<w:sz w:val=\"32\"/><w:szCs w:val=\"32\"/></w:rPr><w:t xml:space=\"preserve\">")
        + xmlText(table.title) + QByteArrayLiteral("</w:t></w:r></w:p>");
    for (const QString &note : table.notes)
        xml += paragraph(xmlText(note), 'l', false);
    // An empty paragraph sets the notes apart from the table.
    xml += QByteArrayLiteral("<w:p/>");
    // Automatic table width with single grey borders on every edge and between cells; w:sz counts
    // eighths of a point, so 4 is a half-point line.
    xml += QByteArrayLiteral("<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>");
    for (const char *side : {"top", "left", "bottom", "right", "insideH", "insideV"})
        xml += QByteArrayLiteral("<w:") + side
               + QByteArrayLiteral(" w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"808080\"/>");
    // Fixed layout makes Word take the gridCol widths as given instead of measuring the cells;
    // cell margins are 60 twips (3 pt) on each side.
    xml += QByteArrayLiteral("</w:tblBorders><w:tblLayout w:type=\"fixed\"/>"
                             "<w:tblCellMar><w:left w:w=\"60\" w:type=\"dxa\"/><w:right w:w=\"60\" w:type=\"dxa\"/>"
                             "</w:tblCellMar></w:tblPr><w:tblGrid>");
    for (const int w : twips)
        xml += QByteArrayLiteral("<w:gridCol w:w=\"") + QByteArray::number(w) + QByteArrayLiteral("\"/>");
    xml += QByteArrayLiteral("</w:tblGrid>");

    // The title row repeats on every page.
    xml += QByteArrayLiteral("<w:tr><w:trPr><w:tblHeader/></w:trPr>");
    for (int c = 0; c < columns; ++c) {
        xml += QByteArrayLiteral("<w:tc><w:tcPr><w:tcW w:w=\"") + QByteArray::number(twips[size_t(c)])
               + QByteArrayLiteral(
                   "\" w:type=\"dxa\"/><w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"D9E4E4\"/></w:tcPr>")
               + paragraph(xmlText(title(table, c)), 'c', true) + QByteArrayLiteral("</w:tc>");
    }
    xml += QByteArrayLiteral("</w:tr>");

    // Body rows follow the model's order, with one cell per column using that column's alignment.
    for (int r = 0; r < rows; ++r) {
        xml += QByteArrayLiteral("<w:tr>");
        for (int c = 0; c < columns; ++c)
            xml += QByteArrayLiteral("<w:tc>") + paragraph(xmlText(cell(table, r, c).text), aligns[size_t(c)], false)
                   + QByteArrayLiteral("</w:tc>");
        xml += QByteArrayLiteral("</w:tr>");
        // Once the buffer passes 65536 bytes it is written out and emptied, so memory holds about
        // one chunk however many rows there are.
        if (xml.size() > 1 << 16) {
            if (file.write(xml) < 0)
                return false;
            xml.clear();
        }
        // Stopping here, on a write error or when the progress callback returns false, makes
        // writeDocx return false before path is opened.
        if (!reportProgress(progress, r + 1, rows))
            return false;
    }
    // The total row is added only when the table has a total label.
    if (!table.totalLabel.isEmpty())
        xml += totalRow(table, twips, aligns);
    // A table may not end the body: a paragraph follows it.
    xml += QByteArrayLiteral("</w:tbl><w:p/><w:sectPr><w:pgSz w:w=\"") + QByteArray::number(PageWidth)
           + QByteArrayLiteral("\" w:h=\"") + QByteArray::number(PageHeight)
           + QByteArrayLiteral("\" w:orient=\"landscape\"/><w:pgMar w:top=\"") + QByteArray::number(Margin)
           + QByteArrayLiteral("\" w:right=\"") + QByteArray::number(Margin) + QByteArrayLiteral("\" w:bottom=\"")
           + QByteArray::number(Margin) + QByteArrayLiteral("\" w:left=\"") + QByteArray::number(Margin)
           + QByteArrayLiteral("\" w:header=\"0\" w:footer=\"0\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>");
    // The rest of the buffer is written and flushed so the file on disk is complete before libzip
    // reads it by name.
    return file.write(xml) >= 0 && file.flush();
}

bool addBuffer(zip_t *archive, const char *name, const char *data, size_t size)
{
    // A freep argument of 0 leaves the data with the caller; these are static arrays, so they
    // still exist when zip_close reads them.
    zip_source_t *source = zip_source_buffer(archive, data, size, 0);
    if (!source)
        return false;
    // When zip_file_add fails, the source still belongs to the caller and is freed here; on
    // success the archive owns it.
    if (zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
        zip_source_free(source);
        return false;
    }
    return true;
}

} // namespace

// A false return carries no message, because error is never filled.
bool writeDocx(const ExportTable &table, const QString &path, const ExportProgress &progress, QString *error)
{
    // Why it failed is for the caller to find out: libzip's texts are
    // English and about seeks and zip entries.
    Q_UNUSED(error);
    // The temporary file lives until this function returns, which is after zip_close has read it,
    // and it is removed then.
    QTemporaryFile document;
    if (!document.open())
        return false;
    if (!writeDocument(table, document, progress))
        return false;
    // Closing flushes the file and releases the handle, while QTemporaryFile keeps the file on
    // disk for zip_source_file to read.
    document.close();

    int code = 0;
    // ZIP_TRUNCATE starts from an empty archive even if path already holds one; the libzip error
    // code left in code is not used.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    // The four fixed parts come from the static buffers; sizeof − 1 leaves out each string's
    // terminating zero.
    bool added =
        addBuffer(archive, "[Content_Types].xml", ContentTypes, sizeof ContentTypes - 1)
        && addBuffer(archive, "_rels/.rels", PackageRelationships, sizeof PackageRelationships - 1)
        && addBuffer(archive, "word/_rels/document.xml.rels", DocumentRelationships, sizeof DocumentRelationships - 1)
        && addBuffer(archive, "word/styles.xml", Styles, sizeof Styles - 1);
    if (added) {
        // A start of 0 and a length of −1 take the whole temporary file as the entry's data.
        zip_source_t *source = zip_source_file(archive, QFile::encodeName(document.fileName()).constData(), 0, -1);
        added = source && zip_file_add(archive, "word/document.xml", source, ZIP_FL_ENC_UTF_8) >= 0;
        if (source && !added)
            zip_source_free(source);
    }
    if (!added) {
        // zip_discard closes the archive without writing it.
        zip_discard(archive);
        return false;
    }
    // The archive is written only now, from the sources added above.
    if (zip_close(archive) < 0) {
        // A failed zip_close leaves the archive open, so it is discarded here to free it.
        zip_discard(archive);
        return false;
    }
    return true;
}
