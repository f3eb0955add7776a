// 删除 in every list editor asks first and names the row; only a yes
// removes it.
#include "core/data/AdoHelper.h"
#include "core/users/Session.h"
#include "gui/basedata/frmNameList.h"
#include "gui/basedata/frmPayUnit.h"
#include "gui/basedata/frmProduct.h"
#include "gui/users/frmUser.h"
#include "support/TestSupport.h"

#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// Builds the list editor for a data row's kind. The window has no parent and is owned by the
// returned pointer. An unknown kind stops the whole test run, so the data rows and these branches
// must name the same classes.
std::unique_ptr<QWidget> makeWindow(const QString &kind)
{
    if (kind == QLatin1String("TfrmRemark"))
        return std::make_unique<TfrmRemark>(nullptr);
    if (kind == QLatin1String("TfrmProduct"))
        return std::make_unique<TfrmProduct>(nullptr);
    if (kind == QLatin1String("TfrmPayUnit"))
        return std::make_unique<TfrmPayUnit>(nullptr);
    if (kind == QLatin1String("TfrmUser"))
        return std::make_unique<TfrmUser>(nullptr);
    qFatal("unknown window %s", qPrintable(kind));
}

int rowsNamed(const QString &table, const QString &column, const QString &name)
{
    // Table and column are spliced into the SQL text, while the name is bound as a parameter, so
    // the apostrophe in "Gone's" needs no escaping.
    QSqlQuery query = GetQuery(QStringLiteral("select count(*) from %1 where %2 = ?").arg(table, column), {name});
    // Returns -1 when no result row can be read, which never equals the expected 0 or 1.
    return query.next() ? query.value(0).toInt() : -1;
}

// Clicks the list row whose cell in column says text.
void clickRowSaying(QWidget &window, int column, const QString &text)
{
    auto *view = child<QTableView>(window, "sgList");
    // Scans every model row and clicks only the first cell in the given column whose text matches
    // exactly.
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const QModelIndex cell = view->model()->index(row, column);
        if (cell.data().toString() == text) {
            // The click goes to the centre of the cell's rectangle in viewport coordinates, so the
            // window must already be shown and the row visible.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
            return;
        }
    }
    QFAIL(qPrintable(text));
}

} // namespace

class TestDeleteQuestions : public QObject
{
    Q_OBJECT

private slots:
    // Produces eight rows: each of the four windows answered "no", then each answered "yes".
    void deleteAsksAndNamesTheRow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("insert"); // stores the row called "Gone's"
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("nameColumn");
        // Product lists show the name in column 3; the other three lists show it in column 2.
        QTest::addColumn<int>("listColumn"); // where the list shows the name
        QTest::addColumn<bool>("answer");

        const QString remark = QStringLiteral("insert into tb_Remark (Name) values (?)");
        const QString product = QStringLiteral("insert into tb_Product (Name, Price) values (?, 1)");
        const QString payUnit = QStringLiteral("insert into tb_PayUnit (Name) values (?)");
        // Only UserName varies; the other columns get fixed values so that the insert is a
        // complete user row.
        const QString user = QStringLiteral("insert into tb_User (UserName, RealName, PWD, Power, Status)"
                                            " values (?, 'x', 'x', '普通用户', '有效')");
        for (const bool answer : {false, true}) {
            const char *suffix = answer ? " yes" : " no";
            QTest::newRow(qPrintable(QStringLiteral("name list") + suffix)) << "TfrmRemark" << remark << "tb_Remark"
                                                                            << "Name" << 2 << answer;
            QTest::newRow(qPrintable(QStringLiteral("product") + suffix)) << "TfrmProduct" << product << "tb_Product"
                                                                          << "Name" << 3 << answer;
            QTest::newRow(qPrintable(QStringLiteral("pay unit") + suffix)) << "TfrmPayUnit" << payUnit << "tb_PayUnit"
                                                                           << "Name" << 2 << answer;
            QTest::newRow(qPrintable(QStringLiteral("user") + suffix)) << "TfrmUser" << user << "tb_User"
                                                                       << "UserName" << 2 << answer;
        }
    }
    void deleteAsksAndNamesTheRow()
    {
        QFETCH(QString, kind);
        QFETCH(QString, insert);
        QFETCH(QString, table);
        QFETCH(QString, nameColumn);
        QFETCH(int, listColumn);
        QFETCH(bool, answer);

        TempProgram program;
        RecordingPrompter prompts;
        // The session is an admin before the window is built, and the test then requires the
        // delete button to be enabled.
        Session::CurrentUserName = QStringLiteral("admin");
        Session::CurrentUserPower = Roles::PowerAdmin;
        const QString name = QStringLiteral("Gone's");
        // The row is stored before the window exists, so it is already in the list when that
        // window is shown.
        QVERIFY(ExecSql(insert, {name}));
        auto window = makeWindow(kind);
        window->show();
        clickRowSaying(*window, listColumn, name);
        auto *button = child<QPushButton>(*window, "btnDelete");
        QVERIFY(button->isEnabled());

        // The prompter takes the queued answer as its reply to the confirmation.
        prompts.answers << answer;
        button->click();
        // Exactly one question is asked, and it quotes the row's name inside the Chinese quotation
        // marks.
        QCOMPARE(prompts.questions, QStringList(QStringLiteral("确定要删除“Gone's”吗？删除后不能恢复！")));
        // A yes leaves no rows with that name; a no leaves the one inserted row, so the count is
        // 1.
        QCOMPARE(rowsNamed(table, nameColumn, name), answer ? 0 : 1);
    }
};

// The generated main runs every private slot. The moc include is needed because the Q_OBJECT class
// is defined in this .cpp file.
QTEST_MAIN(TestDeleteQuestions)
#include "tst_delete_questions.moc"
