/*
 * Checks the money helpers with Qt Test data-driven slots: each `_data` slot fills a table, and
 * the slot of the same name fetches one row at a time and compares. Amounts arrive either as
 * doubles or as text parsed into a Decimal, which counts millionths ("12" parses to 12000000
 * units). The tests require the double path and the exact Decimal path to agree on the uppercase
 * words (MoneyToBig), the two-decimal text (formatMoney) and the receipt boxes (GetMoneyDigit).
 * Other slots pin down parsing, half-away-from-zero rounding, the money range below 10^12, double
 * conversion both ways, and the Boxed and Standard word styles.
 */
#include "core/base/Money.h"

#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// The box positions of Money9 down to Money1.
const int BoxPositions[] = {10, 9, 8, 7, 6, 5, 4, 2, 1};

// The nine boxes of an amount text, "·" for an empty box.
QString boxesOf(const QString &amountText)
{
    // Walks from the highest position down, so the joined string reads left to right as the form
    // prints it. An empty box becomes "·", which keeps every expected string at nine
    // space-separated fields. For "12.50": positions 10 to 7 are empty, 6 is ￥, then 1, 2, 5, 0.
    QStringList boxes;
    // Position 3 never appears because it holds the decimal point, as
    // moneyDigitOutsideTheText_data shows.
    for (int p : BoxPositions) {
        const QString digit = GetMoneyDigit(amountText, p);
        boxes << (digit.isEmpty() ? QStringLiteral("·") : digit);
    }
    return boxes.join(QLatin1Char(' '));
}

} // namespace

// QtTest runs each `_data` slot first, then runs its partner slot once per row that the data slot
// added.
class TestMoney : public QObject
{
    Q_OBJECT

private slots:
    void receiptForm_data();
    void receiptForm();
    void moneyDigitOutsideTheText_data();
    void moneyDigitOutsideTheText();
    void parse_data();
    void parse();
    void sumAndProduct_data();
    void sumAndProduct();
    void roundingToCents_data();
    void roundingToCents();
    void moneyRange_data();
    void moneyRange();
    void fromDouble_data();
    void fromDouble();
    void formatMoneyOfDouble_data();
    void formatMoneyOfDouble();
    void toDoubleReadsBack_data();
    void toDoubleReadsBack();
    void moneyToBigRange_data();
    void moneyToBigRange();
    void moneyToBigStyles_data();
    void moneyToBigStyles();
};

// The rows step through integer parts of one to ten digits, so each unit word (拾, 佰, 仟, 万, 亿) and
// the left edge of the boxes is reached.
void TestMoney::receiptForm_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("boxes");

    // The boxed words never drop a zero unit: even a zero amount spells 零 before 元, 角 and 分.
    QTest::newRow("0") << 0.0 << "零元零角零分"
                       << "0.00"
                       << "· · · · · ￥ 0 0 0";
    QTest::newRow("0.05") << 0.05 << "零元零角伍分"
                          << "0.05"
                          << "· · · · · ￥ 0 0 5";
    QTest::newRow("0.5") << 0.5 << "零元伍角零分"
                         << "0.50"
                         << "· · · · · ￥ 0 5 0";
    QTest::newRow("1") << 1.0 << "壹元零角零分"
                       << "1.00"
                       << "· · · · · ￥ 1 0 0";
    QTest::newRow("10") << 10.0 << "壹拾零元零角零分"
                        << "10.00"
                        << "· · · · ￥ 1 0 0 0";
    QTest::newRow("12.5") << 12.5 << "壹拾贰元伍角零分"
                          << "12.50"
                          << "· · · · ￥ 1 2 5 0";
    QTest::newRow("100") << 100.0 << "壹佰零拾零元零角零分"
                         << "100.00"
                         << "· · · ￥ 1 0 0 0 0";
    QTest::newRow("105") << 105.0 << "壹佰零拾伍元零角零分"
                         << "105.00"
                         << "· · · ￥ 1 0 5 0 0";
    QTest::newRow("1000.1") << 1000.1 << "壹仟零佰零拾零元壹角零分"
                            << "1000.10"
                            << "· · ￥ 1 0 0 0 1 0";
    QTest::newRow("1234.56") << 1234.56 << "壹仟贰佰叁拾肆元伍角陆分"
                             << "1234.56"
                             << "· · ￥ 1 2 3 4 5 6";
    QTest::newRow("10000") << 10000.0 << "壹万零仟零佰零拾零元零角零分"
                           << "10000.00"
                           << "· ￥ 1 0 0 0 0 0 0";
    // With six integer digits and two decimals, ￥ falls in the ninth box, the leftmost one shown.
    QTest::newRow("100000.01") << 100000.01 << "壹拾零万零仟零佰零拾零元零角壹分"
                               << "100000.01"
                               << "￥ 1 0 0 0 0 0 0 1";
    // Seven integer digits plus two decimals fill all nine boxes, so there is no room left for ￥.
    QTest::newRow("1000000") << 1000000.0 << "壹佰零拾零万零仟零佰零拾零元零角零分"
                             << "1000000.00"
                             << "1 0 0 0 0 0 0 0 0";
    // Ten digits need ten boxes, so the leading "1" falls off the left edge while the words still
    // spell the whole amount. The next two rows lose "12" and "123" in the same way.
    QTest::newRow("12345678") << 12345678.0 << "壹仟贰佰叁拾肆万伍仟陆佰柒拾捌元零角零分"
                              << "12345678.00"
                              << "2 3 4 5 6 7 8 0 0";
    QTest::newRow("123456789.12") << 123456789.12 << "壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元壹角贰分"
                                  << "123456789.12"
                                  << "3 4 5 6 7 8 9 1 2";
    QTest::newRow("1234567890") << 1234567890.0 << "壹拾贰亿叁仟肆佰伍拾陆万柒仟捌佰玖拾零元零角零分"
                                << "1234567890.00"
                                << "4 5 6 7 8 9 0 0 0";
    // The minus sign takes a box of its own between ￥ and the digits.
    QTest::newRow("-12.5") << -12.5 << "负壹拾贰元伍角零分"
                           << "-12.50"
                           << "· · · ￥ - 1 2 5 0";
}

