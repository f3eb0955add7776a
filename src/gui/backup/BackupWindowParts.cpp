/*
 * Builds the controls shared by the backup and restore dialogs and ties a BackupTask's progress to
 * their bar. buildBackupWindow creates and lays out the widgets and returns pointers to them.
 * followProgress connects once to the task's progress and finished signals. showProgressSoon
 * belongs after each start and shows the bar only if the task is still running after a short
 * delay. plainReason and messageTime shape the text of the message line.
 */
#include "gui/backup/BackupWindowParts.h"

#include "core/backup/BackupTask.h"
#include "core/base/Clock.h"
#include "core/data/Database.h"
#include "core/data/ServerError.h"
#include "core/i18n/UiText.h"
#include "gui/widgets/Named.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// How long work runs before its progress is shown.
constexpr int ProgressDelayMs = 400;

} // namespace

BackupWindowControls buildBackupWindow(QDialog *window, QSize size, const QString &explanation,
                                       const QString &pathLabel, const char *actionName, const QString &actionText)
{
    // CustomizeWindowHint with only these hints leaves the title, the system menu and the close
    // button, without minimise or maximise buttons.
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint);
    // The window is not modal, so the rest of the program stays usable while it is open.
    window->setModal(false);
    window->setFixedSize(size);

    BackupWindowControls c;
    c.lbl1 = named(new QLabel(explanation, window), "lbl1");
    // Plain text format shows any markup-like characters in the explanation as they are, instead
    // of rendering them as rich text.
    c.lbl1->setTextFormat(Qt::PlainText);
    c.lbl1->setWordWrap(true);
    c.lbl2 = named(new QLabel(pathLabel, window), "lbl2");
    c.edtPath = named(new QLineEdit(window), "edtPath");
    c.imgSelect = named(new QToolButton(window), "imgSelect");
    c.imgSelect->setIcon(window->style()->standardIcon(QStyle::SP_DirOpenIcon));
    c.imgSelect->setAutoRaise(true);
    c.imgSelect->setToolTip(tx("选择图片"));
    c.imgSelect->setCursor(Qt::PointingHandCursor);
    c.lblMsg = named(new QLabel(tx("提示"), window), "lblMsg");
    // Messages carry a time and a reason; they are not language-file texts.
    c.lblMsg->setProperty("translate", false);
    c.lblMsg->setTextFormat(Qt::PlainText);
    c.lblMsg->setWordWrap(true);
    c.pbProgress = named(new QProgressBar(window), "pbProgress");
    c.pbProgress->setRange(0, 100);
    c.pbProgress->setFixedWidth(120);
    c.pbProgress->hide();
    c.btnOpen = named(new QPushButton(QStringLiteral("打开备份目录"), window), "btnOpen");
    // The action button takes the caller's object name, for example btnBackup in the backup
    // window.
    c.btnAction = named(new QPushButton(actionText, window), actionName);
    c.btnClose = named(new QPushButton(QStringLiteral("退出"), window), "btnClose");
    // Enter in the path field must not start the work behind the user's back.
    for (QPushButton *button : {c.btnOpen, c.btnAction, c.btnClose})
        button->setAutoDefault(false);

    auto *path = new QHBoxLayout;
    path->addWidget(c.lbl2);
    path->addWidget(c.edtPath, 1);
    path->addWidget(c.imgSelect);

    auto *message = new QHBoxLayout;
    message->addWidget(c.lblMsg, 1);
    message->addWidget(c.pbProgress);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(c.btnOpen);
    buttons->addStretch(1);
    buttons->addWidget(c.btnAction);
    buttons->addWidget(c.btnClose);

    // Passing window installs this as the window's layout, and the three row layouts join it
    // through addLayout.
    auto *page = new QVBoxLayout(window);
    page->setContentsMargins(16, 14, 16, 14);
    page->setSpacing(10);
    page->addWidget(c.lbl1);
    // The stretch pushes the path, message and button rows to the bottom and leaves the
    // explanation at the top.
    page->addStretch(1);
    page->addLayout(path);
    page->addLayout(message);
    page->addLayout(buttons);

    QObject::connect(c.btnClose, &QPushButton::clicked, window, &QDialog::close);
    return c;
}

QString plainReason(const QString &reason, QString *details)
{
    // details must not be null. It is cleared first, so off the server the caller gets empty
    // details and the reason unchanged.
    details->clear();
    // Only a server's refusals are in English; a file's path may hold
    // Latin letters and is the program's own text.
    if (Database::backend() != SqlBackend::PostgreSQL)
        return reason;
    return plainServerMessage(reason, details);
}

QString messageTime() { return Clock::now().toString(QStringLiteral("HH:mm:ss")); }

void followProgress(BackupTask *task, QProgressBar *bar)
{
    // The lambdas run with bar as their context, so these connections end when the bar is
    // destroyed.
    QObject::connect(task, &BackupTask::progress, bar, [bar](int percent) {
        // Checking a file has no measurable length: the bar just moves.
        if (percent < 0) {
            // A range of 0 to 0 makes QProgressBar show a busy indicator in place of a percentage.
            bar->setRange(0, 0);
        } else {
            bar->setRange(0, 100);
            bar->setValue(percent);
        }
    });
    QObject::connect(task, &BackupTask::finished, bar, [bar] {
        // The bar is prepared for the next run, with the range set back to 0–100 in case the last
        // progress was indeterminate.
        bar->hide();
        bar->setRange(0, 100);
        bar->reset();
    });
}

void showProgressSoon(BackupTask *task, QProgressBar *bar)
{
    // The QPointer becomes null if the task is deleted during the delay, so the timer never
    // touches a destroyed task.
    const QPointer<BackupTask> running(task);
    // Work that ends within 400 ms never shows the bar, and with bar as context the timer is
    // dropped if the bar is gone.
    QTimer::singleShot(ProgressDelayMs, bar, [running, bar] {
        if (running && running->isRunning())
            bar->show();
    });
}
