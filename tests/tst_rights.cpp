// Who may do what: one table over every kind of acting account and every
// kind of target, and the stores refusing below any window what the table
// forbids.
#include "core/base/Rights.h"
#include "core/data/AdoHelper.h"
#include "core/users/Session.h"
#include "core/users/UserStore.h"
#include "support/TestSupport.h"

#include <QtTest>

// Checks the rights rules at two levels. A data-driven table gives an acting account's name and
// power and a target account name to Rights, then compares each field of the row rights and the
// add-user, receipt and restore answers with the expected ones. The store test builds accounts in
// a temporary program and calls UserStore directly as each actor, reading tb_User back through two
// helpers to show that refused calls changed nothing. The metatype declaration lets UserRowRights
// serve as a QTest data column.
Q_DECLARE_METATYPE(Rights::UserRowRights)

namespace {

const QString Admin = Roles::PowerAdmin;
const QString User = Roles::PowerUser;
const QString Active = Roles::StatusActive;

using Row = Rights::UserRowRights;

// Looks the account up by exact user name through the program's connection and gives -1 when no
// row matches; the store test uses this to see that a refused insert added nothing and that a
// delete went through.
qint64 idOf(const QString &userName)
{
    QSqlQuery query = GetQuery(QStringLiteral("select ID from tb_User where UserName = ?"), {userName});
    return query.next() ? query.value(0).toLongLong() : -1;
}

// Only the user name is bound; the column name is pasted into the SQL text, so only fixed column
// names from the test go in. A missing account yields the placeholder text instead of a value.
QString storedValue(const QString &column, const QString &userName)
{
    QSqlQuery query = GetQuery(QStringLiteral("select %1 from tb_User where UserName = ?").arg(column), {userName});
    return query.next() ? query.value(0).toString() : QStringLiteral("<missing>");
}

} // namespace

