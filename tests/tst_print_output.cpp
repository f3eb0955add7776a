/*
 * Checks the print path end to end. PrintOutput::printPages writes a PreparedPrint to a QPrinter
 * switched to PDF output, and the file is read back with regexes that count page objects and media
 * boxes. FakePrintDialogs registers itself through setPrintDialogs, so choosePrinterAndPrint and
 * the TfrmPreview actions reach it instead of real dialogs. It records what the printer was preset
 * to, then applies the copies, range and paper a user would pick. The pure helpers (paperForPage,
 * fittingPaper, placeOnPaper, unifiedIdeograph) are driven by data tables, and the preview tests
 * trigger actions by object name and read the page indicator, scroll bar and zoom. Every file goes
 * into one QTemporaryDir member.
 */
#include "core/print/PrintSettings.h"
#include "core/report/PdfText.h"
#include "core/report/Report.h"
#include "core/report/ReportRenderer.h"
#include "gui/print/PrintOutput.h"
#include "gui/print/frmPreview.h"
#include "support/PageChecks.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QLabel>
#include <QPageRanges>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QtTest>

#include <optional>

namespace {

// PDF user space is in points, 72 per inch, and an inch is 25.4 mm, so 1 mm is about 2.835 pt. For
// example, a 218 mm width is about 618 pt, and dividing by this constant turns it back into
// millimetres.
constexpr double PointsPerMm = 72.0 / 25.4;

// A page of paper size mm (as it lies) carrying a black 20 × 10 mm block
// whose top-left corner is 30 mm right and 40 mm down, and a caption.
PreparedPage page(const QSizeF &size, const QString &caption = QStringLiteral("收款收据"))
{
    PreparedPage page;
    page.size = size;
    // Only a strictly wider size counts as landscape, so a square page is portrait. The
    // orientation follows the size exactly as given: 218 × 130 is landscape and 130 × 218 is
    // portrait.
    page.orientation = size.width() > size.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
    PreparedItem block;
    block.kind = ReportObjectKind::Rectangle;
    // The box is in millimetres from the page's top-left corner. drawsAtTrueSize checks this at 10
    // px/mm, and pagesArePaintedWithTheirContent checks it at screen resolution.
    block.box = QRectF(30, 40, 20, 10);
    // A zero line width with a black fill is what the pixel checks rely on: the whole inside of
    // 30..50 × 40..50 mm must be dark, and thin strips just outside it must be clear.
    block.lineWidth = 0;
    block.fillColor = Qt::black;
    page.items << block;
    PreparedItem text;
    text.kind = ReportObjectKind::Text;
    // The caption lies in 10..110 × 5..15 mm. The pixel checks look for dark pixels in that strip,
    // away from the block.
    text.box = QRectF(10, 5, 100, 10);
    text.text = caption;
    text.font.family = QStringLiteral("宋体");
    text.font.pixelSize = 21;
    page.items << text;
    return page;
}

// Builds one page per size, each with a numbered caption from 1 so pages differ. The copies are
// stored unchecked, which lets the tests pass 0 and negative counts straight to printPages.
PreparedPrint printOf(const QList<QSizeF> &sizes, int copies = 1)
{
    PreparedPrint print;
    for (int i = 0; i < sizes.size(); ++i)
        print.pages << page(sizes.at(i), QStringLiteral("第%1页").arg(i + 1));
    print.copies = copies;
    return print;
}

// The default 218 × 130 mm is wider than high, so these pages are landscape.
QList<QSizeF> sizesOf(int pages, const QSizeF &size = QSizeF(218, 130)) { return QList<QSizeF>(pages, size); }

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that can't be opened yields an empty array. That reads as zero pages and no sizes, so
    // a missing output fails a count instead of crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The page objects of a PDF, "/Type /Page" but not "/Type /Pages".
int pdfPageCount(const QByteArray &pdf)
{
    // The negative lookahead skips "/Pages" tree nodes, and \s* also matches the spaceless form
    // "/Type/Page". fromLatin1 maps each byte to one character, so binary streams can't break the
    // scan.
    static const QRegularExpression pageObject(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return int(QString::fromLatin1(pdf).count(pageObject));
}

// The media box of every page in file order, in millimetres.
QList<QSizeF> pdfPageSizes(const QByteArray &pdf)
{
    // Captures the four corners llx lly urx ury. Width is urx − llx and height is ury − lly. For
    // example, [0 0 618 369] gives about 218 × 130.2 mm. Sizes come out in file order, which the
    // copy tests rely on to check that copies repeat the set.
    static const QRegularExpression mediaBox(
        QStringLiteral("/MediaBox\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s*\\]"));
    QList<QSizeF> sizes;
    auto it = mediaBox.globalMatch(QString::fromLatin1(pdf));
    while (it.hasNext()) {
        const auto m = it.next();
        sizes << QSizeF((m.captured(3).toDouble() - m.captured(1).toDouble()) / PointsPerMm,
                        (m.captured(4).toDouble() - m.captured(2).toDouble()) / PointsPerMm);
    }
    return sizes;
}

bool sameSize(const QSizeF &a, const QSizeF &b)
{
    // Half a millimetre is about 1.4 pt, which covers the PDF rounding paper to whole points. For
    // example, 93.1 mm is 263.9 pt, written as 264 pt, which reads back as 93.13 mm.
    return qAbs(a.width() - b.width()) < 0.5 && qAbs(a.height() - b.height()) < 0.5;
}

// Stands in for the print dialog and the save dialog: the printer becomes a
// PDF printer writing printerFile; exports go to exportFile.
class FakePrintDialogs final : public PrintDialogs
{
public:
    FakePrintDialogs() { setPrintDialogs(this); }
    ~FakePrintDialogs() override { setPrintDialogs(nullptr); }

    // The preset fields are read before anything is changed, so they show what the caller put on
    // the printer. Switching to PDF output with printerFile then makes "printing" produce a file
    // the test can read.
    bool choosePrinter(QPrinter &printer, QWidget *) override
    {
        ++printerDialogs;
        presetCopies = printer.copyCount();
        presetPaper = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
        presetOrientation = printer.pageLayout().orientation();
        // fromPage/toPage as the caller set them; dialogShowsTheJobsPaper expects 1..2 for a
        // two-page job.
        presetRange = {printer.fromPage(), printer.toPage()};
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printerFile);
        if (chosenCopies > 0)
            printer.setCopyCount(chosenCopies);
        // A from-to range is applied first and a typed page list after it, so when both are set
        // the list wins.
        if (chosenRange.first > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(chosenRange.first, chosenRange.second);
        }
        if (!chosenPages.isEmpty()) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setPageRanges(QPageRanges::fromString(chosenPages));
        }
        // Set after the output format, this mimics a dialog that leaves its own paper on the
        // printer when it is accepted.
        if (chosenPaper)
            printer.setPageLayout(*chosenPaper);
        // Returning false plays a cancel. The printer has already been changed by then, which the
        // caller must not act on.
        return acceptPrinter;
    }
    QStringList printerNames() override { return printers; }
    // Only counts the question and never chooses a paper, so any print that needs to ask has no
    // paper; printToFileKeepsTheTemplatesPaper expects the count to stay 0.
    std::optional<int> choosePaper(const QString &, const QSizeF &, const QList<QPageSize> &, int, QWidget *) override
    {
        ++paperQuestions;
        return std::nullopt;
    }
    QString choosePdfFile(const QString &suggestedName, QWidget *) override
    {
        suggested = suggestedName;
        // An empty exportFile plays a cancelled save dialog.
        return exportFile;
    }

