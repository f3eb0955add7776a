#pragma once

#include "gui/backup/BackupWindowParts.h"

#include <QDialog>

#include <functional>

class BackupTask;
namespace DatabaseBackup {
struct Outcome;
}

// The restore window "还原数据", for administrators: replaces the database
// (the file, or all data on the shared server) by a backup file the user
// names, after checking that file and keeping a copy of the current data
// in the backup folder. The program then has to
// start again, so a successful restore ends it. A failure at any step
// leaves the current data as it was. Modeless; Esc hides it.
class TfrmDatabaseRestore : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDatabaseRestore(QWidget *owner = nullptr);
    // Waits for a restore under way and drops it.
    ~TfrmDatabaseRestore() override;

    // 还原: checks the role, asks, checks the path and starts the restore;
    // restoreFinished() follows once it has been started.
    void btnRestoreClick();
    bool isRestoring() const;
    void imgSelectClick();
    void btnOpenClick();

    // What ends the program after a successful restore (tests record it);
    // an empty function restores the default, which leaves the event loop
    // at once without the main window's closing steps, so that no automatic
    // backup runs over the restored data.
    static void setProgramEnd(std::function<void()> end);

signals:
    void restoreFinished(bool ok);

private:
    void prepared(const DatabaseBackup::Outcome &outcome);
    void showFailure(const QString &reason);
    // While a restore runs nothing else in the program may write to the
    // database: every window but this one takes no input.
    void lockProgram(bool locked);

    BackupWindowControls m_c;
    BackupTask *m_task = nullptr;
};
