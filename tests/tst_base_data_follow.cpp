// Base data changed anywhere reaches the lists of the open entry page at
// once, on the database file and on a server, and what the clerk had
// chosen stays; only a list that had nothing to choose from takes the
// newest entry. On a server, changes made at other desks arrive when the
// main window is come back to, or at the next timed reading of the lists.
#include "core/base/Clock.h"
#include "core/data/AdoHelper.h"
#include "core/receipt/ReceiptLinesModel.h"
#include "core/users/Session.h"
#include "gui/basedata/frmBaseForm.h"
#include "gui/main/frmMain.h"
#include "gui/receipt/ReceiptEntryPage.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The texts combo offers, in order.
QStringList items(const QComboBox *combo)
{
    // Reads each entry by index from 0 to count-1, so an empty combo gives an empty list; used to
    // compare a list's whole contents before and after a step.
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// Opens a list editor from the main window's menu, as the clerk does.
TfrmBaseForm *openEditor(TfrmMain &main, const QString &menuItem, const QString &editor)
{
    // The action is looked up by object name among the main window's children and must be there;
    // triggering it is what opens the editor.
    main.findChild<QAction *>(menuItem)->trigger();
    // findChild searches the whole tree under the main window, so the editor is found only if it
    // was created with the main window as an ancestor.
    auto *window = main.findChild<TfrmBaseForm *>(editor);
    // A missing editor stops the whole run with qFatal instead of recording one failed row.
    if (!window)
        qFatal("no editor %s", qPrintable(editor));
    return window;
}

// Clicks the editor's row that shows name.
void clickRow(TfrmBaseForm *editor, const QString &name)
{
    // Scans cells row by row, left to right, and clicks the first whose display text equals name
    // exactly.
    auto *list = child<QTableView>(*editor, "sgList");
    const QAbstractItemModel *model = list->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            if (model->index(row, column).data().toString() == name) {
                // Scrolling first puts the cell inside the viewport, so the centre of its
                // visualRect is a point the click can actually reach.
                list->scrollTo(model->index(row, column));
                // Item views take mouse input on their viewport, not on the view itself; a plain
                // left click with no modifiers selects that row, which the rename then acts on.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualRect(model->index(row, column)).center());
                return;
            }
        }
    }
    // No cell matched; qFatal aborts the run rather than going on with no row selected.
    qFatal("no row %s", qPrintable(name));
}

