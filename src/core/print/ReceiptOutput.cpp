/*
 * Handles the output record of a stored receipt. markAsReprint stores the count on the print and
 * sets or clears the reprint text on its pages. stampReprint reads the receipt's recorded print
 * count and passes it to markAsReprint. recordOutput writes a print record carrying print.reprint,
 * so stamping before output makes the record and the pages show the same count.
 */
#include "core/print/ReceiptOutput.h"

#include "core/audit/ReceiptBook.h"
#include "core/audit/ReceiptLogStore.h"
#include "core/base/Clock.h"
#include "core/i18n/UiText.h"
#include "core/print/PrintMarks.h"

namespace ReceiptOutput {

void markAsReprint(PreparedPrint &print, int printCount)
{
    // A count of 0 passes an empty text, which removes any earlier reprint mark.
    print.reprint = printCount;
    PrintMarks::setReprintMark(
        print.pages,
        printCount > 0
            ? tx("补打 第%1次 %2").arg(printCount).arg(Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm")))
            : QString());
}

void stampReprint(PreparedPrint &print)
{
    if (print.receiptNO.isEmpty())
        return;
    std::optional<ReceiptLogStore::ReceiptState> state;
    // When the state cannot be read, the pages keep whatever mark they had.
    if (!ReceiptLogStore::readState(print.receiptNO, &state))
        return;
    // A receipt with no recorded state counts as never printed, so its pages carry no reprint
    // mark.
    markAsReprint(print, state ? state->printCount : 0);
}

QString recordOutput(const Actor &actor, const PreparedPrint &print, const QString &target, int copies)
{
    // A print with no receipt number is not recorded, and the result is empty as on success.
    if (print.receiptNO.isEmpty())
        return QString();
    PrintDetail detail;
    detail.target = target;
    detail.copies = copies;
    detail.parts = print.parts;
    detail.reprint = print.reprint;
    const DbResult recorded = ReceiptBook::recordPrint(actor, print.receiptNO, detail);
    if (recorded)
        return QString();
    // A receipt that is gone gets a line naming it; any other failure uses the result's plain
    // cause.
    const QString cause = recorded.cause == DbResult::Cause::Gone
                              ? tx("收据 %1 已不存在（可能已在另一台电脑上删除）。").arg(print.receiptNO)
                              : recorded.plainCause();
    // The database's own words stay out of the line: it is about the record.
    return tx("收据已输出，但打印记录未能保存。") + cause;
}

} // namespace ReceiptOutput
