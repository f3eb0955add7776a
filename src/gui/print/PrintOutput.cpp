#include "gui/print/PrintOutput.h"

#include "core/i18n/UiText.h"
#include "core/messages/MessageBoxes.h"
#include "core/print/FormPrinting.h"
#include "core/print/PrintSettings.h"
#include "core/print/ReceiptOutput.h"
#include "core/report/PdfText.h"
#include "core/report/ReportRenderer.h"
#include "core/settings/IniHelper.h"
#include "core/users/Session.h"
#include "gui/print/PrinterQueue.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLocale>
#include <QPageLayout>
#include <QPageRanges>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

constexpr double MmPerInch = 25.4;
// Papers within a millimetre of a page are of its size (a printer states
// its papers in whole points).
constexpr double SizeSlack = 1.0;
// The key under which Qt's CUPS printing keeps the options it hands to the
// print system with the job (name, value, name, value, …).
constexpr auto CupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

QRectF paperPixels(const PreparedPage &page, int resolution)
{
    return QRectF(0, 0, page.size.width() / MmPerInch * resolution, page.size.height() / MmPerInch * resolution);
}

bool sameSize(const QSizeF &a, const QSizeF &b)
{
    return qAbs(a.width() - b.width()) <= SizeSlack && qAbs(a.height() - b.height()) <= SizeSlack;
}

QString millimetres(const QSizeF &size)
{
    return QStringLiteral("%1 × %2").arg(QLocale::c().toString(size.width(), 'g', 4),
                                         QLocale::c().toString(size.height(), 'g', 4));
}

// The paper for a printer whose paper the dialog shows: page size and
// orientation are set apart from the margins, because a printer with
// margins of its own refuses a layout without them, while full-page mode
// draws from the paper's corner either way.
void applyPaper(QPrinter &printer, const QPageLayout &paper)
{
    printer.setPageSize(paper.pageSize());
    printer.setPageOrientation(paper.orientation());
    printer.setFullPage(true);
}

// The printer's paper for the first page: see paperForPage(); asks the
// clerk when the printer has none of them, and remembers the answer.
std::optional<QPageLayout> paperOnPrinter(const QPrinter &printer, const QSizeF &pageMm, bool continuous,
                                          QWidget *parent)
{
    const QPrinterInfo info(printer);
    const PrintOutput::PrinterPapers papers{info.supportedPageSizes(), info.supportsCustomPageSizes()};
    const QString name = printer.printerName();
    if (auto paper = PrintOutput::paperForPage(pageMm, papers, ReadPrinterPaper(name), continuous))
        return paper;
    // A printer that names no papers is given the page's own.
    if (papers.papers.isEmpty())
        return PrintOutput::paperForPage(pageMm, {{}, true}, QString());
    int preselected = 0;
    if (const auto fitting = PrintOutput::fittingPaper(pageMm, papers.papers)) {
        for (int i = 0; i < papers.papers.size(); ++i) {
            if (papers.papers.at(i).isEquivalentTo(fitting->pageSize())) {
                preselected = i;
                break;
            }
        }
    }
    const std::optional<int> chosen = printDialogs().choosePaper(name, pageMm, papers.papers, preselected, parent);
    if (!chosen || *chosen < 0 || *chosen >= papers.papers.size())
        return std::nullopt;
    const QPageSize paper = papers.papers.at(*chosen);
    if (!WritePrinterPaper(name, paper.key()))
        TellSettingNotStored();
    return PrintOutput::layPaper(paper, pageMm);
}

QString printerStateLine(const QString &printerName)
{
    const PrinterQueue::State state = PrinterQueue::state(printerName);
    return state.known ? QStringLiteral("\r") + tx("打印机状态：%1").arg(state.description) : QString();
}

// The prints one after the other as one run: the first one's copies and
// mode (they share the template).
PreparedPrint joined(const QList<PreparedPrint> &prints)
{
    PreparedPrint all;
    for (const PreparedPrint &print : prints) {
        if (all.pages.isEmpty()) {
            all.copies = print.copies;
            all.mode = print.mode;
        }
        all.pages << print.pages;
    }
    return all;
}

