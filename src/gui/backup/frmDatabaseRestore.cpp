/*
 * The restore window's work: 还原 checks the role, asks, checks the chosen file, locks the program
 * and hands the job to a BackupTask that runs it on a worker. With a shared server the worker
 * restores everything; with a database file it only prepares the restore, and prepared() swaps the
 * file in on the window's thread. A success keeps the program locked and ends it through
 * endProgram(), which calls the function given to setProgramEnd() or else leaves the event loop. A
 * failure unlocks the program and shows a short reason, with the details in the tooltip.
 */
#include "gui/backup/frmDatabaseRestore.h"

#include "core/backup/BackupTask.h"
#include "core/backup/DatabaseBackup.h"
#include "core/backup/ServerBackup.h"
#include "core/base/Clock.h"
#include "core/data/Database.h"
#include "core/i18n/UiText.h"
#include "core/messages/MessageBoxes.h"
#include "core/users/Session.h"
#include "gui/i18n/LanguageHelper.h"
#include "gui/widgets/Desktop.h"
#include "gui/widgets/FileDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// A function-local static, created on first use, holds the end step shared by setProgramEnd() and
// endProgram().
std::function<void()> &programEnd()
{
    static std::function<void()> end;
    return end;
}

void endProgram()
{
    // With no function set, the event loop is left with exit code 0.
    if (programEnd())
        programEnd()();
    else
        QCoreApplication::exit(0);
}

} // namespace

TfrmDatabaseRestore::TfrmDatabaseRestore(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmDatabaseRestore"));
    setWindowTitle(QStringLiteral("还原数据"));
    m_c = buildBackupWindow(this, QSize(493, 250),
                            tx("还原数据是指在当前数据意外损坏时，可以使用原先备份的数据进行还原，")
                                + QStringLiteral("\r\n") + tx("在每次关闭软件时会自动备份一次数据！")
                                + QStringLiteral("\r\n\r\n")
                                + tx("注意：还原数据会将当前软件中所有的数据恢复到备份时的状态！请谨慎操作！"),
                            QStringLiteral("还原文件"), "btnRestore", QStringLiteral("还原"));

    // The task is a child of the window; its finished signal is what calls prepared().
    m_task = new BackupTask(this);
    followProgress(m_task, m_c.pbProgress);
    connect(m_task, &BackupTask::finished, this, &TfrmDatabaseRestore::prepared);
    connect(m_c.btnAction, &QPushButton::clicked, this, &TfrmDatabaseRestore::btnRestoreClick);
    connect(m_c.imgSelect, &QToolButton::clicked, this, &TfrmDatabaseRestore::imgSelectClick);
    connect(m_c.btnOpen, &QPushButton::clicked, this, &TfrmDatabaseRestore::btnOpenClick);

    TranslateForm(this);
}

TfrmDatabaseRestore::~TfrmDatabaseRestore()
{
    // A restore cut short by the end of the program replaces nothing and
    // leaves no prepared file behind.
    disconnect(m_task, &BackupTask::finished, this, nullptr);
    // The handler's context object is the task, not the window being destroyed; only a successful
    // preparation has a prepared file to throw away.
    connect(m_task, &BackupTask::finished, m_task, [](const DatabaseBackup::Outcome &outcome) {
        if (outcome.ok)
            DatabaseBackup::discardRestore(outcome.file);
    });
    // The window and its task are not torn down while the worker is still running.
    m_task->waitForFinished();
}

void TfrmDatabaseRestore::setProgramEnd(std::function<void()> end) { programEnd() = std::move(end); }

bool TfrmDatabaseRestore::isRestoring() const { return m_task->isRunning(); }

