/*
 * Edits and tests the database connection settings and uploads the local database file to a
 * server. Each showing reloads the stored RemoteSettings into the edits, and settingsInWindow
 * reads them back for saving, testing and uploading. A server test runs ServerCheck on a QThread
 * of its own. An upload runs in the BackupTask m_upload, whose progress and finished signals
 * report into lblMsg, and setBusy disables test, save and upload while it runs. showMessage adds
 * the time to every message, keeps the details for the 详细信息 button and refits the fixed height.
 * m_opener decides what a save triggers and who may upload.
 */
#include "gui/remote/frmSqlServer.h"

#include "core/backup/BackupTask.h"
#include "core/backup/ServerBackup.h"
#include "core/base/AppPaths.h"
#include "core/base/Clock.h"
#include "core/data/AdoHelper.h"
#include "core/data/ServerError.h"
#include "core/i18n/UiText.h"
#include "core/messages/MessageBoxes.h"
#include "core/remote/RemoteSettings.h"
#include "core/remote/ServerCheck.h"
#include "core/users/Session.h"
#include "gui/i18n/LanguageHelper.h"
#include "gui/remote/frmAdminCheck.h"
#include "gui/widgets/Named.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

namespace {

// Whether the database in use is the one these settings choose.
bool isInUse(const RemoteSettings &settings)
{
    // Has no value when the program works on its local database file.
    const std::optional<ServerAddress> inUse = Database::server();
    // When either side is local, the choice is in use only if both are local: local chosen and
    // local in use gives true; remote chosen and local in use gives false.
    if (!settings.useRemote || !inUse)
        return settings.useRemote == inUse.has_value();
    const ServerAddress chosen = settings.serverAddress();
    // All six fields must match, password and SSL mode included, so a change to the password alone
    // counts as a different database.
    return chosen.host == inUse->host && chosen.port == inUse->port && chosen.database == inUse->database
           && chosen.user == inUse->user && chosen.password == inUse->password && chosen.sslMode == inUse->sslMode;
}

} // namespace

