#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <string_view>

// Exact decimal arithmetic for quantities, prices and amounts, so that
// 0.1 + 0.2 is 0.30 and 1 x 1.005 rounds to 1.01. A Decimal holds a number
// as an integer count of millionths; money results are rounded to two
// decimals with halves away from zero.
class Decimal
{
public:
    static constexpr int Scale = 6; // decimals kept
    static constexpr qint64 Unit = 1000000; // 10^Scale

    constexpr Decimal() = default;
    static Decimal fromUnits(qint64 units)
    {
        Decimal d;
        d.m_units = units;
        return d;
    }
    static Decimal fromCents(qint64 cents) { return fromUnits(cents * (Unit / 100)); }
    static Decimal fromInt(qint64 value) { return fromUnits(value * Unit); }
    // The shortest decimal text that reads back as value (so 1.005 is
    // 1.005, not 1.00499999...), rounded to Scale decimals.
    static Decimal fromDouble(double value);
    // A plain decimal number: optional blanks, an optional sign, digits with
    // an optional point ("12", "-0.5", ".5", "3."). Digits beyond Scale
    // decimals are rounded. nullopt for anything else (empty, "1.2.3",
    // "1e3", "abc") and for magnitudes of 10^12 or more.
    static std::optional<Decimal> parse(const QString &text);

    qint64 units() const { return m_units; }
    double toDouble() const;
    bool isNegative() const { return m_units < 0; }

    // Rounded to two decimals, halves away from zero.
    Decimal roundedToCents() const;
    qint64 cents() const; // roundedToCents() as a count of cents
    // Two decimals, a point, no thousands separator: "12.50", "-3.00".
    QString toMoneyText() const;

    // Sums saturate far outside the money range instead of overflowing, so
    // adding up many huge amounts still fails isWithinMoneyRange().
    Decimal operator+(Decimal other) const { return fromUnits(saturatedSum(m_units, other.m_units)); }
    Decimal operator-(Decimal other) const { return fromUnits(saturatedSum(m_units, -other.m_units)); }
    Decimal &operator+=(Decimal other)
    {
        m_units = saturatedSum(m_units, other.m_units);
        return *this;
    }
    // Exact product, rounded to Scale decimals (halves away from zero).
    Decimal operator*(Decimal other) const;
    bool operator==(Decimal other) const { return m_units == other.m_units; }
    bool operator!=(Decimal other) const { return m_units != other.m_units; }
    bool operator<(Decimal other) const { return m_units < other.m_units; }

    // Whether the magnitude is below 10^12, the largest amount the receipt
    // form and MoneyToBig can write.
    bool isWithinMoneyRange() const;

private:
    static qint64 saturatedSum(qint64 a, qint64 b)
    {
        constexpr qint64 Limit = Q_INT64_C(4000000000000000000);
        const qint64 sum = qBound(-Limit, a, Limit) + qBound(-Limit, b, Limit);
        return qBound(-Limit, sum, Limit);
    }

    qint64 m_units = 0;
};

// The program's one "two decimals" formatter: "12.50", "-3.00", "0.30".
QString formatMoney(double value);
QString formatMoney(Decimal value);

// The amount in Chinese capital numerals: 1234.56 gives
// "壹仟贰佰叁拾肆元伍角陆分", every digit from the leading one down to 分 with
// its unit, 负 in front of a negative amount. Amounts are rounded to two
// decimals first. Defined for magnitudes below 10^12; for larger ones the
// result is empty (the program refuses such amounts where they are typed).
QString MoneyToBig(double amount);
QString MoneyToBig(Decimal amount);

// How the capital numerals of a total are written.
enum class MoneyBigStyle {
    // Every digit with its unit, as the digit boxes of the paper form:
    // 255 is 贰佰伍拾伍元零角零分.
    Boxed = 0,
    // As finance forms write it: zeros collapsed, 整 after 元 without 角
    // and 分. 255 is 贰佰伍拾伍元整, 1000.05 壹仟元零伍分, 0.5 伍角.
    Standard = 1,
};

// The amount in the given style; empty beyond the money range, as above.
// The standard style writes one 零 for any run of zeros inside the
// integer part (also across a 万 or 亿 section), keeps 万 and 亿 after a
// section that is not zero, writes 整 only when there are neither 角 nor 分
// (0 is 零元整, 1.5 壹元伍角), and 零 between 元 and 分 when 角 is zero.
// An amount below one yuan starts with its 角 or 分.
QString MoneyToBig(Decimal amount, MoneyBigStyle style);

// The content of digit box p of an amount text (p counted from the right
// end, from 1): the character there, "￥" just left of the text, or empty.
QString GetMoneyDigit(const QString &amountText, int p);

// The nine digit boxes of the receipt form for an amount, from 百万 down to
// 分 (the columns Money9 ... Money1 of a stored line): the amount's digits
// in two-decimal form, "￥" just left of the first one, empty boxes before.
QStringList moneyDigitBoxes(Decimal amount);

// A stored amount, quantity or price as the database hands it over. The
// file keeps doubles: the values the program writes have at most two
// decimals and are read exactly by a fast path, others go through
// Decimal::fromDouble. The server hands over exact decimal text (read as a
// number only beyond any receipt's range). Every reader of stored money
// goes through these.
Decimal storedDecimal(double value);
Decimal storedDecimal(std::string_view text);
Decimal storedDecimal(const QVariant &value);
