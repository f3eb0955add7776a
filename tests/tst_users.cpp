// The user window driven like a user would: the rights of each login on
// each row, the checks of 增加, password handling, the message line and the
// list; and the usage-notes window.
#include "core/base/AppPaths.h"
#include "core/base/Password.h"
#include "core/data/AdoHelper.h"
#include "core/users/Login.h"
#include "core/users/Session.h"
#include "core/users/UserStore.h"
#include "gui/main/frmHelp.h"
#include "gui/users/frmUser.h"
#include "gui/widgets/AutoHideMessage.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// The role and status texts that the window's combo boxes offer and that the Power and Status
// columns of tb_User store. The tests compare them against both the widgets and the stored rows.
const QString Admin = QStringLiteral("管理员");
const QString User = QStringLiteral("普通用户");
const QString Active = QStringLiteral("有效");
const QString Inactive = QStringLiteral("失效");

// One stored column of an account.
QString stored(const char *column, const QString &userName)
{
    // The user name is bound as a parameter, while the column name is spliced into the query text.
    // A failed query, or any result other than exactly one row, yields "<missing>". Tests compare
    // with that marker to prove an account was not written or was deleted, as with stored("ID",
    // "u2") after a refused add.
    const auto values = GetStringList(
        QStringLiteral("select %1 from tb_User where UserName = ?").arg(QLatin1String(column)), {userName});
    return values && values->size() == 1 ? values->first() : QStringLiteral("<missing>");
}

int userCount()
{
    // Returns -1 when the query fails, so a read error is told apart from an empty table.
    const auto ids = GetStringList(QStringLiteral("select ID from tb_User"));
    return ids ? int(ids->size()) : -1;
}

// The list's model is read directly, so checks see the rows the view holds and not a fresh query.
QAbstractItemModel *model(QObject &window) { return child<QTableView>(window, "sgList")->model(); }

QString cell(QAbstractItemModel *model, int row, int column) { return model->index(row, column).data().toString(); }

// Adds an account as the top administrator would.
bool insertUser(const QString &userName, const QString &realName, const QString &password, const QString &power,
                const QString &status)
{
    // Goes through UserStore as the top administrator instead of through the window, so accounts
    // can be added while the window is hidden or before it is built. Only the ok flag of the
    // result is kept.
    return UserStore::insert(Actor{QStringLiteral("admin"), Roles::PowerAdmin}, {userName, realName, power, status},
                             password)
        .ok;
}

// Searches column 2, the user-name column, with an exact case-sensitive comparison. It returns the
// first matching row, or -1 when no row holds that text.
int rowOf(QObject &window, const QString &userName)
{
    QAbstractItemModel *m = model(window);
    for (int row = 0; row < m->rowCount(); ++row) {
        if (cell(m, row, 2) == userName)
            return row;
    }
    return -1;
}

QString message(QObject &window) { return child<QLabel>(window, "lblMsg")->text(); }
QLineEdit *edit(QObject &window, const char *name) { return child<QLineEdit>(window, name); }
QPushButton *button(QObject &window, const char *name) { return child<QPushButton>(window, name); }
QComboBox *combo(QObject &window, const char *name) { return child<QComboBox>(window, name); }
// chkClearPWD is the box that, once clicked, empties both password fields and locks them, as
// updatePassword checks.
QCheckBox *clearPassword(QObject &window) { return child<QCheckBox>(window, "chkClearPWD"); }

// Clicks the row of userName in the list like the mouse does.
void clickRow(TfrmUser &window, const QString &userName)
{
    // The click lands on the centre of the user-name cell in the viewport. Selection therefore
    // goes through the view's own mouse handling, as a real click would.
    auto *view = child<QTableView>(window, "sgList");
    const int row = rowOf(window, userName);
    // On failure the message names the user that has no row.
    QVERIFY2(row >= 0, qPrintable(userName));
    const QRect cell = view->visualRect(view->model()->index(row, 2));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

// Both fields are filled before the button is clicked, so the window compares them at that moment.
void fillPasswords(QObject &window, const QString &password, const QString &confirmation)
{
    edit(window, "edtPWD")->setText(password);
    edit(window, "edtConfPWD")->setText(confirmation);
}

} // namespace

