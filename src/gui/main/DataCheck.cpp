#include "gui/main/DataCheck.h"

#include "core/audit/RecordCheck.h"
#include "core/i18n/UiText.h"
#include "core/messages/MessageBoxes.h"
#include "core/stats/KeptSums.h"

#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>

#include <atomic>

void checkDataWithProgress(QWidget *owner)
{
    QProgressDialog progress(tx("正在核验数据…"), tx("取消"), 0, 100, owner);
    progress.setObjectName(QStringLiteral("dlgDataCheck"));
    progress.setWindowTitle(tx("核验数据"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    progress.setAutoClose(false);
    progress.setAutoReset(false);

    std::atomic_bool cancel = false;
    RecordCheckResult result;
    std::optional<QString> sumsDifference;
    QString sumsError;
    QPointer<QProgressDialog> shown(&progress);
    // The check reads on a connection of its own, so the windows stay
    // responsive; the share done is handed to the progress window.
    QThread *worker = QThread::create([&] {
        result = RecordCheck::checkDatabase(
            [shown](int percent) {
                QMetaObject::invokeMethod(
                    shown,
                    [shown, percent] {
                        if (shown)
                            shown->setValue(percent);
                    },
                    Qt::QueuedConnection);
            },
            &cancel);
        if (result.status == RecordCheckResult::Status::Intact)
            sumsDifference = KeptSums::firstDifference(&sumsError);
    });
    QEventLoop waiting;
    QObject::connect(worker, &QThread::finished, &waiting, &QEventLoop::quit);
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&cancel] { cancel = true; });
    worker->start();
    waiting.exec();
    worker->wait();
    delete worker;
    progress.close();

    switch (result.status) {
    case RecordCheckResult::Status::Intact:
        if (!sumsDifference) {
            ShowError(sumsError);
        } else if (sumsDifference->isEmpty()) {
            ShowInfo(result.summary());
        } else if (ShowConfirmDefaultNo(result.summary() + QLatin1Char('\n') + *sumsDifference + QLatin1Char('\n')
                                        + tx("是否按收据重新计算统计合计？"))) {
            const DbResult rebuilt = KeptSums::rebuild();
            if (rebuilt)
                ShowInfo(tx("统计合计已按收据重新计算。"));
            else
                ShowError(tx("统计合计未能重新计算。") + rebuilt.plainCause());
        }
        break;
    case RecordCheckResult::Status::Cancelled:
        ShowTip(result.summary());
        break;
    case RecordCheckResult::Status::Broken:
    case RecordCheckResult::Status::Unreadable:
        ShowError(result.summary());
        break;
    }
}
