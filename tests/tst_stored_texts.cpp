// Every drop-down that shows a stored text, on the database file and on a
// server: the text shown is the record's own, whatever happened to the list
// since (renamed, deleted, never listed), and storing the record again
// without touching the drop-down keeps it. The newest list entry never
// slips in.
#include "core/base/Clock.h"
#include "core/data/AdoHelper.h"
#include "core/print/PrintSettings.h"
#include "core/receipt/ReceiptStore.h"
#include "core/users/Session.h"
#include "gui/basedata/frmPayUnit.h"
#include "gui/basedata/frmProduct.h"
#include "gui/main/frmMain.h"
#include "gui/print/frmPrintSetting.h"
#include "gui/receipt/ReceiptEntryPage.h"
#include "gui/receipt/ReceiptHistoryPage.h"
#include "support/TestReceipts.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// The column a drop-down is stored in and the list it offers.
struct Field
{
    // Object name of the combo box on the window; field() matches it against the test row's
    // control column.
    const char *control;
    // Column of tb_ReceiptMain or tb_Product whose stored value is read back after the record is
    // stored again.
    QString column;
    // Table whose Name column fills the drop-down; changeList renames or deletes the stored entry
    // here and appends a newer one.
    QString list;
};

// Every control named in the receipt rows of storedTextIsShownAndKept_data must appear here, or
// field() aborts the run. The main remark is stored in Remark and shares tb_Remark with the
// product remark.
const QList<Field> ReceiptFields = {
    {"cbbPayUnit", QStringLiteral("PayUnit"), QStringLiteral("tb_PayUnit")},
    {"cbbPayType", QStringLiteral("PayType"), QStringLiteral("tb_PayType")},
    {"cbbAccountant", QStringLiteral("Accountant"), QStringLiteral("tb_Accountant")},
    {"cbbPayee", QStringLiteral("Payee"), QStringLiteral("tb_Payee")},
    {"cbbRemarkMain", QStringLiteral("Remark"), QStringLiteral("tb_Remark")},
};
// checkProduct looks up the changed field here and also walks both entries afterwards to check
// that each text is in its own list.
const QList<Field> ProductFields = {
    {"cbUnit", QStringLiteral("Unit"), QStringLiteral("tb_ProductUnit")},
    {"cbRemark", QStringLiteral("Remark"), QStringLiteral("tb_Remark")},
};

// Linear search by control name that returns a copy of the matching Field.
Field field(const QList<Field> &fields, const QString &control)
{
    for (const Field &f : fields) {
        if (control == QLatin1String(f.control))
            return f;
    }
    // An unknown control name is an error in the test data, so the run stops here rather than
    // testing some default Field.
    qFatal("no field %s", qPrintable(control));
}

QString value(const QString &sql, const QVariantList &params = {})
{
    QSqlQuery query = GetQuery(sql, params);
    return query.next() ? query.value(0).toString() : QStringLiteral("<none>");
}

void addToList(const QString &list, const QString &name)
{
    // Table names cannot be bound, so the list is spliced in with arg while the entry name is a
    // bound parameter. A failing QVERIFY returns only from this helper, and its caller carries on.
    QVERIFY(ExecSql(QStringLiteral("insert into %1 (Name) values (?)").arg(list), {name}));
}

// What happened to the stored text's entry since the record was stored; a
// newer entry is added in every case, so the newest is never the stored one.
void changeList(const QString &list, const QString &stored, const QString &since)
{
    // "renamed" appends a suffix to the stored entry, so the list still has an entry but no longer
    // the stored text. "deleted" removes it. Any other value, such as "kept" or "never listed",
    // leaves the list as it is.
    if (since == QLatin1String("renamed"))
        QVERIFY(ExecSql(QStringLiteral("update %1 set Name = ? where Name = ?").arg(list),
                        {stored + QStringLiteral("（改）"), stored}));
    else if (since == QLatin1String("deleted"))
        QVERIFY(ExecSql(QStringLiteral("delete from %1 where Name = ?").arg(list), {stored}));
    // This runs for every value of since and after the change, so the appended entry is always the
    // newest row in the list.
    addToList(list, QStringLiteral("最新的一项"));
}

} // namespace

