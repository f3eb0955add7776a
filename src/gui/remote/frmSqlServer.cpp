#include "gui/remote/frmSqlServer.h"

#include "core/backup/BackupTask.h"
#include "core/backup/ServerBackup.h"
#include "core/base/AppPaths.h"
#include "core/base/Clock.h"
#include "core/data/AdoHelper.h"
#include "core/i18n/UiText.h"
#include "core/messages/MessageBoxes.h"
#include "core/remote/RemoteSettings.h"
#include "gui/i18n/LanguageHelper.h"
#include "gui/widgets/Named.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <memory>
#include <utility>

TfrmSqlServer::TfrmSqlServer(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmSqlServer"));
    setWindowTitle(QStringLiteral("远程连接"));
    setModal(false);

    edDataSource = named(new QLineEdit(this), "edDataSource");
    edtPort = named(new QLineEdit(this), "edtPort");
    edDatabase = named(new QLineEdit(this), "edDatabase");
    edUserID = named(new QLineEdit(this), "edUserID");
    edPassword = named(new QLineEdit(this), "edPassword");
    edPassword->setEchoMode(QLineEdit::Password);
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
    fields->addRow(QString(), chkUseRemote);

    lblMsg = named(new QLabel(this), "lblMsg");
    lblMsg->setStyleSheet(QStringLiteral("color: red;"));
    lblMsg->setTextFormat(Qt::PlainText);
    lblMsg->setWordWrap(true);
    // Written by code with the time in it.
    lblMsg->setProperty("translate", false);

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
    page->addWidget(lblMsg);
    page->addLayout(buttons);

    connect(btnTest, &QPushButton::clicked, this, &TfrmSqlServer::btnTestClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmSqlServer::btnSaveClick);
    connect(btnCencel, &QPushButton::clicked, this, &QDialog::close);
    connect(btnUpload, &QPushButton::clicked, this, &TfrmSqlServer::btnUploadClick);

    m_upload = new BackupTask(this);
    connect(m_upload, &BackupTask::progress, this, [this](int percent) {
        if (percent >= 0)
            lblMsg->setText(tx("正在上传本地数据……") + QStringLiteral(" %1%").arg(percent));
    });
    connect(m_upload, &BackupTask::finished, this, [this](const DatabaseBackup::Outcome &outcome) {
        setBusy(false);
        if (outcome.ok) {
            showMessage(tx("上传成功，共复制了 %1 张收据").arg(outcome.receipts));
        } else {
            showMessage(tx("上传失败"));
            lblMsg->setText(lblMsg->text() + QLatin1Char('\n') + outcome.error);
        }
        setFixedHeight(sizeHint().height());
        emit uploadFinished(outcome.ok);
    });

    TranslateForm(this);
    // Fixed at the size the (translated) texts need.
    setFixedSize(qMax(340, sizeHint().width()), sizeHint().height());
}

void TfrmSqlServer::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    LoadSettings();
}

void TfrmSqlServer::LoadSettings()
{
    const RemoteSettings settings = RemoteSettings::load();
    edDataSource->setText(settings.dataSource);
    edtPort->setText(settings.port);
    edUserID->setText(settings.userID);
    edPassword->setText(settings.password);
    edDatabase->setText(settings.database);
    chkUseRemote->setChecked(settings.useRemote);
}

void TfrmSqlServer::btnSaveClick()
{
    // A settings file that cannot be written is a failure, not a success.
    if (settingsInWindow().store())
        showMessage(tx("保存成功"));
    else
        showMessage(tx("保存失败"));
}

void TfrmSqlServer::btnTestClick()
{
    btnTest->setEnabled(false);
    if (!chkUseRemote->isChecked()) {
        // The program's own database file; the server values take no part.
        const bool connected = ConnectDatabase(3);
        showMessage(connected ? tx("连接成功") : tx("连接失败"));
        btnTest->setEnabled(true);
        return;
    }
    // The server in the edits, tried on a thread of its own: a server that
    // does not answer takes seconds, and the window stays usable meanwhile.
    const ServerAddress address = settingsInWindow().serverAddress();
    auto result = std::make_shared<std::pair<bool, QString>>();
    QThread *trial =
        QThread::create([address, result] { result->first = Database::canConnect(address, &result->second); });
    connect(trial, &QThread::finished, this, [this, trial, result] {
        trial->deleteLater();
        showMessage(result->first ? tx("连接成功") : tx("连接失败"));
        if (!result->first) {
            // The server's reason tells a wrong password from no server.
            lblMsg->setText(lblMsg->text() + QLatin1Char('\n') + result->second);
            setFixedHeight(sizeHint().height());
        }
        btnTest->setEnabled(!m_upload->isRunning());
        emit connectionTested(result->first);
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
    return settings;
}

void TfrmSqlServer::showMessage(const QString &text)
{
    lblMsg->setText(text + QLatin1Char(' ') + Clock::now().toString(QStringLiteral("HH:mm:ss")));
}

bool TfrmSqlServer::isUploading() const { return m_upload->isRunning(); }

void TfrmSqlServer::btnUploadClick()
{
    if (m_upload->isRunning())
        return;
    const ServerAddress address = settingsInWindow().serverAddress();
    if (!ShowConfirm(tx("将本机的全部数据复制到服务器上的数据库 %1 中，该数据库必须是空的，本机的数据不会改变。")
                         .arg(address.displayName())
                     + QStringLiteral("\r\r") + tx("先【是】执行操作，选【否】取消操作")))
        return;
    // The program's own file, whichever database the program works on now.
    const QString file = AppPaths::databaseFile();
    setBusy(true);
    lblMsg->setText(tx("正在上传本地数据……"));
    m_upload->start([file, address](const DatabaseBackup::Progress &progress) {
        return ServerBackup::upload(file, address, progress);
    });
}

void TfrmSqlServer::setBusy(bool busy)
{
    for (QPushButton *button : {btnTest, btnSave, btnUpload})
        button->setEnabled(!busy);
}