class TestRights : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the acting account's name and power, the account it acts on, the expected row
    // rights, then whether it may add users and whether it may change receipts.
    void table_data()
    {
        QTest::addColumn<QString>("actorName");
        QTest::addColumn<QString>("actorPower");
        QTest::addColumn<QString>("rowName");
        QTest::addColumn<Row>("row");
        QTest::addColumn<bool>("addUser");
        QTest::addColumn<bool>("receipts");

        // actor, its row target, what it may do with that row, add users, change receipts
        QTest::newRow("admin / other") << "admin" << Admin << "clerk" << Row{true, true, true} << true << true;
        // The account named admin may edit itself, but it may neither change its own role and
        // status nor delete itself.
        QTest::newRow("admin / itself") << "admin" << Admin << "admin" << Row{false, true, false} << true << true;
        // An actor spelled in another case is still treated as the admin account, so that name is
        // matched regardless of case.
        QTest::newRow("Admin spelled / itself")
            << "ADMIN" << Admin << "admin" << Row{false, true, false} << true << true;
        QTest::newRow("administrator / other") << "boss" << Admin << "clerk" << Row{true, true, true} << true << true;
        // Another administrator acting on itself keeps all three row rights, unlike admin.
        QTest::newRow("administrator / itself") << "boss" << Admin << "boss" << Row{true, true, true} << true << true;
        // The admin account stays out of reach of other administrators even when its name is
        // written in another case.
        QTest::newRow("administrator / admin") << "boss" << Admin << "Admin" << Row{} << true << true;
        QTest::newRow("user / itself") << "clerk" << User << "clerk" << Row{false, true, false} << false << false;
        // For a normal user the own-account match uses exact case, so Clerk counts as someone
        // else.
        QTest::newRow("user / itself, other case") << "clerk" << User << "Clerk" << Row{} << false << false;
        QTest::newRow("user / other") << "clerk" << User << "bob" << Row{} << false << false;
        QTest::newRow("user / admin") << "clerk" << User << "admin" << Row{} << false << false;
        // A power that is neither role gets nothing, the same as having no login in the next row.
        QTest::newRow("unknown role / itself") << "x"
                                               << "访客"
                                               << "x" << Row{} << false << false;
        QTest::newRow("nobody logged in") << ""
                                          << ""
                                          << "admin" << Row{} << false << false;
    }

    void table()
    {
        QFETCH(QString, actorName);
        QFETCH(QString, actorPower);
        QFETCH(QString, rowName);
        QFETCH(Row, row);
        QFETCH(bool, addUser);
        QFETCH(bool, receipts);

        const Actor actor{actorName, actorPower};
        const Row got = Rights::forUserRow(actor, rowName);
        QCOMPARE(got.roleAndStatus, row.roleAndStatus);
        QCOMPARE(got.update, row.update);
        QCOMPARE(got.remove, row.remove);
        QCOMPARE(Rights::mayAddUser(actor), addUser);
        QCOMPARE(Rights::mayChangeReceipts(actor), receipts);
        // Restore is expected to follow the same rule as receipt changes, which is why both read
        // the receipts column.
        QCOMPARE(Rights::mayRestore(actor), receipts);
    }

    // The user store refuses what the table forbids, whatever window asks,
    // and leaves the account as it was.
    void userStoreRefusesBelowTheWindow()
    {
        TempProgram program;
        const Actor top{QStringLiteral("admin"), Admin};
        QVERIFY(UserStore::insert(top, {QStringLiteral("boss"), QStringLiteral("老板"), Admin, Active}, QString()));
        QVERIFY(UserStore::insert(top, {QStringLiteral("clerk"), QStringLiteral("店员"), User, Active}, QString()));
        QVERIFY(UserStore::insert(top, {QStringLiteral("bob"), QStringLiteral("鲍勃"), User, Active}, QString()));
        // Actors are plain name and power values; the store decides from these alone, with no
        // login involved.
        const Actor clerk{QStringLiteral("clerk"), User};
        const Actor boss{QStringLiteral("boss"), Admin};

        // A normal user adds nobody, changes nobody else, deletes nothing.
        QVERIFY(!UserStore::insert(clerk, {QStringLiteral("eve"), QStringLiteral("伊芙"), Admin, Active}, QString()));
        QCOMPARE(idOf(QStringLiteral("eve")), -1);
        QVERIFY(!UserStore::update(clerk, idOf(QStringLiteral("admin")),
                                   {QStringLiteral("admin"), QStringLiteral("黑客"), Admin, Active},
                                   QStringLiteral("x")));
        QVERIFY(!UserStore::update(clerk, idOf(QStringLiteral("bob")),
                                   {QStringLiteral("bob"), QStringLiteral("黑客"), User, Active}, std::nullopt));
        QVERIFY(!UserStore::remove(clerk, idOf(QStringLiteral("bob"))));
        // The user may not remove even its own account.
        QVERIFY(!UserStore::remove(clerk, idOf(QStringLiteral("clerk"))));
        // Its own account: full name and password, never role or status.
        QVERIFY(!UserStore::update(clerk, idOf(QStringLiteral("clerk")),
                                   {QStringLiteral("clerk"), QStringLiteral("店员"), Admin, Active}, std::nullopt));
        // The refused self-promotion left the stored role as it was.
        QCOMPARE(storedValue(QStringLiteral("Power"), QStringLiteral("clerk")), User);
        // The same update with the stored role and status is accepted. Only a change of role or
        // status is refused, not their presence in the request.
        QVERIFY(UserStore::update(clerk, idOf(QStringLiteral("clerk")),
                                  {QStringLiteral("clerk"), QStringLiteral("小店员"), User, Active}, std::nullopt));
        QCOMPARE(storedValue(QStringLiteral("RealName"), QStringLiteral("clerk")), QStringLiteral("小店员"));

        // Another administrator may not touch admin.
        QVERIFY(!UserStore::update(boss, idOf(QStringLiteral("admin")),
                                   {QStringLiteral("admin"), QStringLiteral("管理员"), User, Active}, std::nullopt));
        QVERIFY(!UserStore::remove(boss, idOf(QStringLiteral("admin"))));
        // The refused demotion by the other administrator left admin's role in place.
        QCOMPARE(storedValue(QStringLiteral("Power"), QStringLiteral("admin")), Admin);
        // admin may not demote or delete itself.
        QVERIFY(!UserStore::update(top, idOf(QStringLiteral("admin")),
                                   {QStringLiteral("admin"), QStringLiteral("管理员"), User, Active}, std::nullopt));
        QVERIFY(!UserStore::remove(top, idOf(QStringLiteral("admin"))));
        QVERIFY(UserStore::remove(boss, idOf(QStringLiteral("bob"))));
        QCOMPARE(idOf(QStringLiteral("bob")), -1);
        // A row deleted meanwhile is a failure without a database report.
        const DbResult gone = UserStore::remove(boss, 999);
        QVERIFY(!gone);
        QVERIFY(!gone.hasError());
    }
};

QTEST_MAIN(TestRights)
#include "tst_rights.moc"
