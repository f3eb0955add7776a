// The receipt being written, without a window: what keeps it from being
// stored, its total in figures, words and digit boxes, the receipt it
// stores, and the difference between a new receipt and an opened one.
#include "core/base/Clock.h"
#include "core/receipt/ReceiptDraft.h"
#include "core/receipt/ReceiptLinesModel.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Fixed moment that init() puts on the clock, so any header date the draft fills in from the clock
// can be compared exactly, as after clear() or after opening a receipt with an unreadable date.
const QDateTime Now(QDate(2024, 3, 5), QTime(10, 30, 0));

// Typed into the grid: the amount follows quantity and price.
void typeLine(ReceiptDraft &draft, int row, const QString &product, const QString &num, const QString &price)
{
    // Product, then quantity, then price, so each cell goes into a row that already has a name; a
    // failing QVERIFY here returns only from this helper.
    ReceiptLinesModel *lines = draft.lines();
    QVERIFY(lines->setData(lines->index(row, ReceiptLinesModel::ColProduct), product));
    QVERIFY(lines->setData(lines->index(row, ReceiptLinesModel::ColNum), num));
    QVERIFY(lines->setData(lines->index(row, ReceiptLinesModel::ColPrice), price));
}

// A stored receipt as the store reads it: number A0000007, total 99.99
// (whatever its lines add up to), and the lines given.
Receipt storedReceipt(const QList<ReceiptLine> &lines)
{
    // The stored total of 99.99 is kept apart from the lines, so a test can tell the stored total
    // from a recomputed one.
    Receipt r;
    r.header.id = 7;
    r.header.setReceiptNO(QStringLiteral("A0000007"));
    r.header.date = QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59), Qt::UTC);
    // Built from cents: 9999 cents is 99.99.
    r.header.total = Decimal::fromCents(9999);
    r.header.setPayUnit(QStringLiteral("甲公司"));
    r.header.setPayUnitPhone(QStringLiteral("010-1"));
    r.header.setPayUnitAddress(QStringLiteral("北京"));
    r.header.setPayType(QStringLiteral("现金"));
    r.header.setAccountant(QStringLiteral("会计甲"));
    r.header.setPayee(QStringLiteral("收款甲"));
    r.header.setRemark(QStringLiteral("备注"));
    r.lines = lines;
    return r;
}

// Each string must parse, because the optional from Decimal::parse is dereferenced unchecked; unit
// and remark are always "个" and "行".
ReceiptLine storedLine(const QString &product, const char *num, const char *price, const char *subTotal)
{
    return {product,
            QStringLiteral("个"),
            *Decimal::parse(QLatin1String(num)),
            *Decimal::parse(QLatin1String(price)),
            *Decimal::parse(QLatin1String(subTotal)),
            QStringLiteral("行")};
}

// Displayed texts of one row, one per column from ColProduct up to ColumnCount, giving product,
// unit, quantity, price, amount and remark.
QStringList lineTexts(const ReceiptDraft &draft, int row)
{
    QStringList texts;
    for (int column = ReceiptLinesModel::ColProduct; column < ReceiptLinesModel::ColumnCount; ++column)
        texts << draft.lines()->text(row, column);
    return texts;
}

} // namespace

class TestReceiptDraft : public QObject
{
    Q_OBJECT

private slots:
    // Each test runs on the fixed clock, and the null QDateTime in cleanup() lets the clock go
    // again so no later test sees it.
    void init() { Clock::setFixed(Now); }
    void cleanup() { Clock::setFixed(QDateTime()); }

    // Rows in the data are 0-based while the messages count from 1: row 1 is reported as "第 2 行"
    // and row 49 as "第 50 行".
    void faults_data()
    {
        // "row|product|quantity|price" typed into the grid, in order.
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("fault");

        // An empty fault means validate() finds nothing and build() must succeed.
        QTest::newRow("no lines") << QStringList{} << QString();
        QTest::newRow("good lines with a gap") << QStringList{"0|纸|3|0.1", "4|笔|2|1.5"} << QString();
        QTest::newRow("a name without an amount is no line") << QStringList{"0|纸||"} << QString();
        // Emptied after its amount was shown: the line loses the amount and
        // is left out (the page asks about such lines before storing).
        QTest::newRow("quantity emptied after the amount") << QStringList{"1|笔|2|4", "1|笔||4"} << QString();
        QTest::newRow("quantity not a number")
            << QStringList{"1|纸|.|5"} << QStringLiteral("第 2 行的数量“.”不是有效的数字！");
        QTest::newRow("price not a number")
            << QStringList{"49|纸|1|1e3"} << QStringLiteral("第 50 行的单价“1e3”不是有效的数字！");
        // 1 × 13703670 is above 9999999.99, the most nine boxes can show with two of them for jiao
        // and fen.
        QTest::newRow("amount beyond the nine digit boxes")
            << QStringList{"0|纸|1|13703670"}
            << QStringLiteral("第 1 行的金额超出收据的金额格子，每行金额最多为 9999999.99！");
    }

