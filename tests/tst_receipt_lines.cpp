// The line grid's arithmetic: amounts follow quantity and price exactly,
// unfinished or unreadable numbers change nothing, and faults are named.
#include "core/receipt/ReceiptLinesModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Types one cell through setData and requires it to be accepted. The rows of
// amountFollowsQuantityAndPrice show that the model takes even "abc" or "-" as entered text and
// only leaves the amount empty.
void type(ReceiptLinesModel &model, int row, int column, const QString &text)
{
    QVERIFY(model.setData(model.index(row, column), text));
}
} // namespace

class TestReceiptLines : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a quantity and a price as typed, plus the expected amount text; an empty
    // amount means the numbers give none. For example, 3 × 0.1 must be exactly 0.30 with no binary
    // drift. 1 × 1.005 rounds the half cent up to 1.01, and surrounding blanks are ignored.
    // 1000000 × 1000000 = 1000000000000 is beyond the per-line limit of 9999999.99, so no amount
    // shows.
    void amountFollowsQuantityAndPrice_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("amount");
        QTest::newRow("3 x 0.1") << "3"
                                 << "0.1"
                                 << "0.30";
        QTest::newRow("half rounds away from zero") << "1"
                                                    << "1.005"
                                                    << "1.01";
        QTest::newRow("negative price") << "2"
                                        << "-1.5"
                                        << "-3.00";
        QTest::newRow("blanks around") << " 2 "
                                       << " 2.5 "
                                       << "5.00";
        QTest::newRow("price still being typed") << "2"
                                                 << "-"
                                                 << "";
        QTest::newRow("quantity empty") << ""
                                        << "3"
                                        << "";
        QTest::newRow("lone point") << "."
                                    << "3"
                                    << "";
        QTest::newRow("not a number") << "abc"
                                      << "3"
                                      << "";
        QTest::newRow("too large") << "1000000"
                                   << "1000000"
                                   << "";
    }

    void amountFollowsQuantityAndPrice()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(QString, amount);
        ReceiptLinesModel model;
        // The tester checks the model's consistency after each setData call below.
        QAbstractItemModelTester tester(&model);
        // The quantity is typed before the price, so the amount must be computed when the second
        // number arrives.
        type(model, 0, ReceiptLinesModel::ColNum, quantity);
        type(model, 0, ReceiptLinesModel::ColPrice, price);
        QCOMPARE(model.text(0, ReceiptLinesModel::ColSubTotal), amount);
    }

    // Row 4 starts at 2 × 10 = 20.00. Clearing the quantity must drop that amount and bring the
    // total back to zero rather than leaving 20.00 behind.
    void unreadableInputLeavesNoOldAmount()
    {
        ReceiptLinesModel model;
        type(model, 4, ReceiptLinesModel::ColNum, QStringLiteral("2"));
        type(model, 4, ReceiptLinesModel::ColPrice, QStringLiteral("10"));
        QCOMPARE(model.text(4, ReceiptLinesModel::ColSubTotal), QStringLiteral("20.00"));
        type(model, 4, ReceiptLinesModel::ColNum, QString());
        QCOMPARE(model.text(4, ReceiptLinesModel::ColSubTotal), QString());
        QCOMPARE(model.total(), Decimal::fromInt(0));
        // With the price only "-", a new quantity of 3 still gives no amount. Typing -4 afterwards
        // recomputes from the price column: 3 × -4 = -12.00.
        type(model, 4, ReceiptLinesModel::ColPrice, QStringLiteral("-"));
        type(model, 4, ReceiptLinesModel::ColNum, QStringLiteral("3"));
        QCOMPARE(model.text(4, ReceiptLinesModel::ColSubTotal), QString());
        type(model, 4, ReceiptLinesModel::ColPrice, QStringLiteral("-4"));
        QCOMPARE(model.text(4, ReceiptLinesModel::ColSubTotal), QStringLiteral("-12.00"));
    }

    // Rows 0 and 49 are the first and last of the grid's 50 rows; 0.1 + 0.2 must total exactly
    // 0.30.
    void totalIsTheExactSumOfTheAmounts()
    {
        ReceiptLinesModel model;
        QSignalSpy totals(&model, &ReceiptLinesModel::totalChanged);
        type(model, 0, ReceiptLinesModel::ColNum, QStringLiteral("1"));
        type(model, 0, ReceiptLinesModel::ColPrice, QStringLiteral("0.1"));
        type(model, 49, ReceiptLinesModel::ColNum, QStringLiteral("1"));
        type(model, 49, ReceiptLinesModel::ColPrice, QStringLiteral("0.2"));
        QCOMPARE(model.total().toMoneyText(), QStringLiteral("0.30"));
        // totalChanged carries the new total as a Decimal in its first argument, and its last
        // emission must match the model's total.
        QCOMPARE(totals.last().first().value<Decimal>().toMoneyText(), QStringLiteral("0.30"));

        // clearLine empties one row and takes its amount out of the total, leaving 0.20.
        model.clearLine(0);
        QCOMPARE(model.total().toMoneyText(), QStringLiteral("0.20"));
        model.clearAll();
        QCOMPARE(model.total().toMoneyText(), QStringLiteral("0.00"));
        // clearAll empties the contents, but the number column still shows the one-based row
        // number: 50 for row 49.
        QCOMPARE(model.text(49, ReceiptLinesModel::ColNumber), QStringLiteral("50"));
    }

    // setData refuses the computed amount and the row number, while product cells stay editable.
    // The grid has a fixed 50 rows and 7 columns.
    void numberAndAmountColumnsCannotBeEdited()
    {
        ReceiptLinesModel model;
        QVERIFY(!model.setData(model.index(0, ReceiptLinesModel::ColSubTotal), QStringLiteral("9.99")));
        QVERIFY(!model.setData(model.index(0, ReceiptLinesModel::ColNumber), QStringLiteral("7")));
        QVERIFY(model.flags(model.index(0, ReceiptLinesModel::ColProduct)) & Qt::ItemIsEditable);
        QCOMPARE(model.rowCount(), 50);
        QCOMPARE(model.columnCount(), 7);
    }

    void validationNamesTheFirstFault_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("fault");
        QTest::newRow("fine") << "2"
                              << "3"
                              << "";
        // No amount then: storing asks before leaving the line out.
        QTest::newRow("quantity cleared") << ""
                                          << "3"
                                          << "";
        QTest::newRow("quantity unreadable") << "-"
                                             << "3"
                                             << "第 2 行的数量“-”不是有效的数字！";
        QTest::newRow("price unreadable") << "2"
                                          << "1.2.3"
                                          << "第 2 行的单价“1.2.3”不是有效的数字！";
    }

    void validationNamesTheFirstFault()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(QString, fault);
        ReceiptLinesModel model;
        // Row 1 first gets a valid 2 × 3, which makes it a used line; the tested numbers then
        // replace those values.
        type(model, 1, ReceiptLinesModel::ColNum, QStringLiteral("2"));
        type(model, 1, ReceiptLinesModel::ColPrice, QStringLiteral("3"));
        type(model, 1, ReceiptLinesModel::ColNum, quantity);
        type(model, 1, ReceiptLinesModel::ColPrice, price);
        QCOMPARE(model.validateUsedLines(), fault);
    }

    void totalBeyondTheFormIsRefused()
    {
        ReceiptLinesModel model;
        for (int row = 0; row < 2; ++row) {
            type(model, row, ReceiptLinesModel::ColNum, QStringLiteral("1"));
            type(model, row, ReceiptLinesModel::ColPrice, QStringLiteral("999999999999"));
        }
        QCOMPARE(model.validateUsedLines(),
                 QStringLiteral("第 1 行的金额超出收据的金额格子，每行金额最多为 9999999.99！"));
    }

    // Numbers are rounded to two decimals before they are multiplied. So 3 × 0.333 becomes 3 ×
    // 0.33 = 0.99, not 1.00; 1.006 × 100 becomes 1.01 × 100 = 101.00; and 0.0001 × 2 gives 0.00.
    // Unrounded, 5 × 1999999.998 would be exactly 9999999.99, but the price rounds to 2000000.00,
    // and 5 × 2000000.00 = 10000000.00 exceeds the limit. The limit holds for negative amounts
    // too, as -1 × 10000000 shows.
    void amountIsNeverOlderThanItsNumbers_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("fault");
        const QString tooLarge = QStringLiteral("第 2 行的金额超出收据的金额格子，每行金额最多为 9999999.99！");
        QTest::newRow("price as stored") << "3"
                                         << "0.333"
                                         << "0.99"
                                         << "";
        QTest::newRow("rounded price too large") << "5"
                                                 << "1999999.998"
                                                 << "" << tooLarge;
        QTest::newRow("largest") << "1"
                                 << "9999999.99"
                                 << "9999999.99"
                                 << "";
        QTest::newRow("price too large") << "5"
                                         << "999999999999"
                                         << "" << tooLarge;
        QTest::newRow("negative too large") << "-1"
                                            << "10000000"
                                            << "" << tooLarge;
        QTest::newRow("quantity as stored") << "0.0001"
                                            << "2"
                                            << "0.00"
                                            << "";
        QTest::newRow("quantity rounded up") << "1.006"
                                             << "100"
                                             << "101.00"
                                             << "";
        QTest::newRow("quantity unreadable") << "."
                                             << "2"
                                             << ""
                                             << "第 2 行的数量“.”不是有效的数字！";
        QTest::newRow("price being typed") << "5"
                                           << "-"
                                           << ""
                                           << "第 2 行的单价“-”不是有效的数字！";
        QTest::newRow("quantity missing") << ""
                                          << "2"
                                          << ""
                                          << "";
    }

    void amountIsNeverOlderThanItsNumbers()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(QString, amount);
        QFETCH(QString, fault);
        ReceiptLinesModel model;
        // The line starts with a product and 5 × 2 = 10.00, so every row begins from a used line
        // whose amount the new numbers must replace.
        type(model, 1, ReceiptLinesModel::ColProduct, QStringLiteral("纸"));
        type(model, 1, ReceiptLinesModel::ColNum, QStringLiteral("5"));
        type(model, 1, ReceiptLinesModel::ColPrice, QStringLiteral("2"));
        QCOMPARE(model.text(1, ReceiptLinesModel::ColSubTotal), QStringLiteral("10.00"));
        type(model, 1, ReceiptLinesModel::ColNum, quantity);
        type(model, 1, ReceiptLinesModel::ColPrice, price);
        QCOMPARE(model.text(1, ReceiptLinesModel::ColSubTotal), amount);
        // A line without an amount, including one over the limit, adds nothing to the total.
        QCOMPARE(model.total().toMoneyText(), amount.isEmpty() ? QStringLiteral("0.00") : amount);
        QCOMPARE(model.validateUsedLines(), fault);
        // linesWithoutAmount lists row 1 exactly when no amount is shown for it.
        QCOMPARE(model.linesWithoutAmount(), amount.isEmpty() ? QList<int>{1} : QList<int>{});
    }

    // A product alone, without an amount, does not make a line used, so validation has nothing to
    // report.
    void lineWithoutAmountIsNotUsed()
    {
        ReceiptLinesModel model;
        type(model, 0, ReceiptLinesModel::ColProduct, QStringLiteral("纸"));
        QVERIFY(!model.isUsed(0));
        QVERIFY(model.validateUsedLines().isEmpty());
    }
};

QTEST_MAIN(TestReceiptLines)
#include "tst_receipt_lines.moc"