    bool acceptPrinter = true;
    int chosenCopies = 0; // as the user sets it in the dialog; 0 keeps it
    QPair<int, int> chosenRange; // from, to; 0 prints every page
    QString chosenPages; // a list typed in the dialog, "1,3"
    std::optional<QPageLayout> chosenPaper; // what the dialog leaves as paper
    QStringList printers; // what the system offers
    QString printerFile;
    QString exportFile;

    // The fields from here down are outputs: call counts and the printer state seen on entry to
    // choosePrinter.
    int printerDialogs = 0;
    int paperQuestions = 0;
    int presetCopies = 0;
    QSizeF presetPaper;
    QPageLayout::Orientation presetOrientation = QPageLayout::Portrait;
    QPair<int, int> presetRange;
    QString suggested;
};

// Preview parts are found by object name: the scroll area "sbPages", the page widgets "page1"…,
// the label "lblPage" and actions such as "actPrint".
QScrollArea *pagesArea(TfrmPreview &preview) { return child<QScrollArea>(preview, "sbPages"); }

QWidget *pageWidget(TfrmPreview &preview, int number)
{
    // Page widgets are numbered from 1, while currentPage() is used 0-based in navigation, hence
    // the +1 there.
    return child<QWidget>(preview, QStringLiteral("page%1").arg(number).toLatin1().constData());
}

QString indicator(TfrmPreview &preview) { return child<QLabel>(preview, "lblPage")->text(); }

void trigger(TfrmPreview &preview, const QString &action)
{
    child<QAction>(preview, action.toLatin1().constData())->trigger();
}

} // namespace

