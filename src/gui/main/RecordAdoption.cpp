/*
 * Seals the receipts stored before the record existed through ReceiptBook::adoptIfPending, with a
 * progress window, and reports a failure in one error line.
 */
#include "gui/main/RecordAdoption.h"

#include "core/audit/ReceiptBook.h"
#include "core/i18n/UiText.h"
#include "core/messages/MessageBoxes.h"

#include <QProgressDialog>

void sealStoredReceipts()
{
    QProgressDialog progress(tx("正在为已有收据建立核验记录…"), QString(), 0, 100);
    progress.setObjectName(QStringLiteral("dlgRecordAdoption"));
    // No owner: runLoginAndMainWindow calls this before any main window exists.
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(500);
    const ReceiptBook::Adoption adoption =
        ReceiptBook::adoptIfPending([&](int percent) { progress.setValue(percent); });
    progress.reset();
    if (!adoption.result)
        ShowError(tx("已有收据的核验记录未能建立，下次启动时将再试。"));
}
