#pragma once

#include "core/remote/RemoteSettings.h"

#include <QDialog>

class BackupTask;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The remote connection settings "远程连接": server name, port, database
// name, user name and password of a shared database server, whether the
// connection is encrypted (cbbSslMode), and whether the program keeps its
// data there (chkUseRemote); kept in the settings file, the password in the
// desktop's secret store where there is one (lblPasswordPlace says where),
// and shown again each time the window is shown.
//
// 测试 checks the server in the edits when the box is ticked (that it
// answers, takes the account and lets it create or write the tables), the
// program's own database file otherwise; "正在连接…" shows meanwhile.
// Refusals are one plain line, the server's words behind 详细信息.
//
// 上传本地数据到服务器 copies Data.db into the (empty) server database in the
// edits, in the background, for an administrator only: from the main window
// the logged-in account must be one, from the login window (Opener::Login,
// no one logged in) an administrator's name and password are asked first.
// Saved at the login window, a change of database is applied at once
// (databaseChoiceSaved); saved in the main window, it applies at the next
// start, and the window says so.
//
// Modeless and of fixed size; Esc and 关闭 hide it, Enter saves.
class TfrmSqlServer : public QDialog
{
    Q_OBJECT
public:
    enum class Opener {
        Login,
        Main
    };
    explicit TfrmSqlServer(QWidget *owner, Opener opener = Opener::Main);

    void LoadSettings();
    void btnTestClick();
    void btnSaveClick();
    // Asks, then copies the local data into the server in the edits;
    // uploadFinished() follows once it has been started.
    void btnUploadClick();
    bool isUploading() const;
    bool isTesting() const { return m_testing; }

signals:
    // A test has finished (a file test answers at once).
    void connectionTested(bool connected);
    void uploadFinished(bool ok);
    // Saved at the login window: the database to use may have changed.
    void databaseChoiceSaved();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The texts of the edits, as they are, and the choices.
    RemoteSettings settingsInWindow() const;
    // The outcome followed by the time it happened; details, when given,
    // wait behind btnDetails.
    void showMessage(const QString &text, const QString &details = QString());
    void showPasswordPlace(RemoteSettings::PasswordPlace place);
    // The buttons that start work take no clicks while an upload runs.
    void setBusy(bool busy);
    // Whether the administrator may upload; asks at the login window.
    bool uploadAllowed();
    void fitHeight();

    Opener m_opener;
    QLineEdit *edDataSource = nullptr;
    QLineEdit *edtPort = nullptr;
    QLineEdit *edDatabase = nullptr;
    QLineEdit *edUserID = nullptr;
    QLineEdit *edPassword = nullptr;
    QLabel *lblPasswordPlace = nullptr;
    QComboBox *cbbSslMode = nullptr;
    QCheckBox *chkUseRemote = nullptr;
    QLabel *lblMsg = nullptr;
    QPushButton *btnDetails = nullptr;
    QPushButton *btnTest = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCencel = nullptr;
    QPushButton *btnUpload = nullptr;
    BackupTask *m_upload = nullptr;
    QString m_details;
    bool m_testing = false;
};