TfrmSqlServer::TfrmSqlServer(QWidget *owner, Opener opener)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowCloseButtonHint)
    , m_opener(opener)
{
    setObjectName(QStringLiteral("frmSqlServer"));
    setWindowTitle(QStringLiteral("远程连接"));
    setModal(false);

    edDataSource = named(new QLineEdit(this), "edDataSource");
    edtPort = named(new QLineEdit(this), "edtPort");
    // Only a hint shown in an empty edit; the stored text stays empty.
    edtPort->setPlaceholderText(QStringLiteral("5432"));
    edDatabase = named(new QLineEdit(this), "edDatabase");
    edUserID = named(new QLineEdit(this), "edUserID");
    edPassword = named(new QLineEdit(this), "edPassword");
    edPassword->setEchoMode(QLineEdit::Password);
    lblPasswordPlace = named(new QLabel(this), "lblPasswordPlace");
    lblPasswordPlace->setWordWrap(true);
    lblPasswordPlace->setStyleSheet(QStringLiteral("color: #555;"));
    // Written by code, already in the current language.
    lblPasswordPlace->setProperty("translate", false);
    cbbSslMode = named(new QComboBox(this), "cbbSslMode");
    // Items are not walked by the translation pass: in the language now.
    cbbSslMode->addItem(tx("优先加密"), QStringLiteral("prefer"));
    cbbSslMode->addItem(tx("必须加密"), QStringLiteral("require"));
    cbbSslMode->addItem(tx("不加密"), QStringLiteral("disable"));
    chkUseRemote = named(new QCheckBox(QStringLiteral("使用远程数据库（多台电脑共用）"), this), "chkUseRemote");

    auto *fields = new QFormLayout;
    fields->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(10);
    fields->addRow(named(new QLabel(QStringLiteral("服务器名"), this), "lblDataSource"), edDataSource);
    fields->addRow(named(new QLabel(QStringLiteral("服务端口"), this), "lblPort"), edtPort);
    fields->addRow(named(new QLabel(QStringLiteral("数据库名"), this), "lblDatabase"), edDatabase);
    fields->addRow(named(new QLabel(QStringLiteral("用户名"), this), "lblUserID"), edUserID);
    fields->addRow(named(new QLabel(QStringLiteral("密码"), this), "lblPassword"), edPassword);
    fields->addRow(QString(), lblPasswordPlace);
    fields->addRow(named(new QLabel(QStringLiteral("加密连接"), this), "lblSslMode"), cbbSslMode);
    fields->addRow(QString(), chkUseRemote);

    lblMsg = named(new QLabel(this), "lblMsg");
    lblMsg->setStyleSheet(QStringLiteral("color: red;"));
    lblMsg->setTextFormat(Qt::PlainText);
    lblMsg->setWordWrap(true);
    // Written by code with the time in it.
    lblMsg->setProperty("translate", false);
    btnDetails = named(new QPushButton(QStringLiteral("详细信息"), this), "btnDetails");
    btnDetails->setAutoDefault(false);
    // Stays hidden until a message comes with details.
    btnDetails->hide();
    auto *message = new QHBoxLayout;
    message->addWidget(lblMsg, 1);
    message->addWidget(btnDetails, 0, Qt::AlignTop);

    btnTest = named(new QPushButton(QStringLiteral("测试"), this), "btnTest");
    btnSave = named(new QPushButton(QStringLiteral("保存"), this), "btnSave");
    btnCencel = named(new QPushButton(QStringLiteral("关闭"), this), "btnCencel");
    btnUpload = named(new QPushButton(QStringLiteral("上传本地数据到服务器"), this), "btnUpload");
    // Enter anywhere saves.
    btnTest->setAutoDefault(false);
    btnCencel->setAutoDefault(false);
    btnUpload->setAutoDefault(false);
    btnSave->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnUpload);
    buttons->addStretch(1);
    buttons->addWidget(btnTest);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCencel);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(20, 20, 20, 14);
    page->setSpacing(12);
    page->addLayout(fields);
    page->addLayout(message);
    page->addLayout(buttons);

    connect(btnTest, &QPushButton::clicked, this, &TfrmSqlServer::btnTestClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmSqlServer::btnSaveClick);
    connect(btnCencel, &QPushButton::clicked, this, &QDialog::close);
    connect(btnUpload, &QPushButton::clicked, this, &TfrmSqlServer::btnUploadClick);
    // m_details always holds the details of the latest message.
    connect(btnDetails, &QPushButton::clicked, this, [this] { ShowPlain(m_details); });

    // Parented to the dialog, so it lives exactly as long as the window does.
    m_upload = new BackupTask(this);
    connect(m_upload, &BackupTask::progress, this, [this](int percent) {
        // A negative percent leaves the previous text in place.
        if (percent >= 0)
            lblMsg->setText(tx("正在上传本地数据……") + QStringLiteral(" %1%").arg(percent));
    });
    connect(m_upload, &BackupTask::finished, this, [this](const DatabaseBackup::Outcome &outcome) {
        // The buttons are enabled again before the outcome is reported.
        setBusy(false);
        if (outcome.ok) {
            showMessage(tx("上传成功，共复制了 %1 张收据").arg(outcome.receipts));
        } else {
            // The server's own report (SQL, English) waits behind 详细信息.
            QString details;
            const QString plain = plainServerMessage(outcome.error, &details);
            showMessage(tx("上传失败：%1").arg(plain), details);
        }
        // Emitted on failure as well as on success, with the result.
        emit uploadFinished(outcome.ok);
    });

    TranslateForm(this);
    // Fixed at the size the (translated) texts need.
    setFixedWidth(qMax(420, sizeHint().width()));
    fitHeight();
}

void TfrmSqlServer::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs on every showing, so edits that were never saved are discarded when the window is shown
    // again.
    LoadSettings();
}

void TfrmSqlServer::fitHeight() { setFixedHeight(sizeHint().height()); }

void TfrmSqlServer::LoadSettings()
{
    const RemoteSettings settings = RemoteSettings::load();
    edDataSource->setText(settings.dataSource);
    edtPort->setText(settings.port);
    edUserID->setText(settings.userID);
    edPassword->setText(settings.password);
    edDatabase->setText(settings.database);
    chkUseRemote->setChecked(settings.useRemote);
    // A stored mode that matches no item (findData gives -1) falls back to the first item.
    cbbSslMode->setCurrentIndex(qMax(0, cbbSslMode->findData(settings.sslMode)));
    showPasswordPlace(settings.passwordPlace);
}

void TfrmSqlServer::showPasswordPlace(RemoteSettings::PasswordPlace place)
{
    lblPasswordPlace->setText(
        place == RemoteSettings::PasswordPlace::SecretStore
            ? tx("密码保存在本机系统的密钥环中。")
            : tx("本机没有系统密钥环：密码加密后保存在 Config.ini 中，能读取该文件的人可以解出密码。"));
    // The new text may wrap to a different number of lines.
    fitHeight();
}