// Sends the pages as they are to the printer chosen: its paper for them, a
// queue that takes no jobs or refuses this one said in one line.
bool sendToPrinter(const PreparedPrint &job, QPrinter &printer, QWidget *parent)
{
    const QString name = printer.printerName();
    // A queue that takes no jobs would swallow the job without a word.
    if (const PrinterQueue::State queue = PrinterQueue::state(name); queue.known && !queue.acceptingJobs) {
        ShowError(tx("打印机“%1”现在不接受打印任务，没有打印。").arg(name) + QStringLiteral("\r")
                  + tx("打印机状态：%1").arg(queue.description));
        return false;
    }
    const PreparedPage &first = job.pages.first();
    const std::optional<QPageLayout> paper = paperOnPrinter(printer, first.size, first.continuous, parent);
    if (!paper)
        return false;
    if (!PrintOutput::printPages(job, printer, paper)) {
        ShowError(tx("打印失败！"));
        return false;
    }
    if (const QString refusal = PrinterQueue::lastRefusal(); !refusal.isEmpty()) {
        ShowError(tx("打印机“%1”没有接受打印任务：%2。").arg(name, refusal) + printerStateLine(name));
        return false;
    }
    return true;
}

// The real dialogs: PrintDialogs as it is.
PrintDialogs &qtDialogs()
{
    static PrintDialogs real;
    return real;
}

PrintDialogs *&current()
{
    static PrintDialogs *instance = &qtDialogs();
    return instance;
}

} // namespace

