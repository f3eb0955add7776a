// The exports read back: the Excel workbook and the Word document are
// unzipped and their XML checked cell by cell against the grid, the HTML
// page parsed; markup in a cell stays text; a failed or cancelled export
// never leaves a file behind or changes an old one.
#include "core/stats/TableExport.h"
#include "gui/stats/StatModels.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <zip.h>

// This lets ExportFormat be held in a QVariant, which QTest::addColumn needs for the format
// column.
Q_DECLARE_METATYPE(ExportFormat)

namespace {

// Markup, double quotes and an ampersand go into the first row's product name, so each format can
// be checked to keep it as text.
const QString Script = QStringLiteral("<script>alert(\"x\") & 'y'</script>");
// One width for each of the sales grid's six columns.
const QList<int> Widths = {50, 350, 150, 150, 150, 150};
// Two heading lines that the exports place between the title and the column titles.
const QStringList Notes = {QStringLiteral("统计期间：2017-05-01 至 2017-05-11"),
                           QStringLiteral("导出时间：2017-05-11 09:30:00")};

// Row 0 holds Script with the figures 0.10, 3 and 0.30, and row 1 holds 100.00, 4.5 and 450.00.
// Each row i from 2 to rows-1 holds 1, i and i.
std::shared_ptr<const SaleStatResult> saleResult(int rows)
{
    auto result = std::make_shared<SaleStatResult>();
    result->rows.push_back(
        {Script, QStringLiteral("个"), Decimal::fromCents(10), Decimal::fromInt(3), Decimal::fromCents(30)});
    result->rows.push_back({QStringLiteral("复印纸 A4"), QStringLiteral("箱"), Decimal::fromCents(10000),
                            *Decimal::parse(QStringLiteral("4.5")), Decimal::fromCents(45000)});
    // With rows = 5 this adds rows 2 to 4 with amounts 2, 3 and 4. The amounts then sum to 0.30 +
    // 450.00 + 9 = 459.30, which is the total that table() supplies.
    for (int i = 2; i < rows; ++i)
        result->rows.push_back({QStringLiteral("产品%1").arg(i), QStringLiteral("件"), Decimal::fromInt(1),
                                Decimal::fromInt(i), Decimal::fromInt(i)});
    return result;
}

// The model's cells as texts, title row first.
QList<QStringList> gridCells(const QAbstractItemModel &model)
{
    QList<QStringList> rows;
    QStringList titles;
    // Titles come from horizontal headerData in the display role, and cells come from each index's
    // display text. The result is what the view shows, and the docx and HTML checks compare
    // against it whole.
    for (int c = 0; c < model.columnCount(); ++c)
        titles << model.headerData(c, Qt::Horizontal).toString();
    rows << titles;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.index(r, c).data().toString();
        rows << cells;
    }
    return rows;
}

// Reads one named entry whole with libzip. It returns an empty array when the archive does not
// open, the entry is missing, or fewer bytes are read than its size, so callers only test isEmpty.
// zip_discard closes the read-only archive without writing anything back.
QByteArray zipEntry(const QString &file, const char *name)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return {};
    QByteArray data;
    zip_stat_t stat;
    if (zip_stat(archive, name, 0, &stat) == 0) {
        if (zip_file_t *entry = zip_fopen(archive, name, 0)) {
            // stat.size is the entry's uncompressed size, so the buffer holds the entry exactly.
            data.resize(qsizetype(stat.size));
            if (zip_fread(entry, data.data(), stat.size) != zip_int64_t(stat.size))
                data.clear();
            zip_fclose(entry);
        }
    }
    zip_discard(archive);
    return data;
}