// Each test starts from a fresh temporary program with its own database. That database holds an
// account named admin, to which init adds boss, clerk and bob. The session is set through logInAs,
// and the window is then built with shown(). Because a window reads the session when it is built
// or shown, logInAs must come before shown() for the login to apply.
class TestUsers : public QObject
{
    Q_OBJECT

private slots:
    // The three hashes line up by index with the seed names in init. boss gets "boss", clerk gets
    // "clerk" and bob gets "pw", which is why the tests log bob in with "pw".
    void initTestCase()
    {
        // Hashing is slow on purpose; the seed accounts share one set.
        for (const char *password : {"boss", "clerk", "pw"})
            m_seedHashes << Password::hash(QLatin1String(password));
    }

    void init()
    {
        // The program must exist before the seed rows are inserted, since InsertData writes into
        // its database.
        m_program = std::make_unique<TempProgram>();
        QVERIFY(m_program->isValid());
        m_prompter = std::make_unique<RecordingPrompter>();
        // These three lists and m_seedHashes are read with the same index i, so their orders must
        // match.
        const QStringList names{"boss", "clerk", "bob"};
        const QStringList realNames{"老板", "职员", "鲍勃"};
        const QStringList powers{Admin, User, User};
        for (int i = 0; i < names.size(); ++i) {
            // Plain SQL bypasses UserStore's name checks. All three seeds are stored as active.
            QVERIFY(InsertData("insert into tb_User (UserName, RealName, PWD, Power, Status) values (?, ?, ?, ?, ?)",
                               {names[i], realNames[i], m_seedHashes[i], powers[i], Active}));
        }
        // Every test starts as admin with the administrator role unless it calls logInAs again.
        logInAs("admin", Admin);
    }

    void cleanup()
    {
        // The test fails if the window raised any prompt whose text was recorded.
        QCOMPARE(m_prompter->texts(), QStringList());
        // The window is destroyed before the prompter and the temporary program, so it never
        // outlives the database it reads. The login is then cleared so no session leaks into the
        // next test.
        m_window.reset();
        m_prompter.reset();
        m_program.reset();
        logInAs(QString(), QString());
    }

