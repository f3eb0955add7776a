/*
 * A dialog that backs up the data into the chosen folder on a BackupTask: from the server when one
 * is in use, otherwise from the database file. The folder is kept in Session::CurrentBackupPath
 * and written to the settings whenever it changes, and the field is refreshed from it on each
 * show. A click, or backupBeforeExit, calls startBackup, which disables the action button until
 * the task's finished signal reaches showOutcome. showOutcome writes the message line and emits
 * backupFinished.
 */
#include "gui/backup/frmDatabaseBackup.h"

#include "core/backup/BackupTask.h"
#include "core/backup/DatabaseBackup.h"
#include "core/backup/ServerBackup.h"
#include "core/base/Clock.h"
#include "core/data/Database.h"
#include "core/i18n/UiText.h"
#include "core/messages/MessageBoxes.h"
#include "core/settings/IniHelper.h"
#include "core/users/Session.h"
#include "gui/i18n/LanguageHelper.h"
#include "gui/widgets/Desktop.h"
#include "gui/widgets/FileDialogs.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TfrmDatabaseBackup::TfrmDatabaseBackup(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmDatabaseBackup"));
    setWindowTitle(QStringLiteral("备份数据"));
    m_c = buildBackupWindow(this, QSize(493, 257),
                            tx("备份数据是将数据生成另一个文件存放，在当前数据意外损坏时，") + QStringLiteral("\r\n")
                                + tx("可以将备份的数据恢复，备份数据可以将您的损失减少到最小。")
                                + QStringLiteral("\r\n") + tx("在每次关闭软件时会自动备份一次数据！"),
                            QStringLiteral("备份目录"), "btnBackup", QStringLiteral("备份"));

    // One task serves the window's whole lifetime: followProgress is wired once here, and
    // showProgressSoon runs on every start.
    m_task = new BackupTask(this);
    followProgress(m_task, m_c.pbProgress);
    connect(m_task, &BackupTask::finished, this, &TfrmDatabaseBackup::showOutcome);
    connect(m_c.btnAction, &QPushButton::clicked, this, &TfrmDatabaseBackup::btnBackupClick);
    connect(m_c.imgSelect, &QToolButton::clicked, this, &TfrmDatabaseBackup::imgSelectClick);
    connect(m_c.btnOpen, &QPushButton::clicked, this, &TfrmDatabaseBackup::btnOpenClick);

    TranslateForm(this);
}

TfrmDatabaseBackup::~TfrmDatabaseBackup() = default;

void TfrmDatabaseBackup::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The field is reloaded on each show, so a text left typed and unused last time is replaced by
    // the folder in use.
    m_c.edtPath->setText(Session::CurrentBackupPath);
}

bool TfrmDatabaseBackup::isBackingUp() const { return m_task->isRunning(); }

void TfrmDatabaseBackup::btnBackupClick()
{
    if (m_task->isRunning())
        return;
    // A folder typed into 备份目录 is the folder used from now on, as one
    // chosen with the button is.
    const QString typed = m_c.edtPath->text().trimmed();
    // Both paths are cleaned and their separators unified before comparing, so 'D:\Bak\' and
    // 'D:/Bak' count as the same folder and nothing is rewritten. An empty field keeps the current
    // folder.
    if (!typed.isEmpty()
        && QDir::cleanPath(QDir::fromNativeSeparators(typed))
               != QDir::cleanPath(QDir::fromNativeSeparators(Session::CurrentBackupPath)))
        useFolder(typed);
    startBackup();
}

void TfrmDatabaseBackup::useFolder(const QString &folder)
{
    // Session, field and settings change together; if the settings write fails, the user is warned
    // and the folder is still used.
    Session::CurrentBackupPath = folder;
    m_c.edtPath->setText(folder);
    if (!IniWriteString(QStringLiteral("Main"), QStringLiteral("DatabaseBackupPath"), folder))
        TellSettingNotStored();
}

void TfrmDatabaseBackup::startBackup()
{
    if (m_task->isRunning())
        return;
    // Folder and file name are captured by value when the task starts, so a later change of folder
    // does not reach a running backup.
    const QString folder = Session::CurrentBackupPath;
    const QString name = DatabaseBackup::backupFileName(Clock::now());
    // The button is re-enabled in showOutcome, whatever the result.
    m_c.btnAction->setEnabled(false);
    // On a shared server the data is read from the server into the same
    // kind of file, never from a Data.db that is not in use.
    if (const std::optional<ServerAddress> server = Database::server()) {
        m_task->start([server = *server, folder, name](const DatabaseBackup::Progress &progress) {
            return ServerBackup::backup(server, folder, name, progress);
        });
    } else {
        const QString database = Database::filePath();
        m_task->start([database, folder, name](const DatabaseBackup::Progress &progress) {
            return DatabaseBackup::backup(database, folder, name, progress);
        });
    }
    // This call follows start, so the delayed check finds the task running.
    showProgressSoon(m_task, m_c.pbProgress);
}

void TfrmDatabaseBackup::backupBeforeExit()
{
    // A backup already running must end first; otherwise startBackup would return at once and no
    // backup of the final data would be made.
    m_task->waitForFinished();
    // Into the folder in use: a text left typed in the window is no choice.
    startBackup();
    // This blocks until the exit backup has finished, so the caller does not go on before the
    // backup has ended.
    m_task->waitForFinished();
}

void TfrmDatabaseBackup::showOutcome(const DatabaseBackup::Outcome &outcome)
{
    m_c.btnAction->setEnabled(true);
    if (outcome.ok) {
        m_c.lblMsg->setText(tx("提示：备份数据成功") + QLatin1Char(' ') + messageTime());
        // The tool tip holds the full path of the new file.
        m_c.lblMsg->setToolTip(QDir::toNativeSeparators(outcome.file));
    } else {
        // The reason in the line itself: a tool tip is read by nobody. A
        // server's own words stay in the tool tip.
        QString details;
        const QString reason = plainReason(outcome.error, &details);
        m_c.lblMsg->setText(tx("提示：备份数据失败") + QLatin1Char(' ') + messageTime() + tx("（%1）").arg(reason));
        // Off the server details is empty, so the tool tip repeats the reason.
        m_c.lblMsg->setToolTip(details.isEmpty() ? reason : details);
    }
    emit backupFinished(outcome.ok);
}

void TfrmDatabaseBackup::imgSelectClick()
{
    // An empty result means the chooser was cancelled, and the folder in use stays.
    const QString folder = fileDialogs().existingDirectoryIn(this, tx("选择备份目录"), Session::CurrentBackupPath);
    if (!folder.isEmpty())
        useFolder(folder);
}

void TfrmDatabaseBackup::btnOpenClick()
{
    // A folder that is empty or does not exist is reported instead of opened.
    if (!Session::CurrentBackupPath.isEmpty() && QDir(Session::CurrentBackupPath).exists())
        Desktop::openFolder(Session::CurrentBackupPath);
    else
        ShowPlain(tx("尚未备份，目录不存在！"));
}
