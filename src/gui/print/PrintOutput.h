#pragma once

#include "core/print/PrintJob.h"

#include <QList>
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
// the page range. Prints the pages chosen there (a range or a list), the
// copies repeating them. The paper is the template's, whatever the dialog
// shows: a PDF file gets every page on its own paper; a printer gets the
// page's own paper when it has one of that size or takes custom sizes,
// otherwise the paper chosen for that printer once (asked with
// printDialogs().choosePaper() and remembered, PrinterPaper). A queue that
// refuses jobs is said before printing, a refused job after. The chosen
// printer is remembered. False on cancel, without pages, or when printing
// failed (then reported with ShowError).
// The pages go out as FormPrinting::pagesForOutput() makes them: in the
// print's mode, shifted by the chosen printer's calibration (a PDF file by
// none), each form of continuous paper sent as a custom size of its exact
// length where the printer takes custom sizes.
bool choosePrinterAndPrint(const PreparedPrint &print, QWidget *parent, const QString &documentName = {});

// Several receipts in one job, one after the other (on continuous paper one
// run of forms): one print dialog, the pages counted over all of them, and
// each receipt's output recorded on its own.
bool choosePrinterAndPrint(const QList<PreparedPrint> &prints, QWidget *parent, const QString &documentName = {});

// Prints the pages as they are (no print mode, no calibration) on the
// printer of that name, without a dialog: the calibration sheet. False
// when it did not print (said with ShowError).
bool printOn(const QString &printerName, const PreparedPrint &print, QWidget *parent, const QString &documentName = {});

// Records that a stored receipt's pages went to target (a printer or a
// file); a record that could not be kept is said in one line.
void recordOutput(const PreparedPrint &print, const QString &target, int copies);

// The printer choosePrinterAndPrint() preselects: the one remembered, when
// printDialogs() still lists it; else empty (the system's default).
QString printerToPreselect();

// The pages the print dialog chose, counted from 1 over the whole set, in
// order: the printer's page range (from–to, or a list), or the list the
// dialog handed to the print system itself (Qt's dialog passes a typed
// list as the CUPS options "page-ranges" and "page-set"). Those options
// are taken off the printer, so the print system does not select again
// among pages repeated for copies. Every page when nothing was chosen.
QList<int> takeChosenPages(QPrinter &printer, int pageCount);

// The pages of print numbered in pages (from 1; numbers outside the set are
// left out).
PreparedPrint selectedPages(const PreparedPrint &print, const QList<int> &pages);

// Where a page of size pageMm goes on a sheet of paperMm, in millimetres:
// at true size from the top-left corner when it fits (as on its own
// paper), otherwise scaled down to fit, its proportions kept.
QRectF placeOnPaper(const QSizeF &pageMm, const QSizeF &paperMm);

// The paper of one page at its true size, no margins, full-page mode.
QPageLayout pageLayout(const PreparedPage &page);

// For a printer that takes no paper of the page's own size: the smallest
// of its papers the page fits on at true size, laid as layPaper() lays it
// (no margins, full-page mode); the largest one, scaled, when it fits on
// none. nullopt without papers.
std::optional<QPageLayout> fittingPaper(const QSizeF &pageMm, const QList<QPageSize> &papers);

// A printer's papers as the print system lists them.
struct PrinterPapers
{
    QList<QPageSize> papers;
    bool customSizes = false;
};

// The paper a page of pageMm goes on: one of the printer's papers of the
// page's size (within a millimetre), lying as the page lies; else the
// page's own size as a custom size when the printer takes custom sizes;
// else the remembered paper (a key of one of the papers), turned so the
// page fits best. nullopt when none of these is there: the clerk must
// choose. A form of continuous paper takes the custom size first.
std::optional<QPageLayout> paperForPage(const QSizeF &pageMm, const PrinterPapers &printer,
                                        const QString &rememberedPaper, bool continuous = false);

// The paper laid so that a page of pageMm fits on it best: the way that
// holds the page at true size, or shrinks it least; where both ways hold
// it alike, lying as the page lies (wide under a wide page).
QPageLayout layPaper(const QPageSize &paper, const QSizeF &pageMm);

} // namespace PrintOutput

// What printing asks of the user: choosing a printer (Qt's print dialog), a
// paper for a printer without the template's, and a PDF file. Tests
// replace it so nothing modal opens.
class PrintDialogs
{
public:
    virtual ~PrintDialogs() = default;
    // Shows the print dialog for printer (printer, paper, copies and the
    // pages from 1 to printer.toPage() preset); false on cancel.
    virtual bool choosePrinter(QPrinter &printer, QWidget *parent);
    // The printers the system offers.
    virtual QStringList printerNames();
    // Tells that printerName has no paper of pageMm and takes no custom
    // size, and asks which of papers it holds; preselected is an index into
    // papers. The index chosen, or nullopt on cancel.
    virtual std::optional<int> choosePaper(const QString &printerName, const QSizeF &pageMm,
                                           const QList<QPageSize> &papers, int preselected, QWidget *parent);
    // A PDF file name to export to, or empty on cancel.
    virtual QString choosePdfFile(const QString &suggestedName, QWidget *parent);
};

// Installs the dialogs used from now on (not owned); nullptr restores the
// real ones.
void setPrintDialogs(PrintDialogs *dialogs);
PrintDialogs &printDialogs();
