// The remote connection settings: stored and shown again (Chinese texts
// included), the password enciphered afresh at every save, no message for
// a password never stored, the connection test of the program's own
// database, a save that cannot be written, the three ways the window is
// opened, and the upload of the local data into an empty server database.
#include "core/base/AppPaths.h"
#include "core/base/Clock.h"
#include "core/base/IniFile.h"
#include "core/data/AdoHelper.h"
#include "core/data/Database.h"
#include "core/data/OwnConnection.h"
#include "core/i18n/UiText.h"
#include "core/receipt/ReceiptStore.h"
#include "core/remote/RemoteSettings.h"
#include "core/remote/SecretStore.h"
#include "core/remote/ServerCheck.h"
#include "core/settings/Cipher.h"
#include "core/settings/IniHelper.h"
#include "core/users/Session.h"
#include "core/users/UserStore.h"
#include "gui/main/frmLogin.h"
#include "gui/main/frmMain.h"
#include "gui/remote/frmAdminCheck.h"
#include "gui/remote/frmSqlServer.h"
#include "support/TestReceipts.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTimer>
#include <QtTest>

namespace {

// The fixed moment for the clock. Every status message ends with its time 14:03:27, so the
// expected texts can be compared exactly.
const QDateTime Moment(QDate(2017, 5, 11), QTime(14, 3, 27));
// The settings-file section that holds every remote connection key.
const QString Section = QStringLiteral("SqlServer");

// Object names of the five edits, in the order fill and shown use them: server, port, database,
// user, password.
const char *const EditNames[] = {"edDataSource", "edtPort", "edDatabase", "edUserID", "edPassword"};

// The window's status line. Save, test and upload all report here, each followed by the clock
// time.
QString message(QWidget &window) { return child<QLabel>(window, "lblMsg")->text(); }

// Sets the five edits from values in EditNames order. values must hold at least five entries,
// because at() is used.
void fill(QWidget &window, const QStringList &values)
{
    for (int i = 0; i < 5; ++i)
        child<QLineEdit>(window, EditNames[i])->setText(values.at(i));
}

// Reads the five edits back in the order fill writes them. Right after a fill, shown returns the
// same list.
QStringList shown(QWidget &window)
{
    QStringList values;
    for (const char *name : EditNames)
        values << child<QLineEdit>(window, name)->text();
    return values;
}

// The Password key as written in the settings file. It is empty when the key is missing or empty,
// and also when the password went to the secret store.
QString storedPassword() { return IniReadString(Section, QStringLiteral("Password"), QString()); }

// The desktop's secret store as a test sees it: none at all (as in CI), or
// one holding what is written to it. The user's own keyring is never used.
class FakeSecretStore final : public SecretStore
{
public:
    // False by default, so every call answers Unavailable, like a desktop without a keyring.
    bool available = false;
    QMap<QString, QString> secrets;

    // Unavailable is answered before anything else. A missing key gives NotFound and leaves
    // *secret untouched.
    Outcome read(const QString &key, QString *secret) override
    {
        if (!available)
            return Outcome::Unavailable;
        if (!secrets.contains(key))
            return Outcome::NotFound;
        *secret = secrets.value(key);
        return Outcome::Done;
    }
    // A write replaces any earlier secret under the same key.
    Outcome write(const QString &key, const QString &secret) override
    {
        if (!available)
            return Outcome::Unavailable;
        secrets.insert(key, secret);
        return Outcome::Done;
    }
    Outcome remove(const QString &key) override
    {
        if (!available)
            return Outcome::Unavailable;
        // QMap::remove returns how many entries it removed, so a key never written gives NotFound.
        return secrets.remove(key) > 0 ? Outcome::Done : Outcome::NotFound;
    }
};

// Answers the administrator check that the login window's upload opens,
// once it is up: the name and password typed, then the answer read.
void answerAdminCheck(const QString &name, const QString &password, QString *said, bool cancel = false)
{
    // The zero timer fires from the event loop that the modal check runs, after upload->click()
    // has opened it and while its exec is waiting. The captured pointer said must outlive the
    // click.
    QTimer::singleShot(0, [=] {
        // If no administrator check is up, said records that instead of an answer, and the test's
        // comparison fails showing it.
        auto *check = qobject_cast<TfrmAdminCheck *>(QApplication::activeModalWidget());
        if (!check) {
            *said = QStringLiteral("no administrator check");
            return;
        }
        // Cancel only clicks the cancel button and leaves said unchanged.
        if (cancel) {
            child<QPushButton>(*check, "btnAdminCancel")->click();
            return;
        }
        child<QLineEdit>(*check, "edtAdminName")->setText(name);
        child<QLineEdit>(*check, "edtAdminPWD")->setText(password);
        // Clicking OK runs the check at once. The answer label is read afterwards, so said holds
        // what the check replied.
        child<QPushButton>(*check, "btnAdminOK")->click();
        *said = child<QLabel>(*check, "lblAdminMsg")->text();
        // Refused: the dialog stays; closed here so the test goes on.
        if (check->isVisible())
            check->reject();
    });
}

} // namespace