namespace PrintOutput {

QPageLayout pageLayout(const PreparedPage &page)
{
    // Printers and the PDF writer expect the paper's short side as its
    // width; a page that lies wider than high is that paper turned to
    // landscape. Exact match keeps a custom size from being rounded to a
    // near standard one.
    const QSizeF size = page.size;
    const QSizeF upright(qMin(size.width(), size.height()), qMax(size.width(), size.height()));
    const QPageSize paper(upright, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    const auto orientation = size.width() > size.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
    QPageLayout layout(paper, orientation, QMarginsF(), QPageLayout::Millimeter, QMarginsF());
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

bool printPages(const PreparedPrint &print, QPrinter &printer, const std::optional<QPageLayout> &paper)
{
    const PreparedReport &pages = print.pages;
    if (pages.isEmpty())
        return false;
    // The copies are repeated here, collated, so paper and PDF agree; the
    // printer itself prints everything once.
    const int copies = qMax(1, print.copies);
    printer.setCopyCount(1);
    printer.setFullPage(true);
    if (paper)
        applyPaper(printer, *paper);
    else
        printer.setPageLayout(pageLayout(pages.first()));

    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The paper as the printer took it.
    const QSizeF paperMm = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    bool first = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (const PreparedPage &page : pages) {
            if (!first) {
                // The next sheet takes the layout set before it is started.
                if (!paper)
                    printer.setPageLayout(pageLayout(page));
                if (!printer.newPage()) {
                    painter.end();
                    return false;
                }
            }
            first = false;
            if (!paper) {
                ReportRenderer::paintPage(painter, page, paperPixels(page, printer.resolution()));
                continue;
            }
            const double pixelsPerMm = printer.resolution() / MmPerInch;
            const QRectF placed = placeOnPaper(page.size, paperMm);
            ReportRenderer::paintPage(painter, page,
                                      QRectF(placed.topLeft() * pixelsPerMm, placed.size() * pixelsPerMm));
        }
    }
    return painter.end();
}

std::optional<QPageLayout> fittingPaper(const QSizeF &pageMm, const QList<QPageSize> &papers)
{
    std::optional<QPageLayout> best;
    double bestArea = 0;
    bool bestFits = false;
    for (const QPageSize &paper : papers) {
        const QSizeF size = paper.size(QPageSize::Millimeter);
        if (size.isEmpty())
            continue;
        const QPageLayout laid = layPaper(paper, pageMm);
        const bool fits = placeOnPaper(pageMm, laid.fullRect(QPageLayout::Millimeter).size()).size() == pageMm;
        const double area = size.width() * size.height();
        // A paper that fits beats one that does not; then the smaller one
        // wins among those that fit, the larger one among the rest.
        const bool better =
            !best || (fits && !bestFits) || (fits == bestFits && (fits ? area < bestArea : area > bestArea));
        if (!better)
            continue;
        best = laid;
        bestArea = area;
        bestFits = fits;
    }
    return best;
}

QPageLayout layPaper(const QPageSize &paper, const QSizeF &pageMm)
{
    const QSizeF asDefined = paper.size(QPageSize::Millimeter);
    // The page's scale on the paper either way: the width it is placed at.
    const double flat = placeOnPaper(pageMm, asDefined).width();
    const double turned = placeOnPaper(pageMm, asDefined.transposed()).width();
    auto orientation = flat > turned + 1e-9 ? QPageLayout::Portrait : QPageLayout::Landscape;
    // Where both hold it alike, the paper lies as the page does.
    if (qAbs(flat - turned) <= 1e-9) {
        const bool pageWide = pageMm.width() > pageMm.height();
        const bool paperWide = asDefined.width() > asDefined.height();
        orientation = pageWide == paperWide ? QPageLayout::Portrait : QPageLayout::Landscape;
    }
    QPageLayout layout(paper, orientation, QMarginsF(), QPageLayout::Millimeter, QMarginsF());
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

std::optional<QPageLayout> paperForPage(const QSizeF &pageMm, const PrinterPapers &printer,
                                        const QString &rememberedPaper, bool continuous)
{
    // A form of continuous paper is fed exactly its length, which a paper
    // of nearly that size would not do.
    for (const QPageSize &paper : (continuous && printer.customSizes) ? QList<QPageSize>() : printer.papers) {
        const QSizeF size = paper.size(QPageSize::Millimeter);
        if (sameSize(size, pageMm) || sameSize(size.transposed(), pageMm))
            return layPaper(paper, pageMm);
    }
    // A custom size as the page lies: its width across the printer, so a
    // receipt on continuous paper is not turned.
    if (printer.customSizes) {
        QPageLayout layout(QPageSize(pageMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                           QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter, QMarginsF());
        layout.setMode(QPageLayout::FullPageMode);
        return layout;
    }
    if (!rememberedPaper.isEmpty()) {
        for (const QPageSize &paper : printer.papers) {
            if (paper.key() == rememberedPaper)
                return layPaper(paper, pageMm);
        }
    }
    return std::nullopt;
}

QString printerToPreselect()
{
    const QString remembered = ReadLastPrinter();
    if (remembered.isEmpty() || !printDialogs().printerNames().contains(remembered))
        return QString();
    return remembered;
}

QList<int> takeChosenPages(QPrinter &printer, int pageCount)
{
    QPageRanges ranges;
    if (printer.printRange() == QPrinter::PageRange) {
        ranges = printer.pageRanges();
        if (ranges.isEmpty() && printer.fromPage() > 0)
            ranges.addRange(printer.fromPage(), qMax(printer.fromPage(), printer.toPage()));
    }
    QString pageSet;
    if (QPrintEngine *engine = printer.printEngine()) {
        const QStringList options = engine->property(CupsOptionsKey).toStringList();
        QStringList kept;
        for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
            if (options.at(i) == QLatin1String("page-ranges")) {
                if (ranges.isEmpty())
                    ranges = QPageRanges::fromString(options.at(i + 1));
            } else if (options.at(i) == QLatin1String("page-set")) {
                pageSet = options.at(i + 1);
            } else {
                kept << options.at(i) << options.at(i + 1);
            }
        }
        if (kept.size() != options.size())
            engine->setProperty(CupsOptionsKey, kept);
    }
    QList<int> pages;
    for (int page = 1; page <= pageCount; ++page) {
        if (!ranges.isEmpty() && !ranges.contains(page))
            continue;
        if ((pageSet == QLatin1String("odd") && page % 2 == 0) || (pageSet == QLatin1String("even") && page % 2 == 1))
            continue;
        pages << page;
    }
    return pages;
}

PreparedPrint selectedPages(const PreparedPrint &print, const QList<int> &pages)
{
    PreparedPrint selected = print;
    selected.pages.clear();
    for (int page : pages) {
        if (page >= 1 && page <= print.pages.size())
            selected.pages << print.pages.at(page - 1);
    }
    return selected;
}

QRectF placeOnPaper(const QSizeF &pageMm, const QSizeF &paperMm)
{
    if (pageMm.isEmpty() || paperMm.isEmpty())
        return QRectF();
    // A tenth of a millimetre is rounding in the paper's own definition.
    constexpr double Slack = 0.1;
    if (pageMm.width() <= paperMm.width() + Slack && pageMm.height() <= paperMm.height() + Slack)
        return QRectF(QPointF(0, 0), pageMm);
    const double scale = qMin(paperMm.width() / pageMm.width(), paperMm.height() / pageMm.height());
    return QRectF(QPointF(0, 0), pageMm * scale);
}

bool choosePrinterAndPrint(const PreparedPrint &print, QWidget *parent, const QString &documentName)
{
    return choosePrinterAndPrint(QList<PreparedPrint>{print}, parent, documentName);
}

bool choosePrinterAndPrint(const QList<PreparedPrint> &prints, QWidget *parent, const QString &documentName)
{
    const PreparedPrint all = joined(prints);
    if (all.pages.isEmpty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName);
    // The printer first: choosing one sets its default paper, which the
    // job's own paper then replaces where the printer takes it, so the
    // dialog shows the paper used.
    const QString preselected = printerToPreselect();
    if (!preselected.isEmpty())
        printer.setPrinterName(preselected);
    printer.setPageLayout(pageLayout(all.pages.first()));
    printer.setCopyCount(qMax(1, all.copies));
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(1, int(all.pages.size()));
    if (!printDialogs().choosePrinter(printer, parent))
        return false;

    // Each receipt keeps the pages chosen of its own, marked as the reprint
    // it is: another desk may have printed it since the pages were made.
    const QList<int> chosen = takeChosenPages(printer, int(all.pages.size()));
    QList<PreparedPrint> jobs;
    int firstPage = 1;
    for (const PreparedPrint &print : prints) {
        QList<int> own;
        for (int page : chosen) {
            if (page >= firstPage && page < firstPage + print.pages.size())
                own << page - firstPage + 1;
        }
        firstPage += int(print.pages.size());
        PreparedPrint job = selectedPages(print, own);
        if (job.pages.isEmpty())
            continue;
        ReceiptOutput::stampReprint(job);
        jobs << job;
    }
    PreparedPrint run = joined(jobs);
    run.copies = printer.copyCount();
    if (run.pages.isEmpty())
        return false;

    // The dialog's paper is not taken: Qt's dialog puts the printer's
    // default paper there when it is accepted, whatever was set before. A
    // PDF file gets every page on its own paper, its text searchable, and
    // no printer's calibration.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        const QString file = printer.outputFileName();
        run.pages = FormPrinting::pagesForOutput(run.pages, run.mode, {});
        if (!printPages(run, printer) || !PdfText::repairFile(file)) {
            ShowError(tx("无法写入文件：%1").arg(QDir::toNativeSeparators(file)));
            return false;
        }
        for (const PreparedPrint &job : std::as_const(jobs))
            recordOutput(job, QDir::toNativeSeparators(file), run.copies);
        return true;
    }

    const QString name = printer.printerName();
    if (!name.isEmpty())
        WriteLastPrinter(name);
    run.pages = FormPrinting::pagesForOutput(run.pages, run.mode, ReadPrinterCalibration(name));
    if (!sendToPrinter(run, printer, parent))
        return false;
    for (const PreparedPrint &job : std::as_const(jobs))
        recordOutput(job, name, run.copies);
    return true;
}

bool printOn(const QString &printerName, const PreparedPrint &print, QWidget *parent, const QString &documentName)
{
    if (print.pages.isEmpty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName);
    printer.setPrinterName(printerName);
    if (!printer.isValid()) {
        ShowError(tx("找不到打印机“%1”。").arg(printerName));
        return false;
    }
    return sendToPrinter(print, printer, parent);
}

void recordOutput(const PreparedPrint &print, const QString &target, int copies)
{
    if (const QString problem = ReceiptOutput::recordOutput(Session::actor(), print, target, copies);
        !problem.isEmpty())
        ShowError(problem);
}

} // namespace PrintOutput

bool PrintDialogs::choosePrinter(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (printer.toPage() > 0)
        dialog.setMinMax(1, printer.toPage());
    return dialog.exec() == QDialog::Accepted;
}

QStringList PrintDialogs::printerNames() { return QPrinterInfo::availablePrinterNames(); }

std::optional<int> PrintDialogs::choosePaper(const QString &printerName, const QSizeF &pageMm,
                                             const QList<QPageSize> &papers, int preselected, QWidget *parent)
{
    QStringList items;
    for (const QPageSize &paper : papers)
        items << tx("%1（%2 毫米）").arg(paper.name(), millimetres(paper.size(QPageSize::Millimeter)));
    const QString question =
        tx("打印机“%1”没有模板的纸张（%2 毫米），也不接受自定义纸张。").arg(printerName, millimetres(pageMm))
        + QLatin1Char('\n') + tx("请选择这台打印机装的纸张（以后不再询问）：");
    bool ok = false;
    const QString chosen = QInputDialog::getItem(parent, tx("选择纸张"), question, items,
                                                 qBound(0, preselected, int(items.size()) - 1), false, &ok);
    if (!ok)
        return std::nullopt;
    return int(items.indexOf(chosen));
}

QString PrintDialogs::choosePdfFile(const QString &suggestedName, QWidget *parent)
{
    QString file = QFileDialog::getSaveFileName(parent, tx("导出PDF"), suggestedName, QStringLiteral("PDF (*.pdf)"));
    if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".pdf");
    return file;
}

void setPrintDialogs(PrintDialogs *dialogs) { current() = dialogs ? dialogs : &qtDialogs(); }

PrintDialogs &printDialogs() { return *current(); }