// Each row goes through both the double overloads and the Decimal overloads of MoneyToBig and
// formatMoney.
void TestMoney::receiptForm()
{
    QFETCH(double, amount);
    QFETCH(QString, words);
    QFETCH(QString, text);
    QFETCH(QString, boxes);

    QCOMPARE(MoneyToBig(amount), words);
    QCOMPARE(formatMoney(amount), text);
    QCOMPARE(boxesOf(formatMoney(amount)), boxes);

    // The exact path gives the same as the double one.
    const std::optional<Decimal> exact = Decimal::parse(text);
    // Stops the row if formatMoney's output is not text that Decimal::parse accepts.
    QVERIFY(exact);
    QCOMPARE(MoneyToBig(*exact), words);
    QCOMPARE(formatMoney(*exact), text);
}

// Positions count from the right end of the text, starting at 1. In "12.50", 1 is "0", 2 is "5", 3
// is ".", 4 is "2" and 5 is "1". Position 6 gives ￥ just past the leading character, and every
// position beyond it, zero or negative gives an empty string.
void TestMoney::moneyDigitOutsideTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("expected");

    QTest::newRow("point") << "12.50" << 3 << ".";
    QTest::newRow("leading digit") << "12.50" << 5 << "1";
    QTest::newRow("sign box") << "12.50" << 6 << "￥";
    QTest::newRow("beyond the sign") << "12.50" << 7 << "";
    QTest::newRow("far beyond") << "12.50" << 100 << "";
    QTest::newRow("zero position") << "12.50" << 0 << "";
    QTest::newRow("negative position") << "12.50" << -1 << "";
    QTest::newRow("empty text, first box") << "" << 1 << "￥";
    QTest::newRow("empty text, second box") << "" << 2 << "";
    // "10000000.00" has eleven characters, so position 10, the top receipt box, reads the second
    // character "0", and only position 11 reaches the leading "1".
    QTest::newRow("ten million drops the leading digit") << "10000000.00" << 10 << "0";
    QTest::newRow("ten million keeps its leading digit at 11") << "10000000.00" << 11 << "1";
}

void TestMoney::moneyDigitOutsideTheText()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(QString, expected);

    QCOMPARE(GetMoneyDigit(text, position), expected);
}

