#include "gui/print/PrintOutput.h"

#include "core/i18n/UiText.h"
#include "core/messages/MessageBoxes.h"
#include "core/print/PrintSettings.h"
#include "core/report/ReportRenderer.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

constexpr double MmPerInch = 25.4;

QRectF paperPixels(const PreparedPage &page, int resolution)
{
    return QRectF(0, 0, page.size.width() / MmPerInch * resolution, page.size.height() / MmPerInch * resolution);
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
    printer.setPageLayout(paper ? *paper : pageLayout(pages.first()));

    QPainter painter;
    if (!painter.begin(&printer))
        return false;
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
            const QRectF placed = placeOnPaper(page.size, paper->fullRect(QPageLayout::Millimeter).size());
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
        const QSizeF upright = paper.size(QPageSize::Millimeter);
        if (upright.isEmpty())
            continue;
        const auto orientation = pageMm.width() > pageMm.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
        const QSizeF turned = orientation == QPageLayout::Landscape ? upright.transposed() : upright;
        const bool fits = placeOnPaper(pageMm, turned).size() == pageMm;
        const double area = upright.width() * upright.height();
        // A paper that fits beats one that does not; then the smaller one
        // wins among those that fit, the larger one among the rest.
        const bool better =
            !best || (fits && !bestFits) || (fits == bestFits && (fits ? area < bestArea : area > bestArea));
        if (!better)
            continue;
        QPageLayout layout(paper, orientation, QMarginsF(), QPageLayout::Millimeter, QMarginsF());
        layout.setMode(QPageLayout::FullPageMode);
        best = layout;
        bestArea = area;
        bestFits = fits;
    }
    return best;
}

QString printerToPreselect()
{
    const QString remembered = ReadLastPrinter();
    if (remembered.isEmpty() || !printDialogs().printerNames().contains(remembered))
        return QString();
    return remembered;
}

PreparedPrint selectedPages(const PreparedPrint &print, const QPrinter &printer)
{
    if (printer.printRange() != QPrinter::PageRange)
        return print;
    const int count = int(print.pages.size());
    const int from = qBound(1, printer.fromPage(), count);
    const int to = qBound(from, printer.toPage() > 0 ? printer.toPage() : count, count);
    PreparedPrint selected = print;
    selected.pages = print.pages.mid(from - 1, to - from + 1);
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
    if (print.pages.isEmpty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName);
    // The printer first: choosing one sets its default paper, which the
    // job's own paper then replaces, so the dialog shows the paper used.
    const QString preselected = printerToPreselect();
    if (!preselected.isEmpty())
        printer.setPrinterName(preselected);
    const QPageLayout jobPaper = pageLayout(print.pages.first());
    printer.setPageLayout(jobPaper);
    // A printer that takes no custom sizes keeps its own paper; then the
    // job goes on the smallest of its papers that holds the page, and the
    // dialog shows that one.
    if (!printer.pageLayout().pageSize().isEquivalentTo(jobPaper.pageSize())) {
        const QPrinterInfo info(printer);
        if (const auto fitting = fittingPaper(print.pages.first().size, info.supportedPageSizes()))
            printer.setPageLayout(*fitting);
    }
    printer.setCopyCount(qMax(1, print.copies));
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(1, int(print.pages.size()));
    if (!printDialogs().choosePrinter(printer, parent))
        return false;

    if (printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty())
        WriteLastPrinter(printer.printerName());

    PreparedPrint job = selectedPages(print, printer);
    job.copies = printer.copyCount();
    // A paper chosen in the dialog (or the printer's own, which took no
    // paper of the job's size) is used, not silently replaced by the job's:
    // every page goes on it.
    const QPageLayout chosen = printer.pageLayout();
    const bool paperChanged =
        !chosen.pageSize().isEquivalentTo(jobPaper.pageSize()) || chosen.orientation() != jobPaper.orientation();
    std::optional<QPageLayout> paper;
    if (paperChanged) {
        QPageLayout full(chosen.pageSize(), chosen.orientation(), QMarginsF(), QPageLayout::Millimeter, QMarginsF());
        full.setMode(QPageLayout::FullPageMode);
        paper = full;
    }
    if (!printPages(job, printer, paper)) {
        ShowError(tx("打印失败！"));
        return false;
    }
    return true;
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

QString PrintDialogs::choosePdfFile(const QString &suggestedName, QWidget *parent)
{
    QString file = QFileDialog::getSaveFileName(parent, tx("导出PDF"), suggestedName, QStringLiteral("PDF (*.pdf)"));
    if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".pdf");
    return file;
}

void setPrintDialogs(PrintDialogs *dialogs) { current() = dialogs ? dialogs : &qtDialogs(); }

PrintDialogs &printDialogs() { return *current(); }
