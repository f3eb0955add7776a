// The login window driven like a user would: names in the list, Enter and
// Esc, success and every failure.
#include "core/base/Password.h"
#include "core/data/AdoHelper.h"
#include "core/data/Database.h"
#include "core/settings/IniHelper.h"
#include "core/users/Session.h"
#include "gui/main/frmLogin.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

namespace {
// The exact text of the tip every refused login must show. The \r separators are part of the
// comparison.
const QString LoginFailed = QStringLiteral("登录失败，可能存在以下原因：\r\r1、用户名或密码错误；\r2、帐号失效。");

// Always hashes the password and gives the PowerUser role. QVERIFY here only returns from this
// helper, but the failure is still recorded for the slot.
void addUser(const QString &name, const QString &realName, const QString &password, const QString &status)
{
    QVERIFY(InsertData(QStringLiteral("insert into tb_User (UserName, RealName, PWD, Power, Status) "
                                      "values (?, ?, ?, ?, ?)"),
                       {name, realName, Password::hash(password), Roles::PowerUser, status}));
}
} // namespace

class TestLoginWindow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Session fields live for the whole process. Clearing them before each slot lets the
        // failure slots assert that no user was set.
        Session::CurrentUserName.clear();
        Session::CurrentRealName.clear();
        Session::CurrentUserPower.clear();
    }

    void listsActiveUsersAndPresetsLastLogin()
    {
        TempProgram program;
        RecordingPrompter prompts;
        addUser(QStringLiteral("clerk"), QStringLiteral("张三"), QStringLiteral("pw"), Roles::StatusActive);
        addUser(QStringLiteral("gone"), QStringLiteral("李四"), QStringLiteral("pw"), Roles::StatusInactive);

        // A fresh program has no remembered login, so the combo box starts on "admin".
        TfrmLogin login;
        login.show();
        auto *names = login.findChild<QComboBox *>(QStringLiteral("cbUserName"));
        QStringList items;
        for (int i = 0; i < names->count(); ++i)
            items << names->itemText(i);
        // Only active accounts are listed: "gone" is left out.
        QCOMPARE(items, QStringList({QStringLiteral("admin"), QStringLiteral("clerk")}));
        QCOMPARE(names->currentText(), QStringLiteral("admin"));
        QVERIFY(prompts.messages.isEmpty());

        // A remembered name is preset as edit text even when it is not in the list.
        IniWriteString(QStringLiteral("Main"), QStringLiteral("LastLogin"), QStringLiteral("nobody"));
        TfrmLogin again;
        again.show();
        QCOMPARE(again.findChild<QComboBox *>(QStringLiteral("cbUserName"))->currentText(), QStringLiteral("nobody"));
    }

    void enterLogsInAndRemembersTheNameAsTyped()
    {
        TempProgram program;
        RecordingPrompter prompts;
        TfrmLogin login;
        login.show();
        // "ADMIN" with a password of blanks is accepted. Session gets the stored spelling "admin",
        // while LastLogin keeps "ADMIN" as typed.
        login.findChild<QComboBox *>(QStringLiteral("cbUserName"))->setEditText(QStringLiteral("ADMIN"));
        auto *password = login.findChild<QLineEdit *>(QStringLiteral("edtPWD"));
        password->setText(QStringLiteral("   "));
        // Return in the password field triggers the login.
        QTest::keyClick(password, Qt::Key_Return);

        QCOMPARE(login.result(), int(QDialog::Accepted));
        QVERIFY(prompts.messages.isEmpty());
        QCOMPARE(Session::CurrentUserName, QStringLiteral("admin"));
        QCOMPARE(Session::CurrentUserPower, Roles::PowerAdmin);
        QVERIFY(!Session::CurrentRealName.isEmpty());
        QCOMPARE(IniReadString(QStringLiteral("Main"), QStringLiteral("LastLogin"), QString()),
                 QStringLiteral("ADMIN"));
    }

    void failuresKeepTheWindowOpen_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        // Each row must be refused with the same tip, whatever the cause.
        QTest::newRow("wrong password") << "clerk"
                                        << "PW";
        QTest::newRow("blanks around the name") << " clerk"
                                                << "pw";
        QTest::newRow("unknown user") << "nobody"
                                      << "";
        QTest::newRow("inactive account") << "gone"
                                          << "pw";
    }

    void failuresKeepTheWindowOpen()
    {
        QFETCH(QString, userName);
        QFETCH(QString, password);
        TempProgram program;
        RecordingPrompter prompts;
        addUser(QStringLiteral("clerk"), QStringLiteral("张三"), QStringLiteral("pw"), Roles::StatusActive);
        addUser(QStringLiteral("gone"), QStringLiteral("李四"), QStringLiteral("pw"), Roles::StatusInactive);

        TfrmLogin login;
        login.show();
        login.findChild<QComboBox *>(QStringLiteral("cbUserName"))->setEditText(userName);
        auto *passwordEdit = login.findChild<QLineEdit *>(QStringLiteral("edtPWD"));
        passwordEdit->setText(password);
        // Runs the login action directly, without a key press.
        login.actLoginExecute();

        QVERIFY(login.isVisible());
        QCOMPARE(login.result(), int(QDialog::Rejected));
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.first().first, MessageKind::Tip);
        QCOMPARE(prompts.messages.first().second, LoginFailed);
        // A refused login clears the password field but keeps the window open.
        QVERIFY(passwordEdit->text().isEmpty());
        QVERIFY(Session::CurrentUserName.isEmpty());
    }

    void missingDatabaseSaysWhy()
    {
        // No database in this folder, so the user list stays empty.
        TempProgram program(TempProgram::EmptyData);
        RecordingPrompter prompts;
        TfrmLogin login;
        login.show();
        QCOMPARE(login.findChild<QComboBox *>(QStringLiteral("cbUserName"))->count(), 0);

        login.actLoginExecute();
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.first().first, MessageKind::Error);
        // The error names the absolute path of the expected database file.
        QCOMPARE(prompts.messages.first().second,
                 QStringLiteral("连接数据库失败\r")
                     + QFileInfo(program.path(QStringLiteral("Data/Data.db"))).absoluteFilePath()
                     + QStringLiteral("：数据库文件不存在"));
        QVERIFY(login.isVisible());
        // A failed login must not create the database file.
        QVERIFY(!QFile::exists(program.path(QStringLiteral("Data/Data.db"))));
    }

    void escapeEndsTheLogin()
    {
        TempProgram program;
        TfrmLogin login;
        login.show();
        // Escape in the password field rejects and hides the window.
        QTest::keyClick(login.findChild<QLineEdit *>(QStringLiteral("edtPWD")), Qt::Key_Escape);
        QCOMPARE(login.result(), int(QDialog::Rejected));
        QVERIFY(!login.isVisible());
    }
};

QTEST_MAIN(TestLoginWindow)
#include "tst_login_window.moc"