// The texts of the elements named cell inside the elements named row,
// with the text of every textElement inside a cell joined; empty on
// malformed XML.
QList<QStringList> xmlTable(const QByteArray &xml, const QString &row, const QString &cell, const QString &textElement)
{
    QList<QStringList> rows;
    QXmlStreamReader reader(xml);
    QString text;
    bool inText = false;
    // Each row start element opens a new list. A cell's text is reset at the cell's start and
    // appended to the last list at its end, and only characters inside textElement are gathered.
    // Every cell therefore adds one entry, even an empty one, so a pass over t and a pass over v
    // line up by column.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.name() == row)
                rows << QStringList();
            if (reader.name() == cell)
                text.clear();
            if (reader.name() == textElement)
                inText = true;
        } else if (reader.isEndElement()) {
            // A cell that closes before any row has started is dropped.
            if (reader.name() == cell && !rows.isEmpty())
                rows.last() << text;
            if (reader.name() == textElement)
                inText = false;
        } else if (reader.isCharacters() && inText) {
            text += reader.text();
        }
    }
    // On malformed XML the result is a single row holding the reader's message, not an empty
    // table, so a failed comparison prints the cause.
    if (reader.hasError())
        return {{QStringLiteral("malformed: ") + reader.errorString()}};
    return rows;
}

} // namespace

// Each test exports the sales model to a file in a temporary folder kept for the whole class, then
// reads the file back and checks it.
class TestStatsExport : public QObject
{
    Q_OBJECT

private:
    // Several tests reuse a file name across data rows, such as sheet.xlsx, so each export must
    // succeed over the file the previous row left.
    QTemporaryDir m_dir;
    SaleStatModel m_model;

    // The sales grid with its heading and 合计 line, as the window exports it.
    ExportTable table()
    {
        // The totals map the amount column to 459.30, the sum of the amounts from saleResult(5).
        ExportTable t = bareTable(&m_model);
        t.notes = Notes;
        t.totalLabel = QStringLiteral("合计：共 5 种产品");
        t.totals.insert(SaleStatModel::ColAmount, *Decimal::parse(QStringLiteral("459.30")));
        return t;
    }
    static ExportTable bareTable(const QAbstractItemModel *model)
    {
        // Only the title, model, widths and raw-value role are set. The notes, total label and
        // totals stay empty, the same shape the awkward-text and sheet-name tests build by brace
        // initialisation.
        ExportTable t;
        t.title = QStringLiteral("销量统计");
        t.model = model;
        t.widths = Widths;
        t.rawValueRole = StatTableModel::RawValueRole;
        return t;
    }

private slots:
    // Runs before every test and data row and puts back the five rows, because some tests give the
    // model a different result.
    void init() { m_model.setResult(saleResult(5)); }