// The units column is the parsed value in millionths. The accepted text is an optional sign,
// digits with at most one point (either side of the point may be empty, but not both) and blanks
// only at the ends. For invalid rows the units column is a placeholder.
void TestMoney::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("units");

    QTest::newRow("integer") << "12" << true << Q_INT64_C(12000000);
    QTest::newRow("decimals") << "1234.56" << true << Q_INT64_C(1234560000);
    QTest::newRow("negative") << "-0.5" << true << Q_INT64_C(-500000);
    QTest::newRow("plus sign") << "+7.25" << true << Q_INT64_C(7250000);
    QTest::newRow("leading point") << ".5" << true << Q_INT64_C(500000);
    QTest::newRow("trailing point") << "3." << true << Q_INT64_C(3000000);
    QTest::newRow("blanks around") << "  42.1\t" << true << Q_INT64_C(42100000);
    // Leading zeros do not count against the length limit that rejects the last row.
    QTest::newRow("leading zeros") << "000000000000000000000012.5" << true << Q_INT64_C(12500000);
    QTest::newRow("minus zero") << "-0" << true << Q_INT64_C(0);
    QTest::newRow("six decimals kept") << "0.123456" << true << Q_INT64_C(123456);
    // A seventh decimal is rounded half away from zero: 0.1234565 gives 123457 units, -0.0000005
    // gives -1, and 0.9999999 carries up to 1000000.
    QTest::newRow("seventh decimal below half") << "0.1234564" << true << Q_INT64_C(123456);
    QTest::newRow("seventh decimal half") << "0.1234565" << true << Q_INT64_C(123457);
    QTest::newRow("negative half away from zero") << "-0.0000005" << true << Q_INT64_C(-1);
    QTest::newRow("rounding carries") << "0.9999999" << true << Q_INT64_C(1000000);
    // The largest magnitude accepted is 10^18 - 1 units. Exactly 10^12, and any text that rounds
    // up to it, is refused.
    QTest::newRow("largest") << "999999999999.999999" << true << Q_INT64_C(999999999999999999);
    QTest::newRow("largest negative") << "-999999999999.999999" << true << Q_INT64_C(-999999999999999999);

    QTest::newRow("empty") << "" << false << Q_INT64_C(0);
    QTest::newRow("blanks only") << "   " << false << Q_INT64_C(0);
    QTest::newRow("sign only") << "-" << false << Q_INT64_C(0);
    QTest::newRow("point only") << "." << false << Q_INT64_C(0);
    QTest::newRow("sign and point") << "-." << false << Q_INT64_C(0);
    QTest::newRow("two points") << "1.2.3" << false << Q_INT64_C(0);
    QTest::newRow("exponent") << "1e3" << false << Q_INT64_C(0);
    QTest::newRow("letters") << "abc" << false << Q_INT64_C(0);
    QTest::newRow("thousands separator") << "1,000" << false << Q_INT64_C(0);
    QTest::newRow("decimal comma") << "1,5" << false << Q_INT64_C(0);
    QTest::newRow("blank inside") << "1 000" << false << Q_INT64_C(0);
    QTest::newRow("blank after sign") << "- 5" << false << Q_INT64_C(0);
    QTest::newRow("two signs") << "--5" << false << Q_INT64_C(0);
    QTest::newRow("trailing sign") << "5-" << false << Q_INT64_C(0);
    // Only ASCII digits count; full-width and Arabic-Indic digits make the text invalid.
    QTest::newRow("full-width digits") << "１２" << false << Q_INT64_C(0);
    QTest::newRow("Arabic-Indic digits") << "١٢" << false << Q_INT64_C(0);
    QTest::newRow("currency sign") << "￥12" << false << Q_INT64_C(0);
    QTest::newRow("10^12") << "1000000000000" << false << Q_INT64_C(0);
    QTest::newRow("-10^12") << "-1000000000000" << false << Q_INT64_C(0);
    QTest::newRow("rounds up to 10^12") << "999999999999.9999995" << false << Q_INT64_C(0);
    QTest::newRow("far too many digits") << "123456789012345678901234567890" << false << Q_INT64_C(0);
}

void TestMoney::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, units);

    const std::optional<Decimal> value = Decimal::parse(text);
    QCOMPARE(value.has_value(), valid);
    // Units are compared only for valid rows, because invalid rows carry a placeholder 0.
    if (valid)
        QCOMPARE(value->units(), units);
}