    void window()
    {
        // Checks the start state before any row is clicked.
        TfrmUser &w = shown();
        QCOMPARE(w.windowTitle(), QStringLiteral("用户管理"));
        QVERIFY(!w.isModal());
        QCOMPARE(child<QGroupBox>(w, "gbCtrl")->title(), QStringLiteral("编辑"));
        QCOMPARE(child<QGroupBox>(w, "gbList")->title(), QStringLiteral("已有用户"));
        QCOMPARE(button(w, "btnClean")->text(), QStringLiteral("重置"));
        QVERIFY(button(w, "btnAdd")->isDefault());
        QVERIFY(!button(w, "btnUpdate")->isEnabled());
        QVERIFY(!button(w, "btnDelete")->isEnabled());
        // The clear-password box is locked until a row is loaded.
        QVERIFY(!clearPassword(w)->isEnabled());
        QCOMPARE(edit(w, "edtPWD")->echoMode(), QLineEdit::Password);
        QCOMPARE(edit(w, "edtConfPWD")->echoMode(), QLineEdit::Password);
        QCOMPARE(combo(w, "cbStatus")->currentText(), Active);
        QCOMPARE(combo(w, "cbStatus")->itemText(1), Inactive);
        QCOMPARE(combo(w, "cbPower")->currentText(), Admin);
        QCOMPARE(combo(w, "cbPower")->itemText(1), User);
        QCOMPARE(message(w), QStringLiteral("提示"));

        auto *view = child<QTableView>(w, "sgList");
        QStringList titles;
        for (int column = 0; column < view->model()->columnCount(); ++column)
            titles << view->model()->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{"序号", "ID", "用户名", "真实姓名", "用户权限", "状态"}));
        // The ID column is in the model but hidden from the view.
        QVERIFY(view->isColumnHidden(1));
        QCOMPARE(view->columnWidth(0), 60);
        QCOMPARE(view->columnWidth(5), 150);
        // admin is row 0, ahead of the three seeds. Column 0 counts from 1, so the fourth row,
        // index 3, reads "4".
        QCOMPARE(cell(model(w), 0, 2), QStringLiteral("admin")); // oldest first
        QCOMPARE(cell(model(w), 3, 0), QStringLiteral("4"));
    }

    // Each row names the login, its role and the row clicked, then whether the role and status
    // boxes, 修改 and 删除 are enabled afterwards. The clear-password box follows 修改. The rows show
    // several rules. The name admin matches in any case, so "Admin" still may not change its own
    // role or delete itself. Other administrators may edit and delete any row except admin's,
    // their own included. An ordinary user may change only their own row, and only when the case
    // matches. A role other than the two known ones, or none at all, grants nothing, even to
    // admin.
    void enablingRules_data()
    {
        QTest::addColumn<QString>("loginName");
        QTest::addColumn<QString>("loginPower");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<bool>("roleAndStatus");
        QTest::addColumn<bool>("update");
        QTest::addColumn<bool>("remove");

        QTest::newRow("admin, other row") << "admin"
                                          << "管理员"
                                          << "clerk" << true << true << true;
        QTest::newRow("admin, other administrator") << "admin"
                                                    << "管理员"
                                                    << "boss" << true << true << true;
        QTest::newRow("admin, own row") << "admin"
                                        << "管理员"
                                        << "admin" << false << true << false;
        QTest::newRow("Admin in other case, own row") << "Admin"
                                                      << "管理员"
                                                      << "admin" << false << true << false;
        QTest::newRow("administrator, other row") << "boss"
                                                  << "管理员"
                                                  << "clerk" << true << true << true;
        QTest::newRow("administrator, own row") << "boss"
                                                << "管理员"
                                                << "boss" << true << true << true;
        QTest::newRow("administrator, admin row") << "boss"
                                                  << "管理员"
                                                  << "admin" << false << false << false;
        QTest::newRow("user, own row") << "clerk"
                                       << "普通用户"
                                       << "clerk" << false << true << false;
        QTest::newRow("user, other user") << "clerk"
                                          << "普通用户"
                                          << "bob" << false << false << false;
        QTest::newRow("user, administrator") << "clerk"
                                             << "普通用户"
                                             << "boss" << false << false << false;
        QTest::newRow("user, admin row") << "clerk"
                                         << "普通用户"
                                         << "admin" << false << false << false;
        QTest::newRow("user, own row in other case") << "Clerk"
                                                     << "普通用户"
                                                     << "clerk" << false << false << false;
        QTest::newRow("other role, own row") << "clerk"
                                             << "访客"
                                             << "clerk" << false << false << false;
        QTest::newRow("no role, admin row") << "admin"
                                            << ""
                                            << "admin" << false << false << false;
    }

    // 增加 depends only on the role. Clicking a row loads it, locks the name and disables 增加
    // whatever the rights.
    void enablingRules()
    {
        QFETCH(QString, loginName);
        QFETCH(QString, loginPower);
        QFETCH(QString, clicked);
        QFETCH(bool, roleAndStatus);
        QFETCH(bool, update);
        QFETCH(bool, remove);

        logInAs(loginName, loginPower);
        TfrmUser &w = shown();
        // The role alone decides. In the "no role, admin row" case the name admin with an empty
        // role still leaves 增加 disabled.
        const bool administrator = loginPower == Admin;
        QCOMPARE(button(w, "btnAdd")->isEnabled(), administrator);

        clickRow(w, clicked);
        QCOMPARE(edit(w, "edtUserName")->text(), clicked);
        QVERIFY(!edit(w, "edtUserName")->isEnabled());
        QCOMPARE(combo(w, "cbPower")->isEnabled(), roleAndStatus);
        QCOMPARE(combo(w, "cbStatus")->isEnabled(), roleAndStatus);
        QCOMPARE(button(w, "btnUpdate")->isEnabled(), update);
        QCOMPARE(button(w, "btnDelete")->isEnabled(), remove);
        QCOMPARE(clearPassword(w)->isEnabled(), update);
        QVERIFY(!button(w, "btnAdd")->isEnabled());
        QVERIFY(button(w, "btnClean")->isEnabled());

        // 重置 returns to the start state; 增加 only for administrators.
        button(w, "btnClean")->click();
        QCOMPARE(button(w, "btnAdd")->isEnabled(), administrator);
        QVERIFY(!button(w, "btnUpdate")->isEnabled());
        QVERIFY(!button(w, "btnDelete")->isEnabled());
        QVERIFY(edit(w, "edtUserName")->isEnabled());
        QVERIFY(edit(w, "edtUserName")->text().isEmpty());
        QVERIFY(combo(w, "cbPower")->isEnabled());
        // 重置 selects the first item of each box, 管理员 and 有效, as in the start state.
        QCOMPARE(combo(w, "cbPower")->currentText(), Admin);
        QCOMPARE(combo(w, "cbStatus")->currentText(), Active);
    }

    // Every result appears on the message line behind the prefix "提示: ". The rows show that names
    // are trimmed and compared without regard to case, so " BOB " clashes with bob and "Admin"
    // with admin. Real names are trimmed and must be unique. The two passwords are compared with
    // case counting, so "a" and "A" differ.
    void addChecks_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("realName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("expected");

        QTest::newRow("new account") << "eve"
                                     << "伊芙"
                                     << "e"
                                     << "e"
                                     << "提示: 增加成功！";
        QTest::newRow("empty name") << ""
                                    << "伊芙"
                                    << ""
                                    << ""
                                    << "提示: 用户名不能为空！";
        QTest::newRow("blank name") << "  "
                                    << "伊芙"
                                    << ""
                                    << ""
                                    << "提示: 用户名不能为空！";
        QTest::newRow("passwords differ") << "eve"
                                          << "伊芙"
                                          << "a"
                                          << "b"
                                          << "提示: 两次输入的密码不相同！";
        QTest::newRow("passwords differ in case") << "eve"
                                                  << "伊芙"
                                                  << "a"
                                                  << "A"
                                                  << "提示: 两次输入的密码不相同！";
        QTest::newRow("Admin is admin") << "Admin"
                                        << "伊芙"
                                        << ""
                                        << ""
                                        << "提示: 用户名已存在！";
        QTest::newRow("taken name, other case, blanks") << " BOB "
                                                        << "伊芙"
                                                        << ""
                                                        << ""
                                                        << "提示: 用户名已存在！";
        QTest::newRow("taken full name") << "eve"
                                         << "鲍勃"
                                         << ""
                                         << ""
                                         << "提示: 真实姓名已存在！";
        QTest::newRow("taken full name with blanks") << "eve"
                                                     << " 老板 "
                                                     << ""
                                                     << ""
                                                     << "提示: 真实姓名已存在！";
    }

    void addChecks()
    {
        QFETCH(QString, userName);
        QFETCH(QString, realName);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, expected);

        TfrmUser &w = shown();
        const int before = userCount();
        edit(w, "edtUserName")->setText(userName);
        edit(w, "edtRealName")->setText(realName);
        fillPasswords(w, password, confirmation);
        // The role is set to 普通用户 so the success row can check the stored Power. Status is left at
        // its default, 有效.
        combo(w, "cbPower")->setCurrentText(User);
        button(w, "btnAdd")->click();

        QCOMPARE(message(w), expected);
        const bool added = expected == QStringLiteral("提示: 增加成功！");
        QCOMPARE(userCount(), before + (added ? 1 : 0));
        // rowOf compares the untrimmed text. A refused " BOB " therefore finds no row with that
        // exact name and yields -1, as expected.
        QCOMPARE(rowOf(w, userName) >= 0, added);
        // Success empties the fields; a refusal keeps them.
        QCOMPARE(edit(w, "edtUserName")->text(), added ? QString() : userName);
        if (added) {
            QCOMPARE(stored("Power", userName), User);
            QCOMPARE(stored("Status", userName), Active);
        }
    }

    // The first add leaves the real name and both passwords empty and still succeeds, storing an
    // empty RealName. The second add's blanks trim to that same empty name, so it is refused as a
    // duplicate.
    void emptyFullNamesCountAsTaken()
    {
        TfrmUser &w = shown();
        edit(w, "edtUserName")->setText("u1");
        button(w, "btnAdd")->click();
        QCOMPARE(message(w), QStringLiteral("提示: 增加成功！"));
        QCOMPARE(stored("RealName", "u1"), QString());

        edit(w, "edtUserName")->setText("u2");
        edit(w, "edtRealName")->setText("   ");
        button(w, "btnAdd")->click();
        QCOMPARE(message(w), QStringLiteral("提示: 真实姓名已存在！"));
        QCOMPARE(stored("ID", "u2"), QStringLiteral("<missing>"));
    }

    // "  s3cret " and "s3cret" count as equal, so the password is trimmed before the comparison
    // and before hashing.
    void passwordIsHashedAndTrimmed()
    {
        TfrmUser &w = shown();
        edit(w, "edtUserName")->setText("eve");
        edit(w, "edtRealName")->setText("伊芙");
        fillPasswords(w, "  s3cret ", "s3cret");
        button(w, "btnAdd")->click();
        QCOMPARE(message(w), QStringLiteral("提示: 增加成功！"));

        const QString pwd = stored("PWD", "eve");
        // The stored value must be a hash that verifies against the trimmed text and contains no
        // plain text.
        QVERIFY2(Password::isHash(pwd), qPrintable(pwd));
        QVERIFY(!pwd.contains("s3cret"));
        QVERIFY(Password::verify("s3cret", pwd));
        QVERIFY(Login::authenticate("eve", "s3cret"));
        // Login also trims what is typed, tabs included. An empty password is refused because the
        // account has one.
        QVERIFY(Login::authenticate("eve", "\ts3cret  "));
        QVERIFY(!Login::authenticate("eve", ""));
    }

    // bob logs in first, so the refusal afterwards comes from the status change alone.
    void inactiveAccountCannotLogIn()
    {
        TfrmUser &w = shown();
        QVERIFY(Login::authenticate("bob", "pw"));
        clickRow(w, "bob");
        combo(w, "cbStatus")->setCurrentText(Inactive);
        button(w, "btnUpdate")->click();
        QCOMPARE(message(w), QStringLiteral("提示: 修改成功！"));

        // Only active accounts are listed for login, in this order. bob drops out once set to 失效.
        QCOMPARE(Login::activeUserNames().value_or(QStringList()), (QStringList{"admin", "boss", "clerk"}));
        QVERIFY(!Login::authenticate("bob", "pw"));
        const int row = rowOf(w, "bob");
        QVERIFY(row >= 0);
        // Column 5 shows the new status without reopening the window.
        QCOMPARE(cell(model(w), row, 5), Inactive);
    }

    // The role and status boxes are disabled on a user's own row, yet setCurrentText still changes
    // them. The stored Power and Status show that the save ignores these values for a
    // non-administrator. The real name is stored trimmed, and the new password replaces "clerk".
    void userChangesOnlyOwnNameAndPassword()
    {
        logInAs("clerk", User);
        TfrmUser &w = shown();
        clickRow(w, "clerk");
        edit(w, "edtRealName")->setText(" 新职员 ");
        fillPasswords(w, "new", "new");
        // Even a role or status slipped into the disabled lists is not written.
        combo(w, "cbPower")->setCurrentText(Admin);
        combo(w, "cbStatus")->setCurrentText(Inactive);
        button(w, "btnUpdate")->click();

        QCOMPARE(message(w), QStringLiteral("提示: 修改成功！"));
        QCOMPARE(stored("RealName", "clerk"), QStringLiteral("新职员"));
        QCOMPARE(stored("Power", "clerk"), User);
        QCOMPARE(stored("Status", "clerk"), Active);
        QVERIFY(Login::authenticate("clerk", "new"));
        QVERIFY(!Login::authenticate("clerk", "clerk"));
        QVERIFY(!button(w, "btnAdd")->isEnabled());
    }

    // logsIn is a password that must log bob in afterwards, and refused is one that must fail.
    // Empty or blank fields keep the old password "pw". A trimmed new one replaces it. Clearing on
    // purpose sets an empty password, so "" logs in and "pw" fails. Differing passwords refuse the
    // whole update.
    void updatePassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<bool>("clearOnPurpose");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("logsIn");
        QTest::addColumn<QString>("refused");

        QTest::newRow("fields empty keep it") << ""
                                              << "" << false << "提示: 修改成功！"
                                              << "pw"
                                              << "";
        QTest::newRow("blanks only keep it") << "  "
                                             << " " << false << "提示: 修改成功！"
                                             << "pw"
                                             << "";
        QTest::newRow("new one, trimmed") << " nw "
                                          << "nw" << false << "提示: 修改成功！"
                                          << "nw"
                                          << "pw";
        QTest::newRow("emptied on purpose") << "typed"
                                            << "other" << true << "提示: 修改成功！"
                                            << ""
                                            << "pw";
        QTest::newRow("passwords differ") << "a"
                                          << "b" << false << "提示: 两次输入的密码不相同！"
                                          << "pw"
                                          << "a";
    }

    void updatePassword()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(bool, clearOnPurpose);
        QFETCH(QString, expected);
        QFETCH(QString, logsIn);
        QFETCH(QString, refused);

        TfrmUser &w = shown();
        clickRow(w, "bob");
        edit(w, "edtRealName")->setText("鲍勃二");
        fillPasswords(w, password, confirmation);
        // Clicking the box wipes and locks both fields. The differing "typed" and "other"
        // therefore never reach the comparison.
        if (clearOnPurpose) {
            clearPassword(w)->click();
            QVERIFY(edit(w, "edtPWD")->text().isEmpty());
            QVERIFY(edit(w, "edtConfPWD")->text().isEmpty());
            QVERIFY(!edit(w, "edtPWD")->isEnabled());
            QVERIFY(!edit(w, "edtConfPWD")->isEnabled());
        }
        button(w, "btnUpdate")->click();

        QCOMPARE(message(w), expected);
        const bool changed = expected == QStringLiteral("提示: 修改成功！");
        // A refused update also leaves the real name unchanged.
        QCOMPARE(stored("RealName", "bob"), changed ? QStringLiteral("鲍勃二") : QStringLiteral("鲍勃"));
        // PWD stays a hash in every case, an emptied password included.
        QVERIFY(Password::isHash(stored("PWD", "bob")));
        QVERIFY(Login::authenticate("bob", logsIn));
        QVERIFY(!Login::authenticate("bob", refused));
        // After a successful save the clear-password box and the password field are back in their
        // start state.
        if (changed) {
            QVERIFY(!clearPassword(w)->isChecked());
            QVERIFY(!clearPassword(w)->isEnabled());
            QVERIFY(edit(w, "edtPWD")->isEnabled());
        }
    }

    void deleteAccount()
    {
        // An administrator other than admin may delete its own account.
        logInAs("boss", Admin);
        TfrmUser &w = shown();
        clickRow(w, "boss");
        // The answer is queued before the click, because the confirmation is asked during the
        // click.
        m_prompter->answers << true;
        button(w, "btnDelete")->click();
        QCOMPARE(message(w), QStringLiteral("提示: 删除成功！"));
        QCOMPARE(rowOf(w, "boss"), -1);
        QCOMPARE(stored("ID", "boss"), QStringLiteral("<missing>"));
        // After deletion the form returns to its start state. 增加 is enabled because boss keeps the
        // administrator role in the session.
        QVERIFY(!button(w, "btnUpdate")->isEnabled());
        QVERIFY(!button(w, "btnDelete")->isEnabled());
        QVERIFY(button(w, "btnAdd")->isEnabled());
    }

    void messageLineResetsAfterFiveTicks()
    {
        TfrmUser &w = shown();
        // Ticks are driven by calling the timer slot directly, so no real time passes.
        AutoHideMessage *timer = w.messageTimer();
        // Starting from 1 shows that a new message resets the count. Four ticks then keep the
        // text, and the fifth restores "提示" and puts the tag back at StartTag.
        timer->setTag(1); // 增加 starts the count again
        button(w, "btnAdd")->click();
        QCOMPARE(message(w), QStringLiteral("提示: 用户名不能为空！"));
        for (int tick = 0; tick < 4; ++tick)
            timer->tmrAutoHideMsgTimer();
        QCOMPARE(message(w), QStringLiteral("提示: 用户名不能为空！"));
        timer->tmrAutoHideMsgTimer();
        QCOMPARE(message(w), QStringLiteral("提示"));
        QCOMPARE(timer->tag(), AutoHideMessage::StartTag);
    }

    void listNeverShowsPasswords()
    {
        // Added through UserStore with a plain password, so the list shows five rows: admin, the
        // three seeds and eve.
        QVERIFY(insertUser("eve", "伊芙", "topsecret", User, Active));
        TfrmUser &w = shown();
        const QString hash = stored("PWD", "eve");
        QAbstractItemModel *m = model(w);
        QCOMPARE(m->columnCount(), 6);
        QCOMPARE(m->rowCount(), 5);
        for (int row = 0; row < m->rowCount(); ++row) {
            for (int column = 0; column < m->columnCount(); ++column) {
                const QString cell = m->index(row, column).data().toString();
                // Each cell is checked against the plain text, the "$argon2" prefix and the exact
                // stored hash.
                QVERIFY2(!cell.contains("topsecret") && !cell.contains("$argon2") && cell != hash, qPrintable(cell));
            }
        }
    }

    void escHidesAndShowReloads()
    {
        TfrmUser &w = shown();
        // Esc in an edit field hides the window without destroying it, so the same object can be
        // shown again.
        QTest::keyClick(edit(w, "edtRealName"), Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        // The account is added and the login changed while the window is hidden. show() must then
        // reload the list and apply the new rights: eve is listed and 增加 is disabled for an
        // ordinary user.
        QVERIFY(insertUser("eve", "伊芙", "", User, Active));
        logInAs("clerk", User);
        w.show();
        QVERIFY(rowOf(w, "eve") >= 0);
        QVERIFY(!button(w, "btnAdd")->isEnabled());
    }

    void helpWindowCloses_data()
    {
        QTest::addColumn<QString>("how");
        // Four ways to close the help window, each expected to hide it.
        QTest::newRow("click on the text") << "label";
        QTest::newRow("click on the data folder") << "folder";
        QTest::newRow("click on the window") << "window";
        QTest::newRow("Esc") << "esc";
    }

    void helpWindowCloses()
    {
        QFETCH(QString, how);
        TfrmHelp help(nullptr);
        help.show();
        QCOMPARE(help.windowTitle(), QStringLiteral("使用说明"));
        auto *label = child<QLabel>(help, "lblHelp");
        // The expected text uses \r\n line breaks, so the label must keep them as they are.
        QCOMPARE(
            label->text(),
            QStringLiteral(
                "1、普通用户\r\n     只能添加收据，不能修改和删除\r\n\r\n2、管理员用户\r\n   （1）拥有管理用户帐号的权限"
                "\r\n   （2）可以进行还原数据库操作  \r\n   （3）可以添加、修改、删除收据"));
        // Where the data are, wherever this run keeps them.
        QCOMPARE(child<QLabel>(help, "lblDataDir")->text(),
                 QStringLiteral("数据目录：") + QDir::toNativeSeparators(AppPaths::dataDir()));
        // The window click at (2, 2) lands in the corner, away from both labels.
        if (how == QLatin1String("label"))
            QTest::mouseClick(label, Qt::LeftButton);
        else if (how == QLatin1String("folder"))
            QTest::mouseClick(child<QLabel>(help, "lblDataDir"), Qt::LeftButton);
        else if (how == QLatin1String("window"))
            QTest::mouseClick(&help, Qt::LeftButton, {}, QPoint(2, 2));
        else
            QTest::keyClick(&help, Qt::Key_Escape);
        QVERIFY(!help.isVisible());
    }

private:
    // Writes the global session fields that the window reads when it is built and when it is
    // shown.
    static void logInAs(const QString &name, const QString &power)
    {
        Session::CurrentUserName = name;
        Session::CurrentUserPower = power;
    }

    // Replacing m_window destroys any earlier window first. Each call therefore builds a new
    // window from the current session and database.
    TfrmUser &shown()
    {
        m_window = std::make_unique<TfrmUser>(nullptr);
        m_window->show();
        return *m_window;
    }

    // Filled once in initTestCase and kept across tests. The order matches init's name lists.
    QStringList m_seedHashes;
    std::unique_ptr<TempProgram> m_program;
    std::unique_ptr<RecordingPrompter> m_prompter;
    std::unique_ptr<TfrmUser> m_window;
};

QTEST_MAIN(TestUsers)
#include "tst_users.moc"