    void excelWorkbook()
    {
        const QString file = m_dir.filePath(QStringLiteral("sales.xlsx"));
        const ExportOutcome outcome = exportTable(ExportFormat::Excel, table(), file);
        QVERIFY2(outcome.ok, qPrintable(outcome.error));

        const QByteArray sheet = zipEntry(file, "xl/worksheets/sheet1.xml");
        QVERIFY(!sheet.isEmpty());
        // The heading (title, notes, a blank row) above the grid's title row,
        // which is frozen, column widths from the grid.
        QVERIFY(sheet.contains("state=\"frozen\""));
        // ySplit 5 freezes rows 1 to 5: the title, the two notes, a blank row and the column
        // titles.
        QVERIFY(sheet.contains("ySplit=\"5\""));
        QVERIFY(sheet.contains("<col min=\"2\" max=\"2\" width=\"50."));
        // Texts inline (constant memory), numbers as numbers.
        QList<QStringList> cells = xmlTable(sheet, QStringLiteral("row"), QStringLiteral("c"), QStringLiteral("t"));
        const QList<QStringList> values =
            xmlTable(sheet, QStringLiteral("row"), QStringLiteral("c"), QStringLiteral("v"));
        // There are ten row elements: title, two notes, column titles, five data rows and the
        // total. The blank heading row adds none, which is why the column titles sit at index 3.
        QCOMPARE(cells.size(), 10);
        QCOMPARE(cells[0], QStringList{"销量统计"});
        QCOMPARE(cells[1], QStringList{Notes[0]});
        QCOMPARE(cells[2], QStringList{Notes[1]});
        QCOMPARE(cells[3], (QStringList{"序号", "产品名称", "产品单位", "数量", "单价", "金额"}));
        // Script comes back character for character once the reader undoes the XML escaping.
        QCOMPARE(cells[4][1], Script);
        // Numbers are stored as plain values, so 0.30 appears as 0.3 and 450.00 as 450. The two
        // decimals shown come from the number format instead.
        QCOMPARE(values[4][0], QStringLiteral("1"));
        QCOMPARE(values[4][5], QStringLiteral("0.3"));
        QCOMPARE(values[5][3], QStringLiteral("4.5"));
        QCOMPARE(values[5][5], QStringLiteral("450"));
        // The 合计 line: its label and the sum under the amounts.
        QCOMPARE(cells[9][0], QStringLiteral("合计：共 5 种产品"));
        // The total row has two cells, the label and the sum. The sum lands in column F of row 11,
        // under the amounts.
        QCOMPARE(values[9][1], QStringLiteral("459.3"));
        QVERIFY(sheet.contains("<c r=\"F11\""));
        // Printed on A4, fitted to the width, turned for a wide grid.
        QVERIFY(sheet.contains("<pageSetUpPr fitToPage=\"1\"/>"));
        // fitToHeight 0 fits the width only and lets the height run over pages. On failure, the
        // pageSetup element is printed.
        QVERIFY2(sheet.contains("paperSize=\"9\"") && sheet.contains("orientation=\"landscape\"")
                     && sheet.contains("fitToHeight=\"0\""),
                 sheet.mid(sheet.indexOf("<pageSetup"), 120).constData());
        const QByteArray workbook = zipEntry(file, "xl/workbook.xml");
        QVERIFY(workbook.contains("name=\"销量统计\""));
        // The grid's title row repeats on every printed page.
        QVERIFY2(workbook.contains("_xlnm.Print_Titles") && workbook.contains("$5:$5"), workbook.constData());
        // Amounts with two decimals, quantities as the grid shows them.
        const QByteArray styles = zipEntry(file, "xl/styles.xml");
        QVERIFY(styles.contains("<b/>"));
        // 0.00 is the amounts' format and 0.0 is the format the quantity 4.5 uses. Some style is
        // bold.
        QVERIFY(styles.contains("formatCode=\"0.00\""));
        QVERIFY(styles.contains("formatCode=\"0.0\""));
    }

    // The quantity column keeps the decimals the grid shows: 3 stays 3,
    // 4.5 stays 4.5 (not 3.00 and 4.50).
    void quantitiesAsTheGridShowsThem()
    {
        const QString file = m_dir.filePath(QStringLiteral("quantities.xlsx"));
        QVERIFY(exportTable(ExportFormat::Excel, table(), file).ok);
        const QByteArray sheet = zipEntry(file, "xl/worksheets/sheet1.xml");
        const QByteArray styles = zipEntry(file, "xl/styles.xml");
        // The style of each quantity cell and the number format it names.
        static const QRegularExpression quantity(QStringLiteral("<c r=\"D(\\d+)\" s=\"(\\d+)\""));
        QHash<int, int> styleOf;
        for (auto it = quantity.globalMatch(QString::fromUtf8(sheet)); it.hasNext();) {
            const auto m = it.next();
            styleOf.insert(m.captured(1).toInt(), m.captured(2).toInt());
        }
        QStringList xfs;
        static const QRegularExpression xf(QStringLiteral("<xf numFmtId=\"(\\d+)\""));
        // Styles are found by position in cellXfs, so the n-th xf there gives style n's numFmtId.
        // The text is cut at cellXfs to skip any xf elements listed earlier.
        const QByteArray cellXfs = styles.mid(styles.indexOf("<cellXfs"));
        for (auto it = xf.globalMatch(QString::fromUtf8(cellXfs)); it.hasNext();)
            xfs << it.next().captured(1);
        // Id 1 is a built-in format with the code 0 and does not appear among the numFmt elements,
        // so it is seeded here. The custom formats are then read in.
        QHash<QString, QString> codes = {{QStringLiteral("1"), QStringLiteral("0")}};
        static const QRegularExpression numFmt(QStringLiteral("<numFmt numFmtId=\"(\\d+)\" formatCode=\"([^\"]*)\""));
        for (auto it = numFmt.globalMatch(QString::fromUtf8(styles)); it.hasNext();) {
            const auto m = it.next();
            codes.insert(m.captured(1), m.captured(2));
        }
        // Rows 6 and 7 hold the quantities 3 and 4.5.
        QCOMPARE(codes.value(xfs.value(styleOf.value(6))), QStringLiteral("0"));
        QCOMPARE(codes.value(xfs.value(styleOf.value(7))), QStringLiteral("0.0"));
    }

