// The remote connection settings: stored and shown again (Chinese texts
// included), the password enciphered afresh at every save, no message for
// a password never stored, the connection test of the program's own
// database, a save that cannot be written, the three ways the window is
// opened, and the upload of the local data into an empty server database.
#include "core/base/Clock.h"
#include "core/base/IniFile.h"
#include "core/data/AdoHelper.h"
#include "core/data/Database.h"
#include "core/i18n/UiText.h"
#include "core/receipt/ReceiptStore.h"
#include "core/remote/RemoteSettings.h"
#include "core/settings/Cipher.h"
#include "core/settings/IniHelper.h"
#include "core/users/Session.h"
#include "gui/main/frmLogin.h"
#include "gui/main/frmMain.h"
#include "gui/remote/frmSqlServer.h"
#include "support/TestReceipts.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QDateTime Moment(QDate(2017, 5, 11), QTime(14, 3, 27));
const QString Section = QStringLiteral("SqlServer");

const char *const EditNames[] = {"edDataSource", "edtPort", "edDatabase", "edUserID", "edPassword"};

QString message(QWidget &window) { return child<QLabel>(window, "lblMsg")->text(); }

void fill(QWidget &window, const QStringList &values)
{
    for (int i = 0; i < 5; ++i)
        child<QLineEdit>(window, EditNames[i])->setText(values.at(i));
}

QStringList shown(QWidget &window)
{
    QStringList values;
    for (const char *name : EditNames)
        values << child<QLineEdit>(window, name)->text();
    return values;
}

QString storedPassword() { return IniReadString(Section, QStringLiteral("Password"), QString()); }

} // namespace