// Each slot gets a fresh FakePrintDialogs or preview. Only the temporary directory lives across
// slots, so slots that test whether a file exists remove it first.
class TestPrintOutput : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every slot; a temporary directory that failed to be created would make every
    // file check meaningless.
    void init() { QVERIFY(m_dir.isValid()); }

    void printsTheSetCopiesTimes_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("printed");
        QTest::newRow("one page once") << 1 << 1 << 1;
        // Copies repeat the whole job: 2 pages × 3 copies give 6 page objects.
        QTest::newRow("two parts three times") << 2 << 3 << 6;
        QTest::newRow("three parts three times") << 3 << 3 << 9;
        // A copy count of 0 or below is expected to print the job once: 3 pages give 3 and 2 pages
        // give 2.
        QTest::newRow("no copies prints once") << 3 << 0 << 3;
        QTest::newRow("negative copies prints once") << 2 << -2 << 2;
    }
    void printsTheSetCopiesTimes()
    {
        QFETCH(int, pages);
        QFETCH(int, copies);
        QFETCH(int, printed);
        const QString file = m_dir.filePath(QStringLiteral("copies.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        QVERIFY(PrintOutput::printPages(printOf(sizesOf(pages), copies), printer));
        // The count is of page objects in the written file, so it sees the copies however the
        // printer itself handles copyCount.
        QCOMPARE(pdfPageCount(readAll(file)), printed);
    }

    void pagesKeepTheirPaper_data()
    {
        QTest::addColumn<QList<QSizeF>>("sizes");
        QTest::newRow("receipt third of A4") << QList<QSizeF>{{218, 130}};
        QTest::newRow("receipt turned upright") << QList<QSizeF>{{130, 218}};
        QTest::newRow("A4 portrait then landscape") << QList<QSizeF>{{210, 297}, {297, 210}};
        // Three different papers in one job, including a fractional 93.1 mm height that exercises
        // point rounding.
        QTest::newRow("mixed papers") << QList<QSizeF>{{218, 130}, {210, 297}, {241, 93.1}};
    }
    void pagesKeepTheirPaper()
    {
        QFETCH(QList<QSizeF>, sizes);
        const QString file = m_dir.filePath(QStringLiteral("paper.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        // With two copies the expected list is sizes + sizes, so a mixed job must come out
        // A,B,C,A,B,C. Each copy is the full set in order, and every page keeps its own paper and
        // orientation.
        QVERIFY(PrintOutput::printPages(printOf(sizes, 2), printer));
        const QList<QSizeF> printed = pdfPageSizes(readAll(file));
        const QList<QSizeF> expected = sizes + sizes;
        // The size count is checked first so the index loop below can't run past the end; the
        // message lists what was printed.
        QVERIFY2(printed.size() == expected.size(), qPrintable(sizesText(printed)));
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(sameSize(printed.at(i), expected.at(i)), qPrintable(sizesText(printed)));
    }

    // The drawing is at true size from the paper's corner: no margin, no
    // scaling to a printable area.
    void drawsAtTrueSize()
    {
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        if (pdftoppm.isEmpty())
            QSKIP("pdftoppm is not installed");
        const QString file = m_dir.filePath(QStringLiteral("true.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        QVERIFY(PrintOutput::printPages(printOf({{218, 130}}), printer));
        const QString png = m_dir.filePath(QStringLiteral("true"));
        // At -r 254 there are exactly 10 pixels per millimetre. -singlefile drops the page-number
        // suffix, so the image is named png + ".png".
        QCOMPARE(QProcess::execute(pdftoppm, {"-png", "-r", "254", "-singlefile", file, png}), 0);
        const QImage image(png + QStringLiteral(".png"));
        // 254 dpi: ten pixels a millimetre; the PDF keeps the paper in whole
        // points, which may add a few pixels.
        QVERIFY2(qAbs(image.width() - 2180) <= 3 && qAbs(image.height() - 1300) <= 3,
                 qPrintable(QStringLiteral("%1x%2").arg(image.width()).arg(image.height())));
        // The block spans 30..50 × 40..50 mm, which is pixels 300..500 × 400..500. The 5 px inset
        // on every side tolerates edge smoothing while the inside must be fully dark.
        QCOMPARE(darkPixels(image, QRect(305, 405, 190, 90)), 190 * 90);
        // Strips 5 px wide just left (290..295) and right (505..510) of the block must be clear. A
        // margin offset or a scale to a printable area would move the block into one of them.
        QCOMPARE(darkPixels(image, QRect(290, 390, 5, 120)), 0);
        QCOMPARE(darkPixels(image, QRect(505, 390, 5, 120)), 0);
        // The caption is written.
        QVERIFY(darkPixels(image, QRect(100, 50, 1000, 100)) > 100);
    }

    void failsWithoutPagesOrPrinter()
    {
        const QString file = m_dir.filePath(QStringLiteral("none.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        // An empty job is refused before any page is started, so no file is created.
        QVERIFY(!PrintOutput::printPages(PreparedPrint(), printer));
        QVERIFY(!QFile::exists(file));
        printer.setOutputFileName(m_dir.filePath(QStringLiteral("missing/folder/out.pdf")));
        // An output path in a folder that doesn't exist must also make printPages return false.
        QVERIFY(!PrintOutput::printPages(printOf(sizesOf(1)), printer));
    }

    void enginePagesPrint()
    {
        Report report;
        // One master-data band, 80 mm high, fed by dataset "d" with three rows. The page is 218 ×
        // 130 mm with 5 mm margins.
        QVERIFY(report.loadXml(R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1">
  <page width="218" height="130" marginLeft="5" marginTop="5" marginRight="5" marginBottom="5">
    <band kind="masterData" name="Rows" height="80" dataset="d"><text name="Product" x="0" y="0" width="100" height="20">[d.dProduct]</text></band>
  </page>
</report>)"));
        report.setDataset("d", ReportDataset({"dProduct"}, {{"甲"}, {"乙"}, {"丙"}}));
        report.setOrientation(0, QPageLayout::Landscape);
        report.prepare();
        // Three rows are expected to need two prepared pages.
        QCOMPARE(report.preparedPageCount(), 2);
        const QString file = m_dir.filePath(QStringLiteral("engine.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        PreparedPrint twice;
        twice.pages = report.preparedPages();
        twice.copies = 2;
        QVERIFY(PrintOutput::printPages(twice, printer));
        const QList<QSizeF> sizes = pdfPageSizes(readAll(file));
        // Two prepared pages printed twice give four media boxes, each expected to be 130 × 218 mm
        // after the orientation set above.
        QCOMPARE(sizes.size(), 4);
        for (const QSizeF &size : sizes)
            QVERIFY2(sameSize(size, QSizeF(130, 218)), qPrintable(sizesText(sizes)));
    }

    void previewPrintsOnTheChosenPrinter_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("chosenCopies");
        QTest::addColumn<int>("printed");
        // Job copies times two pages: copies 1 prints 2 and copies 3 prints 6.
        QTest::newRow("print") << true << 1 << 0 << 2;
        QTest::newRow("copies of the job") << true << 3 << 0 << 6;
        // A copy count set in the dialog replaces the job's count: 2 × 2 pages = 4, not 6.
        QTest::newRow("copies changed in the dialog") << true << 3 << 2 << 4;
        // On cancel no file may be written; the file is removed first so a file left by an earlier
        // row can't pass the check.
        QTest::newRow("cancel") << false << 2 << 0 << 0;
    }
    void previewPrintsOnTheChosenPrinter()
    {
        QFETCH(bool, accept);
        QFETCH(int, copies);
        QFETCH(int, chosenCopies);
        QFETCH(int, printed);
        FakePrintDialogs dialogs;
        dialogs.acceptPrinter = accept;
        dialogs.chosenCopies = chosenCopies;
        dialogs.printerFile = m_dir.filePath(QStringLiteral("printer.pdf"));
        QFile::remove(dialogs.printerFile);
        TfrmPreview preview(printOf(sizesOf(2), copies));
        trigger(preview, "actPrint");
        QCOMPARE(dialogs.printerDialogs, 1);
        // The dialog opens with the job's copies and the first page's paper as it lies, even when
        // the user then cancels.
        QCOMPARE(dialogs.presetCopies, copies);
        QVERIFY(sameSize(dialogs.presetPaper, QSizeF(218, 130)));
        QCOMPARE(QFile::exists(dialogs.printerFile), printed > 0);
        if (printed > 0)
            QCOMPARE(pdfPageCount(readAll(dialogs.printerFile)), printed);
    }

    // The dialog opens with the paper the job uses, as it lies.
    void dialogShowsTheJobsPaper_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QSizeF>("upright");
        QTest::addColumn<int>("orientation");
        QTest::newRow("receipt third of A4") << QSizeF(218, 130) << QSizeF(130, 218) << int(QPageLayout::Landscape);
        QTest::newRow("turned upright") << QSizeF(130, 218) << QSizeF(130, 218) << int(QPageLayout::Portrait);
        QTest::newRow("A4") << QSizeF(210, 297) << QSizeF(210, 297) << int(QPageLayout::Portrait);
        QTest::newRow("continuous paper") << QSizeF(241, 93.1) << QSizeF(93.1, 241) << int(QPageLayout::Landscape);
    }
    void dialogShowsTheJobsPaper()
    {
        QFETCH(QSizeF, size);
        QFETCH(QSizeF, upright);
        FakePrintDialogs dialogs;
        dialogs.acceptPrinter = false;
        // The cancelled dialog makes choosePrinterAndPrint return false, but the preset values
        // were recorded on entry. The second A4 page shows that the preset follows the first page
        // and that the range covers both pages.
        QVERIFY(!PrintOutput::choosePrinterAndPrint(printOf({size, {210, 297}}), nullptr));
        QVERIFY2(sameSize(dialogs.presetPaper, size), qPrintable(sizesText({dialogs.presetPaper})));
        QTEST(int(dialogs.presetOrientation), "orientation");
        QPrinter printer;
        // pageLayout is checked apart from the dialog: its page size is upright, with the turn
        // held in the orientation. For example, 218 × 130 becomes a 130 × 218 size, landscape.
        printer.setPageLayout(PrintOutput::pageLayout(printOf({size}).pages.first()));
        QVERIFY(sameSize(printer.pageLayout().pageSize().size(QPageSize::Millimeter), upright));
        // Every page of the job can be chosen as the range.
        QCOMPARE(dialogs.presetRange, qMakePair(1, 2));
    }

    // Printing to a file puts every page on its own paper, whatever paper
    // the dialog leaves on the printer (Qt's dialog sets its default paper,
    // Letter or A4, when it is accepted).
    void printToFileKeepsTheTemplatesPaper_data()
    {
        QTest::addColumn<int>("dialogPaper"); // QPageSize::PageSizeId
        QTest::addColumn<int>("orientation");
        QTest::newRow("Letter") << int(QPageSize::Letter) << int(QPageLayout::Portrait);
        QTest::newRow("A4 landscape") << int(QPageSize::A4) << int(QPageLayout::Landscape);
        QTest::newRow("A5") << int(QPageSize::A5) << int(QPageLayout::Portrait);
    }
    void printToFileKeepsTheTemplatesPaper()
    {
        QFETCH(int, dialogPaper);
        QFETCH(int, orientation);
        FakePrintDialogs dialogs;
        dialogs.printerFile = m_dir.filePath(QStringLiteral("template-paper.pdf"));
        QFile::remove(dialogs.printerFile);
        // The paper a dialog might leave behind, which the job's own papers must override.
        dialogs.chosenPaper = QPageLayout(QPageSize(QPageSize::PageSizeId(dialogPaper)),
                                          QPageLayout::Orientation(orientation), QMarginsF());
        const QList<QSizeF> sizes = {{218, 130}, {210, 297}};
        QVERIFY(PrintOutput::choosePrinterAndPrint(printOf(sizes, 2), nullptr));
        const QList<QSizeF> printed = pdfPageSizes(readAll(dialogs.printerFile));
        QVERIFY2(printed.size() == 4, qPrintable(sizesText(printed)));
        // Two copies of a two-page job, so printed page i must match sizes[i % 2].
        for (int i = 0; i < printed.size(); ++i)
            QVERIFY2(sameSize(printed.at(i), sizes.at(i % 2)), qPrintable(sizesText(printed)));
        // Printing to a file never asks for a paper, since each page brings its own.
        QCOMPARE(dialogs.paperQuestions, 0);
    }

    // The paper a printer is given: its own paper of the page's size, lying
    // as the page lies; else the page's size as a custom size; else the
    // paper remembered for the printer; else the clerk is asked (none).
    void paperForPage_data()
    {
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<QList<QSizeF>>("papers"); // as the printer defines them
        QTest::addColumn<bool>("customSizes");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QSizeF>("paper"); // as defined; empty: ask
        QTest::addColumn<int>("orientation");
        // office defines A4 and A5; continuous defines a 241 × 140 mm paper and A4, but has no 218
        // × 130.
        const QList<QSizeF> office = {{210, 297}, {148, 210}};
        const QList<QSizeF> continuous = {{241, 140}, {210, 297}};
        QTest::newRow("A4 page on A4") << QSizeF(210, 297) << office << false << "" << QSizeF(210, 297)
                                       << int(QPageLayout::Portrait);
        QTest::newRow("turned A4 page on A4")
            << QSizeF(297, 210) << office << false << "" << QSizeF(210, 297) << int(QPageLayout::Landscape);
        // A 148.5 mm page still matches the printer's 148 mm A5 by rounding, rather than falling
        // back to a custom size.
        QTest::newRow("A5 page, points rounding")
            << QSizeF(148.5, 210) << office << false << "" << QSizeF(148, 210) << int(QPageLayout::Portrait);
        QTest::newRow("receipt as a custom size")
            << QSizeF(218, 130) << office << true << "" << QSizeF(218, 130) << int(QPageLayout::Portrait);
        QTest::newRow("own paper before custom")
            << QSizeF(210, 297) << office << true << "" << QSizeF(210, 297) << int(QPageLayout::Portrait);
        // With no match, no custom sizes and nothing remembered, the layout is empty (ask). The
        // orientation 0 is then never read.
        QTest::newRow("no custom sizes, nothing remembered")
            << QSizeF(218, 130) << continuous << false << "" << QSizeF() << 0;
        QTest::newRow("remembered continuous paper") << QSizeF(218, 130) << continuous << false << "Custom.241x140mm"
                                                     << QSizeF(241, 140) << int(QPageLayout::Portrait);
        // Remembered A4 is used turned, 297 × 210, which holds the 218 × 130 receipt.
        QTest::newRow("remembered A4, turned to hold the receipt")
            << QSizeF(218, 130) << continuous << false << "A4" << QSizeF(210, 297) << int(QPageLayout::Landscape);
        // A remembered paper the printer no longer defines is not used; the result is to ask.
        QTest::newRow("remembered paper gone")
            << QSizeF(218, 130) << office << false << "Custom.241x140mm" << QSizeF() << 0;
    }
    void paperForPage()
    {
        QFETCH(QSizeF, page);
        QFETCH(QList<QSizeF>, papers);
        QFETCH(bool, customSizes);
        QFETCH(QString, remembered);
        QFETCH(QSizeF, paper);
        PrintOutput::PrinterPapers printer;
        printer.customSizes = customSizes;
        for (const QSizeF &size : papers)
            printer.papers << QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
        const std::optional<QPageLayout> layout = PrintOutput::paperForPage(page, printer, remembered);
        // An empty expected paper means no layout.
        QCOMPARE(layout.has_value(), !paper.isEmpty());
        if (!layout)
            return;
        QVERIFY2(sameSize(layout->pageSize().size(QPageSize::Millimeter), paper),
                 qPrintable(sizesText({layout->pageSize().size(QPageSize::Millimeter)})));
        QTEST(int(layout->orientation()), "orientation");
        QCOMPARE(layout->mode(), QPageLayout::FullPageMode);
        // The page lies on it at true size (but for the paper's rounding).
        const QSizeF laid = layout->fullRect(QPageLayout::Millimeter).size();
        const QSizeF placed = PrintOutput::placeOnPaper(page, laid).size();
        QVERIFY2(qAbs(placed.width() - page.width()) <= 1 && qAbs(placed.height() - page.height()) <= 1,
                 qPrintable(sizesText({laid, placed})));
    }

    // The text of a written PDF reads as it was written: CJK fonts draw
    // 月 and the Kangxi radical ⽉ with one glyph, and the PDF must name
    // the ideograph.
    void pdfTextIsSearchable_data()
    {
        QTest::addColumn<bool>("printToFile");
        QTest::newRow("export") << false;
        QTest::newRow("print to file") << true;
    }
    void pdfTextIsSearchable()
    {
        QFETCH(bool, printToFile);
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed (poppler-utils)");
        // The string mixes ideographs that CJK fonts draw with the same glyph as a radical. The
        // extracted text must contain exactly these code points, not the radicals.
        const QString written = QStringLiteral("2026年12月13日 文 二 车 门 见 长 马 食 青 龙");
        PreparedPrint print = printOf(sizesOf(1));
        // The last item of the page is the caption text; its box is widened to 200 mm so the
        // longer line fits.
        print.pages.first().items.last().text = written;
        print.pages.first().items.last().box = QRectF(10, 5, 200, 10);
        const QString file = m_dir.filePath(QStringLiteral("text.pdf"));
        QFile::remove(file);
        if (printToFile) {
            FakePrintDialogs dialogs;
            dialogs.printerFile = file;
            QVERIFY(PrintOutput::choosePrinterAndPrint(print, nullptr));
        } else {
            QVERIFY(ReportRenderer::exportPdf(print.pages, file));
        }
        QProcess extract;
        extract.start(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
        QVERIFY(extract.waitForFinished());
        // simplified() collapses the line breaks and runs of spaces pdftotext adds, so the
        // comparison depends only on the characters.
        const QString text = QString::fromUtf8(extract.readAllStandardOutput()).simplified();
        QVERIFY2(text.contains(written), qPrintable(text));
    }

    // Kangxi radicals and radicals of the supplement map to the ideograph
    // they stand for; everything else stays.
    void radicalsMapToIdeographs_data()
    {
        QTest::addColumn<uint>("radical");
        QTest::addColumn<uint>("ideograph");
        QTest::newRow("month") << 0x2F49u << 0x6708u;
        QTest::newRow("day") << 0x2F47u << 0x65E5u;
        // The first and last rows of the Kangxi block (U+2F00..U+2FD5) bound that mapping.
        QTest::newRow("first Kangxi radical") << 0x2F00u << 0x4E00u;
        QTest::newRow("last Kangxi radical") << 0x2FD5u << 0x9FA0u;
        QTest::newRow("car, simplified") << 0x2ECBu << 0x8F66u;
        QTest::newRow("eat") << 0x2EDDu << 0x98DFu;
        QTest::newRow("turtle, last of the supplement") << 0x2EF3u << 0x9F9Fu;
        // A supplement radical without a matching ideograph maps to itself.
        QTest::newRow("supplement without an ideograph") << 0x2E81u << 0x2E81u;
        QTest::newRow("ideograph stays") << 0x6708u << 0x6708u;
        QTest::newRow("latin stays") << 0x41u << 0x41u;
    }
    void radicalsMapToIdeographs()
    {
        QFETCH(uint, radical);
        QFETCH(uint, ideograph);
        QCOMPARE(uint(PdfText::unifiedIdeograph(radical)), ideograph);
    }

    void placeOnPaper_data()
    {
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<QSizeF>("paper");
        QTest::addColumn<QRectF>("placed");
        QTest::newRow("same paper") << QSizeF(218, 130) << QSizeF(218, 130) << QRectF(0, 0, 218, 130);
        // A page that fits is placed at true size at the paper's corner; the placement always
        // starts at 0,0 in these rows.
        QTest::newRow("fits: true size") << QSizeF(218, 130) << QSizeF(297, 210) << QRectF(0, 0, 218, 130);
        // A page 0.05 mm wider than its paper is not scaled, so rounding of the paper doesn't
        // shrink the drawing.
        QTest::newRow("rounding of the paper") << QSizeF(210.05, 297) << QSizeF(210, 297) << QRectF(0, 0, 210.05, 297);
        // Too wide: the scale is 109 / 218 = 0.5, giving 109 × 65.
        QTest::newRow("too wide: scaled") << QSizeF(218, 130) << QSizeF(109, 297) << QRectF(0, 0, 109, 65);
        // Too high: the scale is 210 / 297 ≈ 0.707, giving about 148.5 × 210, with the aspect
        // kept.
        QTest::newRow("too high: scaled")
            << QSizeF(210, 297) << QSizeF(297, 210) << QRectF(0, 0, 210 * 210.0 / 297, 210);
        // An empty paper gives an empty rect.
        QTest::newRow("no paper") << QSizeF(218, 130) << QSizeF() << QRectF();
    }
    void placeOnPaper()
    {
        QFETCH(QSizeF, page);
        QFETCH(QSizeF, paper);
        QFETCH(QRectF, placed);
        const QRectF result = PrintOutput::placeOnPaper(page, paper);
        QVERIFY2(qAbs(result.x() - placed.x()) < 1e-6 && qAbs(result.y() - placed.y()) < 1e-6
                     && qAbs(result.width() - placed.width()) < 1e-6 && qAbs(result.height() - placed.height()) < 1e-6,
                 qPrintable(QStringLiteral("%1 %2 %3 %4")
                                .arg(result.x())
                                .arg(result.y())
                                .arg(result.width())
                                .arg(result.height())));
    }

    // A printer without the page's own size: the smallest of its papers
    // that holds the page, turned as the page lies.
    void fittingPaper_data()
    {
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<QList<int>>("papers"); // QPageSize::PageSizeId
        QTest::addColumn<int>("paper"); // -1: none
        QTest::addColumn<int>("orientation");
        const QList<int> office = {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::Letter};
        // For 218 × 130: A5 turned is 210 × 148, which is too narrow; A4 turned is 297 × 210,
        // which fits; and A3 is larger.
        QTest::newRow("receipt on A4 landscape")
            << QSizeF(218, 130) << QList<int>{QPageSize::A3, QPageSize::A4, QPageSize::A5} << int(QPageSize::A4)
            << int(QPageLayout::Landscape);
        // Letter turned is 279.4 × 215.9 mm, smaller than A4 turned, so it is the fitting paper
        // picked.
        QTest::newRow("Letter is smaller than A4")
            << QSizeF(218, 130) << office << int(QPageSize::Letter) << int(QPageLayout::Landscape);
        QTest::newRow("A5 page on A5") << QSizeF(148, 210) << office << int(QPageSize::A5)
                                       << int(QPageLayout::Portrait);
        // A5 turned is only 210 mm wide, too narrow for 241 mm, leaving A3 landscape.
        QTest::newRow("continuous paper on A3") << QSizeF(241, 93.1) << QList<int>{QPageSize::A3, QPageSize::A5}
                                                << int(QPageSize::A3) << int(QPageLayout::Landscape);
        // A 500 × 300 page fits nothing, so the largest paper, A3 landscape, is expected.
        QTest::newRow("fits none: the largest")
            << QSizeF(500, 300) << office << int(QPageSize::A3) << int(QPageLayout::Landscape);
        QTest::newRow("no papers") << QSizeF(218, 130) << QList<int>{} << -1 << 0;
    }
    void fittingPaper()
    {
        QFETCH(QSizeF, page);
        QFETCH(QList<int>, papers);
        QFETCH(int, paper);
        QList<QPageSize> sizes;
        for (int id : papers)
            sizes << QPageSize(QPageSize::PageSizeId(id));
        const std::optional<QPageLayout> layout = PrintOutput::fittingPaper(page, sizes);
        QCOMPARE(layout.has_value(), paper >= 0);
        if (!layout)
            return;
        QCOMPARE(int(layout->pageSize().id()), paper);
        QTEST(int(layout->orientation()), "orientation");
        QCOMPARE(layout->mode(), QPageLayout::FullPageMode);
        // The fitting layout has no margins, as drawing starts at the paper's corner.
        QCOMPARE(layout->margins(), QMarginsF());
    }

    // The page range chosen in the dialog is what prints, the copies
    // repeating it.
    void pageRangeSelectsPages_data()
    {
        QTest::addColumn<int>("from"); // 0: every page
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("list"); // pages typed as a list
        QTest::addColumn<int>("copies");
        QTest::addColumn<QList<int>>("pages"); // the widths printed, one per page
        // Widths 201..205 mark pages 1..5, so the widths read back give the order of the printed
        // pages.
        QTest::newRow("every page") << 0 << 0 << "" << 1 << QList<int>{201, 202, 203, 204, 205};
        QTest::newRow("pages 2 to 3") << 2 << 3 << "" << 1 << QList<int>{202, 203};
        QTest::newRow("page 4 twice") << 4 << 4 << "" << 2 << QList<int>{204, 204};
        // A range past the end prints only the pages that exist, 4 and 5.
        QTest::newRow("beyond the end") << 4 << 9 << "" << 1 << QList<int>{204, 205};
        QTest::newRow("the whole set as a range") << 1 << 5 << "" << 1 << QList<int>{201, 202, 203, 204, 205};
        // A page list with copies repeats the whole selection: 1,3,1,3,1,3. The range stays 0,0,
        // so only the list applies.
        QTest::newRow("pages 1,3 three times") << 0 << 0 << "1,3" << 3 << QList<int>{201, 203, 201, 203, 201, 203};
        QTest::newRow("a list with a range") << 0 << 0 << "1,4-5" << 1 << QList<int>{201, 204, 205};
    }
    void pageRangeSelectsPages()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, list);
        QFETCH(int, copies);
        QFETCH(QList<int>, pages);
        FakePrintDialogs dialogs;
        dialogs.printerFile = m_dir.filePath(QStringLiteral("range.pdf"));
        QFile::remove(dialogs.printerFile);
        dialogs.chosenRange = {from, to};
        dialogs.chosenPages = list;
        dialogs.chosenCopies = copies;
        QList<QSizeF> sizes;
        for (int width = 201; width <= 205; ++width)
            sizes << QSizeF(width, 100);
        QVERIFY(PrintOutput::choosePrinterAndPrint(printOf(sizes), nullptr));
        QList<int> printed;
        for (const QSizeF &size : pdfPageSizes(readAll(dialogs.printerFile)))
            printed << qRound(size.width());
        QCOMPARE(printed, pages);
    }

    // The printer chosen last is preselected while the system still has it.
    void rememberedPrinterIsPreselected_data()
    {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QStringList>("printers");
        QTest::addColumn<QString>("preselected");
        QTest::newRow("still there") << "收据打印机" << QStringList{"Office", "收据打印机"} << "收据打印机";
        QTest::newRow("gone") << "收据打印机" << QStringList{"Office"} << "";
        QTest::newRow("none remembered") << "" << QStringList{"Office"} << "";
        QTest::newRow("no printers") << "Office" << QStringList{} << "";
    }
    void rememberedPrinterIsPreselected()
    {
        QFETCH(QString, remembered);
        QFETCH(QStringList, printers);
        TempProgram program;
        FakePrintDialogs dialogs;
        dialogs.printers = printers;
        QVERIFY(WriteLastPrinter(remembered));
        // The remembered name is preselected only if printerNames() lists it; otherwise an empty
        // name is expected.
        QTEST(PrintOutput::printerToPreselect(), "preselected");
        // Printing to a PDF file is no printer to remember.
        dialogs.printerFile = m_dir.filePath(QStringLiteral("remembered.pdf"));
        QVERIFY(PrintOutput::choosePrinterAndPrint(printOf(sizesOf(1)), nullptr));
        // Printing to a PDF file must leave the stored last printer as it was written above.
        QCOMPARE(ReadLastPrinter(), remembered);
    }

    void failedPrintIsReported()
    {
        RecordingPrompter prompter;
        FakePrintDialogs dialogs;
        dialogs.printerFile = m_dir.filePath(QStringLiteral("missing/folder/out.pdf"));
        // The output folder doesn't exist, so printing fails after the dialog was accepted, and
        // exactly one error message is shown.
        QVERIFY(!PrintOutput::choosePrinterAndPrint(printOf(sizesOf(1)), nullptr));
        QCOMPARE(dialogs.printerDialogs, 1);
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.messages.first().first, MessageKind::Error);
        // Cancelling is no failure.
        prompter.clear();
        dialogs.acceptPrinter = false;
        QVERIFY(!PrintOutput::choosePrinterAndPrint(printOf(sizesOf(1)), nullptr));
        // A cancelled dialog returns false too, but shows no message.
        QVERIFY(prompter.messages.isEmpty());
    }

    void previewExportsEveryPageOnce_data()
    {
        QTest::addColumn<bool>("choose");
        QTest::newRow("file chosen") << true;
        QTest::newRow("cancel") << false;
    }
    void previewExportsEveryPageOnce()
    {
        QFETCH(bool, choose);
        FakePrintDialogs dialogs;
        const QString file = m_dir.filePath(QStringLiteral("导出.pdf"));
        QFile::remove(file);
        dialogs.exportFile = choose ? file : QString();
        const QList<QSizeF> sizes = {{218, 130}, {210, 297}};
        TfrmPreview preview(printOf(sizes, 3));
        preview.setDocumentName(QStringLiteral("NO20170503001"));
        trigger(preview, "actExportPdf");
        // The suggested name is the document name plus ".pdf".
        QCOMPARE(dialogs.suggested, QStringLiteral("NO20170503001.pdf"));
        // Exporting never opens the print dialog.
        QCOMPARE(dialogs.printerDialogs, 0);
        QCOMPARE(QFile::exists(file), choose);
        if (choose) {
            const QList<QSizeF> exported = pdfPageSizes(readAll(file));
            // Copies are set to 3, yet the export holds each page once, in order, with its own
            // paper.
            QCOMPARE(exported.size(), 2);
            QVERIFY2(sameSize(exported.at(0), sizes.at(0)) && sameSize(exported.at(1), sizes.at(1)),
                     qPrintable(sizesText(exported)));
        }
    }

    // After an export the file is named and can be opened at once.
    void exportOffersToOpenTheFile_data()
    {
        QTest::addColumn<bool>("open");
        QTest::newRow("open it") << true;
        QTest::newRow("not now") << false;
    }
    void exportOffersToOpenTheFile()
    {
        QFETCH(bool, open);
        FakePrintDialogs dialogs;
        RecordingPrompter prompter;
        RecordingLauncher launcher;
        // The queued answer is what the prompter returns to the one question asked.
        prompter.answers << open;
        dialogs.exportFile = m_dir.filePath(QStringLiteral("收据 NO1.pdf"));
        TfrmPreview preview(printOf(sizesOf(1)));
        QVERIFY(preview.exportPdf());
        QCOMPARE(prompter.questions.size(), 1);
        // The question names the full path, with "\r" between its two lines.
        QCOMPARE(prompter.questions.first(),
                 QStringLiteral("PDF文件已导出： ") + dialogs.exportFile + QStringLiteral("\r是否现在打开？"));
        // The file is opened only on a yes, and no message is shown either way.
        QCOMPARE(launcher.openedFiles, open ? QStringList{dialogs.exportFile} : QStringList());
        QVERIFY(prompter.messages.isEmpty());
    }

    void emptyPreviewOffersNothing()
    {
        FakePrintDialogs dialogs;
        TfrmPreview preview{PreparedPrint()};
        preview.show();
        // Zero pages show a 0 / 0 indicator, with print and export disabled.
        QCOMPARE(indicator(preview), QStringLiteral("第 0 / 0 页"));
        QVERIFY(!child<QAction>(preview, "actPrint")->isEnabled());
        QVERIFY(!child<QAction>(preview, "actExportPdf")->isEnabled());
        // Calling printPages and exportPdf directly on an empty preview returns false without
        // opening any dialog.
        QVERIFY(!preview.printPages());
        QVERIFY(!preview.exportPdf());
        QCOMPARE(dialogs.printerDialogs, 0);
    }

    void navigation_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("shown");
        QTest::newRow("opens on the first") << QStringList() << "第 1 / 4 页";
        QTest::newRow("next") << QStringList{"actNext"} << "第 2 / 4 页";
        QTest::newRow("next twice, prior") << QStringList{"actNext", "actNext", "actPrior"} << "第 2 / 4 页";
        QTest::newRow("last") << QStringList{"actLast"} << "第 4 / 4 页";
        QTest::newRow("last, first") << QStringList{"actLast", "actFirst"} << "第 1 / 4 页";
        // Actions are triggered only while enabled, so prior on the first page and next on the
        // last leave the page as it is.
        QTest::newRow("prior on the first stays") << QStringList{"actPrior"} << "第 1 / 4 页";
        QTest::newRow("next on the last stays") << QStringList{"actLast", "actNext"} << "第 4 / 4 页";
        // Zooming in twice on page 2 must keep page 2 as the current page.
        QTest::newRow("zoomed in keeps the page") << QStringList{"actNext", "actZoomIn", "actZoomIn"} << "第 2 / 4 页";
    }
    void navigation()
    {
        QFETCH(QStringList, actions);
        QFETCH(QString, shown);
        TfrmPreview preview(printOf(sizesOf(4)));
        preview.resize(900, 500);
        preview.show();
        for (const QString &action : actions) {
            if (child<QAction>(preview, action.toLatin1().constData())->isEnabled())
                trigger(preview, action);
        }
        QCOMPARE(indicator(preview), shown);
        // The page shown at the top of the view is that page.
        const int current = preview.currentPage();
        const int top = pagesArea(preview)->verticalScrollBar()->value();
        const QScrollBar *bar = pagesArea(preview)->verticalScrollBar();
        // The check is skipped when the bar is at its maximum, because the last pages may not be
        // able to scroll to the top of the view. The page's top must lie within 40 px of the
        // scroll position.
        if (bar->value() < bar->maximum())
            QVERIFY(qAbs(pageWidget(preview, current + 1)->y() - top) < 40);
    }

    void scrollingMovesTheIndicator()
    {
        TfrmPreview preview(printOf(sizesOf(5)));
        preview.resize(900, 500);
        preview.show();
        QScrollBar *bar = pagesArea(preview)->verticalScrollBar();
        // Scrolling to 10 px below page 3's top makes page 3 the one shown at the top.
        bar->setValue(pageWidget(preview, 3)->y() + 10);
        QCOMPARE(indicator(preview), QStringLiteral("第 3 / 5 页"));
        bar->setValue(0);
        QCOMPARE(indicator(preview), QStringLiteral("第 1 / 5 页"));
    }

    void zoom()
    {
        // The second page is narrower (100 mm), so fit-to-width is set by the first.
        TfrmPreview preview(printOf({{218, 130}, {100, 130}}));
        preview.resize(1000, 600);
        preview.show();
        QWidget *viewport = pagesArea(preview)->viewport();
        QWidget *first = pageWidget(preview, 1);
        // Fit to width is the default: the widest page fills the view.
        QCOMPARE(preview.zoomMode(), TfrmPreview::ZoomMode::FitWidth);
        QVERIFY(first->width() <= viewport->width());
        QVERIFY(first->width() > viewport->width() - 60);
        const double fitted = preview.zoom();

        // True size: 218 mm at the screen's resolution.
        preview.setZoom(1.0);
        // True size at zoom 1.0: 218 mm at the logical dpi. At 96 dpi that is 218 / 25.4 × 96 ≈
        // 824 px, within 6 px.
        QVERIFY(qAbs(first->width() - 218 / 25.4 * preview.logicalDpiX()) < 6);
        trigger(preview, "actZoomIn");
        QVERIFY(qAbs(preview.zoom() - 1.25) < 1e-9);
        trigger(preview, "actZoomOut");
        trigger(preview, "actZoomOut");
        // Zooming in from 1.0 gives 1.25; two steps out pass through 1.0 to 0.8.
        QVERIFY(qAbs(preview.zoom() - 0.8) < 1e-9);

        trigger(preview, "actFitWidth");
        // Fit width returns to the zoom it had at first, for the same window.
        QVERIFY(qAbs(preview.zoom() - fitted) < 1e-9);
        // The fitted width follows the window.
        preview.resize(700, 600);
        // A narrower window lowers the fitted zoom and keeps the page inside the view.
        QVERIFY(preview.zoom() < fitted);
        QVERIFY(first->width() <= viewport->width());

        trigger(preview, "actWholePage");
        QCOMPARE(preview.zoomMode(), TfrmPreview::ZoomMode::WholePage);
        QVERIFY(first->height() <= viewport->height());
        QVERIFY(first->width() <= viewport->width());
        // Whole page fits both dimensions, and at least one of them comes within 60 px of the
        // view.
        QVERIFY(first->height() > viewport->height() - 60 || first->width() > viewport->width() - 60);
    }

    void pagesArePaintedWithTheirContent()
    {
        TfrmPreview preview(printOf(sizesOf(2)));
        preview.show();
        preview.setZoom(1.0);
        const QImage image = pageWidget(preview, 1)->grab().toImage();
        // The block: 30..50 × 40..50 mm.
        const double pxPerMm = preview.logicalDpiX() / 25.4;
        // The block 30..50 × 40..50 mm is inset 1 mm on each side, to 31..49 × 41..49, so smoothed
        // edges don't count against the fully dark area.
        const QRect block(qRound(31 * pxPerMm), qRound(41 * pxPerMm), qRound(18 * pxPerMm), qRound(8 * pxPerMm));
        QCOMPARE(darkPixels(image, block), block.width() * block.height());
        // A 40 px square at 60 mm lies beyond the block and below the caption, so it must be
        // blank.
        QCOMPARE(darkPixels(image, QRect(qRound(60 * pxPerMm), qRound(60 * pxPerMm), 40, 40)), 0);
        // The Chinese caption is drawn.
        QVERIFY(darkPixels(image,
                           QRect(qRound(10 * pxPerMm), qRound(5 * pxPerMm), qRound(60 * pxPerMm), qRound(10 * pxPerMm)))
                > 20);
    }

    void escapeCloses()
    {
        TfrmPreview preview(printOf(sizesOf(1)));
        preview.show();
        QCOMPARE(preview.windowTitle(), QStringLiteral("打印预览"));
        QCOMPARE(preview.objectName(), QStringLiteral("frmPreview"));
        // The toolbar names its keys.
        QCOMPARE(child<QAction>(preview, "actPrint")->toolTip(),
                 QStringLiteral("打印 (") + QKeySequence(QKeySequence::Print).toString(QKeySequence::NativeText) + ')');
        // Escape must hide the preview.
        QTest::keyClick(&preview, Qt::Key_Escape);
        QVERIFY(!preview.isVisible());
    }

private:
    // One temporary directory serves every slot of the run; Qt removes it with its contents when
    // the object is destroyed.
    QTemporaryDir m_dir;
};

// QTEST_MAIN builds the application object that the widgets and printers need. The .moc include is
// required because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestPrintOutput)
#include "tst_print_output.moc"