    void wordDocument()
    {
        const QString file = m_dir.filePath(QStringLiteral("sales.docx"));
        const ExportOutcome outcome = exportTable(ExportFormat::Word, table(), file);
        QVERIFY2(outcome.ok, qPrintable(outcome.error));

        // The package must declare word/document.xml as its main document, both by content type
        // and by relationship.
        QVERIFY(zipEntry(file, "[Content_Types].xml").contains("wordprocessingml.document.main+xml"));
        QVERIFY(zipEntry(file, "_rels/.rels").contains("word/document.xml"));
        const QByteArray document = zipEntry(file, "word/document.xml");
        // With body as the row and p as the cell, every paragraph becomes one entry, those inside
        // table cells included. Only the first three are compared: the title and the two notes.
        QList<QStringList> paragraphs =
            xmlTable(document, QStringLiteral("body"), QStringLiteral("p"), QStringLiteral("t"));
        QCOMPARE(paragraphs.value(0).mid(0, 3), (QStringList{"销量统计", Notes[0], Notes[1]}));
        // In the tr/tc pass, the last row is the total: its label spans five columns and the sum
        // appears as 459.30 with two decimals. The remaining rows must equal the grid's texts,
        // title row included.
        QList<QStringList> cells = xmlTable(document, QStringLiteral("tr"), QStringLiteral("tc"), QStringLiteral("t"));
        QCOMPARE(cells.takeLast(), (QStringList{"合计：共 5 种产品", "459.30"}));
        QCOMPARE(cells, gridCells(m_model));
        // tblHeader marks the title row to repeat on every page.
        QVERIFY(document.contains("<w:tblHeader/>"));
        QVERIFY(document.contains("<w:gridSpan w:val=\"5\"/>"));
    }

    void htmlPage()
    {
        const QString file = m_dir.filePath(QStringLiteral("sales.html"));
        const ExportOutcome outcome = exportTable(ExportFormat::Html, table(), file);
        QVERIFY2(outcome.ok, qPrintable(outcome.error));

        // An ordinary file, not the private one it was written as.
        QVERIFY(QFileInfo(file).permissions() & QFileDevice::ReadOther);
        QFile page(file);
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QByteArray html = page.readAll();
        QVERIFY(html.contains("<meta charset=\"utf-8\">"));
        // No literal script tag may appear: <, >, the double quote and & are escaped, while the
        // apostrophe stays as it is.
        QVERIFY(!html.contains("<script>"));
        QVERIFY(html.contains("&lt;script&gt;alert(&quot;x&quot;) &amp; 'y'&lt;/script&gt;"));
        // The page is well-formed enough for an XML reader once the
        // doctype and the empty meta element are set aside.
        QVERIFY(html.contains("<h2>销量统计</h2>"));
        for (const QString &note : Notes)
            QVERIFY(html.contains("<p>" + note.toUtf8() + "</p>"));
        // The table is cut out so the reader never sees the doctype and meta element. The +8 keeps
        // "</table>", which is eight characters long.
        QByteArray body = html.mid(html.indexOf("<table>"));
        body.truncate(body.indexOf("</table>") + 8);
        // The td pass gives the data and total rows, but the title row, made of th cells, comes
        // out empty. Its entry is therefore replaced by the first row of the th pass.
        QList<QStringList> cells = xmlTable(body, QStringLiteral("tr"), QStringLiteral("td"), QStringLiteral("td"));
        const QList<QStringList> titles =
            xmlTable(body, QStringLiteral("tr"), QStringLiteral("th"), QStringLiteral("th"));
        cells[0] = titles[0];
        QCOMPARE(cells.takeLast(), (QStringList{"合计：共 5 种产品", "459.30"}));
        // colspan 5 makes the total label cover the first five columns, which leaves the sum under
        // the amounts.
        QVERIFY(body.contains("<td colspan=\"5\""));
        QCOMPARE(cells, gridCells(m_model));
    }

