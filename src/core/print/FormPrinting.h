#pragma once

#include "core/print/FormSettings.h"
#include "core/report/PreparedReport.h"

// The pages as they go out: what the print mode leaves of them, where the
// printer's calibration puts them, on paper of which length.
namespace FormPrinting {

// The pages of a print as a printer (or, with a null calibration, a PDF
// file) receives them: in DataOnly mode without the form's own objects;
// every item shifted by the calibration's offset; each form of continuous
// paper lengthened by its length correction; never the background.
PreparedReport pagesForOutput(const PreparedReport &pages, PrintMode mode, const PrinterCalibration &calibration);

} // namespace FormPrinting