void TfrmSqlServer::btnSaveClick()
{
    const RemoteSettings settings = settingsInWindow();
    // Overwritten by store with the place the password actually went to.
    RemoteSettings::PasswordPlace place = RemoteSettings::PasswordPlace::SettingsFile;
    // A settings file that cannot be written is a failure, not a success.
    if (const AtomicFile::Result saved = settings.store(&place); !saved) {
        showMessage(tx("保存失败：%1").arg(saved.reason));
        return;
    }
    showPasswordPlace(place);
    if (m_opener == Opener::Login) {
        showMessage(tx("保存成功"));
        // Nothing is open yet at the login: the login uses it at once.
        emit databaseChoiceSaved();
    } else if (isInUse(settings)) {
        showMessage(tx("保存成功"));
    } else {
        showMessage(tx("保存成功。新的数据库设置在重新启动程序后生效，在此之前仍使用当前的数据库。"));
    }
}

void TfrmSqlServer::btnTestClick()
{
    btnTest->setEnabled(false);
    if (!chkUseRemote->isChecked()) {
        // The program's own database file; the server values take no part.
        const bool connected = ConnectDatabase(3);
        showMessage(connected ? tx("连接成功") : tx("连接失败"));
        btnTest->setEnabled(true);
        emit connectionTested(connected);
        return;
    }
    // The server in the edits, tried on a thread of its own: a server that
    // does not answer takes seconds, and the window stays usable meanwhile.
    const ServerAddress address = settingsInWindow().serverAddress();
    // True while a server test is running.
    m_testing = true;
    showMessage(tx("正在连接…"));
    // Written by the thread and read by the finished handler once the thread has ended; the shared
    // pointer keeps the result alive after this function returns.
    auto result = std::make_shared<ServerCheck::Result>();
    QThread *trial = QThread::create([address, result] { *result = ServerCheck::check(address); });
    // With this as the context, the handler runs on the dialog's thread; deleteLater frees the
    // thread object after finished has been delivered.
    connect(trial, &QThread::finished, this, [this, trial, result] {
        trial->deleteLater();
        m_testing = false;
        showMessage(result->plain, result->detail);
        // Stays disabled when an upload started while the test was running.
        btnTest->setEnabled(!m_upload->isRunning());
        emit connectionTested(result->ok);
    });
    trial->start();
}

RemoteSettings TfrmSqlServer::settingsInWindow() const
{
    RemoteSettings settings;
    settings.dataSource = edDataSource->text();
    settings.port = edtPort->text();
    settings.database = edDatabase->text();
    settings.userID = edUserID->text();
    settings.password = edPassword->text();
    settings.useRemote = chkUseRemote->isChecked();
    // The stored value is the item's data, not its translated text.
    settings.sslMode = cbbSslMode->currentData().toString();
    return settings;
}

void TfrmSqlServer::showMessage(const QString &text, const QString &details)
{
    // The current time is added as HH:mm:ss, so a repeated message can still be seen to be new.
    lblMsg->setText(text + QLatin1Char(' ') + Clock::now().toString(QStringLiteral("HH:mm:ss")));
    m_details = details;
    // Empty details hide the button again.
    btnDetails->setVisible(!details.isEmpty());
    fitHeight();
}

bool TfrmSqlServer::isUploading() const { return m_upload->isRunning(); }

bool TfrmSqlServer::uploadAllowed()
{
    // From the main window, the logged-in account decides and no password is asked for.
    if (m_opener == Opener::Main) {
        if (Rights::mayUpload(Session::actor()))
            return true;
        showMessage(tx("只有管理员才能上传本地数据"));
        return false;
    }
    // No one is logged in at the login window: an administrator first.
    TfrmAdminCheck check(this);
    // Accepted only when TfrmAdminCheck found an account with upload rights.
    return check.exec() == QDialog::Accepted;
}

void TfrmSqlServer::btnUploadClick()
{
    // A second click during an upload does nothing.
    if (m_upload->isRunning() || !uploadAllowed())
        return;
    const ServerAddress address = settingsInWindow().serverAddress();
    if (!ShowConfirm(tx("将本机的全部数据复制到服务器上的数据库 %1 中，该数据库必须是空的，本机的数据不会改变。")
                         .arg(address.displayName())
                     + QStringLiteral("\r\r") + tx("先【是】执行操作，选【否】取消操作")))
        return;
    // The program's own file, whichever database the program works on now.
    const QString file = AppPaths::databaseFile();
    setBusy(true);
    showMessage(tx("正在上传本地数据……"));
    // The progress callback comes from BackupTask and is handed on to the upload, which feeds the
    // progress signal shown in lblMsg.
    m_upload->start([file, address](const DatabaseBackup::Progress &progress) {
        return ServerBackup::upload(file, address, progress);
    });
}

void TfrmSqlServer::setBusy(bool busy)
{
    // Close is left enabled; only the actions that use the settings or the server are locked.
    for (QPushButton *button : {btnTest, btnSave, btnUpload})
        button->setEnabled(!busy);
}
