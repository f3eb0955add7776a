#include "gui/main/DataCheck.h"

#include "core/audit/RecordCheck.h"
#include "core/i18n/UiText.h"
#include "core/messages/MessageBoxes.h"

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
        ShowInfo(result.summary());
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