// Lets what the last steps posted run, including what that posts in turn
// (an activation schedules the lists' reading).
void settle()
{
    // Three rounds, so that events posted while handling earlier posted events are also delivered;
    // anything chained deeper would still be pending when the checks run.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace

// Each slot runs once per backend row; init builds a fresh database for each run and cleanup
// releases it, so no row sees another row's data.
class TestBaseDataFollow : public QObject
{
    Q_OBJECT

private slots:
    // Global data: every test function below runs for each row added here, and reads the backend
    // with QFETCH_GLOBAL.
    void initTestCase_data() { addBackendRows(); }

    void init()
    {
        QFETCH_GLOBAL(SqlBackend, backend);
        // The session is filled in before any window is built, so the main window sees an admin
        // user with admin power from the start.
        Session::CurrentUserName = QStringLiteral("admin");
        Session::CurrentRealName = QStringLiteral("管理员");
        Session::CurrentUserPower = Roles::PowerAdmin;
        // A fixed clock makes any date the entry page shows or stores the same on every run.
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(10, 30, 0)));
        m_database = std::make_unique<BackendDatabase>(backend);
        QUILLORA_REQUIRE_SERVER(*m_database);
        // Two parties are inserted in this order. The rows expect the later one, 最新客户, first in
        // the party list, and its phone 020-2222 shown whenever the clerk picks no party.
        const QString party = QStringLiteral("insert into tb_PayUnit (Name, Phone, Address) values (?, ?, ?)");
        QVERIFY(ExecSql(party, {QStringLiteral("长城电子"), QStringLiteral("010-1111"), QStringLiteral("北京")}));
        QVERIFY(ExecSql(party, {QStringLiteral("最新客户"), QStringLiteral("020-2222"), QStringLiteral("广州")}));
    }

    void cleanup()
    {
        // Undoes init in reverse order: a null QDateTime replaces the fixed time, then the
        // database is released.
        Clock::setFixed(QDateTime());
        m_database.reset();
    }

    // Each row names the menu action and the editor object, the change as "verb name [new name]",
    // the combo to watch and an optional "choose X" made first. It then gives the expected first
    // item, the current text and the party phone; an empty phone skips that check.
    void changeReachesTheOpenEntryPage_data()
    {
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("phone");

        QTest::newRow("payee added to an empty list") << "mniPayee"
                                                      << "frmPayee"
                                                      << "add 李娜"
                                                      << "cbbPayee"
                                                      << ""
                                                      << "李娜"
                                                      << "李娜"
                                                      << "020-2222";
        QTest::newRow("accountant added to an empty list") << "mniAccountant"
                                                           << "frmAccountant"
                                                           << "add 王会计"
                                                           << "cbbAccountant"
                                                           << ""
                                                           << "王会计"
                                                           << "王会计"
                                                           << "020-2222";
        // Pay types start filled with 现金 shown, so adding 银行卡 puts it first in the list while the
        // current text stays what was shown or picked.
        QTest::newRow("pay type added, the clerk's choice stays") << "mniPayType"
                                                                  << "frmPayType"
                                                                  << "add 银行卡"
                                                                  << "cbbPayType"
                                                                  << "choose 微信"
                                                                  << "银行卡"
                                                                  << "微信"
                                                                  << "020-2222";
        QTest::newRow("pay type added, the one shown at start stays") << "mniPayType"
                                                                      << "frmPayType"
                                                                      << "add 银行卡"
                                                                      << "cbbPayType"
                                                                      << ""
                                                                      << "银行卡"
                                                                      << "现金"
                                                                      << "020-2222";
        // An empty expected text: the remark list gains the entry at the top, yet nothing is
        // selected on the receipt.
        QTest::newRow("remark added, none is put on the receipt") << "mniRemark"
                                                                  << "frmRemark"
                                                                  << "add 货款两清"
                                                                  << "cbbRemarkMain"
                                                                  << ""
                                                                  << "货款两清"
                                                                  << ""
                                                                  << "020-2222";
        // The picked party is renamed, and the selection follows that record. 最新客户 stays first,
        // and the phone stays 010-1111 because the same party is still chosen.
        QTest::newRow("party renamed, the chosen one follows") << "mniPayUnit"
                                                               << "frmPayUnit"
                                                               << "rename 长城电子 长城电子有限公司"
                                                               << "cbbPayUnit"
                                                               << "choose 长城电子"
                                                               << "最新客户"
                                                               << "长城电子有限公司"
                                                               << "010-1111";
        QTest::newRow("party added, the clerk's party stays") << "mniPayUnit"
                                                              << "frmPayUnit"
                                                              << "add 新客户"
                                                              << "cbbPayUnit"
                                                              << "choose 长城电子"
                                                              << "新客户"
                                                              << "长城电子"
                                                              << "010-1111";
        // There is no menu or editor here: "store" types a new party into the combo and saves a
        // receipt, and the save is what adds it to the list. The empty phone skips the phone
        // check.
        QTest::newRow("party typed on a receipt joins the list") << ""
                                                                 << ""
                                                                 << "store 新来的客户"
                                                                 << "cbbPayUnit"
                                                                 << ""
                                                                 << "新来的客户"
                                                                 << "新来的客户"
                                                                 << "";
    }

    void changeReachesTheOpenEntryPage()
    {
        QFETCH(QString, menuItem);
        QFETCH(QString, editor);
        QFETCH(QString, change);
        QFETCH(QString, control);
        QFETCH(QString, chosen);
        QFETCH(QString, first);
        QFETCH(QString, shown);
        QFETCH(QString, phone);
        RecordingPrompter prompts;
        TfrmMain main;
        main.show();
        // Fetched before the change, so the checks read the same widget the clerk had in front of
        // them.
        auto *combo = child<QComboBox>(main, qPrintable(control));
        if (chosen.startsWith(QLatin1String("choose "))) {
            // As the clerk picks it: the change handlers run.
            combo->setCurrentIndex(combo->findText(chosen.section(' ', 1)));
            // Comparing the text confirms the item was found; findText gives -1 for a missing
            // text, and that would clear the selection instead.
            QCOMPARE(combo->currentText(), chosen.section(' ', 1));
        }

        // section splits on spaces: field 0 is the verb and field 1 the name, while for a rename
        // section(' ', 2) takes the rest as the new name.
        const QString action = change.section(' ', 0, 0);
        const QString name = change.section(' ', 1, 1);
        if (action == QLatin1String("store")) {
            combo->setEditText(name);
            // A receipt is only stored with a line on it, so row 0 gets a product, quantity and
            // price through the model, as the grid's editor would set them.
            QAbstractItemModel *lines = child<QTableView>(main, "sgAdd")->model();
            lines->setData(lines->index(0, ReceiptLinesModel::ColProduct), QStringLiteral("纸"));
            lines->setData(lines->index(0, ReceiptLinesModel::ColNum), QStringLiteral("1"));
            lines->setData(lines->index(0, ReceiptLinesModel::ColPrice), QStringLiteral("5"));
            // The return value must be true, meaning the receipt with the typed party was stored.
            QVERIFY(main.entryPage()->btnOnlyAddClick());
        } else {
            TfrmBaseForm *window = openEditor(main, menuItem, editor);
            // A rename needs the row selected first so the update applies to that record; adding
            // works from the name field alone.
            if (action == QLatin1String("rename"))
                clickRow(window, name);
            child<QLineEdit>(*window, "edtName")
                ->setText(action == QLatin1String("rename") ? change.section(' ', 2) : name);
            if (action == QLatin1String("rename"))
                window->btnUpdateClick();
            else
                window->btnAddClick();
            window->close();
        }
        // Messages are recorded instead of shown; any message means the change was refused or
        // failed, and their texts become the failure reason.
        QVERIFY2(prompts.messages.isEmpty(), qPrintable(prompts.texts().join('|')));
        // List updates may arrive through posted events, so these are drained before the combo is
        // read.
        settle();

        // The first item checks where the new or renamed entry landed, and currentText checks what
        // the clerk sees. The phone field follows whichever party is chosen.
        QCOMPARE(combo->itemText(0), first);
        QCOMPARE(combo->currentText(), shown);
        if (!phone.isEmpty())
            QCOMPARE(child<QLineEdit>(main, "edtPayUnitPhone")->text(), phone);
    }

    // Another desk's change arrives when the main window is come back to,
    // and without that on the next reading of the shared lists.
    void otherDesksChangesArrive_data()
    {
        // "focus" sends a WindowActivate event, while "poll" fires the list timer by hand.
        QTest::addColumn<QString>("when");
        QTest::newRow("on focus") << "focus";
        QTest::newRow("on the next reading") << "poll";
    }
    void otherDesksChangesArrive()
    {
        QFETCH_GLOBAL(SqlBackend, backend);
        QFETCH(QString, when);
        TfrmMain main;
        // The timer is found by object name; its absence is asserted on the other backends before
        // skipping, so a database file must not get one.
        auto *poll = main.findChild<QTimer *>(QStringLiteral("tmrSharedLists"));
        if (backend != SqlBackend::PostgreSQL) {
            QVERIFY(!poll);
            QSKIP("on one computer every change goes through this program");
        }
        QVERIFY(poll && poll->isActive());
        // The interval is at most 60 000 ms, so changes from other desks show within a minute even
        // with no focus change.
        QVERIFY(poll->interval() <= 60 * 1000);
        main.show();
        // The window's own first activation passes before the other desk acts.
        settle();
        auto *payType = child<QComboBox>(main, "cbbPayType");
        // Picked before the other desk acts; the final check shows a reread keeps this choice.
        payType->setCurrentIndex(payType->findText(QStringLiteral("微信")));
        // Another desk adds a pay type and renames a party on the server.
        QVERIFY(ExecSql(QStringLiteral("insert into tb_PayType (Name) values (?)"), {QStringLiteral("银行卡")}));
        QVERIFY(ExecSql(QStringLiteral("update tb_PayUnit set Name = ? where Name = ?"),
                        {QStringLiteral("最新客户有限公司"), QStringLiteral("最新客户")}));
        settle();
        // After only settling, 现金 still leads: nothing rereads the lists until activation or the
        // timer. This proves the later change comes from that trigger.
        QCOMPARE(payType->itemText(0), QStringLiteral("现金"));

        if (when == QLatin1String("focus")) {
            QEvent activate(QEvent::WindowActivate);
            QCoreApplication::sendEvent(&main, &activate);
        } else {
            // invokeMethod emits the timer's timeout signal now, as if the interval had passed.
            QMetaObject::invokeMethod(poll, "timeout");
        }
        settle();
        // 银行卡 now leads, the chosen 微信 stays, and the party combo shows the renamed party, since
        // 最新客户 was the one shown when the window opened.
        QCOMPARE(payType->itemText(0), QStringLiteral("银行卡"));
        QCOMPARE(payType->currentText(), QStringLiteral("微信"));
        QCOMPARE(child<QComboBox>(main, "cbbPayUnit")->currentText(), QStringLiteral("最新客户有限公司"));
    }

    // A reread on activation that meets a dropped connection must leave the lists as they were and
    // raise no message box.
    void aLostServerRaisesNoBoxOnFocus()
    {
        QFETCH_GLOBAL(SqlBackend, backend);
        if (backend != SqlBackend::PostgreSQL)
            QSKIP("about the server");
        RecordingPrompter prompts;
        TfrmMain main;
        main.show();
        auto *payType = child<QComboBox>(main, "cbbPayType");
        const QStringList before = items(payType);
        // The connection breaks at the next statement.
        setStatementHook([](const QString &) { Database::connection().close(); });
        // Sending WindowActivate directly triggers the same reread as the clerk coming back to the
        // window.
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&main, &activate);
        settle();
        setStatementHook({});
        QCOMPARE(items(payType), before);
        QVERIFY2(prompts.messages.isEmpty(), qPrintable(prompts.texts().join('|')));
    }

private:
    // Created in init and reset in cleanup, so each run starts from just the two inserted parties.
    std::unique_ptr<BackendDatabase> m_database;
};

// QTEST_MAIN builds a full application object, which the shown windows need.
QTEST_MAIN(TestBaseDataFollow)
#include "tst_base_data_follow.moc"
