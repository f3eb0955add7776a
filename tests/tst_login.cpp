/*
 * Checks user login and the active-user list against a temporary program folder. Before each slot,
 * init() seeds three hashed-password accounts next to the admin account that the data rows expect.
 * Each slot gets a fresh TempProgram and RecordingPrompter, so rows added in one slot never reach
 * the next, and cleanup() fails a slot if anything was shown to the user. The authenticate rows
 * set the matching rules: names match in any letter case but not with blanks around them,
 * passwords are trimmed but case-sensitive, and inactive or unknown accounts are refused. Other
 * slots cover clear-text passwords rehashed on success, two names differing only in case, and a
 * missing database.
 */
#include "core/base/Password.h"
#include "core/data/AdoHelper.h"
#include "core/users/Login.h"
#include "support/TestSupport.h"

#include <QtTest>

namespace {

// Binds every value as a parameter and stores pwd exactly as given. A slot can therefore seed
// either a hash or a clear-text password, as clearTextPasswordIsUpgraded does. Returns whether
// InsertData succeeded.
bool addUser(const QString &name, const QString &realName, const QString &pwd, const QString &power,
             const QString &status)
{
    return InsertData("insert into tb_User (UserName, RealName, PWD, Power, Status)"
                      " values (?, ?, ?, ?, ?)",
                      {name, realName, pwd, power, status});
}

QString storedPassword(const QString &name)
{
    const auto list = GetStringList("select PWD from tb_User where UserName = ?", {name});
    // Yields "<missing>" when the query fails or does not find exactly one row. A later comparison
    // then fails visibly instead of matching an empty stored value.
    return list && list->size() == 1 ? list->first() : QStringLiteral("<missing>");
}

} // namespace

class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void authenticate_data();
    void authenticate();
    void clearTextPasswordIsUpgraded();
    void wrongClearTextPasswordLeavesRow();
    void sameNameInOtherCase();
    void activeUserNames();
    void missingDatabase();

private:
    // Owns the temporary program folder and its database for one slot. cleanup() releases the
    // prompter first, then this.
    std::unique_ptr<TempProgram> m_program;
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestLogin::init()
{
    m_program = std::make_unique<TempProgram>();
    QVERIFY(m_program->isValid());
    m_prompter = std::make_unique<RecordingPrompter>();
    // Dora's password is the hash of the empty string, while Bob's is not. So the "another user's
    // password" row (Bob, empty) must be refused even though another account accepts an empty
    // password.
    QVERIFY(addUser("Bob", "鲍勃", Password::hash("Secret"), "普通用户", "有效"));
    // carl is inactive, so the "inactive user" row with the correct password "c" must still be
    // refused.
    QVERIFY(addUser("carl", "卡尔", Password::hash("c"), "管理员", "失效"));
    QVERIFY(addUser("Dora", "多拉", Password::hash(""), "普通用户", "有效"));
}

void TestLogin::cleanup()
{
    // Every slot must finish without a message to the user. This includes failed logins and the
    // missing database.
    QVERIFY(m_prompter->messages.isEmpty());
    m_prompter.reset();
    m_program.reset();
}

void TestLogin::authenticate_data()
{
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("storedName"); // empty: login refused
    QTest::addColumn<QString>("realName");
    QTest::addColumn<QString>("power");

    QTest::newRow("admin, empty password") << "admin"
                                           << ""
                                           << "admin"
                                           << "管理员"
                                           << "管理员";
    QTest::newRow("admin, blanks only") << "admin"
                                        << "   "
                                        << "admin"
                                        << "管理员"
                                        << "管理员";
    QTest::newRow("name in other case") << "ADMIN"
                                        << ""
                                        << "admin"
                                        << "管理员"
                                        << "管理员";
    // Blanks around the name are not trimmed, unlike the password: " admin" and "admin " both
    // fail.
    QTest::newRow("blank before name") << " admin"
                                       << ""
                                       << ""
                                       << ""
                                       << "";
    QTest::newRow("blank after name") << "admin "
                                      << ""
                                      << ""
                                      << ""
                                      << "";
    QTest::newRow("admin, wrong password") << "admin"
                                           << "x"
                                           << ""
                                           << ""
                                           << "";
    QTest::newRow("user") << "Bob"
                          << "Secret"
                          << "Bob"
                          << "鲍勃"
                          << "普通用户";
    QTest::newRow("user, name lower case") << "bob"
                                           << "Secret"
                                           << "Bob"
                                           << "鲍勃"
                                           << "普通用户";
    // " Secret\t" is trimmed to "Secret" and matches Bob's hash.
    QTest::newRow("password trimmed") << "Bob"
                                      << " Secret\t"
                                      << "Bob"
                                      << "鲍勃"
                                      << "普通用户";
    QTest::newRow("password case counts") << "Bob"
                                          << "secret"
                                          << ""
                                          << ""
                                          << "";
    QTest::newRow("another user's password") << "Bob"
                                             << ""
                                             << ""
                                             << ""
                                             << "";
    QTest::newRow("inactive user") << "carl"
                                   << "c"
                                   << ""
                                   << ""
                                   << "";
    QTest::newRow("unknown user") << "nobody"
                                  << ""
                                  << ""
                                  << ""
                                  << "";
    QTest::newRow("empty name") << ""
                                << ""
                                << ""
                                << ""
                                << "";
    // A wildcard character as the name must match no account, although rows exist.
    QTest::newRow("name with wildcard") << "%"
                                        << ""
                                        << ""
                                        << ""
                                        << "";
}