// The units column is the exact result in millionths; the money column is that result rounded to
// cents.
void TestMoney::sumAndProduct_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<char>("op");
    QTest::addColumn<QString>("right");
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("money");

    // Decimal arithmetic gives exactly 300000 units here, where doubles would not.
    QTest::newRow("0.1 + 0.2") << "0.1" << '+' << "0.2" << Q_INT64_C(300000) << "0.30";
    QTest::newRow("3 x 0.1") << "3" << '*' << "0.1" << Q_INT64_C(300000) << "0.30";
    // 1.005 stays exact, so rounding to cents goes half away from zero, to 1.01, and to -1.01 for
    // the negative row.
    QTest::newRow("1 x 1.005") << "1" << '*' << "1.005" << Q_INT64_C(1005000) << "1.01";
    QTest::newRow("-1 x 1.005") << "-1" << '*' << "1.005" << Q_INT64_C(-1005000) << "-1.01";
    // 2.5 × 1.07 is exactly 2.675, so it rounds to 2.68.
    QTest::newRow("2.5 x 1.07") << "2.5" << '*' << "1.07" << Q_INT64_C(2675000) << "2.68";
    QTest::newRow("0.1 - 0.3") << "0.1" << '-' << "0.3" << Q_INT64_C(-200000) << "-0.20";
    // Products are rounded to millionths half away from zero: 0.000001 × 0.5 = 0.0000005 becomes 1
    // unit, while × 0.4 becomes 0.
    QTest::newRow("half a millionth rounds away from zero") << "0.000001" << '*' << "0.5" << Q_INT64_C(1) << "0.00";
    QTest::newRow("negative half a millionth") << "-0.000001" << '*' << "0.5" << Q_INT64_C(-1) << "0.00";
    QTest::newRow("below half a millionth") << "0.000001" << '*' << "0.4" << Q_INT64_C(0) << "0.00";
    // Products whose count of millionths needs more than 64 bits on the way.
    QTest::newRow("wide product") << "123456.789123" << '*' << "7654.321987" << Q_INT64_C(944978015428601)
                                  << "944978015.43";
    QTest::newRow("wide negative product")
        << "-8765432.123456" << '*' << "1234.5" << Q_INT64_C(-10820925956406432) << "-10820925956.41";
    // 999999.999999² = 999999999998.000000000001, which rounds to 999999999998000000 units. The
    // operands are 999999999999 units each, so their raw product is near 10^24.
    QTest::newRow("wide product near the limit")
        << "999999.999999" << '*' << "999999.999999" << Q_INT64_C(999999999998000000) << "999999999998.00";
    // The sum stays one cent below the largest amount, so the result is still in range.
    QTest::newRow("sum near the limit") << "999999999999.98" << '+' << "0.01" << Q_INT64_C(999999999999990000)
                                        << "999999999999.99";
}

void TestMoney::sumAndProduct()
{
    QFETCH(QString, left);
    QFETCH(char, op);
    QFETCH(QString, right);
    QFETCH(qint64, units);
    QFETCH(QString, money);

    const std::optional<Decimal> a = Decimal::parse(left);
    const std::optional<Decimal> b = Decimal::parse(right);
    QVERIFY(a && b);
    Decimal result;
    // Any op other than '+' or '-' multiplies, so the '*' rows land on the default case.
    switch (op) {
    case '+':
        result = *a + *b;
        break;
    case '-':
        result = *a - *b;
        break;
    default:
        result = *a * *b;
        break;
    }
    QCOMPARE(result.units(), units);
    // toMoneyText and formatMoney(Decimal) must produce the same text.
    QCOMPARE(result.toMoneyText(), money);
    QCOMPARE(formatMoney(result), money);
}

// The cents column rounds half away from zero, and the money column is the text of that rounded
// value.
void TestMoney::roundingToCents_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("money");

    QTest::newRow("2.345") << "2.345" << Q_INT64_C(235) << "2.35";
    QTest::newRow("-2.345") << "-2.345" << Q_INT64_C(-235) << "-2.35";
    QTest::newRow("2.344999") << "2.344999" << Q_INT64_C(234) << "2.34";
    QTest::newRow("2.675") << "2.675" << Q_INT64_C(268) << "2.68";
    QTest::newRow("-0.005") << "-0.005" << Q_INT64_C(-1) << "-0.01";
    // -0.004 rounds to 0 cents, and zero prints without a minus sign, never as "-0.00".
    QTest::newRow("-0.004 has no sign") << "-0.004" << Q_INT64_C(0) << "0.00";
    QTest::newRow("-0.000001 has no sign") << "-0.000001" << Q_INT64_C(0) << "0.00";
    // Rounding up can carry into the integer part: 0.995 becomes 1.00 and -9.995 becomes -10.00.
    QTest::newRow("0.995 carries") << "0.995" << Q_INT64_C(100) << "1.00";
    QTest::newRow("-9.995 carries") << "-9.995" << Q_INT64_C(-1000) << "-10.00";
    QTest::newRow("whole") << "-3" << Q_INT64_C(-300) << "-3.00";
    QTest::newRow("no thousands separator") << "1234567.8" << Q_INT64_C(123456780) << "1234567.80";
}

