#pragma once

#include "print/PrintJob.h"

#include <QPageLayout>

class QPrinter;
class QWidget;

// Sending prepared pages to paper. Every page is printed at its true size
// in millimetres (custom paper sizes included) in full-page mode.
namespace PrintOutput {

// Prints copies of the whole set of pages on printer; false when the
// printer could not be started or there is no page to print.
bool printPages(const PreparedPrint &print, QPrinter &printer);

// What the print button does: asks printDialogs() for a printer, the copies
// preset from print, and prints with the copies chosen there. False on
// cancel, without pages, or when printing failed (then reported with
// ShowError).
bool choosePrinterAndPrint(const PreparedPrint &print, QWidget *parent, const QString &documentName = {});

// The paper of one page at its true size, no margins, full-page mode.
QPageLayout pageLayout(const PreparedPage &page);

} // namespace PrintOutput

// What printing asks of the user: choosing a printer (Qt's print dialog) and
// a PDF file. Tests replace it so nothing modal opens.
class PrintDialogs
{
public:
    virtual ~PrintDialogs() = default;
    // Shows the print dialog for printer (copies preset); false on cancel.
    virtual bool choosePrinter(QPrinter &printer, QWidget *parent);
    // A PDF file name to export to, or empty on cancel.
    virtual QString choosePdfFile(const QString &suggestedName, QWidget *parent);
};

// Installs the dialogs used from now on (not owned); nullptr restores the
// real ones.
void setPrintDialogs(PrintDialogs *dialogs);
PrintDialogs &printDialogs();