void TestLogin::authenticate()
{
    QFETCH(QString, userName);
    QFETCH(QString, password);
    QFETCH(QString, storedName);
    QFETCH(QString, realName);
    QFETCH(QString, power);

    const auto user = Login::authenticate(userName, password);
    // Success is expected exactly when storedName is set. The returned userName is the stored
    // spelling, so "bob" yields "Bob".
    QCOMPARE(user.has_value(), !storedName.isEmpty());
    if (user) {
        QCOMPARE(user->userName, storedName);
        QCOMPARE(user->realName, realName);
        QCOMPARE(user->power, power);
    }
}

void TestLogin::clearTextPasswordIsUpgraded()
{
    // Stores "pw" in clear text rather than as a hash.
    QVERIFY(addUser("Eve", "伊芙", "pw", "普通用户", "有效"));
    // Differing name case and a padded password still match the clear-text row.
    const auto user = Login::authenticate("eve", " pw ");
    QVERIFY(user);
    QCOMPARE(user->userName, QStringLiteral("Eve"));

    const QString pwd = storedPassword("Eve");
    // After the successful login the row holds a hash that verifies "pw".
    QVERIFY2(Password::isHash(pwd), qPrintable(pwd));
    QVERIFY(Password::verify("pw", pwd));
    // The upgraded row keeps the same rules: "pw" is accepted, "PW" is refused.
    QVERIFY(Login::authenticate("Eve", "pw"));
    QVERIFY(!Login::authenticate("Eve", "PW"));
    // The stored hash is unchanged by the logins that follow, so a hashed row is not rewritten
    // again.
    QCOMPARE(storedPassword("Eve"), pwd);
}

void TestLogin::wrongClearTextPasswordLeavesRow()
{
    QVERIFY(addUser("Eve", "伊芙", "pw", "普通用户", "有效"));
    QVERIFY(!Login::authenticate("Eve", "PW"));
    QVERIFY(!Login::authenticate("Eve", ""));
    // Failed logins must leave the clear-text password untouched.
    QCOMPARE(storedPassword("Eve"), QStringLiteral("pw"));
}

void TestLogin::sameNameInOtherCase()
{
    // Names are only checked before insert; should two rows still match,
    // the password decides which account logs in.
    QVERIFY(addUser("BOB", "大鲍勃", Password::hash("other"), "管理员", "有效"));
    // Both "Bob" and "BOB" match "bob". The real name shows which row the password picked.
    QCOMPARE(Login::authenticate("bob", "Secret")->realName, QStringLiteral("鲍勃"));
    QCOMPARE(Login::authenticate("bob", "other")->realName, QStringLiteral("大鲍勃"));
}

void TestLogin::activeUserNames()
{
    // Fay has an empty real name and password but is active, so she is listed.
    QVERIFY(addUser("Fay", "", "", "普通用户", "有效"));
    // After this Dora is inactive too, and carl already was. Only admin, Bob and Fay remain, in
    // that order.
    QVERIFY(UpdateData("update tb_User set Status = ? where UserName = ?", {"失效", "Dora"}));
    const auto names = Login::activeUserNames();
    QVERIFY(names);
    QCOMPARE(*names, (QStringList{"admin", "Bob", "Fay"}));
}

void TestLogin::missingDatabase()
{
    m_program.reset(); // one program folder at a time
    // EmptyData leaves the folder without a usable database. Both calls must come back empty, and
    // cleanup() still expects no message.
    m_program = std::make_unique<TempProgram>(TempProgram::EmptyData);
    QVERIFY(!Login::activeUserNames());
    QVERIFY(!Login::authenticate("admin", ""));
}

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