void TestMoney::roundingToCents()
{
    QFETCH(QString, value);
    QFETCH(qint64, cents);
    QFETCH(QString, money);

    const std::optional<Decimal> d = Decimal::parse(value);
    QVERIFY(d);
    QCOMPARE(d->cents(), cents);
    // roundedToCents still counts millionths, so 235 cents must equal fromCents(235), which is
    // 2350000 units.
    QCOMPARE(d->roundedToCents().units(), Decimal::fromCents(cents).units());
    QCOMPARE(d->toMoneyText(), money);
}

// The range check judges the value after rounding to cents, so its limits are set by where the
// cents round.
void TestMoney::moneyRange_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<bool>("within");

    QTest::newRow("zero") << Q_INT64_C(0) << true;
    QTest::newRow("largest amount") << Q_INT64_C(999999999999990000) << true;
    QTest::newRow("rounds down to the largest") << Q_INT64_C(999999999999994999) << true;
    // 999999999999995000 units rounds up to 10^12 exactly, which is out of range. One unit less
    // rounds down to the largest amount.
    QTest::newRow("rounds up to 10^12") << Q_INT64_C(999999999999995000) << false;
    QTest::newRow("10^12") << Q_INT64_C(1000000000000000000) << false;
    QTest::newRow("largest negative") << Q_INT64_C(-999999999999990000) << true;
    QTest::newRow("-10^12") << Q_INT64_C(-1000000000000000000) << false;
}

void TestMoney::moneyRange()
{
    QFETCH(qint64, units);
    QFETCH(bool, within);

    QCOMPARE(Decimal::fromUnits(units).isWithinMoneyRange(), within);
}

// fromDouble lands on the millionth that the decimal reading of the double gives: 1.005 becomes
// 1005000 and 0.1 + 0.2 becomes 300000. NaN and both infinities give 0.
void TestMoney::fromDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("units");

    QTest::newRow("1.005") << 1.005 << Q_INT64_C(1005000);
    QTest::newRow("2.675") << 2.675 << Q_INT64_C(2675000);
    QTest::newRow("-1.005") << -1.005 << Q_INT64_C(-1005000);
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << Q_INT64_C(300000);
    QTest::newRow("negative zero") << -0.0 << Q_INT64_C(0);
    QTest::newRow("below a millionth") << 1e-7 << Q_INT64_C(0);
    // Exactly half a millionth rounds away from zero to 1 unit; 1e-7 and denorm_min give 0.
    QTest::newRow("half a millionth") << 5e-7 << Q_INT64_C(1);
    QTest::newRow("tiny") << std::numeric_limits<double>::denorm_min() << Q_INT64_C(0);
    QTest::newRow("large") << 123456789012.25 << Q_INT64_C(123456789012250000);
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << Q_INT64_C(0);
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << Q_INT64_C(0);
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << Q_INT64_C(0);
}

void TestMoney::fromDouble()
{
    QFETCH(double, value);
    QFETCH(qint64, units);

    QCOMPARE(Decimal::fromDouble(value).units(), units);
}

// These values round the way their decimal text does, half away from zero, because formatMoney
// goes through millionths first.
void TestMoney::formatMoneyOfDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("1.005") << 1.005 << "1.01";
    QTest::newRow("2.675") << 2.675 << "2.68";
    QTest::newRow("0.285") << 0.285 << "0.29";
    QTest::newRow("-1.005") << -1.005 << "-1.01";
    QTest::newRow("1.015") << 1.015 << "1.02";
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << "0.30";
    QTest::newRow("3 x 0.1") << 3 * 0.1 << "0.30";
    // Negative values that round to zero cents print as "0.00" with no sign.
    QTest::newRow("-0.001") << -0.001 << "0.00";
    QTest::newRow("negative zero") << -0.0 << "0.00";
    QTest::newRow("millions") << 1234567.5 << "1234567.50";
    QTest::newRow("largest amount") << 999999999999.99 << "999999999999.99";
    // Far beyond what a Decimal holds: not a crash, and refused by range checks.
    QTest::newRow("huge") << 1e300 << "1000000000000.00";
    QTest::newRow("huge negative") << -1e300 << "-1000000000000.00";
}