// The fake is a member so that init can reset it and hand its address to setSecretStore before
// each test. cleanup unhooks it again.
class TestRemoteSettings : public QObject
{
    Q_OBJECT

    FakeSecretStore m_secrets;

private slots:
    // Each test starts with the fixed clock, simplified Chinese texts, an empty and unavailable
    // fake store, and an administrator logged in.
    void init()
    {
        Clock::setFixed(Moment);
        setCurrentLanguage(QStringLiteral("简体中文"));
        // Assigning a fresh fake clears the secrets and availability left by the last test. The
        // address already given to setSecretStore stays valid.
        m_secrets = FakeSecretStore();
        setSecretStore(&m_secrets);
        Session::CurrentUserName = QStringLiteral("admin");
        Session::CurrentUserPower = Roles::PowerAdmin;
    }
    void cleanup()
    {
        Clock::setFixed(QDateTime());
        // The window code keeps no pointer to this member once the test ends.
        setSecretStore(nullptr);
    }

    void windowHasItsControls()
    {
        TempProgram program;
        TfrmSqlServer window(nullptr);
        QCOMPARE(window.windowTitle(), QStringLiteral("远程连接"));
        // Equal minimum and maximum sizes make the window fixed. Without maximize and minimize
        // hints it can only be closed.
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
            // A label without a buddy is accepted. A label with a buddy must point at its own
            // edit.
            QCOMPARE(label->buddy() ? label->buddy() : edit, edit);
            // Each edit lies strictly below the one before it. lastTop starts at -1, so the first
            // edit passes at any y from 0.
            QVERIFY(edit->y() > lastTop);
            // Every label ends left of its edit.
            QVERIFY(label->geometry().right() < edit->x());
            lastTop = edit->y();
            // Only the fifth edit, the password, is masked.
            QCOMPARE(edit->echoMode(), i == 4 ? QLineEdit::Password : QLineEdit::Normal);
        }
        QCOMPARE(message(window), QString());
        // The message label is styled red even while it is still empty.
        QVERIFY(child<QLabel>(window, "lblMsg")->styleSheet().contains(QStringLiteral("red")));
        QCOMPARE(child<QPushButton>(window, "btnTest")->text(), QStringLiteral("测试"));
        QCOMPARE(child<QPushButton>(window, "btnSave")->text(), QStringLiteral("保存"));
        QCOMPARE(child<QPushButton>(window, "btnCencel")->text(), QStringLiteral("关闭"));
        QCOMPARE(child<QPushButton>(window, "btnUpload")->text(), QStringLiteral("上传本地数据到服务器"));
        QVERIFY(!child<QPushButton>(window, "btnUpload")->isDefault());
        // Save is the default button, which is why Enter saves in keysCloseSaveAndHide.
        QVERIFY(child<QPushButton>(window, "btnSave")->isDefault());
        // Every button fits into the fixed window.
        for (QPushButton *button : window.findChildren<QPushButton *>())
            QVERIFY(window.rect().contains(button->geometry()));
        // The message line sits below the last edit.
        QVERIFY(child<QLabel>(window, "lblMsg")->y() > lastTop);
    }

    void settingsComeBackAsSaved_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::newRow("plain") << QStringList{"db.example.com", "1433", "Receipts", "sa", "s3cret!"};
        QTest::newRow("Chinese") << QStringList{"总部服务器（二楼）", "一四三三", "收据数据库", "管理员", "中文密码"};
        // Characters that mean something in an ini file or a connection string must come back
        // unchanged.
        QTest::newRow("quotes, = and ;") << QStringList{"a=b", "'1'", "x;y", "\"u\"", "p=w;'d\""};
        // Five empty strings still save and load back as empty.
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
        // Worked example: "s3cret!" is 7 UTF-8 bytes, so 2 + 2·7 = 16 hex digits. "中文密码" is 4·3 =
        // 12 bytes, so 2 + 24 = 26 digits.
        QCOMPARE(stored.size(), 2 + 2 * values.at(4).toUtf8().size());
        QCOMPARE(DecryptString(stored, defaultCipherKey()), values.at(4));

        // Shown again, as stored, also in a window made afresh.
        window.hide();
        // The edits are overwritten while the window is hidden. Showing it again must reload them
        // from the settings, not keep what they hold.
        fill(window, {"x", "x", "x", "x", "x"});
        window.show();
        QCOMPARE(shown(window), values);
        // A second window shows the same values, which proves they come from the stored settings
        // and not from the first window.
        TfrmSqlServer other(nullptr);
        other.show();
        QCOMPARE(shown(other), values);
        QVERIFY(prompts.messages.isEmpty());
    }

    void keysAreWrittenInTheirOrder()
    {
        TempProgram program;
        // An existing [Main] section is written first, and the test checks it comes through
        // untouched.
        program.writeFile(QStringLiteral("Data/Config.ini"), "[Main]\nLastLogin=bob\n");
        RemoteSettings settings;
        settings.dataSource = QStringLiteral("server");
        // Only dataSource is set. The other keys are written with empty values, in fixed order,
        // right after the section header.
        QVERIFY(settings.store());
        const QString text = QString::fromUtf8(program.readFile(QStringLiteral("Data/Config.ini")));
        QVERIFY(text.startsWith(QStringLiteral("[Main]\nLastLogin=bob\n[SqlServer]\nDataSource=server\nPort=\n"
                                               "Database=\nUserID=\nPassword=")));
        // UseRemote is written too, as 0 for a settings object left at its default.
        QVERIFY(text.contains(QStringLiteral("\nUseRemote=0\n")));
    }

    void twoSavesOfOnePasswordStoreDifferentTexts()
    {
        TempProgram program;
        TfrmSqlServer window(nullptr);
        window.show();
        fill(window, {"server", "1433", "db", "sa", "同一个密码"});
        // The set keeps only distinct stored texts. Eight saves of the same password should leave
        // more than one.
        QSet<QString> stored;
        for (int save = 0; save < 8; ++save) {
            child<QPushButton>(window, "btnSave")->click();
            stored.insert(storedPassword());
            // Every save, whatever its random start, still loads back the same password.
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
        // The first row's empty array means that no settings file is written at all.
        if (!config.isEmpty())
            program.writeFile(QStringLiteral("Data/Config.ini"), config);
        RecordingPrompter prompts;
        TfrmSqlServer window(nullptr);
        window.show();
        // In each row the password edit is empty and no deciphering message appears.
        QCOMPARE(child<QLineEdit>(window, "edPassword")->text(), QString());
        QVERIFY(prompts.messages.isEmpty());

        // An empty password saved is two hex digits and comes back empty.
        child<QPushButton>(window, "btnSave")->click();
        // An empty password is saved as the random start alone: 2 + 2·0 = 2 hex digits.
        QCOMPARE(storedPassword().size(), 2);
        window.hide();
        window.show();
        QCOMPARE(child<QLineEdit>(window, "edPassword")->text(), QString());
        QVERIFY(prompts.messages.isEmpty());
    }

    void passwordEditedByHandIsReported()
    {
        TempProgram program;
        // "ZZ12" is not made of hex digits, so deciphering it has to fail.
        program.writeFile(QStringLiteral("Data/Config.ini"), "[SqlServer]\nDataSource=server\nPassword=ZZ12\n");
        RecordingPrompter prompts;
        TfrmSqlServer window(nullptr);
        window.show();
        // A password that cannot be deciphered leaves its edit empty, while the other settings
        // still load.
        QCOMPARE(child<QLineEdit>(window, "edPassword")->text(), QString());
        QCOMPARE(child<QLineEdit>(window, "edDataSource")->text(), QStringLiteral("server"));
        // Exactly one message is shown, and it begins by naming the deciphering function.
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
        // The Test button checks the program's own database when the box is unticked. The outcome
        // depends only on whether TempProgram created that database.
        TempProgram program(withDatabase ? TempProgram::WithDatabase : TempProgram::EmptyData);
        RecordingPrompter prompts;
        TfrmSqlServer window(nullptr);
        window.show();
        auto *test = child<QPushButton>(window, "btnTest");
        test->click();
        QCOMPARE(message(window), result);
        // The button is enabled again as soon as the test returns.
        QVERIFY(test->isEnabled());

        // What the window holds takes no part.
        Clock::setFixed(Moment.addSecs(1));
        fill(window, {"nowhere.invalid", "0", "none", "nobody", "wrong"});
        test->click();
        // The outcome is the same as before, although the edits now name an unreachable server.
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
        // The box is unticked in a new program.
        QVERIFY(!useRemote->isChecked());
        // The port is left empty. applyDatabaseChoice later turns it into the default port.
        fill(window, {"192.168.1.20", "", "shop", "clerk", "秘密"});
        useRemote->setChecked(true);
        child<QPushButton>(window, "btnSave")->click();
        QCOMPARE(IniReadString(Section, QStringLiteral("UseRemote"), QString()), QStringLiteral("1"));
        // Nothing changes for the running program.
        QCOMPARE(Database::backend(), SqlBackend::SQLite);

        // A window made afresh reads the ticked box back from the settings.
        TfrmSqlServer again(nullptr);
        again.show();
        QVERIFY(child<QCheckBox>(again, "chkUseRemote")->isChecked());

        // applyDatabaseChoice reads the saved settings as a start would, and from then on the
        // database names the server.
        applyDatabaseChoice();
        const std::optional<ServerAddress> server = Database::server();
        QVERIFY(server);
        QCOMPARE(server->host, QStringLiteral("192.168.1.20"));
        // The empty port became 5432, as portsAreReadAsTheServerNeedsThem also shows.
        QCOMPARE(server->port, 5432);
        QCOMPARE(server->database, QStringLiteral("shop"));
        QCOMPARE(server->password, QStringLiteral("秘密"));

        // Unticking in the first window, saving and applying again returns to SQLite.
        useRemote->setChecked(false);
        child<QPushButton>(window, "btnSave")->click();
        applyDatabaseChoice();
        QCOMPARE(Database::backend(), SqlBackend::SQLite);
    }

    void portsAreReadAsTheServerNeedsThem_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("used");
        // An empty port means the usual server port.
        QTest::newRow("empty: the usual port") << QString() << 5432;
        // Blanks around the number are dropped.
        QTest::newRow("a port") << QStringLiteral(" 6543 ") << 6543;
        // Any text that is not a whole port number, whether not numeric, above the port range or
        // negative, gives 0.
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
        // Only the port is set. serverAddress is built from this object without loading anything.
        QCOMPARE(settings.serverAddress().port, used);
    }

    void testWithUseRemoteTriesTheServerInTheEdits()
    {
        ServerDatabase server;
        // QUILLORA_REQUIRE_SERVER guards this test on the server the test setup provides.
        QUILLORA_REQUIRE_SERVER(server);
        TempProgram program(TempProgram::EmptyData);
        RecordingPrompter prompts;
        TfrmSqlServer window(nullptr);
        window.show();
        // With the box ticked, Test tries the server named in the edits, unlike
        // testChecksTheProgramsOwnDatabase.
        child<QCheckBox>(window, "chkUseRemote")->setChecked(true);
        const ServerAddress address = server.address();
        fill(window, {address.host, QString::number(address.port), address.database, address.user, QString()});
        auto *test = child<QPushButton>(window, "btnTest");
        // The server test runs in the background. The spy waits up to 10 s for connectionTested,
        // whose first argument is the outcome.
        QSignalSpy tested(&window, &TfrmSqlServer::connectionTested);
        test->click();
        QVERIFY(tested.wait(10000));
        QCOMPARE(tested.first().first().toBool(), true);
        // The new database is empty, and the account may create the tables.
        QCOMPARE(message(window), QStringLiteral("连接成功，数据库是空的，本程序第一次使用时会在其中建表 14:03:27"));
        // No details button after a success.
        QVERIFY(!child<QPushButton>(window, "btnDetails")->isVisible());
        QVERIFY(test->isEnabled());

        // A database that is not there: said plainly, the server's words
        // behind 详细信息.
        fill(window,
             {address.host, QString::number(address.port), QStringLiteral("no_such_db"), address.user, QString()});
        test->click();
        // Straight after the click, the message says the connection is under way, before the
        // result arrives.
        QCOMPARE(message(window), QStringLiteral("正在连接… 14:03:27"));
        QVERIFY(tested.wait(10000));
        // last() is the second emission, the one for the missing database.
        QCOMPARE(tested.last().first().toBool(), false);
        QCOMPARE(message(window), QStringLiteral("服务器上没有名为“no_such_db”的数据库 14:03:27"));
        auto *details = child<QPushButton>(window, "btnDetails");
        QVERIFY(details->isVisible());
        details->click();
        // Clicking details shows exactly one message holding the server's own error text. QVERIFY2
        // prints it if the check fails.
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY2(prompts.messages.first().second.contains(QStringLiteral("\"no_such_db\" does not exist")),
                 qPrintable(prompts.messages.first().second));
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
        // One receipt is stored locally with a single line, so a successful upload reports 1
        // receipt copied.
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
        // The question names the server in the form displayName gives it.
        QVERIFY2(prompts.questions.first().contains(address.displayName()), qPrintable(prompts.questions.first()));
        QVERIFY(!window.isUploading());
        QVERIFY(finished.isEmpty());

        // Yes is queued for the next question.
        prompts.answers.enqueue(true);
        upload->click();
        // The upload may already have finished when click returns. Only if it has not, the three
        // buttons must be disabled while it runs, and the test waits up to 30 s.
        if (finished.isEmpty()) {
            for (const char *name : {"btnTest", "btnSave", "btnUpload"})
                QVERIFY(!child<QPushButton>(window, name)->isEnabled());
            QVERIFY(finished.wait(30000));
        }
        QCOMPARE(finished.last().first().toBool(), true);
        // Exactly the one local receipt was copied.
        QCOMPARE(message(window), QStringLiteral("上传成功，共复制了 1 张收据 14:03:27"));
        for (const char *name : {"btnTest", "btnSave", "btnUpload"})
            QVERIFY(child<QPushButton>(window, name)->isEnabled());
        QVERIFY(prompts.messages.isEmpty());

        // The data is there now: a second upload is refused.
        prompts.answers.enqueue(true);
        upload->click();
        // Either a second finished signal is already there, or the test waits for it.
        QVERIFY(!finished.isEmpty() && (finished.size() == 2 || finished.wait(30000)));
        QCOMPARE(finished.last().first().toBool(), false);
        // The server database now holds data, so this upload is refused.
        QCOMPARE(message(window), QStringLiteral("上传失败：服务器上的数据库已有数据，只能上传到空的数据库 14:03:27"));
        // The longer refusal still fits inside the fixed window.
        QVERIFY(window.rect().contains(child<QLabel>(window, "lblMsg")->geometry()));

        // Neither the settings nor the program's database changed.
        QCOMPARE(IniReadString(Section, QStringLiteral("UseRemote"), QStringLiteral("-")), QStringLiteral("-"));
        QCOMPARE(Database::backend(), SqlBackend::SQLite);
        // Opening the server directly shows exactly the uploaded receipt number. The server is
        // unset again so later tests use the file.
        Database::setServer(address);
        QVERIFY2(Database::open(), qPrintable(Database::lastError()));
        // value_or lets a failed query compare as an empty list.
        QCOMPARE(GetStringList(QStringLiteral("select ReceiptNO from tb_ReceiptMain")).value_or(QStringList()),
                 QStringList(QStringLiteral("A001")));
        Database::setServer(std::nullopt);
    }

    void passwordGoesToTheSecretStoreWhereThereIsOne()
    {
        TempProgram program;
        // Only here the fake keyring is available.
        m_secrets.available = true;
        TfrmSqlServer window(nullptr);
        window.show();
        fill(window, {"192.168.1.20", "", "shop", "clerk", "秘密"});
        child<QPushButton>(window, "btnSave")->click();
        QCOMPARE(message(window), QStringLiteral("保存成功 14:03:27"));
        // Not in the settings file, not even enciphered.
        QCOMPARE(storedPassword(), QString());
        // The key is the section, then user@host:port/database. The port part is empty because the
        // port edit was empty.
        QCOMPARE(m_secrets.secrets, (QMap<QString, QString>{{"SqlServer/clerk@192.168.1.20:/shop", "秘密"}}));
        QCOMPARE(child<QLabel>(window, "lblPasswordPlace")->text(), QStringLiteral("密码保存在本机系统的密钥环中。"));
        const RemoteSettings loaded = RemoteSettings::load();
        QCOMPARE(loaded.password, QStringLiteral("秘密"));
        // load also reports where it found the password.
        QCOMPARE(loaded.passwordPlace, RemoteSettings::PasswordPlace::SecretStore);

        // Another account: the old one's password does not stay behind.
        fill(window, {"192.168.1.20", "", "shop", "boss", "另一个"});
        child<QPushButton>(window, "btnSave")->click();
        // Saving for another user removes the old user's entry, so only one key is left.
        QCOMPARE(m_secrets.secrets, (QMap<QString, QString>{{"SqlServer/boss@192.168.1.20:/shop", "另一个"}}));
        window.hide();
        window.show();
        // The window shown again reads the password back from the store.
        QCOMPARE(child<QLineEdit>(window, "edPassword")->text(), QStringLiteral("另一个"));
    }

    void withoutASecretStoreThePasswordStaysInTheFile()
    {
        TempProgram program;
        TfrmSqlServer window(nullptr);
        window.show();
        fill(window, {"192.168.1.20", "", "shop", "clerk", "秘密"});
        child<QPushButton>(window, "btnSave")->click();
        // The fake is unavailable, so the password falls back to the enciphered file value.
        QCOMPARE(DecryptString(storedPassword(), defaultCipherKey()), QStringLiteral("秘密"));
        // The window says so, and what it means.
        QVERIFY2(child<QLabel>(window, "lblPasswordPlace")->text().startsWith(QStringLiteral("本机没有系统密钥环")),
                 qPrintable(child<QLabel>(window, "lblPasswordPlace")->text()));
        // The explaining label is visible in this case.
        QVERIFY(child<QLabel>(window, "lblPasswordPlace")->isVisible());
    }

    void passwordOfAnEarlierVersionIsReadAndMovedIntoTheStore()
    {
        TempProgram program;
        // Settings as an earlier version wrote them: the password enciphered in the file, and no
        // port or database.
        program.writeFile(QStringLiteral("Data/Config.ini"),
                          "[SqlServer]\nDataSource=server\nUserID=sa\nPassword="
                              + EncryptString(QStringLiteral("旧密码"), defaultCipherKey()).toLatin1() + "\n");
        m_secrets.available = true;
        TfrmSqlServer window(nullptr);
        window.show();
        // The password is read from the file, since the store holds no key yet.
        QCOMPARE(child<QLineEdit>(window, "edPassword")->text(), QStringLiteral("旧密码"));
        child<QPushButton>(window, "btnSave")->click();
        // Saving with the store available moves the password: the file value becomes empty, and
        // the store key has an empty port and an empty database.
        QCOMPARE(storedPassword(), QString());
        QCOMPARE(m_secrets.secrets.value(QStringLiteral("SqlServer/sa@server:/")), QStringLiteral("旧密码"));
    }

    void settingsFileIsTheOwnersAlone()
    {
        TempProgram program;
        TfrmSqlServer window(nullptr);
        window.show();
        fill(window, {"server", "", "db", "sa", "pw"});
        child<QPushButton>(window, "btnSave")->click();
        // After a save the settings file can be written by its owner, and no group or other
        // permission to read or write is set.
        const QFileDevice::Permissions permissions = QFile::permissions(AppPaths::configFile());
        QVERIFY(permissions & QFileDevice::WriteOwner);
        QCOMPARE(int(permissions
                     & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                        | QFileDevice::WriteOther)),
                 0);
    }

    void sslModeIsStoredAndUsed()
    {
        TempProgram program;
        TfrmSqlServer window(nullptr);
        window.show();
        auto *sslMode = child<QComboBox>(window, "cbbSslMode");
        // A new program starts with prefer, shown by its translated text.
        QCOMPARE(sslMode->currentData().toString(), QStringLiteral("prefer"));
        QCOMPARE(sslMode->currentText(), QStringLiteral("优先加密"));
        QVERIFY(sslMode->findData(QStringLiteral("require")) >= 0);
        fill(window, {"server", "", "db", "sa", "pw"});
        // The mode is chosen by its data, not its text, since the text is translated.
        sslMode->setCurrentIndex(sslMode->findData(QStringLiteral("require")));
        child<QPushButton>(window, "btnSave")->click();
        QCOMPARE(IniReadString(Section, QStringLiteral("SslMode"), QString()), QStringLiteral("require"));

        TfrmSqlServer again(nullptr);
        again.show();
        QCOMPARE(child<QComboBox>(again, "cbbSslMode")->currentData().toString(), QStringLiteral("require"));
        const ServerAddress address = RemoteSettings::load().serverAddress();
        QCOMPARE(address.sslMode, QStringLiteral("require"));
        {
            // The QSqlDatabase copy is scoped so it is gone before removeDatabase, which Qt warns
            // about while a copy is still in use.
            const QSqlDatabase db = Database::addServerConnection(address, QStringLiteral("ssl-test"));
            QVERIFY2(db.connectOptions().contains(QStringLiteral("sslmode=require")), qPrintable(db.connectOptions()));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("ssl-test"));
        // A value edited by hand that libpq does not know is not passed on.
        IniWriteString(Section, QStringLiteral("SslMode"), QStringLiteral("require;host=elsewhere"));
        // The whole hand-edited value is dropped, and prefer is used instead of any part of it.
        QCOMPARE(RemoteSettings::load().serverAddress().sslMode, QStringLiteral("prefer"));
    }

    // 测试 also checks what the program will do there: create its tables in
    // an empty database, or read and write the ones it finds.
    void testNamesMissingRights()
    {
        ServerDatabase server;
        QUILLORA_REQUIRE_SERVER(server);
        {
            OwnConnection owner(server.address());
            QVERIFY2(owner.isOpen(), qPrintable(owner.why()));
            // The login role is created only if it is missing, so reruns against the same server
            // still work.
            QVERIFY(
                owner.exec(QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = "
                                          "'quillora_clerk') THEN CREATE ROLE quillora_clerk LOGIN; END IF; END $$")));
        }
        ServerAddress clerk = server.address();
        clerk.user = QStringLiteral("quillora_clerk");
        // The new role owns nothing in the empty database, so the check reports that it cannot
        // create tables there, and names the database.
        ServerCheck::Result result = ServerCheck::check(clerk);
        QVERIFY(!result.ok);
        QCOMPARE(
            result.plain,
            QStringLiteral(
                "连接成功，但用户“quillora_clerk”不能在数据库“%1”中建表。请让服务器管理员把该数据库的所有者设为这个用户。")
                .arg(clerk.database));

        // The tables there, but only to be read.
        {
            OwnConnection owner(server.address());
            // Once a table exists, the check turns to reading and writing the tables it finds.
            // Select alone is not enough.
            QVERIFY(owner.exec(QStringLiteral("create table tb_user (id integer)")));
            QVERIFY(owner.exec(QStringLiteral("grant select on tb_user to quillora_clerk")));
        }
        result = ServerCheck::check(clerk);
        QVERIFY(!result.ok);
        QCOMPARE(result.plain, QStringLiteral("连接成功，但用户“quillora_clerk”不能读写这些数据表：tb_user"));
        {
            OwnConnection owner(server.address());
            QVERIFY(owner.exec(QStringLiteral("grant insert, update, delete on tb_user to quillora_clerk")));
        }
        // With insert, update and delete granted as well, the check passes.
        QVERIFY(ServerCheck::check(clerk).ok);

        // No server on that port: plain, with libpq's words as details.
        ServerAddress nowhere = server.address();
        // Nothing is expected to listen on port 1, so the connection is refused. detail keeps the
        // library's own words.
        nowhere.port = 1;
        result = ServerCheck::check(nowhere);
        QVERIFY(!result.ok);
        QVERIFY2(result.plain.startsWith(QStringLiteral("服务器拒绝连接")), qPrintable(result.plain));
        QVERIFY(result.detail.contains(QStringLiteral("refused")));
    }

    void uploadAtTheLoginWindowAsksForAnAdministrator()
    {
        TempProgram program;
        // A normal user named clerk is added by the logged-in administrator before the session is
        // cleared.
        QVERIFY(
            UserStore::insert(Session::actor(),
                              {QStringLiteral("clerk"), QStringLiteral("店员"), Roles::PowerUser, Roles::StatusActive},
                              QStringLiteral("pw"))
                .ok);
        // No one is logged in at the login window.
        Session::CurrentUserName.clear();
        Session::CurrentUserPower.clear();
        RecordingPrompter prompts;
        TfrmLogin login;
        login.show();
        login.lblSqlServerClick();
        // lblSqlServerClick leaves the remote window as a child named frmSqlServer of the login
        // window.
        auto *window = child<TfrmSqlServer>(login, "frmSqlServer");
        fill(*window, {"192.168.1.20", "", "shop", "clerk", ""});
        auto *upload = child<QPushButton>(*window, "btnUpload");

        QString said;
        // Each answer is queued before its click. The administrator with a wrong password gets the
        // login error text.
        answerAdminCheck(QStringLiteral("admin"), QStringLiteral("wrong"), &said);
        upload->click();
        QCOMPARE(said, QStringLiteral("用户名或密码错误，或帐号已失效"));
        // The right password of a normal user is refused because of the role.
        answerAdminCheck(QStringLiteral("clerk"), QStringLiteral("pw"), &said);
        upload->click();
        QCOMPARE(said, QStringLiteral("只有管理员才能上传本地数据"));
        // Cancelling leaves said unchanged and offers nothing to copy.
        answerAdminCheck(QString(), QString(), &said, true);
        upload->click();
        // Nothing was offered to be copied so far.
        QVERIFY(prompts.questions.isEmpty());
        QVERIFY(!window->isUploading());

        // The administrator passes, and the upload asks as usual (No here).
        said.clear();
        answerAdminCheck(QStringLiteral("admin"), QString(), &said);
        upload->click();
        QCOMPARE(said, QString());
        // The upload question comes next, and the empty answer queue answers No.
        QCOMPARE(prompts.questions.size(), 1);
        QVERIFY(!window->isUploading());
    }

    void uploadInTheMainWindowNeedsAnAdministrator()
    {
        TempProgram program;
        // In the main window the logged-in user's role decides, and no check dialog appears.
        Session::CurrentUserName = QStringLiteral("clerk");
        Session::CurrentUserPower = Roles::PowerUser;
        RecordingPrompter prompts;
        TfrmSqlServer window(nullptr);
        window.show();
        fill(window, {"192.168.1.20", "", "shop", "clerk", ""});
        child<QPushButton>(window, "btnUpload")->click();
        // The normal user is refused at once, with the message on the status line.
        QCOMPARE(message(window), QStringLiteral("只有管理员才能上传本地数据 14:03:27"));
        QVERIFY(prompts.questions.isEmpty());
        QVERIFY(!window.isUploading());
    }

    void changeInTheMainWindowSaysItNeedsARestart()
    {
        TempProgram program;
        TfrmSqlServer window(nullptr);
        window.show();
        fill(window, {"192.168.1.20", "", "shop", "clerk", ""});
        child<QPushButton>(window, "btnSave")->click();
        // Still the file: nothing to say.
        QCOMPARE(message(window), QStringLiteral("保存成功 14:03:27"));
        // Ticking the box changes the database choice, so the message adds that it applies after a
        // restart. The running program stays on SQLite.
        child<QCheckBox>(window, "chkUseRemote")->setChecked(true);
        child<QPushButton>(window, "btnSave")->click();
        QCOMPARE(message(window),
                 QStringLiteral("保存成功。新的数据库设置在重新启动程序后生效，在此之前仍使用当前的数据库。 14:03:27"));
        QCOMPARE(Database::backend(), SqlBackend::SQLite);
    }

    void changeAtTheLoginWindowIsUsedAtOnce()
    {
        ServerDatabase server;
        QUILLORA_REQUIRE_SERVER(server);
        TempProgram program;
        // This user exists only in the local file.
        QVERIFY(UserStore::insert(
                    Session::actor(),
                    {QStringLiteral("fileclerk"), QStringLiteral("本机店员"), Roles::PowerUser, Roles::StatusActive},
                    QStringLiteral("pw"))
                    .ok);
        RecordingPrompter prompts;
        TfrmLogin login;
        login.show();
        auto *users = child<QComboBox>(login, "cbUserName");
        // Before the switch, the login list shows the file's user.
        QVERIFY(users->findText(QStringLiteral("fileclerk")) >= 0);
        login.lblSqlServerClick();
        auto *window = child<TfrmSqlServer>(login, "frmSqlServer");
        const ServerAddress address = server.address();
        fill(*window, {address.host, QString::number(address.port), address.database, address.user, QString()});
        child<QCheckBox>(*window, "chkUseRemote")->setChecked(true);
        // At the login window, a save with the box ticked switches at once: the server is set and
        // opened, and the user list is reloaded from it.
        child<QPushButton>(*window, "btnSave")->click();
        QCOMPARE(message(*window), QStringLiteral("保存成功 14:03:27"));
        // The login works on the server now: its users, not the file's.
        QVERIFY(Database::server());
        QCOMPARE(Database::server()->database, address.database);
        QVERIFY(Database::isOpen());
        QVERIFY(users->findText(QStringLiteral("admin")) >= 0);
        // The server's users do not include the file's user.
        QCOMPARE(users->findText(QStringLiteral("fileclerk")), -1);

        // And back to the file.
        child<QCheckBox>(*window, "chkUseRemote")->setChecked(false);
        // Unticking and saving returns to SQLite and to the file's users.
        child<QPushButton>(*window, "btnSave")->click();
        QCOMPARE(Database::backend(), SqlBackend::SQLite);
        QVERIFY(users->findText(QStringLiteral("fileclerk")) >= 0);
        QVERIFY(prompts.messages.isEmpty());
        // The server is unset so later tests start from the file.
        Database::setServer(std::nullopt);
    }

    void statusBarNamesTheDatabase()
    {
        TempProgram program;
        {
            // The first main window is scoped so it is destroyed before the server is set.
            TfrmMain main;
            main.show();
            QCOMPARE(child<QLabel>(main, "statDatabase")->text(), QStringLiteral("本机数据"));
        }
        ServerDatabase server;
        QUILLORA_REQUIRE_SERVER(server);
        Database::setServer(server.address());
        QVERIFY2(Database::open(), qPrintable(Database::lastError()));
        {
            TfrmMain main;
            main.show();
            // On the server, the status bar shows its host and database.
            QCOMPARE(child<QLabel>(main, "statDatabase")->text(),
                     QStringLiteral("服务器 %1/%2").arg(server.address().host, server.address().database));
        }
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
        // Keeps the file read-only for the rest of the test where that is possible. Otherwise the
        // row is skipped.
        std::unique_ptr<ReadOnlyFile> readOnly;
        if (readOnlyFile) {
            program.writeFile(QStringLiteral("Data/Config.ini"), before);
            readOnly = std::make_unique<ReadOnlyFile>(program.path(QStringLiteral("Data/Config.ini")));
            if (!readOnly->isReadOnly())
                QSKIP("the settings file cannot be made read-only here");
        } else {
            // A folder at the settings file's path makes writing the file impossible.
            QVERIFY(QDir().mkpath(program.path(QStringLiteral("Data/Config.ini"))));
        }
        RecordingPrompter prompts;
        TfrmSqlServer window(nullptr);
        window.show();
        fill(window, {"new", "1", "db", "sa", "pw"});
        child<QPushButton>(window, "btnSave")->click();
        // Why, in plain words.
        QVERIFY2(message(window).startsWith(readOnlyFile ? QStringLiteral("保存失败：")
                                                         : QStringLiteral("保存失败：同名的文件夹已存在")),
                 qPrintable(message(window)));
        // No run of three or more Latin letters may appear, so the reason is given in Chinese and
        // not as a raw system error.
        QVERIFY(!message(window).contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}"))));
        if (readOnlyFile)
            QCOMPARE(program.readFile(QStringLiteral("Data/Config.ini")), before);
    }

    void keysCloseSaveAndHide_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("visible");
        // Escape hides the window without saving.
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false << false;
        // Enter triggers the default Save button, and the window stays open.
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
        // Key clicks reach the edit only once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *server = child<QLineEdit>(window, "edDataSource");
        server->setFocus();
        server->setText(QStringLiteral("typed"));
        QTest::keyClick(server, Qt::Key(key));
        QCOMPARE(window.isVisible(), visible);
        // When nothing is saved there is no DataSource key, so the empty default comes back.
        QCOMPARE(IniReadString(Section, QStringLiteral("DataSource"), QString()),
                 saved ? QStringLiteral("typed") : QString());
    }

    void closeButtonHides()
    {
        TempProgram program;
        TfrmSqlServer window(nullptr);
        window.show();
        child<QPushButton>(window, "btnCencel")->click();
        // The close button only hides the window.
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
        // The menu item creates the window as a child of the main window. Triggering it again
        // shows the same window, never a second one.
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
        // Opened from the login window, the remote window stays on top.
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
        // With no database in EmptyData, login fails with one connection message. The remote
        // window then opens, and the login window stays visible.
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
        // The delivered English texts are copied from the source tree into the program's language
        // folder before switching language.
        program.writeFile(QStringLiteral("Data/Language/English.ini"), delivered.readAll());
        setCurrentLanguage(QStringLiteral("English"));
        TfrmSqlServer window(nullptr);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("Remote connection"));
        QCOMPARE(child<QPushButton>(window, "btnTest")->text(), QStringLiteral("Test"));
        QCOMPARE(child<QPushButton>(window, "btnUpload")->text(), QStringLiteral("Upload local data to server"));
        // The English texts are longer, and every button must still fit inside the fixed window.
        for (QPushButton *button : window.findChildren<QPushButton *>())
            QVERIFY(window.rect().contains(button->geometry()));
        QCOMPARE(child<QLabel>(window, "lblDataSource")->text(), QStringLiteral("Server"));
        child<QPushButton>(window, "btnSave")->click();
        QCOMPARE(message(window), QStringLiteral("Saved 14:03:27"));
        child<QPushButton>(window, "btnTest")->click();
        // Test checks the program's own database from the default TempProgram, and reports in
        // English.
        QCOMPARE(message(window), QStringLiteral("Connected 14:03:27"));
    }
};

QTEST_MAIN(TestRemoteSettings)
#include "tst_remote_settings.moc"
