/*
 * Copies each page with its background dropped and its items rebuilt. DataOnly drops items not
 * marked printOnForm, every kept item and band moves by the calibration offset, and continuous
 * pages get the length correction. The input pages are left as they are.
 */
#include "core/print/FormPrinting.h"

namespace FormPrinting {

PreparedReport pagesForOutput(const PreparedReport &pages, PrintMode mode, const PrinterCalibration &calibration)
{
    PreparedReport out;
    out.reserve(pages.size());
    for (const PreparedPage &page : pages) {
        PreparedPage sent = page;
        sent.background = QImage();
        sent.items.clear();
        for (const PreparedItem &item : page.items) {
            if (mode == PrintMode::DataOnly && !item.printOnForm)
                continue;
            PreparedItem moved = item;
            // Both box and line are shifted whatever the item's kind.
            moved.box.translate(calibration.offset);
            moved.line.translate(calibration.offset);
            sent.items << moved;
        }
        for (PreparedBand &band : sent.bands)
            band.rect.translate(calibration.offset);
        // The printer feeds exactly the page's length: lengthened or
        // shortened, each form starts where the perforation is.
        if (page.continuous && page.size.height() + calibration.lengthCorrection > 0)
            sent.size.setHeight(page.size.height() + calibration.lengthCorrection);
        out << sent;
    }
    return out;
}

} // namespace FormPrinting
