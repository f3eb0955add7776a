#pragma once

#include "core/remote/RemoteSettings.h"

#include <QDialog>

class BackupTask;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The remote connection settings "远程连接": server name, port, database
// name, user name and password of a shared database server, and whether
// the program keeps its data there from its next start (chkUseRemote),
// kept in the settings file (the password enciphered) and shown again each
// time the window is shown. 测试 checks the server in the edits when the
// box is ticked, the program's own database file otherwise. 上传本地数据到服务器
// copies Data.db into the (empty) server database in the edits, in the
// background. Modeless and of fixed size; Esc and 关闭 hide it, Enter saves.
class TfrmSqlServer : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSqlServer(QWidget *owner);

    void LoadSettings();
    void btnTestClick();
    void btnSaveClick();
    // Asks, then copies the local data into the server in the edits;
    // uploadFinished() follows once it has been started.
    void btnUploadClick();
    bool isUploading() const;

signals:
    // A server test has finished (a file test answers at once).
    void connectionTested(bool connected);
    void uploadFinished(bool ok);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The texts of the edits, as they are, and the box.
    RemoteSettings settingsInWindow() const;
    // The outcome followed by the time it happened.
    void showMessage(const QString &text);
    // The buttons that start work take no clicks while an upload runs.
    void setBusy(bool busy);

    QLineEdit *edDataSource = nullptr;
    QLineEdit *edtPort = nullptr;
    QLineEdit *edDatabase = nullptr;
    QLineEdit *edUserID = nullptr;
    QLineEdit *edPassword = nullptr;
    QCheckBox *chkUseRemote = nullptr;
    QLabel *lblMsg = nullptr;
    QPushButton *btnTest = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCencel = nullptr;
    QPushButton *btnUpload = nullptr;
    BackupTask *m_upload = nullptr;
};