class TestRemoteSettings : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Clock::setFixed(Moment);
        setCurrentLanguage(QStringLiteral("简体中文"));
    }
    void cleanup() { Clock::setFixed(QDateTime()); }

    void windowHasItsControls()
    {
        TempProgram program;
        TfrmSqlServer window(nullptr);
        QCOMPARE(window.windowTitle(), QStringLiteral("远程连接"));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(window.windowFlags() & Qt::WindowMinimizeButtonHint));
        window.show();

        // Labelled edits from top to bottom in the order of the settings.
        const QStringList labels = {QStringLiteral("服务器名"), QStringLiteral("服务端口"), QStringLiteral("数据库名"),
                                    QStringLiteral("用户名"), QStringLiteral("密码")};
        const char *const labelNames[] = {"lblDataSource", "lblPort", "lblDatabase", "lblUserID", "lblPassword"};
        int lastTop = -1;
        for (int i = 0; i < 5; ++i) {
            auto *edit = child<QLineEdit>(window, EditNames[i]);
            auto *label = child<QLabel>(window, labelNames[i]);
            QCOMPARE(label->text(), labels.at(i));
            QCOMPARE(label->buddy() ? label->buddy() : edit, edit);
            QVERIFY(edit->y() > lastTop);
            QVERIFY(label->geometry().right() < edit->x());
            lastTop = edit->y();
            QCOMPARE(edit->echoMode(), i == 4 ? QLineEdit::Password : QLineEdit::Normal);
        }
        QCOMPARE(message(window), QString());
        QVERIFY(child<QLabel>(window, "lblMsg")->styleSheet().contains(QStringLiteral("red")));
        QCOMPARE(child<QPushButton>(window, "btnTest")->text(), QStringLiteral("测试"));
        QCOMPARE(child<QPushButton>(window, "btnSave")->text(), QStringLiteral("保存"));
        QCOMPARE(child<QPushButton>(window, "btnCencel")->text(), QStringLiteral("关闭"));
        QCOMPARE(child<QPushButton>(window, "btnUpload")->text(), QStringLiteral("上传本地数据到服务器"));
        QVERIFY(!child<QPushButton>(window, "btnUpload")->isDefault());
        QVERIFY(child<QPushButton>(window, "btnSave")->isDefault());
        // Every button fits into the fixed window.
        for (QPushButton *button : window.findChildren<QPushButton *>())
            QVERIFY(window.rect().contains(button->geometry()));
        QVERIFY(child<QLabel>(window, "lblMsg")->y() > lastTop);
    }

    void settingsComeBackAsSaved_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::newRow("plain") << QStringList{"db.example.com", "1433", "Receipts", "sa", "s3cret!"};
        QTest::newRow("Chinese") << QStringList{"总部服务器（二楼）", "一四三三", "收据数据库", "管理员", "中文密码"};
        QTest::newRow("quotes, = and ;") << QStringList{"a=b", "'1'", "x;y", "\"u\"", "p=w;'d\""};
        QTest::newRow("all empty") << QStringList{"", "", "", "", ""};
    }

    void settingsComeBackAsSaved()
    {
        QFETCH(QStringList, values);
        TempProgram program;
        RecordingPrompter prompts;
        TfrmSqlServer window(nullptr);
        window.show();
        fill(window, values);
        child<QPushButton>(window, "btnSave")->click();
        QCOMPARE(message(window), QStringLiteral("保存成功 14:03:27"));

        // Stored in the settings file, the password enciphered: two hex
        // digits of a random start, then two per byte.
        const QStringList keys = {"DataSource", "Port", "Database", "UserID"};
        for (int i = 0; i < keys.size(); ++i)
            QCOMPARE(IniReadString(Section, keys.at(i), QStringLiteral("-")), values.at(i));
        const QString stored = storedPassword();
        QVERIFY(QRegularExpression(QStringLiteral("^([0-9A-F]{2})+$")).match(stored).hasMatch());
        QCOMPARE(stored.size(), 2 + 2 * values.at(4).toUtf8().size());
        QCOMPARE(DecryptString(stored, defaultCipherKey()), values.at(4));

        // Shown again, as stored, also in a window made afresh.
        window.hide();
        fill(window, {"x", "x", "x", "x", "x"});
        window.show();
        QCOMPARE(shown(window), values);
        TfrmSqlServer other(nullptr);
        other.show();
        QCOMPARE(shown(other), values);
        QVERIFY(prompts.messages.isEmpty());
    }

    void keysAreWrittenInTheirOrder()
    {
        TempProgram program;
        program.writeFile(QStringLiteral("Data/Config.ini"), "[Main]\nLastLogin=bob\n");
        RemoteSettings settings;
        settings.dataSource = QStringLiteral("server");
        QVERIFY(settings.store());
        const QString text = QString::fromUtf8(program.readFile(QStringLiteral("Data/Config.ini")));
        QVERIFY(text.startsWith(QStringLiteral("[Main]\nLastLogin=bob\n[SqlServer]\nDataSource=server\nPort=\n"
                                               "Database=\nUserID=\nPassword=")));
        QVERIFY(text.contains(QStringLiteral("\nUseRemote=0\n")));
    }

    void twoSavesOfOnePasswordStoreDifferentTexts()
    {
        TempProgram program;
        TfrmSqlServer window(nullptr);
        window.show();
        fill(window, {"server", "1433", "db", "sa", "同一个密码"});
        QSet<QString> stored;
        for (int save = 0; save < 8; ++save) {
            child<QPushButton>(window, "btnSave")->click();
            stored.insert(storedPassword());
            QCOMPARE(RemoteSettings::load().password, QStringLiteral("同一个密码"));
        }
        // Eight equal texts would take the same random start eight times.
        QVERIFY(stored.size() > 1);
    }

    void passwordNeverStoredGivesNoMessage_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::newRow("no settings file") << QByteArray();
        QTest::newRow("no section SqlServer") << QByteArray("[Main]\nLastLogin=bob\n");
        QTest::newRow("empty password") << QByteArray("[SqlServer]\nDataSource=server\nPassword=\n");
    }

    void passwordNeverStoredGivesNoMessage()
    {
        QFETCH(QByteArray, config);
        TempProgram program;
        if (!config.isEmpty())
            program.writeFile(QStringLiteral("Data/Config.ini"), config);
        RecordingPrompter prompts;
        TfrmSqlServer window(nullptr);
        window.show();
        QCOMPARE(child<QLineEdit>(window, "edPassword")->text(), QString());
        QVERIFY(prompts.messages.isEmpty());

        // An empty password saved is two hex digits and comes back empty.
        child<QPushButton>(window, "btnSave")->click();
        QCOMPARE(storedPassword().size(), 2);
        window.hide();
        window.show();
        QCOMPARE(child<QLineEdit>(window, "edPassword")->text(), QString());
        QVERIFY(prompts.messages.isEmpty());
    }

    void passwordEditedByHandIsReported()
    {
        TempProgram program;
        program.writeFile(QStringLiteral("Data/Config.ini"), "[SqlServer]\nDataSource=server\nPassword=ZZ12\n");
        RecordingPrompter prompts;
        TfrmSqlServer window(nullptr);
        window.show();
        QCOMPARE(child<QLineEdit>(window, "edPassword")->text(), QString());
        QCOMPARE(child<QLineEdit>(window, "edDataSource")->text(), QStringLiteral("server"));
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY(prompts.messages.first().second.startsWith(QStringLiteral("函数名：DecryptString")));
    }

    void testChecksTheProgramsOwnDatabase_data()
    {
        QTest::addColumn<bool>("withDatabase");
        QTest::addColumn<QString>("result");
        QTest::newRow("database present") << true << QStringLiteral("连接成功 14:03:27");
        QTest::newRow("database missing") << false << QStringLiteral("连接失败 14:03:27");
    }

    void testChecksTheProgramsOwnDatabase()
    {
        QFETCH(bool, withDatabase);
        QFETCH(QString, result);
        TempProgram program(withDatabase ? TempProgram::WithDatabase : TempProgram::EmptyData);
        RecordingPrompter prompts;
        TfrmSqlServer window(nullptr);
        window.show();
        auto *test = child<QPushButton>(window, "btnTest");
        test->click();
        QCOMPARE(message(window), result);
        QVERIFY(test->isEnabled());

        // What the window holds takes no part.
        Clock::setFixed(Moment.addSecs(1));
        fill(window, {"nowhere.invalid", "0", "none", "nobody", "wrong"});
        test->click();
        QCOMPARE(message(window), QString(result).replace(QStringLiteral(":27"), QStringLiteral(":28")));
        QVERIFY(test->isEnabled());
        QVERIFY(prompts.messages.isEmpty());
        // Testing stores nothing.
        QCOMPARE(IniReadString(Section, QStringLiteral("DataSource"), QStringLiteral("-")), QStringLiteral("-"));
    }

    void useRemoteIsStoredAndTakesEffectAtTheNextStart()
    {
        TempProgram program;
        RecordingPrompter prompts;
        TfrmSqlServer window(nullptr);
        window.show();
        auto *useRemote = child<QCheckBox>(window, "chkUseRemote");
        QVERIFY(!useRemote->isChecked());
        fill(window, {"192.168.1.20", "", "shop", "clerk", "秘密"});
        useRemote->setChecked(true);
        child<QPushButton>(window, "btnSave")->click();
        QCOMPARE(IniReadString(Section, QStringLiteral("UseRemote"), QString()), QStringLiteral("1"));
        // Nothing changes for the running program.
        QCOMPARE(Database::backend(), SqlBackend::SQLite);

        TfrmSqlServer again(nullptr);
        again.show();
        QVERIFY(child<QCheckBox>(again, "chkUseRemote")->isChecked());

        applyDatabaseChoice();
        const std::optional<ServerAddress> server = Database::server();
        QVERIFY(server);
        QCOMPARE(server->host, QStringLiteral("192.168.1.20"));
        QCOMPARE(server->port, 5432);
        QCOMPARE(server->database, QStringLiteral("shop"));
        QCOMPARE(server->password, QStringLiteral("秘密"));

        useRemote->setChecked(false);
        child<QPushButton>(window, "btnSave")->click();
        applyDatabaseChoice();
        QCOMPARE(Database::backend(), SqlBackend::SQLite);
    }

    void portsAreReadAsTheServerNeedsThem_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("used");
        QTest::newRow("empty: the usual port") << QString() << 5432;
        QTest::newRow("a port") << QStringLiteral(" 6543 ") << 6543;
        QTest::newRow("not a number") << QStringLiteral("54a") << 0;
        QTest::newRow("too large") << QStringLiteral("70000") << 0;
        QTest::newRow("negative") << QStringLiteral("-1") << 0;
    }

    void portsAreReadAsTheServerNeedsThem()
    {
        QFETCH(QString, port);
        QFETCH(int, used);
        RemoteSettings settings;
        settings.port = port;
        QCOMPARE(settings.serverAddress().port, used);
    }

    void testWithUseRemoteTriesTheServerInTheEdits()
    {
        ServerDatabase server;
        QUILLORA_REQUIRE_SERVER(server);
        TempProgram program(TempProgram::EmptyData);
        RecordingPrompter prompts;
        TfrmSqlServer window(nullptr);
        window.show();
        child<QCheckBox>(window, "chkUseRemote")->setChecked(true);
        const ServerAddress address = server.address();
        fill(window, {address.host, QString::number(address.port), address.database, address.user, QString()});
        auto *test = child<QPushButton>(window, "btnTest");
        QSignalSpy tested(&window, &TfrmSqlServer::connectionTested);
        test->click();
        QVERIFY(tested.wait(10000));
        QCOMPARE(tested.first().first().toBool(), true);
        QCOMPARE(message(window), QStringLiteral("连接成功 14:03:27"));
        QVERIFY(test->isEnabled());

        // A database that is not there: the server's reason is shown.
        fill(window,
             {address.host, QString::number(address.port), QStringLiteral("no_such_db"), address.user, QString()});
        test->click();
        QVERIFY(tested.wait(10000));
        QCOMPARE(tested.last().first().toBool(), false);
        QVERIFY2(message(window).startsWith(QStringLiteral("连接失败 14:03:27\n")), qPrintable(message(window)));
        QVERIFY(message(window).contains(QStringLiteral("no_such_db")));
        // Testing changes neither the settings nor the program's database.
        QCOMPARE(IniReadString(Section, QStringLiteral("UseRemote"), QStringLiteral("-")), QStringLiteral("-"));
        QCOMPARE(Database::backend(), SqlBackend::SQLite);
    }

    void uploadCopiesTheLocalDataIntoTheServerInTheEdits()
    {
        ServerDatabase server;
        QUILLORA_REQUIRE_SERVER(server);
        TempProgram program;
        RecordingPrompter prompts;
        QVERIFY(ReceiptStore::insertReceipt(
                    TestReceipt(QStringLiteral("A001")).date(Moment).line(QStringLiteral("纸"), "1", "12.50"))
                    .ok);
        Database::close();
        TfrmSqlServer window(nullptr);
        window.show();
        const ServerAddress address = server.address();
        // Whether the box is ticked does not matter: the edits name the server.
        fill(window, {address.host, QString::number(address.port), address.database, address.user, QString()});
        auto *upload = child<QPushButton>(window, "btnUpload");
        QSignalSpy finished(&window, &TfrmSqlServer::uploadFinished);

        // Answered No: nothing happens.
        upload->click();
        QCOMPARE(prompts.questions.size(), 1);
        QVERIFY2(prompts.questions.first().contains(address.displayName()), qPrintable(prompts.questions.first()));
        QVERIFY(!window.isUploading());
        QVERIFY(finished.isEmpty());

        prompts.answers.enqueue(true);
        upload->click();
        if (finished.isEmpty()) {
            for (const char *name : {"btnTest", "btnSave", "btnUpload"})
                QVERIFY(!child<QPushButton>(window, name)->isEnabled());
            QVERIFY(finished.wait(30000));
        }
        QCOMPARE(finished.last().first().toBool(), true);
        QCOMPARE(message(window), QStringLiteral("上传成功，共复制了 1 张收据 14:03:27"));
        for (const char *name : {"btnTest", "btnSave", "btnUpload"})
            QVERIFY(child<QPushButton>(window, name)->isEnabled());
        QVERIFY(prompts.messages.isEmpty());

        // The data is there now: a second upload is refused.
        prompts.answers.enqueue(true);
        upload->click();
        QVERIFY(!finished.isEmpty() && (finished.size() == 2 || finished.wait(30000)));
        QCOMPARE(finished.last().first().toBool(), false);
        QCOMPARE(message(window), QStringLiteral("上传失败 14:03:27\n服务器上的数据库已有数据，只能上传到空的数据库"));
        QVERIFY(window.rect().contains(child<QLabel>(window, "lblMsg")->geometry()));

        // Neither the settings nor the program's database changed.
        QCOMPARE(IniReadString(Section, QStringLiteral("UseRemote"), QStringLiteral("-")), QStringLiteral("-"));
        QCOMPARE(Database::backend(), SqlBackend::SQLite);
        Database::setServer(address);
        QVERIFY2(Database::open(), qPrintable(Database::lastError()));
        QCOMPARE(GetStringList(QStringLiteral("select ReceiptNO from tb_ReceiptMain")).value_or(QStringList()),
                 QStringList(QStringLiteral("A001")));
        Database::setServer(std::nullopt);
    }

    void saveThatCannotBeWrittenSaysSo_data()
    {
        QTest::addColumn<bool>("readOnlyFile");
        QTest::newRow("a folder in the file's place") << false;
        QTest::newRow("read-only settings file") << true;
    }

    void saveThatCannotBeWrittenSaysSo()
    {
        QFETCH(bool, readOnlyFile);
        TempProgram program;
        const QByteArray before = "[Main]\nLastLogin=bob\n[SqlServer]\nDataSource=old\n";
        std::unique_ptr<ReadOnlyFile> readOnly;
        if (readOnlyFile) {
            program.writeFile(QStringLiteral("Data/Config.ini"), before);
            readOnly = std::make_unique<ReadOnlyFile>(program.path(QStringLiteral("Data/Config.ini")));
            if (!readOnly->isReadOnly())
                QSKIP("the settings file cannot be made read-only here");
        } else {
            QVERIFY(QDir().mkpath(program.path(QStringLiteral("Data/Config.ini"))));
        }
        RecordingPrompter prompts;
        TfrmSqlServer window(nullptr);
        window.show();
        fill(window, {"new", "1", "db", "sa", "pw"});
        child<QPushButton>(window, "btnSave")->click();
        QCOMPARE(message(window), QStringLiteral("保存失败 14:03:27"));
        if (readOnlyFile)
            QCOMPARE(program.readFile(QStringLiteral("Data/Config.ini")), before);
    }

    void keysCloseSaveAndHide_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("visible");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false << false;
        QTest::newRow("Enter") << int(Qt::Key_Return) << true << true;
    }

    void keysCloseSaveAndHide()
    {
        QFETCH(int, key);
        QFETCH(bool, saved);
        QFETCH(bool, visible);
        TempProgram program;
        TfrmSqlServer window(nullptr);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *server = child<QLineEdit>(window, "edDataSource");
        server->setFocus();
        server->setText(QStringLiteral("typed"));
        QTest::keyClick(server, Qt::Key(key));
        QCOMPARE(window.isVisible(), visible);
        QCOMPARE(IniReadString(Section, QStringLiteral("DataSource"), QString()),
                 saved ? QStringLiteral("typed") : QString());
    }

    void closeButtonHides()
    {
        TempProgram program;
        TfrmSqlServer window(nullptr);
        window.show();
        child<QPushButton>(window, "btnCencel")->click();
        QVERIFY(!window.isVisible());
    }

    void mainMenuOpensTheWindow()
    {
        TempProgram program;
        TfrmMain main;
        main.show();
        auto *item = child<QAction>(main, "mniSqlServer");
        QVERIFY(item->isVisible() && item->isEnabled());
        item->trigger();
        auto *window = child<TfrmSqlServer>(main, "frmSqlServer");
        QVERIFY(window->isVisible());
        QCOMPARE(window->parentWidget(), &main);
        window->hide();
        item->trigger();
        QVERIFY(window->isVisible());
        QCOMPARE(main.findChildren<TfrmSqlServer *>().size(), 1);
    }

    void loginLinkOpensTheWindow()
    {
        TempProgram program;
        RecordingPrompter prompts;
        TfrmLogin login;
        login.show();
        auto *link = child<QLabel>(login, "lblSqlServer");
        QVERIFY(link->isVisible());
        QCOMPARE(link->text(), QStringLiteral("远程连接"));
        QTest::mouseClick(link, Qt::LeftButton);
        auto *window = child<TfrmSqlServer>(login, "frmSqlServer");
        QVERIFY(window->isVisible());
        QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
        window->hide();
        QTest::mouseClick(link, Qt::LeftButton);
        QVERIFY(window->isVisible());
        QCOMPARE(login.findChildren<TfrmSqlServer *>().size(), 1);
        QVERIFY(prompts.messages.isEmpty());
    }

    void failedConnectionAtLoginOpensTheWindow()
    {
        TempProgram program(TempProgram::EmptyData);
        RecordingPrompter prompts;
        TfrmLogin login;
        login.show();
        QVERIFY(!login.findChild<TfrmSqlServer *>());
        login.actLoginExecute();
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY(prompts.messages.first().second.startsWith(QStringLiteral("连接数据库失败")));
        auto *window = child<TfrmSqlServer>(login, "frmSqlServer");
        QVERIFY(window->isVisible());
        QVERIFY(login.isVisible());
    }

    void windowIsTranslated()
    {
        TempProgram program;
        QFile delivered(QStringLiteral(QUILLORA_SOURCE_DIR "/Data/Language/English.ini"));
        QVERIFY(delivered.open(QIODevice::ReadOnly));
        program.writeFile(QStringLiteral("Data/Language/English.ini"), delivered.readAll());
        setCurrentLanguage(QStringLiteral("English"));
        TfrmSqlServer window(nullptr);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("Remote connection"));
        QCOMPARE(child<QPushButton>(window, "btnTest")->text(), QStringLiteral("Test"));
        QCOMPARE(child<QPushButton>(window, "btnUpload")->text(), QStringLiteral("Upload local data to server"));
        for (QPushButton *button : window.findChildren<QPushButton *>())
            QVERIFY(window.rect().contains(button->geometry()));
        QCOMPARE(child<QLabel>(window, "lblDataSource")->text(), QStringLiteral("Server"));
        child<QPushButton>(window, "btnSave")->click();
        QCOMPARE(message(window), QStringLiteral("Saved 14:03:27"));
        child<QPushButton>(window, "btnTest")->click();
        QCOMPARE(message(window), QStringLiteral("Connected 14:03:27"));
    }
};

QTEST_MAIN(TestRemoteSettings)
#include "tst_remote_settings.moc"
