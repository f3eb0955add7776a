#pragma once

#include <QSize>
#include <QString>

class BackupTask;
class QDialog;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

// What the backup and restore windows have in common: an explanation across
// the top, a path with a chooser beside it, the message line with a
// progress bar for long work, and the buttons 打开备份目录, the window's own
// action and 退出.
struct BackupWindowControls
{
    QLabel *lbl1 = nullptr;
    QLabel *lbl2 = nullptr;
    QLineEdit *edtPath = nullptr;
    QToolButton *imgSelect = nullptr;
    QLabel *lblMsg = nullptr;
    QProgressBar *pbProgress = nullptr;
    QPushButton *btnOpen = nullptr;
    QPushButton *btnAction = nullptr;
    QPushButton *btnClose = nullptr;
};

// Builds them into window, fixed at size with only the close button in
// its title bar; 退出 closes it.
BackupWindowControls buildBackupWindow(QDialog *window, QSize size, const QString &explanation,
                                       const QString &pathLabel, const char *actionName, const QString &actionText);

// The time appended to the messages, "HH:mm:ss".
QString messageTime();

// Why a backup or restore failed, in a plain line; on a server its own
// words (English) go to *details instead of the line.
QString plainReason(const QString &reason, QString *details);

// Lets bar follow task: the bar shows once work has run for a moment (call
// after each start) and hides when the work ends.
void followProgress(BackupTask *task, QProgressBar *bar);
void showProgressSoon(BackupTask *task, QProgressBar *bar);