class TestStoredTexts : public QObject
{
    Q_OBJECT

private slots:
    // Global data: every row of every test function runs once for each backend row added here, and
    // init reads that backend with QFETCH_GLOBAL.
    void initTestCase_data() { addBackendRows(); }

    void init()
    {
        QFETCH_GLOBAL(SqlBackend, backend);
        // The session is set to an admin user before any window in the test is built.
        Session::CurrentUserName = QStringLiteral("admin");
        Session::CurrentRealName = QStringLiteral("管理员");
        Session::CurrentUserPower = Roles::PowerAdmin;
        // Clock is pinned to one instant for the row; cleanup releases it by passing a null
        // QDateTime.
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(10, 30, 0)));
        // Each row gets a fresh database on its backend, and cleanup destroys it again.
        m_database = std::make_unique<BackendDatabase>(backend);
        QUILLORA_REQUIRE_SERVER(*m_database);
    }

    void cleanup()
    {
        // Reverses init: first the clock, then the database.
        Clock::setFixed(QDateTime());
        m_database.reset();
    }

    // window picks the check helper, control the drop-down, stored the text the record keeps, and
    // since what happened to the list entry after the record was stored.
    void storedTextIsShownAndKept_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("since");

        // These pairs must match the texts checkReceipt stores in the receipt, because only the
        // changed control's text is compared.
        const QList<QPair<QString, QString>> receipt = {{"cbbPayUnit", "长城电子"},
                                                        {"cbbPayType", "银行卡"},
                                                        {"cbbAccountant", "王会计"},
                                                        {"cbbPayee", "李娜"},
                                                        {"cbbRemarkMain", "货款两清"}};
        // 3 × 5 = 15 receipt rows. Each row changes only the list of its own control, while the
        // other four lists stay as they were.
        for (const QString since : {"renamed", "deleted", "kept"}) {
            for (const auto &[control, stored] : receipt)
                QTest::newRow(qPrintable(QStringLiteral("opened receipt, %1 %2").arg(control, since)))
                    << "receipt" << control << stored << since;
        }
        // "never listed" is a product case only: checkProduct then skips putting the stored text
        // in the list, and changeList adds nothing but the newest entry. This gives 4 × 2 = 8
        // rows.
        for (const QString since : {"never listed", "renamed", "deleted", "kept"}) {
            QTest::newRow(qPrintable("product unit, " + since)) << "product"
                                                                << "cbUnit"
                                                                << "包" << since;
            QTest::newRow(qPrintable("product remark, " + since)) << "product"
                                                                  << "cbRemark"
                                                                  << "每包500张" << since;
        }
        // A party added in the pay-unit editor while a receipt is open.
        QTest::newRow("pay-unit editor adds a party") << "pay unit editor"
                                                      << "cbbPayUnit"
                                                      << "长城电子"
                                                      << "kept";
        // The expected text is what checkPrintSettings must see for MoneyBigStyle::Standard; the
        // since column is not used on this path.
        QTest::newRow("print settings, capital amount style") << "print settings"
                                                              << "cbbMoneyBigStyle"
                                                              << "标准（贰佰伍拾伍元整）"
                                                              << "kept";
    }

    void storedTextIsShownAndKept()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, stored);
        QFETCH(QString, since);
        // Any message a window tries to show is recorded here; the row fails at the end with all
        // texts joined by '|'.
        RecordingPrompter prompts;
        // Both "receipt" and "pay unit editor" rows fall through to checkReceipt; only the second
        // one adds a party in between.
        if (window == QLatin1String("product"))
            checkProduct(field(ProductFields, control), stored, since);
        else if (window == QLatin1String("print settings"))
            checkPrintSettings(stored);
        else
            checkReceipt(field(ReceiptFields, control), stored, since, window == QLatin1String("pay unit editor"));
        QVERIFY2(prompts.messages.isEmpty(), qPrintable(prompts.texts().join('|')));
    }

