#pragma once

#include "core/print/FormSettings.h"
#include "core/report/PreparedReport.h"
#include "core/report/ReportDataset.h"

#include <QString>

#include <optional>

// A receipt made ready for the printer: the prepared pages of every part
// it prints (part 1, then 2 and 3 as the settings ask, or all parts on one
// sheet) and how many copies of the whole set to print.
struct PreparedPrint
{
    PreparedReport pages;
    int copies = 1;
    // Set when the template file exists but cannot be read (not a template,
    // cut short, made by a newer version): the file and the reason. The
    // receipt then has no pages, and the window must say so.
    QString templateError;
    // The stored receipt the pages show, whose outputs are recorded
    // (ReceiptOutput); empty for a template being designed.
    QString receiptNO;
    // The labels of the parts the pages hold, for the record.
    QString parts;
    // The reprint the pages are marked as (0: the original).
    int reprint = 0;
    // The template's print mode: DataOnly leaves the form's own objects
    // off paper and PDF (FormPrinting::pagesForOutput()).
    PrintMode mode = PrintMode::Full;
};

namespace PrintJob {

// Prepares receipt number with the template Data/Template/<templateName>.fr3:
// binds dataset "d" (the receipt with its lines) and "s" (the print
// settings), puts in logo, QR code and part labels. Every page lies on the
// paper of its template, in the template's orientation. The pages carry
// what the record says of the receipt: "作废" across a voided one, the
// reprint mark once it was output before. A missing template gives no pages and no message; so does
// a receipt number that is not stored. A template that exists but cannot be
// read gives no pages and templateError. copies is "PrintCopies" as read (0
// and negative values pass; the printer prints at least one). nullopt
// when the receipt's data cannot be read (the database error is reported).
std::optional<PreparedPrint> prepareReceipt(const QString &receiptNO, const QString &templateName);

// The same for a template being designed (its file text, pictures relative
// to baseDir), on the receipt stored last, or on a made-up receipt
// (sampleReceipt()) when none is stored yet; in the print mode of
// templateName.
std::optional<PreparedPrint> prepareDesigned(const QByteArray &templateXml, const QString &baseDir,
                                             const QString &templateName = {});

// A made-up receipt of three lines in the form of dataset "d".
ReportDataset sampleReceipt();

// The fields of datasets "d" and "s", in order, for writing expressions.
QStringList receiptFieldNames();
QStringList settingsFieldNames();

} // namespace PrintJob