void TestMoney::formatMoneyOfDouble()
{
    QFETCH(double, value);
    QFETCH(QString, text);

    QCOMPARE(formatMoney(value), text);
}

// Each text must convert to the double written as the literal beside it.
void TestMoney::toDoubleReadsBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("0.1") << "0.1" << 0.1;
    QTest::newRow("1.005") << "1.005" << 1.005;
    QTest::newRow("-1234567.89") << "-1234567.89" << -1234567.89;
    QTest::newRow("millionth") << "0.000001" << 1e-6;
    QTest::newRow("large with cents") << "123456789012.34" << 123456789012.34;
}

void TestMoney::toDoubleReadsBack()
{
    QFETCH(QString, text);
    QFETCH(double, value);

    const std::optional<Decimal> d = Decimal::parse(text);
    QVERIFY(d);
    QCOMPARE(d->toDouble(), value);
    QCOMPARE(Decimal::fromDouble(d->toDouble()).units(), d->units());
}

// Amounts whose rounded cents reach ±10^12 give an empty string rather than words.
void TestMoney::moneyToBigRange_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("words");

    QTest::newRow("largest amount") << 999999999999.99 << "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分";
    QTest::newRow("largest negative amount")
        << -999999999999.99 << "负玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分";
    QTest::newRow("10^12") << 1e12 << "";
    QTest::newRow("-10^12") << -1e12 << "";
    // 999999999999.995 rounds up to 10^12, so it gets an empty string like 10^12 itself.
    QTest::newRow("rounds up to 10^12") << 999999999999.995 << "";
    QTest::newRow("huge") << 1e300 << "";
    // The double is rounded to cents before it is spelled, so 1.005 ends in 壹分.
    QTest::newRow("rounded to cents first") << 1.005 << "壹元零角壹分";
    // -0.004 rounds to zero cents, so there is no 负.
    QTest::newRow("negative rounding to zero") << -0.004 << "零元零角零分";
    // NaN converts to 0 units and is spelled as zero.
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << "零元零角零分";
}

void TestMoney::moneyToBigRange()
{
    QFETCH(double, amount);
    QFETCH(QString, words);

    QCOMPARE(MoneyToBig(amount), words);
}

