#pragma once

#include "gui/backup/BackupWindowParts.h"

#include <QDialog>

class BackupTask;
namespace DatabaseBackup {
struct Outcome;
}

// The backup window "备份数据": copies the database (the file, or the data
// on the shared server) into the backup folder as
// Data_yyyy_MM_dd_HH：mm：ss.bak, lets the user choose that folder (with the
// button or typed; stored at once) and open it. The copy runs in the
// background with the outcome, and a failure's reason, in the message line
// and no box. The main window also runs the backup,
// silently, when the program closes. Modeless; Esc hides it.
class TfrmDatabaseBackup : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDatabaseBackup(QWidget *owner = nullptr);
    // Waits for a backup still being written.
    ~TfrmDatabaseBackup() override;

    // 备份: a folder typed into the path field becomes CurrentBackupPath
    // (stored), then a backup into it starts; backupFinished() follows.
    void btnBackupClick();
    // The automatic backup at the end of a run: waits for a backup under
    // way, then makes one and waits for it. Shows nothing, whatever happens.
    void backupBeforeExit();
    bool isBackingUp() const;
    void imgSelectClick();
    void btnOpenClick();

signals:
    void backupFinished(bool ok);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showOutcome(const DatabaseBackup::Outcome &outcome);
    // The folder backups go to from now on, stored in the settings.
    void useFolder(const QString &folder);
    // A backup into CurrentBackupPath.
    void startBackup();

    BackupWindowControls m_c;
    BackupTask *m_task = nullptr;
};
