#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QLabel;
class QFrame;
class ClickableImage;
class TfrmSqlServer;

// The login window: covers the whole screen and stands before everything
// else. Enter logs in, Esc ends the program. Accepted after a successful
// login, with the run-wide user values set.
class TfrmLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget *parent = nullptr);

    // Runs the login with what the two fields hold.
    void actLoginExecute();
    // Shows the remote connection settings (lblSqlServer), created on the
    // first request.
    void lblSqlServerClick();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BindActiveUserCombo();
    // Opens the database the settings choose, "正在连接…" showing while a
    // server is asked; lists its users when it opens.
    bool connectShowingProgress();
    // The remote settings were saved here: the database they choose is the
    // one logged into, at once.
    void useSavedDatabaseChoice();
    void centrePanel();

    QLabel *imgBackground = nullptr;
    QFrame *spnlLoginUI = nullptr;
    QComboBox *cbUserName = nullptr;
    QLineEdit *edtPWD = nullptr;
    ClickableImage *imgLogin = nullptr;
    ClickableImage *imgExit = nullptr;
    QLabel *lblSqlServer = nullptr;
    QLabel *lblConnecting = nullptr;
    TfrmSqlServer *m_sqlServer = nullptr;

    QString FUserName;
    QString FRealName;
    QString FUserPower;
};