    void faults()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, fault);

        ReceiptDraft draft;
        // A receipt number is set first, so only the typed lines decide the outcome.
        draft.setReceiptNO(QStringLiteral("0000001"));
        for (const QString &line : typed) {
            const QStringList f = line.split(QLatin1Char('|'));
            typeLine(draft, f.at(0).toInt(), f.at(1), f.at(2), f.at(3));
        }
        QCOMPARE(draft.validate(), fault);
        // build() gives a receipt exactly when validate() reports nothing.
        QCOMPARE(draft.build().has_value(), fault.isEmpty());
    }

    void totals_data()
    {
        QTest::addColumn<QStringList>("typed"); // "quantity|price" per line from row 1
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QStringList>("firstBoxes");

        // With no lines the total is zero, and row 0, having no amount, shows no boxes at all.
        QTest::newRow("empty page") << QStringList{} << "0.00"
                                    << "零元零角零分" << QStringList{};
        QTest::newRow("exact tenths") << QStringList{"3|0.1"} << "0.30"
                                      << "零元叁角零分" << QStringList{"", "", "", "", "", "￥", "0", "3", "0"};
        // 2 × 1234.5 + 3 × 0.1 + 1 × -0.05 = 2469 + 0.30 - 0.05 = 2469.25; row 0's 2469.00 is
        // right-aligned in the nine boxes, with ￥ in the box before its first digit and blanks
        // ahead of that.
        QTest::newRow("several lines and a refund")
            << QStringList{"2|1234.5", "3|0.1", "1|-0.05"} << "2469.25"
            << "贰仟肆佰陆拾玖元贰角伍分" << QStringList{"", "", "￥", "2", "4", "6", "9", "0", "0"};
        // Nine digits use every box, leaving none for the ￥ sign.
        QTest::newRow("millions fill every box")
            << QStringList{"1|1234567.89"} << "1234567.89"
            << "壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
        // The minus sign takes a box of its own between ￥ and the digits.
        QTest::newRow("negative total") << QStringList{"1|-5.5"} << "-5.50"
                                        << "负伍元伍角零分" << QStringList{"", "", "", "", "￥", "-", "5", "5", "0"};
    }

    void totals()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, total);
        QFETCH(QString, words);
        QFETCH(QStringList, firstBoxes);

        ReceiptDraft draft;
        QSignalSpy totalChanges(&draft, &ReceiptDraft::totalChanged);
        for (int row = 0; row < typed.size(); ++row) {
            const QStringList pair = typed.at(row).split(QLatin1Char('|'));
            typeLine(draft, row, QStringLiteral("品%1").arg(row), pair.at(0), pair.at(1));
        }
        QCOMPARE(draft.totalText(), total);
        QCOMPARE(draft.totalWords(), words);
        QCOMPARE(draft.lineDigitBoxes(0), firstBoxes);
        // Both an empty last row and an index outside the grid give an empty list.
        QCOMPARE(draft.lineDigitBoxes(ReceiptLinesModel::LineCount - 1), QStringList());
        QCOMPARE(draft.lineDigitBoxes(-1), QStringList());
        // totalChanged is expected only when something was typed; an untouched draft emits
        // nothing.
        QCOMPARE(totalChanges.isEmpty(), typed.isEmpty());
    }

    // The words on the page and in the stored receipt follow the style the
    // page passes in (the print settings' choice).
    void wordsFollowTheChosenStyle_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("words");
        // 4 × 25 = 100, written with every place filled in boxed style and shortened to "整" in
        // standard style.
        QTest::newRow("boxed") << int(MoneyBigStyle::Boxed) << "壹佰零拾零元零角零分";
        QTest::newRow("standard") << int(MoneyBigStyle::Standard) << "壹佰元整";
    }
    void wordsFollowTheChosenStyle()
    {
        QFETCH(int, style);
        QFETCH(QString, words);
        ReceiptDraft draft;
        typeLine(draft, 0, QStringLiteral("纸"), QStringLiteral("4"), QStringLiteral("25"));
        // Before any style is set the draft already writes the boxed form.
        QCOMPARE(draft.totalWords(), QStringLiteral("壹佰零拾零元零角零分"));
        draft.setWordsStyle(MoneyBigStyle(style));
        QCOMPARE(draft.totalWords(), words);
        const std::optional<Receipt> receipt = draft.build();
        QVERIFY(receipt);
        // The stored receipt carries the same words as the page, so the style must be applied
        // before build().
        QCOMPARE(receipt->header.totalBig(), words);
    }

    void buildsTheStoredReceipt()
    {
        ReceiptDraft draft;
        draft.setReceiptNO(QStringLiteral("NO-'1'"));
        ReceiptHeader header;
        header.date = QDateTime(QDate(2024, 3, 1), QTime(8, 0, 5));
        header.setPayUnit(QStringLiteral(" 甲公司 "));
        header.setPayUnitPhone(QStringLiteral("010"));
        header.setPayUnitAddress(QStringLiteral("北京"));
        header.setPayType(QStringLiteral("现金"));
        header.setAccountant(QStringLiteral("会计"));
        header.setPayee(QStringLiteral("收款"));
        header.setRemark(QStringLiteral("急"));
        // This number must not reach the stored receipt; setHeader() leaves the draft's own number
        // in place.
        header.setReceiptNO(QStringLiteral("not taken: the draft keeps its own number"));
        draft.setHeader(header);
        typeLine(draft, 0, QStringLiteral(" 纸 "), QStringLiteral("3"), QStringLiteral("0.1"));
        typeLine(draft, 1, QStringLiteral("笔"), QStringLiteral(" 2 "), QStringLiteral("1.5"));
        // A named line without quantity or price has no amount and must be left out of the stored
        // lines.
        typeLine(draft, 2, QStringLiteral("没有金额"), QString(), QString());
        // Row 3 stays empty, so the stored lines come from rows 0, 1 and 4 in grid order.
        typeLine(draft, 4, QStringLiteral("退款"), QStringLiteral("1"), QStringLiteral("-0.05"));
        ReceiptLinesModel *lines = draft.lines();
        lines->setData(lines->index(0, ReceiptLinesModel::ColUnit), QStringLiteral(" 包 "));
        lines->setData(lines->index(0, ReceiptLinesModel::ColRemark), QStringLiteral(" 白 "));

        const std::optional<Receipt> receipt = draft.build();
        QVERIFY(receipt);
        const ReceiptHeader &h = receipt->header;
        QCOMPARE(h.receiptNO(), QStringLiteral("NO-'1'"));
        QCOMPARE(h.date, header.date);
        // Header texts are stored as written, line texts trimmed.
        QCOMPARE(h.payUnit(), header.payUnit());
        QCOMPARE(
            QStringList({h.payUnitPhone(), h.payUnitAddress(), h.payType(), h.accountant(), h.payee(), h.remark()}),
            QStringList({"010", "北京", "现金", "会计", "收款", "急"}));
        // 3 × 0.1 + 2 × 1.5 + 1 × -0.05 = 0.30 + 3.00 - 0.05 = 3.25, counting only the three lines
        // that have amounts.
        QCOMPARE(h.total.toMoneyText(), QStringLiteral("3.25"));
        QCOMPARE(h.totalBig(), QStringLiteral("叁元贰角伍分"));
        QStringList stored;
        for (const ReceiptLine &line : receipt->lines)
            stored << QStringList{line.product,
                                  line.unit,
                                  line.num.toMoneyText(),
                                  line.price.toMoneyText(),
                                  line.subTotal.toMoneyText(),
                                  line.remark}
                          .join(QLatin1Char('|'));
        // " 2 " is read as 2.00, and the untouched units and remarks of rows 1 and 4 stay empty.
        QCOMPARE(stored, QStringList({"纸|包|3.00|0.10|0.30|白", "笔||2.00|1.50|3.00|", "退款||1.00|-0.05|-0.05|"}));
    }

    void newAndOpenedReceipts()
    {
        ReceiptDraft draft;
        QSignalSpy editing(&draft, &ReceiptDraft::editingChanged);
        QSignalSpy numbers(&draft, &ReceiptDraft::receiptNOChanged);
        // A fresh draft is a new receipt, not an edit.
        QVERIFY(!draft.isEditing());
        draft.setReceiptNO(QStringLiteral("A0000009"));
        // This row must vanish on open(), as the check on row 3 below shows.
        typeLine(draft, 3, QStringLiteral("旧行"), QStringLiteral("1"), QStringLiteral("1"));

        // Opening shows the stored receipt: its own number, header, lines and
        // stored total, even where the lines add up to something else.
        draft.open(storedReceipt({storedLine(QStringLiteral("纸"), "3", "10", "30"),
                                  storedLine(QStringLiteral("笔"), "2.5", "0.1", "0.25")}));
        QVERIFY(draft.isEditing());
        // open() emits editingChanged exactly once, carrying true.
        QCOMPARE(editing.size(), 1);
        QCOMPARE(editing.last().first().toBool(), true);
        QCOMPARE(numbers.last().first().toString(), QStringLiteral("A0000007"));
        QCOMPARE(draft.receiptNO(), QStringLiteral("A0000007"));
        QCOMPARE(draft.header().date, QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)));
        QCOMPARE(draft.header().payUnit(), QStringLiteral("甲公司"));
        QCOMPARE(draft.header().remark(), QStringLiteral("备注"));
        // The quantity keeps its own digits ("3", "2.5") while price and amount are shown with two
        // decimals.
        QCOMPARE(lineTexts(draft, 0), QStringList({"纸", "个", "3", "10.00", "30.00", "行"}));
        QCOMPARE(lineTexts(draft, 1), QStringList({"笔", "个", "2.5", "0.10", "0.25", "行"}));
        QCOMPARE(lineTexts(draft, 3), QStringList({"", "", "", "", "", ""}));
        // The stored 99.99 is shown, not the 30.25 the two lines add up to.
        QCOMPARE(draft.totalText(), QStringLiteral("99.99"));
        // "修改" replaces the stored receipt under its own number.
        QCOMPARE(draft.build()->header.receiptNO(), QStringLiteral("A0000007"));

        // Clearing keeps the opened number and the editing state.
        draft.clear();
        QVERIFY(draft.isEditing());
        QCOMPARE(draft.receiptNO(), QStringLiteral("A0000007"));
        // clear() takes a fresh date from the fixed clock and empties the remark but keeps the pay
        // unit.
        QCOMPARE(draft.header().date, Now);
        QCOMPARE(draft.header().remark(), QString());
        QCOMPARE(draft.header().payUnit(), QStringLiteral("甲公司"));
        QCOMPARE(draft.totalText(), QStringLiteral("0.00"));
        // After clear() the draft still builds, now with no lines.
        QVERIFY(draft.build()->lines.isEmpty());

        // Storing the changes makes it a new receipt again.
        draft.finishEditing();
        QVERIFY(!draft.isEditing());
        QCOMPARE(editing.size(), 2);
        // A second finishEditing() emits nothing, since the state is already not editing.
        draft.finishEditing();
        QCOMPARE(editing.size(), 2);
    }

    void openingKeepsWhatTheGridHolds()
    {
        QList<ReceiptLine> lines;
        // Three more lines than the grid has rows, to show the extra ones are dropped.
        for (int i = 1; i <= ReceiptLinesModel::LineCount + 3; ++i)
            lines << storedLine(QStringLiteral("品%1").arg(i), "1", "1", "1");
        Receipt stored = storedReceipt(lines);
        // A null date together with unreadable date text makes open() fall back to the clock's
        // time.
        stored.header.date = QDateTime();
        stored.header.setText(ReceiptHeader::UnreadableDate, QStringLiteral("not a date"));

        ReceiptDraft draft;
        draft.open(stored);
        QCOMPARE(draft.header().date, Now);
        QCOMPARE(draft.build()->lines.size(), ReceiptLinesModel::LineCount);
        // The last row holds 品50, the line numbered LineCount, so the first LineCount lines are
        // the ones kept.
        QCOMPARE(draft.lines()->text(ReceiptLinesModel::LineCount - 1, ReceiptLinesModel::ColProduct),
                 QStringLiteral("品50"));
    }
};

// Runs the tests with a core application only, since no window is needed.
QTEST_GUILESS_MAIN(TestReceiptDraft)
#include "tst_receipt_draft.moc"