void TfrmDatabaseRestore::btnRestoreClick()
{
    // A click during a running restore does nothing.
    if (m_task->isRunning())
        return;
    // The role is checked before the question, so a user who is not an administrator is never
    // asked.
    if (!Session::isAdmin()) {
        m_c.lblMsg->setText(tx("提示：只有管理员才能还原数据") + QLatin1Char(' ') + messageTime());
        return;
    }
    // The current data is not lost: it is kept as a backup first, under the
    // name the question gives.
    const QString folder = Session::CurrentBackupPath;
    // The name is made once, so the question shows the same name that the worker later uses for
    // the safety copy.
    const QString safetyName = DatabaseBackup::safetyFileName(Clock::now());
    if (!ShowConfirm(tx("还原数据会将当前软件中所有的数据恢复到备份时的状态！") + QStringLiteral("\r\r")
                     + tx("还原前，当前数据会先备份为 %1（在备份目录 %2 中），需要时可以用它还原回来。")
                           .arg(safetyName, QDir::toNativeSeparators(folder))
                     + QStringLiteral("\r\r") + tx("选【是】执行操作，选【否】取消操作")))
        return;
    // The path is checked only after the user says yes; an empty path, a folder or a missing file
    // stops here, before anything is locked.
    const QString path = m_c.edtPath->text().trimmed();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        m_c.lblMsg->setText(tx("提示：请选择备份文件进行还原") + QLatin1Char(' ') + messageTime());
        return;
    }

    // The actor and the database path are read here and captured by value into the job that runs
    // on the worker.
    const Actor actor = Session::actor();
    const QString database = Database::filePath();
    // An earlier failure is no longer what the line says.
    m_c.lblMsg->setText(tx("提示：正在还原数据…"));
    m_c.lblMsg->setToolTip(QString());
    // The lock is set before the task starts, so nothing else can write while the worker runs.
    lockProgram(true);
    if (const std::optional<ServerAddress> server = Database::server()) {
        // The server's data is replaced in one transaction on the worker;
        // nothing is left to finish here.
        m_task->start([actor, path, server = *server, folder, safetyName](const DatabaseBackup::Progress &progress) {
            return ServerBackup::restore(actor, path, server, folder, safetyName, progress);
        });
    } else {
        // For a database file the worker only prepares the restore; prepared() then puts the
        // result in place.
        m_task->start([actor, path, database, folder, safetyName](const DatabaseBackup::Progress &progress) {
            return DatabaseBackup::prepareRestore(actor, path, database, folder, safetyName, progress);
        });
    }
    showProgressSoon(m_task, m_c.pbProgress);
}

void TfrmDatabaseRestore::prepared(const DatabaseBackup::Outcome &outcome)
{
    // A failed preparation or restore leaves the current data untouched, so unlocking is enough.
    if (!outcome.ok) {
        lockProgram(false);
        showFailure(outcome.error);
        return;
    }
    // The server is looked up again here; for a server, the worker has already done the whole
    // restore.
    if (!Database::server()) {
        const DatabaseBackup::Outcome replaced =
            DatabaseBackup::finishRestore(Session::actor(), outcome.file, Database::filePath());
        // If the file could not be swapped in, the program is unlocked again and the reason is
        // shown.
        if (!replaced.ok) {
            lockProgram(false);
            showFailure(replaced.error);
            return;
        }
    }
    // The program stays locked: nothing may write before it ends, and what
    // it holds in memory (the account, the lists) is of the old data.
    m_c.lblMsg->setText(tx("提示：还原数据成功，请重新运行程序！"));
    m_c.lblMsg->setToolTip(QString());
    emit restoreFinished(true);
    ShowTip(tx("提示：还原数据成功，请重新运行程序！"));
    // The program is still locked when it ends.
    endProgram();
}

void TfrmDatabaseRestore::showFailure(const QString &reason)
{
    QString details;
    // plainReason() splits the reason into a short text for the message line and details for the
    // tooltip; with no details, the tooltip repeats the short text.
    const QString plain = plainReason(reason, &details);
    m_c.lblMsg->setText(tx("提示：还原数据失败！（%1）").arg(plain));
    m_c.lblMsg->setToolTip(details.isEmpty() ? plain : details);
    emit restoreFinished(false);
}

void TfrmDatabaseRestore::lockProgram(bool locked)
{
    // Without an owner, only the 还原 button is switched off.
    m_c.btnAction->setEnabled(!locked);
    if (QWidget *owner = parentWidget()) {
        owner->setEnabled(!locked);
        // A window stays usable when its owner is disabled, if told so.
        setEnabled(true);
    }
}

void TfrmDatabaseRestore::imgSelectClick()
{
    // The backups are in the backup folder.
    const QString file = fileDialogs().openFileNameIn(this, tx("选择备份文件"), tx("备份文件 (*.bak);;所有文件 (*)"),
                                                      Session::CurrentBackupPath);
    // A cancelled dialog returns an empty name, and the field keeps what it had.
    if (!file.isEmpty())
        m_c.edtPath->setText(QDir::toNativeSeparators(file));
}

void TfrmDatabaseRestore::btnOpenClick()
{
    // The folder is opened only if it is set and exists on disk; otherwise a tip says so.
    if (!Session::CurrentBackupPath.isEmpty() && QDir(Session::CurrentBackupPath).exists())
        Desktop::openFolder(Session::CurrentBackupPath);
    else
        ShowTip(tx("尚未备份，目录不存在！"));
}