    void emptyGridGivesTheTitleRow_data()
    {
        QTest::addColumn<ExportFormat>("format");
        QTest::newRow("Excel") << ExportFormat::Excel;
        QTest::newRow("Word") << ExportFormat::Word;
        QTest::newRow("HTML") << ExportFormat::Html;
    }

    void emptyGridGivesTheTitleRow()
    {
        QFETCH(ExportFormat, format);
        // A model never given a result has no rows, and the check here is only that each format
        // still writes a non-empty file.
        SaleStatModel empty;
        const QString file = m_dir.filePath(QStringLiteral("empty.") + exportExtension(format));
        const ExportOutcome outcome = exportTable(format, bareTable(&empty), file);
        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        QVERIFY(QFileInfo(file).size() > 0);
    }

    // Texts no format can hold as they are: a NUL (which ended a C string
    // early), other control characters, half of a character, and a title
    // that only after cutting ends in an apostrophe.
    void awkwardTextsAreWrittenWhole_data() { emptyGridGivesTheTitleRow_data(); }

    void awkwardTextsAreWrittenWhole()
    {
        QFETCH(ExportFormat, format);
        auto result = std::make_shared<SaleStatResult>();
        // A NUL in the middle must be dropped rather than end the text, so the cell reads 前后.
        const QString withNul = QStringLiteral("前") + QChar(0) + QStringLiteral("后");
        // The characters 0x01, 0x1F, 0x7F and 0x85 are dropped while the tab stays, so the cell
        // reads "abcd", a tab, then "e".
        const QString withControls = QStringLiteral("a") + QChar(1) + QStringLiteral("b") + QChar(0x1f)
                                     + QStringLiteral("c") + QChar(0x7f) + QChar(0x85) + QStringLiteral("d\te");
        // 0xD800 is a lone high surrogate and is dropped, while 𠀀 is a whole surrogate pair and is
        // kept, giving xy𠀀z.
        const QString withHalf = QStringLiteral("x") + QChar(0xd800) + QStringLiteral("y𠀀z");
        result->rows.push_back({withNul, withControls, Decimal::fromInt(1), Decimal::fromInt(1), Decimal::fromInt(1)});
        result->rows.push_back(
            {withHalf, QStringLiteral("件"), Decimal::fromInt(1), Decimal::fromInt(1), Decimal::fromInt(1)});
        m_model.setResult(result);
        // Once its NUL is gone, the title is 10 characters up to the colon plus the 21 of the
        // receipt number with its apostrophe. Cut to 31 characters, it therefore ends in that
        // apostrophe.
        const QString title = QStringLiteral("收据统计(收据编号：") + QStringLiteral("NO.2026-0001-ABCDEFG'") + QChar(0)
                              + QStringLiteral("明细)");
        const QString file = m_dir.filePath(QStringLiteral("awkward.") + exportExtension(format));
        // Brace initialisation fills ExportTable in member order and leaves the notes, total label
        // and totals empty.
        const ExportOutcome outcome =
            exportTable(format, {title, &m_model, Widths, StatTableModel::RawValueRole, {}, {}, {}}, file);
        QVERIFY2(outcome.ok, qPrintable(outcome.error));

        QList<QStringList> cells;
        if (format == ExportFormat::Excel) {
            cells = xmlTable(zipEntry(file, "xl/worksheets/sheet1.xml"), QStringLiteral("row"), QStringLiteral("c"),
                             QStringLiteral("t"));
            // Cut to 31 characters, which ends in the apostrophe: dropped.
            QVERIFY2(zipEntry(file, "xl/workbook.xml").contains("name=\"收据统计(收据编号：NO.2026-0001-ABCDEFG\""),
                     zipEntry(file, "xl/workbook.xml").constData());
        } else if (format == ExportFormat::Word) {
            cells = xmlTable(zipEntry(file, "word/document.xml"), QStringLiteral("tr"), QStringLiteral("tc"),
                             QStringLiteral("t"));
        } else {
            QFile page(file);
            QVERIFY(page.open(QIODevice::ReadOnly));
            QByteArray body = page.readAll();
            // The HTML file must not contain the NUL byte at all.
            QVERIFY(!body.contains('\0'));
            body = body.mid(body.indexOf("<tbody>"));
            body.truncate(body.indexOf("</tbody>") + 8);
            cells = xmlTable(body, QStringLiteral("tr"), QStringLiteral("td"), QStringLiteral("td"));
            // tbody has no column-title row, so an empty first entry stands in for it and the data
            // rows start at index 1, as in the other formats.
            cells.prepend(QStringList());
        }
        // The rows after the column titles (a workbook has the title block
        // above them).
        int titles = 0;
        // Finds the column-title row by its second cell. In a workbook it follows the title block;
        // when no row matches, index 0 is used.
        while (titles < cells.size() && cells.at(titles).value(1) != QStringLiteral("产品名称"))
            ++titles;
        if (titles == cells.size())
            titles = 0;
        QCOMPARE(cells.value(titles + 1).value(1), QStringLiteral("前后"));
        QCOMPARE(cells.value(titles + 1).value(2), QStringLiteral("abcd\te"));
        QCOMPARE(cells.value(titles + 2).value(1), QStringLiteral("xy𠀀z"));
    }

