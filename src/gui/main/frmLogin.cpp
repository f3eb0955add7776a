/*
 * Builds the full-screen login dialog: a gradient background label and, on it, a fixed-size
 * centred panel with name and password fields, login and close images and a link to the remote
 * settings. Every time it is shown it opens the database, lists the active users and focuses the
 * password; the key filter on the fields turns Enter into actLoginExecute and Esc into reject. A
 * login that succeeds fills the Session values, accepts the dialog and then stores the typed name
 * for next time.
 */
#include "gui/main/frmLogin.h"

#include "core/data/AdoHelper.h"
#include "core/data/Database.h"
#include "core/i18n/UiText.h"
#include "core/messages/MessageBoxes.h"
#include "core/remote/RemoteSettings.h"
#include "core/settings/IniHelper.h"
#include "core/users/Login.h"
#include "core/users/Session.h"
#include "gui/i18n/LanguageHelper.h"
#include "gui/remote/frmSqlServer.h"
#include "gui/widgets/ClickableImage.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>

namespace {
// Labels on the dark panel all need white text; this sets name, text and colour in one call.
QLabel *whiteLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("color: white;"));
    return label;
}
} // namespace

TfrmLogin::TfrmLogin(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("登录"));

    imgBackground = new QLabel(this);
    imgBackground->setObjectName(QStringLiteral("imgBackground"));
    imgBackground->setStyleSheet(
        QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #1d3b5a, stop:1 #4a7fb0);"));

    spnlLoginUI = new QFrame(this);
    spnlLoginUI->setObjectName(QStringLiteral("spnlLoginUI"));
    // Children of the panel are placed at fixed positions inside this 379 by 277 area.
    spnlLoginUI->setFixedSize(379, 277);

    auto *imgLoginUI = new QLabel(spnlLoginUI);
    imgLoginUI->setObjectName(QStringLiteral("imgLoginUI"));
    // Fills the whole panel as its backdrop; created before the other children so they are stacked
    // above it.
    imgLoginUI->setGeometry(0, 0, 379, 277);
    imgLoginUI->setStyleSheet(
        QStringLiteral("background-color: rgba(15, 35, 60, 200); border: 1px solid #8fb4d8; border-radius: 8px;"));

    auto *title = new QLabel(QStringLiteral("Quillora"), spnlLoginUI);
    title->setObjectName(QStringLiteral("lblProduct"));
    title->setProperty("translate", false);
    title->setStyleSheet(QStringLiteral("color: white; font-size: 22px; font-weight: bold;"));
    title->setGeometry(30, 20, 320, 36);

    whiteLabel(QStringLiteral("sLabel2"), QStringLiteral("用户名"), spnlLoginUI)->setGeometry(40, 80, 70, 26);
    cbUserName = new QComboBox(spnlLoginUI);
    cbUserName->setObjectName(QStringLiteral("cbUserName"));
    cbUserName->setEditable(true);
    // A name typed in is not added to the list of users.
    cbUserName->setInsertPolicy(QComboBox::NoInsert);
    cbUserName->setGeometry(115, 80, 220, 26);

    whiteLabel(QStringLiteral("sLabel3"), QStringLiteral("密码"), spnlLoginUI)->setGeometry(40, 122, 70, 26);
    edtPWD = new QLineEdit(spnlLoginUI);
    edtPWD->setObjectName(QStringLiteral("edtPWD"));
    edtPWD->setEchoMode(QLineEdit::Password);
    edtPWD->setToolTip(tx("初始密码为空"));
    edtPWD->setGeometry(115, 122, 220, 26);

    whiteLabel(QStringLiteral("sLabel1"), QStringLiteral("最高管理员: admin   默认无密码"), spnlLoginUI)
        ->setGeometry(40, 164, 300, 24);

    imgLogin = new ClickableImage(style()->standardIcon(QStyle::SP_DialogApplyButton), 40, spnlLoginUI);
    imgLogin->setObjectName(QStringLiteral("imgLogin"));
    imgLogin->setToolTip(tx("登录"));
    imgLogin->move(120, 205);

    imgExit = new ClickableImage(style()->standardIcon(QStyle::SP_DialogCloseButton), 40, spnlLoginUI);
    imgExit->setObjectName(QStringLiteral("imgExit"));
    imgExit->setToolTip(tx("关闭"));
    imgExit->move(215, 205);
    // The style's close picture is dark and thin: on a white disc it stands
    // out from the blue panel like the login picture does.
    for (ClickableImage *image : {imgLogin, imgExit})
        image->setStyleSheet(QStringLiteral("QLabel { background: white; border-radius: 22px; }"));

    lblSqlServer = new QLabel(QStringLiteral("远程连接"), spnlLoginUI);
    lblSqlServer->setObjectName(QStringLiteral("lblSqlServer"));
    lblSqlServer->setStyleSheet(QStringLiteral("color: white; text-decoration: underline;"));
    lblSqlServer->setCursor(Qt::PointingHandCursor);
    lblSqlServer->installEventFilter(this);

    // Shown while a server is being asked (up to the connection timeout).
    lblConnecting = whiteLabel(QStringLiteral("lblConnecting"), QString(), spnlLoginUI);
    lblConnecting->setProperty("translate", false);
    lblConnecting->setGeometry(40, 250, 200, 20);

    connect(imgLogin, &ClickableImage::clicked, this, &TfrmLogin::actLoginExecute);
    // Closing rejects the dialog, and runLoginAndMainWindow then returns without making a main
    // window.
    connect(imgExit, &ClickableImage::clicked, this, &QDialog::reject);

    // The window sees every key before its controls.
    for (QWidget *child : {static_cast<QWidget *>(cbUserName), static_cast<QWidget *>(edtPWD)})
        child->installEventFilter(this);
    if (cbUserName->lineEdit())
        cbUserName->lineEdit()->installEventFilter(this);

    // Without a primary screen the dialog keeps its default size.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(QRect(QPoint(0, 0), screen->size()));
    centrePanel();

    // Translated before lblSqlServer is sized, so its width fits the translated text rather than
    // the Chinese one.
    TranslateForm(this);
    // In the bottom right corner, as wide as its (translated) text.
    lblSqlServer->adjustSize();
    // Right-aligned 10 pixels inside the panel edge: with a 60-pixel label, x is 379 - 10 - 60 =
    // 309.
    lblSqlServer->move(spnlLoginUI->width() - 10 - lblSqlServer->width(), 250);
}

