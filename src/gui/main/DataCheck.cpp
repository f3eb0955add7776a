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
#include <functional>

namespace {

// Runs work on a thread of its own until it ends, while the windows go on
// painting (a modal progress window is shown by the caller); work uses
// connections of its own.
void runOffTheWindowThread(const std::function<void()> &work)
{
    QThread *worker = QThread::create(work);
    QEventLoop waiting;
    QObject::connect(worker, &QThread::finished, &waiting, &QEventLoop::quit);
    worker->start();
    waiting.exec();
    worker->wait();
    delete worker;
}

// The kept sums made afresh: at a million receipts that takes a while.
bool rebuildWithProgress(QWidget *owner)
{
    QProgressDialog progress(tx("正在重新计算统计合计…"), QString(), 0, 0, owner);
    progress.setObjectName(QStringLiteral("dlgRebuildSums"));
    progress.setWindowTitle(tx("核验数据"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    bool rebuilt = false;
    runOffTheWindowThread([&rebuilt] { rebuilt = KeptSums::rebuild(); });
    progress.close();
    return rebuilt;
}

} // namespace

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
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&cancel] { cancel = true; });
    // The check reads on a connection of its own, so the windows stay
    // responsive; the share done is handed to the progress window.
    runOffTheWindowThread([&] {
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
    progress.close();

    switch (result.status) {
    case RecordCheckResult::Status::Intact:
        if (!sumsDifference) {
            ShowError(sumsError);
        } else if (sumsDifference->isEmpty()) {
            ShowInfo(result.summary());
        } else if (ShowConfirmDefaultNo(result.summary() + QLatin1Char('\n') + *sumsDifference + QLatin1Char('\n')
                                        + tx("是否按收据重新计算统计合计？"))) {
            if (rebuildWithProgress(owner))
                ShowInfo(tx("统计合计已按收据重新计算。"));
            else
                ShowError(tx("统计合计未能重新计算。"));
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