// Boxed spells every unit from the highest non-zero digit down, writing 零 in the gaps. Standard
// drops zero units and ends whole amounts in 整. When there are jiao but no fen, it ends on 角, and
// below one yuan it starts at the first non-zero digit.
void TestMoney::moneyToBigStyles_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("boxed");
    QTest::addColumn<QString>("standard");

    QTest::newRow("0") << "0"
                       << "零元零角零分"
                       << "零元整";
    QTest::newRow("0.01") << "0.01"
                          << "零元零角壹分"
                          << "壹分";
    QTest::newRow("0.1") << "0.1"
                         << "零元壹角零分"
                         << "壹角";
    QTest::newRow("0.55") << "0.55"
                          << "零元伍角伍分"
                          << "伍角伍分";
    QTest::newRow("1") << "1"
                       << "壹元零角零分"
                       << "壹元整";
    QTest::newRow("1.5") << "1.5"
                         << "壹元伍角零分"
                         << "壹元伍角";
    QTest::newRow("10") << "10"
                        << "壹拾零元零角零分"
                        << "壹拾元整";
    // In Standard, a zero 角 followed by a non-zero 分 becomes 零, giving 壹拾元零壹分.
    QTest::newRow("10.01") << "10.01"
                           << "壹拾零元零角壹分"
                           << "壹拾元零壹分";
    QTest::newRow("100") << "100"
                         << "壹佰零拾零元零角零分"
                         << "壹佰元整";
    QTest::newRow("255") << "255"
                         << "贰佰伍拾伍元零角零分"
                         << "贰佰伍拾伍元整";
    QTest::newRow("1000.05") << "1000.05"
                             << "壹仟零佰零拾零元零角伍分"
                             << "壹仟元零伍分";
    // In Standard, a run of zeros before a non-zero digit becomes a single 零, while zeros at the
    // end of a group leave no mark. So 1001 gives 壹仟零壹元整 and 1680 gives 壹仟陆佰捌拾元.
    QTest::newRow("1001") << "1001"
                          << "壹仟零佰零拾壹元零角零分"
                          << "壹仟零壹元整";
    QTest::newRow("1680.32") << "1680.32"
                             << "壹仟陆佰捌拾零元叁角贰分"
                             << "壹仟陆佰捌拾元叁角贰分";
    QTest::newRow("10000") << "10000"
                           << "壹万零仟零佰零拾零元零角零分"
                           << "壹万元整";
    QTest::newRow("10010") << "10010"
                           << "壹万零仟零佰壹拾零元零角零分"
                           << "壹万零壹拾元整";
    QTest::newRow("100000.1") << "100000.1"
                              << "壹拾零万零仟零佰零拾零元壹角零分"
                              << "壹拾万元壹角";
    QTest::newRow("1234567.89") << "1234567.89"
                                << "壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分"
                                << "壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分";
    // 10000100 puts 零 before 壹佰, because zeros in its lower group come before a non-zero digit.
    // 10001000 starts that group at 仟 with a non-zero digit, so it gets no 零.
    QTest::newRow("10000100") << "10000100"
                              << "壹仟零佰零拾零万零仟壹佰零拾零元零角零分"
                              << "壹仟万零壹佰元整";
    QTest::newRow("10001000") << "10001000"
                              << "壹仟零佰零拾零万壹仟零佰零拾零元零角零分"
                              << "壹仟万壹仟元整";
    QTest::newRow("13703670") << "13703670"
                              << "壹仟叁佰柒拾零万叁仟陆佰柒拾零元零角零分"
                              << "壹仟叁佰柒拾万叁仟陆佰柒拾元整";
    QTest::newRow("100000000") << "100000000"
                               << "壹亿零仟零佰零拾零万零仟零佰零拾零元零角零分"
                               << "壹亿元整";
    // An all-zero 万 group and the zeros after it collapse into one 零: 壹亿零壹元整.
    QTest::newRow("100000001") << "100000001"
                               << "壹亿零仟零佰零拾零万零仟零佰零拾壹元零角零分"
                               << "壹亿零壹元整";
    QTest::newRow("100010000") << "100010000"
                               << "壹亿零仟零佰零拾壹万零仟零佰零拾零元零角零分"
                               << "壹亿零壹万元整";
    QTest::newRow("1000000000.1") << "1000000000.1"
                                  << "壹拾零亿零仟零佰零拾零万零仟零佰零拾零元壹角零分"
                                  << "壹拾亿元壹角";
    QTest::newRow("largest amount") << "999999999999.99"
                                    << "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"
                                    << "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分";
    QTest::newRow("negative") << "-12.5"
                              << "负壹拾贰元伍角零分"
                              << "负壹拾贰元伍角";
    QTest::newRow("negative whole") << "-100"
                                    << "负壹佰零拾零元零角零分"
                                    << "负壹佰元整";
    QTest::newRow("rounded to cents first") << "1.005"
                                            << "壹元零角壹分"
                                            << "壹元零壹分";
    // The text parses, having three decimals, but its cents round to 10^12, so both styles give an
    // empty string.
    QTest::newRow("beyond the range") << "999999999999.995"
                                      << ""
                                      << "";
}

void TestMoney::moneyToBigStyles()
{
    QFETCH(QString, amount);
    QFETCH(QString, boxed);
    QFETCH(QString, standard);

    // Every amount in the data has to be valid Decimal text, since the parse result is used
    // directly.
    const Decimal value = *Decimal::parse(amount);
    QCOMPARE(MoneyToBig(value, MoneyBigStyle::Boxed), boxed);
    QCOMPARE(MoneyToBig(value, MoneyBigStyle::Standard), standard);
    // The boxed style is the one the receipt form has always used.
    QCOMPARE(MoneyToBig(value, MoneyBigStyle::Boxed), MoneyToBig(value));
}

// Runs without a QApplication, since this file only tests values and never creates widgets.
QTEST_APPLESS_MAIN(TestMoney)
#include "tst_money.moc"