private:
    // A receipt stored with the five texts, opened again on the entry page
    // after its field's entry changed, and stored again with 修改.
    void checkReceipt(const Field &changed, const QString &stored, const QString &since, bool addPartyMeanwhile)
    {
        // The lists hold the stored texts before the receipt is stored, so the "renamed" and
        // "deleted" rows have an entry to change.
        addToList(QStringLiteral("tb_PayType"), QStringLiteral("银行卡"));
        addToList(QStringLiteral("tb_Accountant"), QStringLiteral("王会计"));
        addToList(QStringLiteral("tb_Payee"), QStringLiteral("李娜"));
        addToList(QStringLiteral("tb_Remark"), QStringLiteral("货款两清"));
        // The party's own phone and address differ from those stored in the receipt. This lets the
        // later checks tell whether the receipt's values or the party's were used.
        QVERIFY(ExecSql(QStringLiteral("insert into tb_PayUnit (Name, Phone, Address) values (?, ?, ?)"),
                        {QStringLiteral("长城电子"), QStringLiteral("010-1111"), QStringLiteral("北京")}));
        // The receipt's own phone and address differ from the party's.
        QVERIFY(ReceiptStore::insertReceipt(TestReceipt(QStringLiteral("0000001"))
                                                .payUnit(QStringLiteral("长城电子"))
                                                .text(ReceiptHeader::PayUnitPhone, QStringLiteral("010-2222"))
                                                .text(ReceiptHeader::PayUnitAddress, QStringLiteral("上海"))
                                                .text(ReceiptHeader::PayType, QStringLiteral("银行卡"))
                                                .text(ReceiptHeader::Accountant, QStringLiteral("王会计"))
                                                .text(ReceiptHeader::Payee, QStringLiteral("李娜"))
                                                .remark(QStringLiteral("货款两清"))
                                                .line(QStringLiteral("纸"), "1", "5")));
        // The list is changed only after the receipt is stored, so the receipt keeps the original
        // text.
        changeList(changed.list, stored, since);

        TfrmMain main;
        main.show();
        // The first history row is the only receipt stored; double-clicking it opens that receipt
        // on the entry page.
        main.historyPage()->selectListRow(0);
        main.historyPage()->sgListDblClick();
        auto *combo = child<QComboBox>(main, changed.control);
        // The shown text must be the record's own, even when its entry was renamed or deleted and
        // a newer entry exists.
        QCOMPARE(combo->currentText(), stored);

        if (addPartyMeanwhile) {
            // Opens the pay-unit editor through its menu action and adds a party while the receipt
            // stays open.
            main.findChild<QAction *>(QStringLiteral("mniPayUnit"))->trigger();
            auto *editor = main.findChild<TfrmPayUnit *>();
            QVERIFY(editor);
            child<QLineEdit>(*editor, "edtName")->setText(QStringLiteral("新客户"));
            editor->btnAddClick();
            editor->close();
            // Lets the editor close and any list update reach the entry page before the combo is
            // checked.
            QCoreApplication::processEvents();
            // The new party must be offered at index 0, yet the selection stays the stored text
            // and the phone stays the receipt's own, not the party's.
            QCOMPARE(combo->findText(QStringLiteral("新客户")), 0);
            QCOMPARE(combo->currentText(), stored);
            QCOMPARE(child<QLineEdit>(main, "edtPayUnitPhone")->text(), QStringLiteral("010-2222"));
        }
        // Any list change still to be delivered reaches the page first.
        QCoreApplication::processEvents();
        // Checked again after all pending events, so a late list refresh cannot replace the shown
        // text unnoticed.
        QCOMPARE(combo->currentText(), stored);

        // Stores the receipt again without touching the drop-down; btnEditClick reports success as
        // a bool.
        QVERIFY(main.entryPage()->btnEditClick());
        const QString where = QStringLiteral(" from tb_ReceiptMain where ReceiptNO = '0000001'");
        // The column must still hold the stored text, not the renamed or newest entry. The phone
        // and address must be 010-2222 and 上海, not the party's 010-1111 and 北京.
        QCOMPARE(value(QStringLiteral("select ") + changed.column + where), stored);
        QCOMPARE(value(QStringLiteral("select PayUnitPhone") + where), QStringLiteral("010-2222"));
        QCOMPARE(value(QStringLiteral("select PayUnitAddress") + where), QStringLiteral("上海"));
    }

    // A4复印纸 with its unit and remark; a click shows them, 修改 after
    // changing only the price keeps them, and both are then in their lists.
    void checkProduct(const Field &changed, const QString &stored, const QString &since)
    {
        // The product row is written straight to the table. Its unit and remark may therefore be
        // missing from their lists, as in the "never listed" rows.
        QVERIFY(ExecSql(QStringLiteral("insert into tb_Product (Code, Name, Unit, Price, Remark)"
                                       " values ('A4', 'A4复印纸', '包', 25, '每包500张')")));
        // For "never listed" the text is never added; changeList then only appends the newest
        // entry.
        if (since != QLatin1String("never listed"))
            addToList(changed.list, stored);
        changeList(changed.list, stored, since);

        TfrmProduct editor(nullptr);
        editor.show();
        auto *list = child<QTableView>(editor, "sgList");
        // Clicks the centre of column 3 in row 0, the only product, which shows that product in
        // the editor.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 3)).center());
        QCOMPARE(child<QComboBox>(editor, "cbUnit")->currentText(), QStringLiteral("包"));
        QCOMPARE(child<QComboBox>(editor, "cbRemark")->currentText(), QStringLiteral("每包500张"));
        // Only the price changes, so unit and remark must survive as they were shown.
        child<QLineEdit>(editor, "edtPrice")->setText(QStringLiteral("26"));
        editor.btnUpdateClick();
        QCoreApplication::processEvents();

        // The price is compared as a number, not as text.
        QCOMPARE(value(QStringLiteral("select Price from tb_Product")).toDouble(), 26.0);
        QCOMPARE(value(QStringLiteral("select Unit from tb_Product")), QStringLiteral("包"));
        QCOMPARE(value(QStringLiteral("select Remark from tb_Product")), QStringLiteral("每包500张"));
        // The receipt grid now offers both.
        for (const Field &f : ProductFields) {
            const QString text = f.column == QLatin1String("Unit") ? QStringLiteral("包") : QStringLiteral("每包500张");
            QCOMPARE(value(QStringLiteral("select count(*) from %1 where Name = ?").arg(f.list), {text}),
                     QStringLiteral("1"));
        }
        // The drop-down still shows the stored text after the update.
        QCOMPARE(child<QComboBox>(editor, changed.control)->currentText(), stored);
    }

    // The style chosen once is what the window shows and stores again.
    void checkPrintSettings(const QString &shown)
    {
        // The style is written before the window is built, so the window starts with it.
        QVERIFY(WriteMoneyBigStyle(MoneyBigStyle::Standard));
        TfrmPrintSetting window;
        QCOMPARE(child<QComboBox>(window, "cbbMoneyBigStyle")->currentText(), shown);
        // Saving without touching the combo must leave the stored style at Standard.
        window.btnSaveLianClick();
        QCOMPARE(ReadMoneyBigStyle(), MoneyBigStyle::Standard);
    }

    // Created in init and destroyed in cleanup, once per row and backend.
    std::unique_ptr<BackendDatabase> m_database;
};

QTEST_MAIN(TestStoredTexts)
#include "tst_stored_texts.moc"