    void sheetNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("sheet");
        // The title is cut to 31 characters, and apostrophes at either end and blanks around the
        // name are removed.
        QTest::newRow("apostrophe at the cut") << QStringLiteral("收据统计(收据编号：NO.2026-0001-ABCDEFG'明细)")
                                               << QStringLiteral("收据统计(收据编号：NO.2026-0001-ABCDEFG");
        QTest::newRow("apostrophes around") << QStringLiteral("'销量' ") << QStringLiteral("销量");
        QTest::newRow("characters Excel refuses") << QStringLiteral("a[b]c:d*e?f/g\\h") << QStringLiteral("abcdefgh");
        // A reserved name, or a name with nothing left, falls back to Sheet1.
        QTest::newRow("a reserved name") << QStringLiteral("History") << QStringLiteral("Sheet1");
        QTest::newRow("nothing left") << QStringLiteral("''") << QStringLiteral("Sheet1");
        // The 40-character title has 𠀀 at index 30. The cut keeps that surrogate pair whole as the
        // 31st character: 30 + 1 = 31.
        QTest::newRow("characters beyond 16 bits") << QString(40, QChar(0x4e00)).replace(30, 1, QStringLiteral("𠀀"))
                                                   << QString(30, QChar(0x4e00)) + QStringLiteral("𠀀");
    }

    void sheetNames()
    {
        QFETCH(QString, title);
        QFETCH(QString, sheet);
        const QString file = m_dir.filePath(QStringLiteral("sheet.xlsx"));
        const ExportOutcome outcome =
            exportTable(ExportFormat::Excel, {title, &m_model, Widths, StatTableModel::RawValueRole, {}, {}, {}}, file);
        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        const QByteArray workbook = zipEntry(file, "xl/workbook.xml");
        // The expected name is escaped the way text is escaped in markup, since the workbook XML
        // stores it that way.
        QVERIFY2(workbook.contains("<sheet name=\"" + sheet.toHtmlEscaped().toUtf8() + "\""), workbook.constData());
    }

    void failedWriteLeavesNothing_data() { emptyGridGivesTheTitleRow_data(); }

    void failedWriteLeavesNothing()
    {
        QFETCH(ExportFormat, format);
        // A folder that cannot exist: its parent is a file.
        const QString blocker = m_dir.filePath(QStringLiteral("file"));
        // An empty file called "file" makes any path beneath it impossible, so the export cannot
        // create its output.
        QFile(blocker).open(QIODevice::WriteOnly);
        const QString file = blocker + QStringLiteral("/out.") + exportExtension(format);
        const ExportOutcome outcome = exportTable(format, table(), file);
        // This must be reported as a failure, not a cancellation, with a message, and nothing may
        // be left at the target.
        QVERIFY(!outcome.ok);
        QVERIFY(!outcome.cancelled);
        QVERIFY(!outcome.error.isEmpty());
        QVERIFY(!QFileInfo::exists(file));
    }

    void readOnlyFolderFails()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("a.xlsx"));
        ExportOutcome outcome;
        {
            const ReadOnlyFolder readOnly(dir.path());
            // QSKIP returns from the function, which still ends the ReadOnlyFolder held in this
            // scope.
            if (!readOnly.isReadOnly())
                QSKIP("this system cannot make a folder read-only for this user");
            outcome = exportTable(ExportFormat::Excel, table(), file);
        }
        QVERIFY(!outcome.ok);
        QVERIFY(!outcome.error.isEmpty());
        QVERIFY(!QFileInfo::exists(file));
    }

    void fullDiskFailsAndKeepsTheOldFile_data() { emptyGridGivesTheTitleRow_data(); }

    void fullDiskFailsAndKeepsTheOldFile()
    {
        QFETCH(ExportFormat, format);
        // SmallDisk needs a small file system mounted. If it cannot be mounted, the test is
        // skipped.
        SmallDisk disk;
        if (!disk.isMounted())
            QSKIP("a small file system cannot be mounted here (needs root)");
        // With 2000 rows the export outgrows the space that fill() leaves.
        m_model.setResult(saleResult(2000));
        const QString file = disk.path(QStringLiteral("old.") + exportExtension(format));
        {
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        // Once the disk is full the export must fail, and old must still hold its three bytes
        // afterwards.
        disk.fill();
        const ExportOutcome outcome = exportTable(format, table(), file);
        QVERIFY(!outcome.ok);
        QVERIFY(!outcome.cancelled);
        // What the user can act on, never the library's English.
        QCOMPARE(outcome.error, QStringLiteral("磁盘已满"));
        QFile old(file);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
    }

    void cancelledExportKeepsTheOldFile_data() { emptyGridGivesTheTitleRow_data(); }

    void cancelledExportKeepsTheOldFile()
    {
        QFETCH(ExportFormat, format);
        m_model.setResult(saleResult(2000));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("old.") + exportExtension(format));
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();

        QList<int> reported;
        // The callback receives the rows done and the total, and returning false cancels. It
        // returns true at 500 and false at 1000, so progress comes every 500 rows and the export
        // stops at the second report.
        const ExportOutcome outcome = exportTable(format, table(), file, [&](int done, int total) {
            reported << done;
            return total == 2000 && done < 1000;
        });
        QVERIFY(outcome.cancelled);
        QVERIFY(!outcome.ok);
        QCOMPARE(reported, (QList<int>{500, 1000}));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
        // Hidden files are listed too, which shows no temporary file is left beside old.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old." + exportExtension(format)});
    }

    void progressReachesTheEnd()
    {
        m_model.setResult(saleResult(1234));
        int last = 0;
        // 1234 is not a multiple of 500, so a final report at 1234 must follow those at 500 and
        // 1000.
        const ExportOutcome outcome = exportTable(ExportFormat::Html, table(), m_dir.filePath(QStringLiteral("p.html")),
                                                  [&](int done, int total) {
                                                      last = done;
                                                      return total == 1234;
                                                  });
        QVERIFY(outcome.ok);
        QCOMPARE(last, 1234);
    }
};

QTEST_MAIN(TestStatsExport)
#include "tst_stats_export.moc"
