#include "print/PrintOutput.h"

#include "data/MessageBoxes.h"
#include "i18n/UiText.h"
#include "print/report/ReportRenderer.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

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

bool printPages(const PreparedPrint &print, QPrinter &printer)
{
    const PreparedReport &pages = print.pages;
    if (pages.isEmpty())
        return false;
    // The copies are repeated here, collated, so paper and PDF agree; the
    // printer itself prints everything once.
    const int copies = qMax(1, print.copies);
    printer.setCopyCount(1);
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(pages.first()));

    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    bool first = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (const PreparedPage &page : pages) {
            if (!first) {
                // The next sheet takes the layout set before it is started.
                printer.setPageLayout(pageLayout(page));
                if (!printer.newPage()) {
                    painter.end();
                    return false;
                }
            }
            first = false;
            ReportRenderer::paintPage(painter, page, paperPixels(page, printer.resolution()));
        }
    }
    return painter.end();
}

bool choosePrinterAndPrint(const PreparedPrint &print, QWidget *parent, const QString &documentName)
{
    if (print.pages.isEmpty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName);
    printer.setPageLayout(pageLayout(print.pages.first()));
    printer.setCopyCount(qMax(1, print.copies));
    if (!printDialogs().choosePrinter(printer, parent))
        return false;
    PreparedPrint job = print;
    job.copies = printer.copyCount();
    if (!printPages(job, printer)) {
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
    return dialog.exec() == QDialog::Accepted;
}

QString PrintDialogs::choosePdfFile(const QString &suggestedName, QWidget *parent)
{
    QString file = QFileDialog::getSaveFileName(parent, tx("导出PDF"), suggestedName,
                                                QStringLiteral("PDF (*.pdf)"));
    if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".pdf");
    return file;
}

void setPrintDialogs(PrintDialogs *dialogs) { current() = dialogs ? dialogs : &qtDialogs(); }

PrintDialogs &printDialogs() { return *current(); }