void TfrmLogin::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    centrePanel();
}

void TfrmLogin::centrePanel()
{
    imgBackground->setGeometry(rect());
    // Integer halves of the free space: on a 1920 by 1080 screen the panel goes to (770, 401).
    spnlLoginUI->move((width() - spnlLoginUI->width()) / 2, (height() - spnlLoginUI->height()) / 2);
}

void TfrmLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Connects on every show; if that fails the name list stays empty, and the password still gets
    // focus.
    if (connectShowingProgress())
        BindActiveUserCombo();
    edtPWD->setFocus();
}

bool TfrmLogin::connectShowingProgress()
{
    // A local file opens without the message; only a server not yet open shows it.
    if (Database::server() && !Database::isOpen()) {
        lblConnecting->setText(tx("正在连接…"));
        // Painted now: the connection blocks the window until it answers.
        lblConnecting->repaint();
    }
    const bool connected = ConnectDatabase(3);
    // Cleared whether or not the connection opened.
    lblConnecting->clear();
    return connected;
}

void TfrmLogin::useSavedDatabaseChoice()
{
    applyDatabaseChoice();
    // Emptied first, so a failed connection leaves none of the previous database's names.
    cbUserName->clear();
    if (connectShowingProgress())
        BindActiveUserCombo();
}

void TfrmLogin::BindActiveUserCombo()
{
    const auto names = Login::activeUserNames();
    cbUserName->clear();
    // No list read leaves the names empty.
    if (names)
        cbUserName->addItems(*names);
    const QString last = IniReadString(QStringLiteral("Main"), QStringLiteral("LastLogin"), QStringLiteral("admin"));
    // An unreadable settings file gives no name: the first account then.
    const bool unreadable = last.isEmpty() && !SettingsFileProblem().isEmpty();
    // For example, with users admin and li, an empty LastLogin plus a settings problem shows
    // admin; otherwise the stored name, default admin, is shown even when it is not in the list.
    cbUserName->setEditText(unreadable && cbUserName->count() > 0 ? cbUserName->itemText(0) : last);
}

bool TfrmLogin::eventFilter(QObject *watched, QEvent *event)
{
    // A left-button release on the remote link opens the settings; key presses on the watched
    // fields are handled below.
    if (watched == lblSqlServer && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        lblSqlServerClick();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and keypad Enter both log in, and are consumed so the field does nothing more
        // with them.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            actLoginExecute();
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmLogin::actLoginExecute()
{
    // The connection is tried again on every attempt, so a server that answers by now is used.
    if (!connectShowingProgress()) {
        // The message names the file and the cause, so the user knows
        // whether to restore, move the file back or ask for help; a
        // server's own words wait behind 详细信息.
        ShowErrorWithDetails(tx("连接数据库失败") + QStringLiteral("\r") + Database::lastError(),
                             Database::lastErrorDetail());
        // The connection settings are where the user looks next.
        lblSqlServerClick();
        return;
    }
    const QString typedName = cbUserName->currentText();
    const auto user = Login::authenticate(typedName, edtPWD->text());
    // When authentication returns nothing the tip names both causes, and the password is cleared
    // for the next try.
    if (!user) {
        ShowTip(tx("登录失败，可能存在以下原因：") + QStringLiteral("\r\r") + tx("1、用户名或密码错误；")
                + QLatin1Char('\r') + tx("2、帐号失效。"));
        edtPWD->clear();
        edtPWD->setFocus();
        return;
    }
    FUserName = user->userName;
    FRealName = user->realName;
    FUserPower = user->power;
    // Run-wide copies that the main window and its pages read for this user.
    Session::CurrentUserName = FUserName;
    Session::CurrentRealName = FRealName;
    Session::CurrentUserPower = FUserPower;
    // Accepted before LastLogin is written, so a settings file that cannot be written is reported
    // but does not undo the login; the name is stored as typed.
    accept();
    if (!IniWriteString(QStringLiteral("Main"), QStringLiteral("LastLogin"), typedName))
        TellSettingNotStored();
}

void TfrmLogin::lblSqlServerClick()
{
    // Created once with this dialog as parent and then reused; a saved choice makes this dialog
    // reconnect and list the users again.
    if (!m_sqlServer) {
        m_sqlServer = new TfrmSqlServer(this, TfrmSqlServer::Opener::Login);
        connect(m_sqlServer, &TfrmSqlServer::databaseChoiceSaved, this, &TfrmLogin::useSavedDatabaseChoice);
        // This window stays on top of everything; the settings must not
        // open behind it.
        m_sqlServer->setWindowFlag(Qt::WindowStaysOnTopHint);
    }
    m_sqlServer->show();
    m_sqlServer->raise();
    m_sqlServer->activateWindow();
}
