#pragma once

#include "core/print/PrintJob.h"

#include <QPageLayout>
#include <QStringList>

#include <optional>

class QPrinter;
class QWidget;

// Sending prepared pages to paper. Every page is printed at its true size
// in millimetres (custom paper sizes included) in full-page mode.
namespace PrintOutput {

// Prints copies of the whole set of pages on printer; false when the
// printer could not be started or there is no page to print. Each page
// goes on a sheet of its own size, unless paper is given: then every page
// goes on that paper (placeOnPaper()).
bool printPages(const PreparedPrint &print, QPrinter &printer, const std::optional<QPageLayout> &paper = {});

// What the print button does: asks printDialogs() for a printer, with the
// printer chosen last preselected when it still exists (LastPrinter), the
// job's first page as paper, the copies preset from print and its pages as
// the page range. Prints with what was chosen there: the copies, the page
// range, and a paper other than the job's (the pages are then placed on
// it). The chosen printer is remembered. False on cancel, without pages,
// or when printing failed (then reported with ShowError).
bool choosePrinterAndPrint(const PreparedPrint &print, QWidget *parent, const QString &documentName = {});

// The printer choosePrinterAndPrint() preselects: the one remembered, when
// printDialogs() still lists it; else empty (the system's default).
QString printerToPreselect();

// The pages the printer's page range selects (from its fromPage() to its
// toPage(), counted from 1 over the whole set, clamped to it); every page
// unless the range is QPrinter::PageRange.
PreparedPrint selectedPages(const PreparedPrint &print, const QPrinter &printer);

// Where a page of size pageMm goes on a sheet of paperMm, in millimetres:
// at true size from the top-left corner when it fits (as on its own
// paper), otherwise scaled down to fit, its proportions kept.
QRectF placeOnPaper(const QSizeF &pageMm, const QSizeF &paperMm);

// The paper of one page at its true size, no margins, full-page mode.
QPageLayout pageLayout(const PreparedPage &page);

// For a printer that takes no paper of the page's own size: the smallest
// of its papers the page fits on at true size, turned as the page needs
// (no margins, full-page mode); the largest one, scaled, when it fits on
// none. nullopt without papers.
std::optional<QPageLayout> fittingPaper(const QSizeF &pageMm, const QList<QPageSize> &papers);

} // namespace PrintOutput

// What printing asks of the user: choosing a printer (Qt's print dialog) and
// a PDF file. Tests replace it so nothing modal opens.
class PrintDialogs
{
public:
    virtual ~PrintDialogs() = default;
    // Shows the print dialog for printer (printer, paper, copies and the
    // pages from 1 to printer.toPage() preset); false on cancel.
    virtual bool choosePrinter(QPrinter &printer, QWidget *parent);
    // The printers the system offers.
    virtual QStringList printerNames();
    // A PDF file name to export to, or empty on cancel.
    virtual QString choosePdfFile(const QString &suggestedName, QWidget *parent);
};

// Installs the dialogs used from now on (not owned); nullptr restores the
// real ones.
void setPrintDialogs(PrintDialogs *dialogs);
PrintDialogs &printDialogs();
