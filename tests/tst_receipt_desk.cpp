// The receipt desk driven through the main window: storing, numbering,
// opening, changing and deleting receipts, as a clerk would.
#include "core/base/Clock.h"
#include "core/data/AdoHelper.h"
#include "core/data/Database.h"
#include "core/print/PrintSettings.h"
#include "core/receipt/ReceiptLinesModel.h"
#include "core/settings/IniHelper.h"
#include "core/users/Session.h"
#include "gui/main/frmMain.h"
#include "gui/print/PrintOutput.h"
#include "gui/print/frmPreview.h"
#include "gui/receipt/ReceiptEntryPage.h"
#include "gui/receipt/ReceiptHistoryPage.h"
#include "gui/receipt/ReceiptListModel.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QtTest>

#include <cstdio>

namespace {

// Signs a user in by writing the session's static fields directly; init signs in an administrator
// before each test, and a test may call this again with another power.
void logIn(const QString &power)
{
    Session::CurrentUserName = QStringLiteral("someone");
    Session::CurrentRealName = QStringLiteral("某人");
    Session::CurrentUserPower = power;
}

// line is one-based as the clerk counts, row line - 1 in the model. Cells are set through the
// model, not an editor, and tests read amounts and totals right after, so the page follows model
// changes.
void setLine(TfrmMain &window, int line, const QString &product, const QString &num, const QString &price)
{
    QAbstractItemModel *model = child<QTableView>(window, "sgAdd")->model();
    model->setData(model->index(line - 1, ReceiptLinesModel::ColProduct), product);
    model->setData(model->index(line - 1, ReceiptLinesModel::ColNum), num);
    model->setData(model->index(line - 1, ReceiptLinesModel::ColPrice), price);
}

// Next receipt number kept in the settings; "<absent>" comes back while the key was never written,
// which is what a failed first save must leave.
QString sequence()
{
    return IniReadString(QStringLiteral("Main"), QStringLiteral("ReceiptNOBeginNum"), QStringLiteral("<absent>"));
}

// First column of the first row as a number; -1 when the query yields no row, so a failing query
// cannot pass for a count of 0.
int count(const QString &sql, const QVariantList &params = {})
{
    QSqlQuery query = GetQuery(sql, params);
    return query.next() ? query.value(0).toInt() : -1;
}

// Receipt numbers of the history list from top to bottom; the newest or last changed receipt comes
// first.
QStringList listedNumbers(TfrmMain &window)
{
    QStringList numbers;
    const QAbstractItemModel *model = child<QTableView>(window, "sgList")->model();
    for (int row = 0; row < model->rowCount(); ++row)
        numbers << model->index(row, ReceiptListModel::ColReceiptNO).data().toString();
    return numbers;
}

void selectRowOf(TfrmMain &window, const QString &number)
{
    // indexOf yields -1 for a number not listed; the cast is needed because it returns a
    // qsizetype.
    window.historyPage()->selectListRow(int(listedNumbers(window).indexOf(number)));
}

// Puts the delivered fixed-row template into the program folder and makes
// it the chosen one.
void installReferenceTemplate(TempProgram &program)
{
    // Tests that preview or print need a template in the program folder: the file is read from the
    // source tree, whose path QUILLORA_SOURCE_DIR gives, and written under the same name.
    const QString name = QStringLiteral("三等分（固定行数）.fr3");
    QFile file(QStringLiteral(QUILLORA_SOURCE_DIR "/Data/Template/") + name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    program.writeFile(QStringLiteral("Data/Template/") + name, file.readAll());
}

// Replaces the print dialogs while it lives: the constructor registers it and the destructor
// unregisters it. Choosing a printer is counted and always cancelled, and no PDF file is chosen,
// so nothing gets printed.
class CancellingPrintDialogs final : public PrintDialogs
{
public:
    CancellingPrintDialogs() { setPrintDialogs(this); }
    ~CancellingPrintDialogs() override { setPrintDialogs(nullptr); }
    bool choosePrinter(QPrinter &, QWidget *) override
    {
        ++asked;
        return false;
    }
    QString choosePdfFile(const QString &, QWidget *) override { return QString(); }
    int asked = 0;
};

} // namespace

class TestReceiptDesk : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test: an administrator is signed in and the clock fixed at 2024-03-05
    // 10:30:00, the date and time stored receipts are expected to carry.
    void init()
    {
        logIn(Roles::PowerAdmin);
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(10, 30, 0)));
    }
    // An invalid QDateTime lets the clock run free again after each test.
    void cleanup() { Clock::setFixed(QDateTime()); }

    void storesUsedLinesNumberedWithoutGaps()
    {
        TempProgram program;
        RecordingPrompter prompts;
        TfrmMain window;
        window.show();
        // Numbering starts at 0000001, seven digits.
        QCOMPARE(child<QLineEdit>(window, "edtReceiptNO")->text(), QStringLiteral("0000001"));
        setLine(window, 1, QStringLiteral("纸"), QStringLiteral("3"), QStringLiteral("0.1"));
        setLine(window, 2, QStringLiteral("笔"), QStringLiteral("2"), QStringLiteral("1234.5"));
        setLine(window, 4, QStringLiteral("没有金额"), QString(), QString());
        setLine(window, 5, QStringLiteral("退款"), QStringLiteral("1"), QStringLiteral("-0.05"));
        QCOMPARE(child<QLineEdit>(window, "edtTotalMoney")->text(), QStringLiteral("2469.25"));
        QCOMPARE(child<QLineEdit>(window, "edtTotalMoneyBig")->text(), QStringLiteral("贰仟肆佰陆拾玖元贰角伍分"));

        prompts.answers.enqueue(true);
        // On failure the texts of all prompts are printed.
        QVERIFY2(window.entryPage()->btnOnlyAddClick(), qPrintable(prompts.texts().join('|')));
        QVERIFY(prompts.messages.isEmpty());
        QCOMPARE(prompts.questions,
                 QStringList(QStringLiteral("第 4 行有内容但没有金额，保存时将不包括这些行，确定要保存吗？")));

        // index is bracketed because it is an SQL keyword; the nine digit-box columns are joined
        // highest first so each line reads as one string.
        QSqlQuery lines = GetQuery(
            QStringLiteral(
                "select [index], Product, Num, Price, SubTotal, Money9 || Money8 || Money7 || Money6 || Money5"
                " || Money4 || Money3 || Money2 || Money1 from tb_ReceiptDetail where ReceiptNO = ? order by [index]"),
            {QStringLiteral("0000001")});
        QList<QStringList> stored;
        while (lines.next())
            stored << QStringList{lines.value(0).toString(),
                                  lines.value(1).toString(),
                                  QString::number(lines.value(2).toDouble()),
                                  QString::number(lines.value(3).toDouble()),
                                  QString::number(lines.value(4).toDouble()),
                                  lines.value(5).toString()};
        QCOMPARE(stored, (QList<QStringList>{{"1", "纸", "3", "0.1", "0.3", "￥030"},
                                             {"2", "笔", "2", "1234.5", "2469", "￥246900"},
                                             {"3", "退款", "1", "-0.05", "-0.05", "￥-005"}}));
        QSqlQuery header =
            GetQuery(QStringLiteral("select ReceiptDate, TotalMoney, TotalMoneyBig from tb_ReceiptMain"));
        QVERIFY(header.next());
        QCOMPARE(header.value(0).toString(), QStringLiteral("2024-03-05 10:30:00"));
        QCOMPARE(header.value(1).toDouble(), 2469.25);
        QCOMPARE(header.value(2).toString(), QStringLiteral("贰仟肆佰陆拾玖元贰角伍分"));

        // The page is cleared for the next receipt, which gets the next number.
        QCOMPARE(sequence(), QStringLiteral("0000002"));
        QCOMPARE(child<QLineEdit>(window, "edtReceiptNO")->text(), QStringLiteral("0000002"));
        QCOMPARE(child<QLineEdit>(window, "edtTotalMoney")->text(), QStringLiteral("0.00"));
        QCOMPARE(child<QTableView>(window, "sgAdd")->model()->index(0, 1).data().toString(), QString());
        QCOMPARE(listedNumbers(window), QStringList(QStringLiteral("0000001")));
        // The history tab's caption counts the stored receipts.
        QCOMPARE(child<QTabWidget>(window, "pgc1")->tabText(1), QStringLiteral("【收据记录：1】"));
    }

    // The capital-amount style chosen in the print settings shows on the
    // page when the clerk comes back to the main window, and is what the
    // new receipt stores.
    void capitalWordsFollowTheChosenStyle()
    {
        TempProgram program;
        RecordingPrompter prompts;
        TfrmMain window;
        window.show();
        setLine(window, 1, QStringLiteral("纸"), QStringLiteral("2"), QStringLiteral("500"));
        auto *words = child<QLineEdit>(window, "edtTotalMoneyBig");
        // 2 × 500 = 1000, first written in the style that spells out every unit.
        QCOMPARE(words->text(), QStringLiteral("壹仟零佰零拾零元零角零分"));
        // The style is changed in the print settings while the window is open.
        QVERIFY(WriteMoneyBigStyle(MoneyBigStyle::Standard));
        QEvent activate(QEvent::WindowActivate);
        // Activating the window rereads the chosen style, and the capital words are rewritten at
        // once.
        QApplication::sendEvent(&window, &activate);
        QCOMPARE(words->text(), QStringLiteral("壹仟元整"));
        QVERIFY(window.entryPage()->btnOnlyAddClick());
        QSqlQuery stored = GetQuery(QStringLiteral("select TotalMoneyBig from tb_ReceiptMain"));
        QVERIFY(stored.next());
        // The receipt stores the words in the style shown.
        QCOMPARE(stored.value(0).toString(), QStringLiteral("壹仟元整"));
    }

    void payingPartyTypedByHandIsAddedOnce()
    {
        TempProgram program;
        TfrmMain window;
        window.show();
        auto *payUnit = child<QComboBox>(window, "cbbPayUnit");
        // A name holding quotes, a semicolon, an SQL statement and a comment marker, which must
        // end up stored as plain text.
        payUnit->setEditText(QStringLiteral("O'Brien & \"Sons\"; drop table tb_User;--"));
        child<QLineEdit>(window, "edtPayUnitPhone")->setText(QStringLiteral("010-'1'"));
        setLine(window, 1, QStringLiteral("纸"), QStringLiteral("1"), QStringLiteral("1"));
        QVERIFY(window.entryPage()->btnOnlyAddClick());
        // The same name in another letter case counts as the party already stored.
        payUnit->setEditText(QStringLiteral("o'brien & \"SONS\"; DROP TABLE tb_User;--"));
        setLine(window, 1, QStringLiteral("纸"), QStringLiteral("1"), QStringLiteral("1"));
        QVERIFY(window.entryPage()->btnOnlyAddClick());

        // Both saves refer to a single stored party.
        QCOMPARE(count(QStringLiteral("select count(*) from tb_PayUnit")), 1);
        // It keeps the first spelling and the phone given with it.
        QCOMPARE(count(QStringLiteral("select count(*) from tb_PayUnit where Name = ? and Phone = ?"),
                       {QStringLiteral("O'Brien & \"Sons\"; drop table tb_User;--"), QStringLiteral("010-'1'")}),
                 1);
        // tb_User still holds its one row: the text in the name was stored, not run.
        QCOMPARE(count(QStringLiteral("select count(*) from tb_User")), 1);

        // Choosing it again fills in its phone.
        child<QLineEdit>(window, "edtPayUnitPhone")->clear();
        // Setting the stored name again fills the cleared phone from the party.
        payUnit->setEditText(QStringLiteral("O'Brien & \"Sons\"; drop table tb_User;--"));
        QCOMPARE(child<QLineEdit>(window, "edtPayUnitPhone")->text(), QStringLiteral("010-'1'"));
    }

    void quotesAndSqlInEveryFieldRoundTrip()
    {
        TempProgram program;
        RecordingPrompter prompts;
        // Text mixing quotes, a statement separator, a comment marker, LIKE wildcards, a
        // backslash, a bracketed identifier and Chinese, used for every text field of a receipt.
        const QString nasty = QStringLiteral("a'b\"c;--%_\\ [index] 表'");
        // Put into the remark list by a bound parameter, so the remark drop-down can offer it.
        QVERIFY(ExecSql(QStringLiteral("insert into tb_Remark (Name) values (?)"), {nasty}));
        TfrmMain window;
        window.show();
        child<QComboBox>(window, "cbbPayUnit")->setEditText(nasty);
        child<QLineEdit>(window, "edtPayUnitPhone")->setText(nasty);
        child<QLineEdit>(window, "edtPayUnitAddress")->setText(nasty);
        child<QComboBox>(window, "cbbRemarkMain")->setEditText(nasty);
        QAbstractItemModel *lines = child<QTableView>(window, "sgAdd")->model();
        setLine(window, 1, nasty, QStringLiteral("1"), QStringLiteral("2"));
        lines->setData(lines->index(0, ReceiptLinesModel::ColUnit), nasty);
        lines->setData(lines->index(0, ReceiptLinesModel::ColRemark), nasty);
        QVERIFY(window.entryPage()->btnOnlyAddClick());

        QSqlQuery header =
            GetQuery(QStringLiteral("select PayUnit, PayUnitPhone, PayUnitAddress, Remark from tb_ReceiptMain"));
        QVERIFY(header.next());
        // Party name, phone, address and remark are all stored unchanged.
        for (int column = 0; column < 4; ++column)
            QCOMPARE(header.value(column).toString(), nasty);

        selectRowOf(window, QStringLiteral("0000001"));
        // Opening the stored receipt must bring the same text back into the page, its line and the
        // history list.
        window.historyPage()->sgListDblClick();
        QCOMPARE(child<QComboBox>(window, "cbbPayUnit")->currentText(), nasty);
        QCOMPARE(child<QLineEdit>(window, "edtPayUnitAddress")->text(), nasty);
        QCOMPARE(child<QComboBox>(window, "cbbRemarkMain")->currentText(), nasty);
        for (int column :
             {int(ReceiptLinesModel::ColProduct), int(ReceiptLinesModel::ColUnit), int(ReceiptLinesModel::ColRemark)})
            QCOMPARE(lines->index(0, column).data().toString(), nasty);
        QCOMPARE(child<QTableView>(window, "sgList")->model()->index(0, ReceiptListModel::ColPayUnit).data().toString(),
                 nasty);
        // No error box at any point.
        QVERIFY(prompts.messages.isEmpty());
    }

    void changeKeepsNumberMovesToTopAndDoesNotAdvance()
    {
        TempProgram program;
        TfrmMain window;
        window.show();
        // Two receipts of 10 and 20 become 0000001 and 0000002, newest at the top of the list.
        setLine(window, 1, QStringLiteral("一"), QStringLiteral("1"), QStringLiteral("10"));
        QVERIFY(window.entryPage()->btnOnlyAddClick());
        setLine(window, 1, QStringLiteral("二"), QStringLiteral("1"), QStringLiteral("20"));
        QVERIFY(window.entryPage()->btnOnlyAddClick());
        QCOMPARE(listedNumbers(window), QStringList({QStringLiteral("0000002"), QStringLiteral("0000001")}));

        selectRowOf(window, QStringLiteral("0000001"));
        // Double-clicking opens the receipt on the entry page and enables 修改.
        window.historyPage()->sgListDblClick();
        QVERIFY(child<QPushButton>(window, "btnEdit")->isEnabled());
        QCOMPARE(child<QLineEdit>(window, "edtReceiptNO")->text(), QStringLiteral("0000001"));
        QCOMPARE(child<QLineEdit>(window, "edtTotalMoney")->text(), QStringLiteral("10.00"));
        QAbstractItemModel *lines = child<QTableView>(window, "sgAdd")->model();
        QCOMPARE(lines->index(0, ReceiptLinesModel::ColNum).data().toString(), QStringLiteral("1"));
        // The price comes back with two decimals, the quantity as entered.
        QCOMPARE(lines->index(0, ReceiptLinesModel::ColPrice).data().toString(), QStringLiteral("10.00"));

        // Quantity 3 at 10 makes the changed total 30.
        lines->setData(lines->index(0, ReceiptLinesModel::ColNum), QStringLiteral("3"));
        QVERIFY(window.entryPage()->btnEditClick());
        // The changed receipt moves to the top of the list.
        QCOMPARE(listedNumbers(window), QStringList({QStringLiteral("0000001"), QStringLiteral("0000002")}));
        QCOMPARE(count(QStringLiteral("select count(*) from tb_ReceiptMain where ReceiptNO = ? and TotalMoney = 30"),
                       {QStringLiteral("0000001")}),
                 1);
        // The line is replaced, not added: 0000001 still has one line.
        QCOMPARE(count(QStringLiteral("select count(*) from tb_ReceiptDetail where ReceiptNO = ?"),
                       {QStringLiteral("0000001")}),
                 1);
        // A change takes no number: the sequence stays at 0000003 from the two saves, and the page
        // returns to a new receipt under it with 修改 disabled.
        QCOMPARE(sequence(), QStringLiteral("0000003"));
        QCOMPARE(child<QLineEdit>(window, "edtReceiptNO")->text(), QStringLiteral("0000003"));
        QVERIFY(!child<QPushButton>(window, "btnEdit")->isEnabled());
    }

    void openingKeepsValuesTheListsNoLongerHold()
    {
        TempProgram program;
        TfrmMain window;
        window.show();
        // Party and payment type are stored with the receipt, then removed from their lists.
        child<QComboBox>(window, "cbbPayUnit")->setEditText(QStringLiteral("旧客户"));
        child<QComboBox>(window, "cbbPayType")->setCurrentText(QStringLiteral("支付宝"));
        setLine(window, 1, QStringLiteral("纸"), QStringLiteral("1"), QStringLiteral("1"));
        QVERIFY(window.entryPage()->btnOnlyAddClick());
        QVERIFY(ExecSql(QStringLiteral("delete from tb_PayType where Name = ?"), {QStringLiteral("支付宝")}));
        QVERIFY(ExecSql(QStringLiteral("delete from tb_PayUnit")));
        // A second main window loads the lists without them.
        TfrmMain later;
        later.show();
        selectRowOf(later, QStringLiteral("0000001"));
        later.historyPage()->sgListDblClick();
        // Opening shows the stored values although the drop-downs no longer hold them, and the
        // change stores them unchanged.
        QCOMPARE(child<QComboBox>(later, "cbbPayUnit")->currentText(), QStringLiteral("旧客户"));
        QCOMPARE(child<QComboBox>(later, "cbbPayType")->currentText(), QStringLiteral("支付宝"));
        QVERIFY(later.entryPage()->btnEditClick());
        QCOMPARE(count(QStringLiteral("select count(*) from tb_ReceiptMain where PayUnit = ? and PayType = ?"),
                       {QStringLiteral("旧客户"), QStringLiteral("支付宝")}),
                 1);
    }

    void addOnAnOpenedReceiptStoresACopy()
    {
        TempProgram program;
        RecordingPrompter prompts;
        TfrmMain window;
        window.show();
        setLine(window, 1, QStringLiteral("一"), QStringLiteral("1"), QStringLiteral("10"));
        QVERIFY(window.entryPage()->btnOnlyAddClick());
        selectRowOf(window, QStringLiteral("0000001"));
        window.historyPage()->sgListDblClick();
        // 新增 on an opened receipt does not overwrite it: 0000001 is taken, so a copy is stored as
        // 0000002 and the clerk is told so.
        QVERIFY(window.entryPage()->btnOnlyAddClick());
        QCOMPARE(prompts.texts(), QStringList(QStringLiteral("收据编号 0000001 已被使用，本收据已保存为 0000002。")));

        QCOMPARE(listedNumbers(window), QStringList({QStringLiteral("0000002"), QStringLiteral("0000001")}));
        // Each receipt has its own line.
        QCOMPARE(count(QStringLiteral("select count(*) from tb_ReceiptDetail")), 2);
        // The sequence moves past the copy.
        QCOMPARE(sequence(), QStringLiteral("0000003"));
        QVERIFY(child<QPushButton>(window, "btnEdit")->isEnabled());
    }

    // A number once stored is never given again: deleting the receipt open
    // on the entry page leaves a gap, and the page writes a new receipt
    // under the next number.
    void deletingTheOpenReceiptNeverGivesItsNumberAgain()
    {
        TempProgram program;
        RecordingPrompter prompts;
        TfrmMain window;
        window.show();
        for (const char *product : {"一", "二"}) {
            setLine(window, 1, QString::fromUtf8(product), QStringLiteral("1"), QStringLiteral("10"));
            QVERIFY(window.entryPage()->btnOnlyAddClick());
        }
        selectRowOf(window, QStringLiteral("0000002"));
        window.historyPage()->sgListDblClick();
        // Clearing an opened receipt keeps it open for a change, so 修改 stays enabled.
        window.entryPage()->btnCleanClick();
        QVERIFY(child<QPushButton>(window, "btnEdit")->isEnabled());

        selectRowOf(window, QStringLiteral("0000002"));
        prompts.answers.enqueue(true);
        // Deleting that receipt from the list, answered yes, ends the change: 修改 is disabled and
        // the page shows the next number, 0000003.
        window.historyPage()->mnDeleteReceiptClick();
        QVERIFY(!child<QPushButton>(window, "btnEdit")->isEnabled());
        QCOMPARE(child<QLineEdit>(window, "edtReceiptNO")->text(), QStringLiteral("0000003"));

        setLine(window, 1, QStringLiteral("三"), QStringLiteral("1"), QStringLiteral("10"));
        QVERIFY(window.entryPage()->btnOnlyAddClick());
        // The new receipt takes 0000003; 0000002 stays unused and no number is repeated.
        QCOMPARE(listedNumbers(window), (QStringList{QStringLiteral("0000003"), QStringLiteral("0000001")}));
        QCOMPARE(prompts.messages.size(), 0);
    }

    // The shared server is down: a save says plainly that nothing was
    // stored and why, never the driver's own report.
    void serverDownIsSaidPlainly()
    {
        TempProgram program;
        RecordingPrompter prompts;
        // Nothing listens on port 1 of this computer: refused at once.
        Database::setServer(ServerAddress{QStringLiteral("127.0.0.1"), 1, QStringLiteral("quillora"),
                                          QStringLiteral("nobody"), QString()});
        {
            TfrmMain window;
            window.show();
            setLine(window, 1, QStringLiteral("纸"), QStringLiteral("1"), QStringLiteral("1"));
            // Prompts raised while the window opened are dropped, so only the save's message is
            // counted.
            prompts.clear();
            QVERIFY(!window.entryPage()->btnOnlyAddClick());
            QCOMPARE(prompts.messages.size(), 1);
            const QString said = prompts.texts().first();
            // The message says the receipt was not saved and the connection is lost, and holds
            // nothing of the driver's own report.
            QVERIFY2(said.startsWith(QStringLiteral("收据未能保存")) && said.contains(QStringLiteral("连接已断开"))
                         && !said.contains(QStringLiteral("函数名")),
                     qPrintable(said));
        }
        // The window's scope has ended, so it is destroyed before the server setting is reset for
        // later tests.
        Database::setServer(std::nullopt);
    }

    void collisionInAnotherLetterCaseIsAvoided()
    {
        TempProgram program;
        // Receipt numbers get the prefix A.
        IniWriteString(QStringLiteral("Main"), QStringLiteral("ReceiptNOPreCustom"), QStringLiteral("A"));
        // Numbers with a lower-case a already take 1 and 2.
        QVERIFY(ExecSql(QStringLiteral("insert into tb_ReceiptMain (ReceiptNO, ReceiptDate) values (?, ?)"),
                        {QStringLiteral("a0000001"), QStringLiteral("2024-03-01 08:00:00")}));
        QVERIFY(ExecSql(QStringLiteral("insert into tb_ReceiptMain (ReceiptNO, ReceiptDate) values (?, ?)"),
                        {QStringLiteral("a0000002"), QStringLiteral("2024-03-01 08:00:00")}));
        RecordingPrompter prompts;
        TfrmMain window;
        window.show();
        // The page proposes A0000001 although a0000001 is stored.
        QCOMPARE(child<QLineEdit>(window, "edtReceiptNO")->text(), QStringLiteral("A0000001"));
        setLine(window, 1, QStringLiteral("纸"), QStringLiteral("1"), QStringLiteral("1"));
        QVERIFY(window.entryPage()->btnOnlyAddClick());
        // Numbers are compared without letter case: A0000001 and A0000002 are taken, so the
        // receipt is stored as A0000003 and the clerk is told.
        QCOMPARE(listedNumbers(window).first(), QStringLiteral("A0000003"));
        QCOMPARE(prompts.texts(), QStringList(QStringLiteral("收据编号 A0000001 已被使用，本收据已保存为 A0000003。")));
        // The sequence holds only the number part and moves past the number used, to 0000004.
        QCOMPARE(sequence(), QStringLiteral("0000004"));
    }

    void failedStoreKeepsThePageAndTheSequence()
    {
        TempProgram program;
        RecordingPrompter prompts;
        // The lines cannot be written, after the header was: nothing may stay.
        QVERIFY(GetQuery(QStringLiteral("create trigger refuse before insert on tb_ReceiptDetail"
                                        " begin select raise(abort, 'disk is full'); end"))
                    .isActive());
        TfrmMain window;
        window.show();
        child<QComboBox>(window, "cbbPayUnit")->setEditText(QStringLiteral("新客户"));
        setLine(window, 1, QStringLiteral("纸"), QStringLiteral("2"), QStringLiteral("5"));
        // The save fails when the line is written after the header.
        QVERIFY(!window.entryPage()->btnOnlyAddClick());

        // Header and new party go back out with the failed line, and the sequence is never
        // written.
        QCOMPARE(count(QStringLiteral("select count(*) from tb_ReceiptMain")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from tb_PayUnit")), 0);
        QCOMPARE(sequence(), QStringLiteral("<absent>"));
        QCOMPARE(child<QLineEdit>(window, "edtReceiptNO")->text(), QStringLiteral("0000001"));
        // The page keeps all it held: number 0000001, total 2 × 5 = 10.00 and the line.
        QCOMPARE(child<QLineEdit>(window, "edtTotalMoney")->text(), QStringLiteral("10.00"));
        QCOMPARE(child<QTableView>(window, "sgAdd")->model()->index(0, 1).data().toString(), QStringLiteral("纸"));
        // One box says both what happened to the page and why.
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY(prompts.texts().last().contains(QStringLiteral("页面内容保持不变")));
        QVERIFY(prompts.texts().last().contains(QStringLiteral("disk is full")));
    }

    // A second copy of the program on the same file, played by a second
    // connection: it takes the shown number, holds the write lock, or the
    // file may not be written.
    void anotherCopyOnTheSameDatabase_data()
    {
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("sequenceAfter");

        // Another copy took the number shown: the receipt goes under the next free number,
        // 0000002, and the sequence moves to 0000003.
        QTest::newRow("took the shown number")
            << "insert" << true << QStringList(QStringLiteral("收据编号 0000001 已被使用，本收据已保存为 0000002。"))
            << "0000003";
        // The other copy holds the write lock: nothing is stored and the clerk is told the
        // database is busy.
        QTest::newRow("holds the write lock")
            << "lock" << false
            << QStringList(QStringLiteral("收据未能保存，页面内容保持不变，请检查后重试。\r\r"
                                          "数据库正被其他程序使用，请稍后重试。"))
            << "<absent>";
        // The message for this row names the file, so it is added in the test where the path is
        // known; the same holds for "replaced".
        QTest::newRow("read only") << "readonly" << false << QStringList() << "<absent>";
        // Another program put a file of its own in Data.db's place: this
        // program's connection still has the old one, which is no "read
        // only" file.
        QTest::newRow("replaced") << "replaced" << false << QStringList() << "<absent>";
    }
    void anotherCopyOnTheSameDatabase()
    {
        QFETCH(QString, other);
        QFETCH(bool, stored);
        QFETCH(QStringList, messages);
        QFETCH(QString, sequenceAfter);

        TempProgram program;
        RecordingPrompter prompts;
        TfrmMain window;
        window.show();
        setLine(window, 1, QStringLiteral("纸"), QStringLiteral("2"), QStringLiteral("5"));
        QCOMPARE(child<QLineEdit>(window, "edtReceiptNO")->text(), QStringLiteral("0000001"));
        // No need to wait the full busy timeout here.
        QVERIFY(GetQuery(QStringLiteral("PRAGMA busy_timeout = 50")).isActive());
        {
            // A second connection under its own name, leaving the program's default connection
            // alone.
            QSqlDatabase second = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("second"));
            second.setDatabaseName(program.path(QStringLiteral("Data/Data.db")));
            QVERIFY(second.open());
            QSqlQuery query(second);
            if (other == QLatin1String("insert")) {
                QVERIFY(query.exec(QStringLiteral("insert into tb_ReceiptMain (ReceiptNO, ReceiptDate)"
                                                  " values ('0000001', '2024-03-05 10:00:00')")));
            } else if (other == QLatin1String("lock")) {
                // BEGIN IMMEDIATE takes the write lock and keeps it until the rollback below.
                QVERIFY(query.exec(QStringLiteral("BEGIN IMMEDIATE")));
            } else if (other == QLatin1String("replaced")) {
                const QString file = program.path(QStringLiteral("Data/Data.db"));
                QVERIFY(QFile::copy(file, file + QStringLiteral(".other")));
                // std::rename puts the copy in the file's place in one step while the program's
                // connection keeps the file it opened; QFile::rename would refuse to replace an
                // existing file.
                QVERIFY(std::rename(QFile::encodeName(file + QStringLiteral(".other")).constData(),
                                    QFile::encodeName(file).constData())
                        == 0);
            } else {
                // This row sets query_only on the program's own connection, not the second one.
                QVERIFY(GetQuery(QStringLiteral("PRAGMA query_only = 1")).isActive());
            }
            QCOMPARE(window.entryPage()->btnOnlyAddClick(), stored);
            // The lock is released only after the save was tried.
            if (other == QLatin1String("lock"))
                QVERIFY(query.exec(QStringLiteral("ROLLBACK")));
            // The query is dropped and the connection closed before removeDatabase, which expects
            // no handle of the connection left in use.
            query = QSqlQuery();
            second.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("second"));
        // query_only is reset in every case so the program's connection can write again.
        QVERIFY(GetQuery(QStringLiteral("PRAGMA query_only = 0")).isActive());

        // The expected message names the file in native separators.
        if (other == QLatin1String("replaced")) {
            messages << QStringLiteral("收据未能保存，页面内容保持不变，请检查后重试。\r\r"
                                       "数据库文件 %1 在本程序运行时被其他程序移走或替换了，不能再写入。"
                                       "请关闭本程序后重新启动。")
                            .arg(QDir::toNativeSeparators(program.path(QStringLiteral("Data/Data.db"))));
        }
        if (other == QLatin1String("readonly")) {
            // The file is named and the cause said plainly.
            messages << QStringLiteral("收据未能保存，页面内容保持不变，请检查后重试。\r\r"
                                       "数据库文件 %1 是只读的，不能写入，请检查文件的属性和所在文件夹的权限。")
                            .arg(QDir::toNativeSeparators(program.path(QStringLiteral("Data/Data.db"))));
        }
        QCOMPARE(prompts.texts(), messages);
        // The sequence is written only when a receipt was stored.
        QCOMPARE(sequence(), sequenceAfter);
        if (stored) {
            // Stored under the next number, and the page moved on to the one after.
            QCOMPARE(count(QStringLiteral("select count(*) from tb_ReceiptDetail where ReceiptNO = '0000002'")), 1);
            QCOMPARE(child<QLineEdit>(window, "edtReceiptNO")->text(), QStringLiteral("0000003"));
        } else {
            // The page is kept as it was.
            QCOMPARE(count(QStringLiteral("select count(*) from tb_ReceiptMain")), 0);
            QCOMPARE(child<QLineEdit>(window, "edtReceiptNO")->text(), QStringLiteral("0000001"));
            QCOMPARE(child<QLineEdit>(window, "edtTotalMoney")->text(), QStringLiteral("10.00"));
        }
    }

    void unwritableSettingsAreToldOnce()
    {
        TempProgram program;
        RecordingPrompter prompts;
        TfrmMain window;
        window.show();
        // A folder where the settings file should be: no write can land.
        QVERIFY(QFile::remove(program.path(QStringLiteral("Data/Config.ini")))
                || !QFile::exists(program.path(QStringLiteral("Data/Config.ini"))));
        // With the settings file removed if present, a folder is made under its name.
        QVERIFY(QDir().mkpath(program.path(QStringLiteral("Data/Config.ini"))));
        auto *filter = child<QComboBox>(window, "cbbListFilter");
        // Each filter change tries to save the setting; two failures raise a single message.
        filter->setCurrentIndex(1);
        filter->setCurrentIndex(2);
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY(prompts.texts().first().startsWith(QStringLiteral("设置未能保存")));
    }

    void badQuantityIsNamedAndNothingStored()
    {
        TempProgram program;
        RecordingPrompter prompts;
        TfrmMain window;
        window.show();
        setLine(window, 2, QStringLiteral("纸"), QStringLiteral("2"), QStringLiteral("5"));
        QAbstractItemModel *lines = child<QTableView>(window, "sgAdd")->model();
        lines->setData(lines->index(1, ReceiptLinesModel::ColNum), QStringLiteral("."));
        QVERIFY(!window.entryPage()->btnOnlyAddClick());
        QCOMPARE(prompts.texts(), QStringList(QStringLiteral("第 2 行的数量“.”不是有效的数字！")));
        QCOMPARE(count(QStringLiteral("select count(*) from tb_ReceiptMain")), 0);
    }

    void negativePriceTypedInTheGridReducesTheTotal()
    {
        TempProgram program;
        TfrmMain window;
        window.show();
        // Key events need the active window to reach the focused editor.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        setLine(window, 1, QStringLiteral("纸"), QStringLiteral("1"), QStringLiteral("10"));
        auto *grid = child<QTableView>(window, "sgAdd");
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(1, ReceiptLinesModel::ColNum));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
        // Tab commits 3 and moves on to the price.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("-"));
        QCOMPARE(child<QLineEdit>(window, "edtTotalMoney")->text(), QStringLiteral("10.00"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1.5"));
        // 3 × -1.5 = -4.50, so the total becomes 10 - 4.5 = 5.50.
        QCOMPARE(grid->model()->index(1, ReceiptLinesModel::ColSubTotal).data().toString(), QStringLiteral("-4.50"));
        QCOMPARE(child<QLineEdit>(window, "edtTotalMoney")->text(), QStringLiteral("5.50"));
        QCOMPARE(child<QLineEdit>(window, "edtTotalMoneyBig")->text(), QStringLiteral("伍元伍角零分"));
    }

    void productLookupFollowsTypingAndFillsTheLine()
    {
        TempProgram program;
        const QString insert =
            QStringLiteral("insert into tb_Product (Code, Name, Unit, Price, Remark) values (?, ?, ?, ?, ?)");
        QVERIFY(ExecSql(insert, {QStringLiteral("BJB"), QStringLiteral("笔记本 A5"), QStringLiteral("本"), 12.5,
                                 QStringLiteral("蓝色")}));
        QVERIFY(ExecSql(insert, {QStringLiteral("QB"), QStringLiteral("铅笔"), QStringLiteral("支"), 1, QString()}));
        QVERIFY(
            ExecSql(insert, {QStringLiteral("MB"), QStringLiteral("100%棉布"), QStringLiteral("米"), 30, QString()}));
        TfrmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *grid = child<QTableView>(window, "sgAdd");
        auto *lookup = child<QTableView>(window, "sgSelectProduct");
        QVERIFY(!lookup->isVisible());

        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
        QVERIFY(lookup->isVisible());
        QCOMPARE(lookup->model()->rowCount(), 3);

        // 笔 matches two names, anywhere in the name, with 铅笔 listed first.
        typeText(QStringLiteral("笔"));
        QCOMPARE(lookup->model()->rowCount(), 2);
        QCOMPARE(lookup->model()->index(0, 2).data().toString(), QStringLiteral("铅笔"));
        // Down moves to the second match, and Return takes it into the line.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        QVERIFY(!lookup->isVisible());
        QStringList line;
        for (int column = 1; column < 7; ++column)
            line << grid->model()->index(0, column).data().toString();
        // Product, unit, quantity 1, price, amount and remark come from the product, and the total
        // follows.
        QCOMPARE(line, QStringList({QStringLiteral("笔记本 A5"), QStringLiteral("本"), QStringLiteral("1"),
                                    QStringLiteral("12.50"), QStringLiteral("12.50"), QStringLiteral("蓝色")}));
        QCOMPARE(child<QLineEdit>(window, "edtTotalMoney")->text(), QStringLiteral("12.50"));

        // The clerk's own % and _ are taken literally, not as wildcards.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 1)).center());
        // _笔 finds nothing: the underscore is matched as itself and no name holds it.
        typeText(QStringLiteral("_笔"));
        QCOMPARE(lookup->model()->rowCount(), 0);
        // Two Backspaces remove the typed text.
        for (int i = 0; i < 2; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        // 0% matches only 100%棉布: the percent sign is matched as itself.
        typeText(QStringLiteral("0%"));
        QCOMPARE(lookup->model()->rowCount(), 1);
        QCOMPARE(lookup->model()->index(0, 2).data().toString(), QStringLiteral("100%棉布"));
        // Escape closes the lookup.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!lookup->isVisible());
    }

    void normalUserCannotOpenOrDelete()
    {
        TempProgram program;
        RecordingPrompter prompts;
        // An ordinary user replaces init's administrator.
        logIn(Roles::PowerUser);
        TfrmMain window;
        window.show();
        setLine(window, 1, QStringLiteral("纸"), QStringLiteral("1"), QStringLiteral("1"));
        QVERIFY(window.entryPage()->btnOnlyAddClick());
        selectRowOf(window, QStringLiteral("0000001"));
        // Opening, deleting one and deleting all are each tried once.
        window.historyPage()->sgListDblClick();
        window.historyPage()->mnDeleteReceiptClick();
        window.historyPage()->mnDeleteAllReceiptClick();
        // Opening is refused in its own words, not as a deletion.
        QCOMPARE(prompts.texts(),
                 (QStringList{QStringLiteral("只有管理员才能打开和修改收据！"),
                              QStringLiteral("只有管理员才能删除收据！"), QStringLiteral("只有管理员才能删除收据！")}));
        // No question is asked, the page is not opened for a change, and the receipt remains.
        QVERIFY(prompts.questions.isEmpty());
        QVERIFY(!child<QPushButton>(window, "btnEdit")->isEnabled());
        QCOMPARE(count(QStringLiteral("select count(*) from tb_ReceiptMain")), 1);
    }

    void deleteAllRemovesOnlyWhatTheListShows()
    {
        TempProgram program;
        RecordingPrompter prompts;
        // A receipt with one line dated before the fixed clock's day, which the list filter set
        // below leaves out, as the count of two listed shows.
        QVERIFY(ExecSql(QStringLiteral(
            "insert into tb_ReceiptMain (ReceiptNO, ReceiptDate) values ('old', '2024-02-29 23:59:59')")));
        QVERIFY(ExecSql(QStringLiteral("insert into tb_ReceiptDetail ([index], ReceiptNO) values (1, 'old')")));
        // The filter is chosen in the settings before the window opens.
        IniWriteInteger(QStringLiteral("Main"), QStringLiteral("ReceiptListFilter"), 2);
        TfrmMain window;
        window.show();
        prompts.answers.enqueue(true); // stored without lines
        QVERIFY(window.entryPage()->btnOnlyAddClick());
        setLine(window, 1, QStringLiteral("纸"), QStringLiteral("1"), QStringLiteral("1"));
        QVERIFY(window.entryPage()->btnOnlyAddClick());
        // Two listed, three stored.
        QCOMPARE(listedNumbers(window).size(), 2);

        // No keeps all three receipts.
        prompts.answers.enqueue(false);
        window.historyPage()->mnDeleteAllReceiptClick();
        QCOMPARE(count(QStringLiteral("select count(*) from tb_ReceiptMain")), 3);

        prompts.answers.enqueue(true);
        window.historyPage()->mnDeleteAllReceiptClick();
        QCOMPARE(prompts.questions.last(),
                 QStringLiteral("将删除全部收据，删除后不能恢复！\r\r选【是】继续删除，选【否】取消操作"));
        // Yes deletes the two listed receipts with their lines; the unlisted one and its line
        // remain, and the list is empty.
        QCOMPARE(count(QStringLiteral("select count(*) from tb_ReceiptMain")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from tb_ReceiptDetail")), 1);
        QVERIFY(listedNumbers(window).isEmpty());
    }

    void deleteSelectedRemovesHeaderAndLines()
    {
        TempProgram program;
        RecordingPrompter prompts;
        TfrmMain window;
        window.show();
        setLine(window, 1, QStringLiteral("纸"), QStringLiteral("1"), QStringLiteral("1"));
        QVERIFY(window.entryPage()->btnOnlyAddClick());
        setLine(window, 1, QStringLiteral("笔"), QStringLiteral("1"), QStringLiteral("2"));
        QVERIFY(window.entryPage()->btnOnlyAddClick());
        const QString question =
            QStringLiteral("将删除收据 0000001，删除后不能恢复！\r\r选【是】继续删除，选【否】取消操作");

        // No keeps it; the question names the receipt.
        selectRowOf(window, QStringLiteral("0000001"));
        prompts.answers.enqueue(false);
        window.historyPage()->mnDeleteReceiptClick();
        // No asks once and keeps both receipts.
        QCOMPARE(prompts.questions, QStringList(question));
        QCOMPARE(listedNumbers(window), (QStringList{QStringLiteral("0000002"), QStringLiteral("0000001")}));

        selectRowOf(window, QStringLiteral("0000001"));
        prompts.answers.enqueue(true);
        window.historyPage()->mnDeleteReceiptClick();
        // Yes removes 0000001 and its lines, while the line of 0000002 remains.
        QCOMPARE(prompts.questions, QStringList(2, question));
        QCOMPARE(listedNumbers(window), QStringList(QStringLiteral("0000002")));
        QCOMPARE(count(QStringLiteral("select count(*) from tb_ReceiptDetail where ReceiptNO = ?"),
                       {QStringLiteral("0000001")}),
                 0);
        QCOMPARE(count(QStringLiteral("select count(*) from tb_ReceiptDetail")), 1);
    }

    void enterOutsideTheGridAddsAndPreviews()
    {
        TempProgram program;
        RecordingPrompter prompts;
        installReferenceTemplate(program);
        TfrmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        setLine(window, 1, QStringLiteral("纸"), QStringLiteral("2"), QStringLiteral("5"));
        auto *phone = child<QLineEdit>(window, "edtPayUnitPhone");
        phone->setFocus();
        // Return in a field outside the grid stores the receipt and opens a preview of one page.
        QTest::keyClick(phone, Qt::Key_Return);
        QCOMPARE(count(QStringLiteral("select count(*) from tb_ReceiptMain")), 1);
        QVERIFY(prompts.messages.isEmpty());
        auto *preview = child<TfrmPreview>(window, "frmPreview");
        QVERIFY(preview->isVisible());
        QCOMPARE(preview->pageCount(), 1);

        // Enter in the line grid belongs to the grid.
        preview->close();
        auto *grid = child<QTableView>(window, "sgAdd");
        grid->setFocus();
        // Return in the grid is taken by the grid and stores nothing more.
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(count(QStringLiteral("select count(*) from tb_ReceiptMain")), 1);
    }

    // 新增并打印 previews the receipt it stored, also when the list's filter
    // leaves it out (a receipt dated yesterday under 当天单据).
    void addAndPrintPreviewsTheStoredReceipt()
    {
        TempProgram program;
        RecordingPrompter prompts;
        installReferenceTemplate(program);
        TfrmMain window;
        window.show();
        setLine(window, 1, QStringLiteral("纸"), QStringLiteral("1"), QStringLiteral("1"));
        QVERIFY(window.entryPage()->btnOnlyAddClick());
        // The list is switched to the filter set at index 1.
        child<QComboBox>(window, "cbbListFilter")->setCurrentIndex(1);
        // With the current-time box off the typed date is kept: the day before the fixed clock.
        child<QCheckBox>(window, "chkUpdateCurTime")->setChecked(false);
        child<QDateEdit>(window, "edtReceiptDate")->setDate(QDate(2024, 3, 4));
        setLine(window, 1, QStringLiteral("笔"), QStringLiteral("2"), QStringLiteral("3"));
        child<QPushButton>(window, "btnAddAndPrint")->click();
        QVERIFY(prompts.messages.isEmpty());
        // The new receipt, 0000002, is not listed under that filter.
        QCOMPARE(listedNumbers(window), QStringList(QStringLiteral("0000001")));
        auto *preview = child<TfrmPreview>(window, "frmPreview");
        // Still the preview shows it, not the receipt that is listed.
        QCOMPARE(preview->documentName(), QStringLiteral("0000002"));
        QStringList texts;
        for (const PreparedItem &item : preview->preparedPrint().pages.first().items)
            texts << item.text;
        QVERIFY2(texts.contains(QStringLiteral("0000002")), qPrintable(texts.join('|')));
        QVERIFY(!texts.contains(QStringLiteral("0000001")));
    }

    void printingGoesThroughThePrintDialog()
    {
        TempProgram program;
        RecordingPrompter prompts;
        installReferenceTemplate(program);
        TfrmMain window;
        window.show();
        setLine(window, 1, QStringLiteral("纸"), QStringLiteral("1"), QStringLiteral("1"));
        QVERIFY(window.entryPage()->btnOnlyAddClick());
        // Print dialogs replaced from here on; the choice of printer is cancelled.
        CancellingPrintDialogs dialogs;
        window.historyPage()->selectListRow(0);
        window.historyPage()->btnPrintReceiptClick();
        // The printer is asked for once, and the cancel raises no message.
        QCOMPARE(dialogs.asked, 1);
        QVERIFY(prompts.messages.isEmpty());
    }

    void printingWithoutSelectionAsksForOne()
    {
        TempProgram program;
        RecordingPrompter prompts;
        TfrmMain window;
        window.show();
        // With nothing stored and nothing selected the preview asks for a selection.
        window.historyPage()->btnPreviewReceiptClick();
        QCOMPARE(prompts.texts(), QStringList(QStringLiteral("请先选择要打印的收据！")));
    }

    void storingWithoutLinesAsksFirst_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("yes");
        // Each of the three buttons, answered no and yes.
        for (const char *button : {"btnOnlyAdd", "btnAddAndPrint", "btnEdit"}) {
            for (const bool yes : {false, true})
                QTest::addRow("%s %s", button, yes ? "yes" : "no") << QString::fromLatin1(button) << yes;
        }
    }

    void storingWithoutLinesAsksFirst()
    {
        QFETCH(QString, button);
        QFETCH(bool, yes);
        TempProgram program;
        RecordingPrompter prompts;
        TfrmMain window;
        window.show();
        const bool change = button == QLatin1String("btnEdit");
        if (change) {
            // 清空 on an opened receipt, then 修改.
            setLine(window, 1, QStringLiteral("纸"), QStringLiteral("2"), QStringLiteral("640"));
            // 2 × 640 = 1280 is stored, opened and cleared, so 修改 would replace a receipt that had
            // a line.
            QVERIFY(window.entryPage()->btnOnlyAddClick());
            selectRowOf(window, QStringLiteral("0000001"));
            window.historyPage()->sgListDblClick();
            child<QPushButton>(window, "btnClean")->click();
        }
        prompts.answers.enqueue(yes);
        // The button is found by the object name in the row and clicked.
        child<QPushButton>(window, button.toLatin1().constData())->click();

        // Changing an opened receipt names the stored one it replaces.
        QCOMPARE(prompts.questions,
                 QStringList(change ? QStringLiteral("收据没有明细。保存后，已保存的收据 0000001（2024-03-05 "
                                                     "10:30:00，合计 1280.00）将被替换为没有明细的收据，确定要保存吗？")
                                    : QStringLiteral("收据没有明细，确定要保存吗？")));
        // A change keeps the header either way; an add stores one only on yes.
        const int stored = change ? 1 : (yes ? 1 : 0);
        QCOMPARE(count(QStringLiteral("select count(*) from tb_ReceiptMain")), stored);
        // The line and the 1280 total remain only when the change was declined.
        QCOMPARE(count(QStringLiteral("select count(*) from tb_ReceiptDetail")), change && !yes ? 1 : 0);
        QCOMPARE(count(QStringLiteral("select count(*) from tb_ReceiptMain where TotalMoney = 1280")),
                 change && !yes ? 1 : 0);
    }

    void openedReceiptKeepsItsDateUntilCleared_data()
    {
        QTest::addColumn<QDate>("typedDate");
        QTest::addColumn<QString>("storedDate");
        QTest::newRow("date left alone") << QDate() << "2024-03-05 10:30:00";
        QTest::newRow("date changed by the clerk") << QDate(2024, 3, 1) << "2024-03-01 10:30:00";
    }

    void openedReceiptKeepsItsDateUntilCleared()
    {
        QFETCH(QDate, typedDate);
        QFETCH(QString, storedDate);
        TempProgram program;
        TfrmMain window;
        window.show();
        // The current-time box is on, so a timer tick would move the date to the clock.
        QVERIFY(child<QCheckBox>(window, "chkUpdateCurTime")->isChecked());
        setLine(window, 1, QStringLiteral("纸"), QStringLiteral("1"), QStringLiteral("10"));
        QVERIFY(window.entryPage()->btnOnlyAddClick());

        const QDateTime later(QDate(2024, 4, 10), QTime(9, 0, 0));
        // The clock jumps more than a month ahead before the receipt is opened.
        Clock::setFixed(later);
        selectRowOf(window, QStringLiteral("0000001"));
        window.historyPage()->sgListDblClick();
        auto *date = child<QDateEdit>(window, "edtReceiptDate");
        if (typedDate.isValid())
            date->setDate(typedDate);
        // A tick on an opened receipt keeps its date, or the clerk's date, and its time.
        window.tmrUpdateCurTimeTimer();
        QCOMPARE(date->date(), typedDate.isValid() ? typedDate : QDate(2024, 3, 5));
        QCOMPARE(child<QTimeEdit>(window, "stmpckrReceiptTime")->time(), QTime(10, 30, 0));

        QAbstractItemModel *lines = child<QTableView>(window, "sgAdd")->model();
        lines->setData(lines->index(0, ReceiptLinesModel::ColNum), QStringLiteral("2"));
        // Quantity 2 at 10: the change stores a total of 20 with the date shown and the stored
        // time.
        QVERIFY(window.entryPage()->btnEditClick());
        QSqlQuery header = GetQuery(QStringLiteral("select ReceiptDate, TotalMoney from tb_ReceiptMain"));
        QVERIFY(header.next());
        QCOMPARE(header.value(0).toString(), storedDate);
        QCOMPARE(header.value(1).toDouble(), 20.0);

        // Stored: the clock runs again; likewise after 清空 on an opened one.
        window.tmrUpdateCurTimeTimer();
        QCOMPARE(date->date(), later.date());
        selectRowOf(window, QStringLiteral("0000001"));
        window.historyPage()->sgListDblClick();
        // Reopening shows the stored date.
        QCOMPARE(date->date(), QDate::fromString(storedDate.left(10), Qt::ISODate));
        child<QPushButton>(window, "btnClean")->click();
        Clock::setFixed(later.addDays(1));
        // After 清空 on an opened receipt the tick follows the clock again, now a day later.
        window.tmrUpdateCurTimeTimer();
        QCOMPARE(date->date(), later.addDays(1).date());
    }

    void amountBeyondTheDigitBoxesIsRefusedWhereTyped_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("message");
        // Each line's amount must fit the receipt's digit boxes, at most 9999999.99.
        const QString tooLarge = QStringLiteral("第 1 行的金额超出收据的金额格子，每行金额最多为 9999999.99！");
        QTest::newRow("largest amount") << "1"
                                        << "9999999.99" << QString();
        // 1 × 13703670 goes beyond it.
        QTest::newRow("13,703,670.00") << "1"
                                       << "13703670" << tooLarge;
        QTest::newRow("price beyond any amount") << "5"
                                                 << "999999999999" << tooLarge;
        // -2 × 5000000 = -10000000 is beyond it in size and refused too.
        QTest::newRow("negative") << "-2"
                                  << "5000000" << tooLarge;
    }

    void amountBeyondTheDigitBoxesIsRefusedWhereTyped()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(QString, message);
        TempProgram program;
        RecordingPrompter prompts;
        TfrmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *grid = child<QTableView>(window, "sgAdd");
        setLine(window, 1, QStringLiteral("纸"), QStringLiteral("5"), QStringLiteral("2"));
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, ReceiptLinesModel::ColNum));
        QTest::keyClick(grid, Qt::Key_F2);
        // The editor's text is cleared through its text property before the new value is typed.
        QApplication::focusWidget()->setProperty("text", QString());
        QTest::keyClicks(QApplication::focusWidget(), quantity);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(grid, Qt::Key_F2);
        QApplication::focusWidget()->setProperty("text", QString());
        QTest::keyClicks(QApplication::focusWidget(), price);
        // Tab commits the price, and the amount is checked right there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);

        const QString amount = grid->model()->index(0, ReceiptLinesModel::ColSubTotal).data().toString();
        QCOMPARE(prompts.texts().join('|'), message);
        // A refused amount leaves the amount cell empty.
        QCOMPARE(amount, message.isEmpty() ? QStringLiteral("9999999.99") : QString());
        prompts.clear();
        // Saving refuses it again with the same message, and nothing is stored.
        QCOMPARE(window.entryPage()->btnOnlyAddClick(), message.isEmpty());
        QCOMPARE(prompts.texts().join('|'), message);
        QCOMPARE(count(QStringLiteral("select count(*) from tb_ReceiptDetail")), message.isEmpty() ? 1 : 0);
    }

    void linesWithoutAnAmountAreNamedBeforeDropping_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("kept on the page") << false;
        QTest::newRow("dropped") << true;
    }

    void linesWithoutAnAmountAreNamedBeforeDropping()
    {
        QFETCH(bool, yes);
        TempProgram program;
        RecordingPrompter prompts;
        TfrmMain window;
        window.show();
        setLine(window, 1, QStringLiteral("纸"), QStringLiteral("1"), QStringLiteral("3"));
        setLine(window, 2, QStringLiteral("笔"), QString(), QStringLiteral("5"));
        setLine(window, 5, QString(), QString(), QString());
        QAbstractItemModel *lines = child<QTableView>(window, "sgAdd")->model();
        lines->setData(lines->index(4, ReceiptLinesModel::ColRemark), QStringLiteral("备注"));
        prompts.answers.enqueue(yes);
        QCOMPARE(window.entryPage()->btnOnlyAddClick(), yes);
        // Both lines are named in one question.
        QCOMPARE(prompts.questions,
                 QStringList(QStringLiteral("第 2、5 行有内容但没有金额，保存时将不包括这些行，确定要保存吗？")));
        QCOMPARE(count(QStringLiteral("select count(*) from tb_ReceiptDetail")), yes ? 1 : 0);
        QCOMPARE(lines->index(1, ReceiptLinesModel::ColProduct).data().toString(),
                 yes ? QString() : QStringLiteral("笔"));
    }

    void amountFollowsTheQuantityAsStored()
    {
        TempProgram program;
        TfrmMain window;
        window.show();
        setLine(window, 1, QStringLiteral("纸"), QStringLiteral("0.0001"), QStringLiteral("100"));
        QAbstractItemModel *lines = child<QTableView>(window, "sgAdd")->model();
        // The amount uses the quantity rounded to two decimals, as stored: 0.0001 becomes 0.00,
        // and 0.00 × 100 = 0.00.
        QCOMPARE(lines->index(0, ReceiptLinesModel::ColSubTotal).data().toString(), QString("0.00"));
        setLine(window, 1, QStringLiteral("纸"), QStringLiteral("1.006"), QStringLiteral("100"));
        // 1.006 becomes 1.01, so the amount is 101.00, not 100.60.
        QCOMPARE(lines->index(0, ReceiptLinesModel::ColSubTotal).data().toString(), QString("101.00"));
        QVERIFY(window.entryPage()->btnOnlyAddClick());
        QSqlQuery line = GetQuery(QStringLiteral("select Num, Price, SubTotal from tb_ReceiptDetail"));
        QVERIFY(line.next());
        // The stored quantity is 1.01 and the amount 101.
        QCOMPARE(line.value(0).toDouble(), 1.01);
        QCOMPARE(line.value(2).toDouble(), 101.0);
    }

    void payingPartyPhoneAndAddressBelongToTheNameShown_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("address");
        QTest::newRow("stored party") << "ABC公司"
                                      << "010-1"
                                      << "北京";
        // The name is matched without letter case.
        QTest::newRow("other letter case") << "abc公司"
                                           << "010-1"
                                           << "北京";
        // A name not stored, or none at all, empties phone and address.
        QTest::newRow("new party") << "新客户"
                                   << ""
                                   << "";
        QTest::newRow("no party") << ""
                                  << ""
                                  << "";
    }

    void payingPartyPhoneAndAddressBelongToTheNameShown()
    {
        QFETCH(QString, typed);
        QFETCH(QString, phone);
        QFETCH(QString, address);
        TempProgram program;
        const QString insert = QStringLiteral("insert into tb_PayUnit (Name, Phone, Address) values (?, ?, ?)");
        QVERIFY(ExecSql(insert, {QStringLiteral("ABC公司"), QStringLiteral("010-1"), QStringLiteral("北京")}));
        QVERIFY(ExecSql(insert, {QStringLiteral("最新客户"), QStringLiteral("020-2"), QStringLiteral("广州")}));
        TfrmMain window;
        window.show();
        auto *payUnit = child<QComboBox>(window, "cbbPayUnit");
        auto *phoneEdit = child<QLineEdit>(window, "edtPayUnitPhone");
        auto *addressEdit = child<QLineEdit>(window, "edtPayUnitAddress");
        // At start the newest party is shown with its own phone and address.
        QCOMPARE(payUnit->currentText(), QStringLiteral("最新客户"));
        QCOMPARE(phoneEdit->text(), QStringLiteral("020-2"));
        QCOMPARE(addressEdit->text(), QStringLiteral("广州"));

        // Setting the name alone fills or clears the two fields.
        payUnit->setEditText(typed);
        QCOMPARE(phoneEdit->text(), phone);
        QCOMPARE(addressEdit->text(), address);
    }

    void productLookupOpensBesideTheCellTypedIn_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("first line, mouse") << 0 << true;
        QTest::newRow("first line, keyboard") << 0 << false;
        QTest::newRow("lower line, keyboard") << 6 << false;
        QTest::newRow("lower line, mouse") << 6 << true;
    }

    void productLookupOpensBesideTheCellTypedIn()
    {
        QFETCH(int, line);
        QFETCH(bool, byMouse);
        TempProgram program;
        QVERIFY(ExecSql(QStringLiteral("insert into tb_Product (Name, Unit, Price) values ('铅笔', '支', 1)")));
        TfrmMain window;
        // A fixed size leaves room below and above the cells.
        window.resize(1024, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *grid = child<QTableView>(window, "sgAdd");
        auto *lookup = child<QTableView>(window, "sgSelectProduct");
        const QModelIndex cell = grid->model()->index(line, ReceiptLinesModel::ColProduct);
        if (byMouse) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        } else {
            // Moved onto the cell by the arrows, then typed into.
            grid->setFocus();
            grid->setCurrentIndex(grid->model()->index(0, ReceiptLinesModel::ColNum));
            for (int i = 0; i < line; ++i)
                QTest::keyClick(grid, Qt::Key_Down);
            for (int i = 0; i < 2; ++i)
                QTest::keyClick(grid, Qt::Key_Left);
            QCOMPARE(grid->currentIndex(), cell);
            QVERIFY(!grid->indexWidget(grid->currentIndex()));
            // Typing a letter opens the lookup, as a click does.
            QTest::keyClicks(grid, QStringLiteral("q"));
        }
        QVERIFY(lookup->isVisible());
        // The cell's rectangle moved from viewport to grid coordinates, the frame the lookup's
        // geometry is compared in.
        const QRect cellRect(grid->viewport()->mapTo(grid, grid->visualRect(cell).topLeft()),
                             grid->visualRect(cell).size());
        QVERIFY2(!lookup->geometry().intersects(cellRect), "the lookup covers the cell typed in");
        // The lookup sits right below the cell or wholly above it.
        QVERIFY(lookup->geometry().top() == cellRect.bottom() + 1 || lookup->geometry().bottom() < cellRect.top());
    }

    void arrowsMoveBetweenCellsAndLeaveEditorsAtTheTextEdge()
    {
        TempProgram program;
        TfrmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *grid = child<QTableView>(window, "sgAdd");
        setLine(window, 1, QStringLiteral("纸"), QStringLiteral("12"), QStringLiteral("5"));
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, ReceiptLinesModel::ColNum));
        // Right from quantity goes to price without opening an editor.
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(grid->currentIndex().column(), int(ReceiptLinesModel::ColPrice));
        QVERIFY(!grid->indexWidget(grid->currentIndex()));

        // Enter edits; Left inside the text moves the cursor, at its start leaves.
        QTest::keyClick(grid, Qt::Key_Left);
        // Back on quantity, Return opens its editor with the text 12.
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(grid->indexWidget(grid->currentIndex()));
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("12"));
        editor->setCursorPosition(1);
        // Inside the text Left moves the cursor and the cell stays.
        QTest::keyClick(editor, Qt::Key_Left);
        QCOMPARE(grid->currentIndex().column(), int(ReceiptLinesModel::ColNum));
        // At the start of the text Left leaves the editor for the unit cell.
        QTest::keyClick(editor, Qt::Key_Left);
        QCOMPARE(grid->currentIndex().column(), int(ReceiptLinesModel::ColUnit));
        QVERIFY(!grid->indexWidget(grid->currentIndex()));

        // F2 edits too; Right at the end of the text leaves.
        QTest::keyClick(grid, Qt::Key_Right);
        // Back on quantity, F2 opens the editor too.
        QTest::keyClick(grid, Qt::Key_F2);
        editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->end(false);
        // Right at the end leaves for price, and 12 × 5 = 60.00 is kept.
        QTest::keyClick(editor, Qt::Key_Right);
        QCOMPARE(grid->currentIndex().column(), int(ReceiptLinesModel::ColPrice));
        QVERIFY(!grid->indexWidget(grid->currentIndex()));
        QCOMPARE(grid->model()->index(0, ReceiptLinesModel::ColSubTotal).data().toString(), QStringLiteral("60.00"));
    }

    void storedReceiptIsSelectedForPreview()
    {
        TempProgram program;
        RecordingPrompter prompts;
        TfrmMain window;
        window.show();
        for (const char *product : {"纸", "笔"}) {
            setLine(window, 1, QString::fromUtf8(product), QStringLiteral("1"), QStringLiteral("1"));
            QVERIFY(window.entryPage()->btnOnlyAddClick());
        }
        auto *list = child<QTableView>(window, "sgList");
        // After two saves the newest, 0000002, is row 0, selected and current.
        QVERIFY(list->selectionModel()->isRowSelected(0, QModelIndex()));
        QCOMPARE(list->model()->index(list->currentIndex().row(), ReceiptListModel::ColReceiptNO).data().toString(),
                 QStringLiteral("0000002"));
        CancellingPrintDialogs dialogs;
        window.historyPage()->btnPrintReceiptClick();
        // Printing uses that selection, so no request to choose a receipt appears.
        QVERIFY(!prompts.texts().contains(QStringLiteral("请先选择要打印的收据！")));
    }
};

QTEST_MAIN(TestReceiptDesk)
#include "tst_receipt_desk.moc"
