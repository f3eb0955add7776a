#include "core/base/Money.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// Products of two counts of millionths need up to 127 bits.
__extension__ typedef __int128 Wide;

constexpr qint64 CentUnits = Decimal::Unit / 100;
// Magnitudes from here on cannot be written on the receipt form.
constexpr qint64 MoneyLimitUnits = Q_INT64_C(1000000000000) * Decimal::Unit;
// Results beyond the money range are clamped to 10^12: still refused by
// isWithinMoneyRange(), and far enough inside qint64 that a few of them
// can be added without overflow.
constexpr qint64 SaturationUnits = MoneyLimitUnits;

qint64 saturated(Wide units)
{
    if (units > SaturationUnits)
        return SaturationUnits;
    if (units < -SaturationUnits)
        return -SaturationUnits;
    return static_cast<qint64>(units);
}

// Integer division rounding halves away from zero.
Wide divideRounded(Wide value, qint64 divisor)
{
    Wide quotient = value / divisor;
    const Wide remainder = value % divisor;
    const Wide twice = (remainder < 0 ? -remainder : remainder) * 2;
    if (twice >= divisor)
        quotient += value < 0 ? -1 : 1;
    return quotient;
}

// A plain decimal number in ASCII: optional sign, digits, optional point,
// digits, at least one digit. The magnitude is rounded to Scale decimals;
// an integer part too long to matter is reported as huge.
struct ParsedNumber
{
    bool valid = false;
    bool huge = false;
    Wide units = 0;
};

ParsedNumber parseAscii(std::string_view text)
{
    ParsedNumber result;
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };

    // 19 significant integer digits already exceed anything a Decimal holds.
    constexpr int MaxIntegerDigits = 19;
    Wide integer = 0;
    int significant = 0;
    int digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        if (integer != 0 || text[i] != '0')
            ++significant;
        if (significant <= MaxIntegerDigits)
            integer = integer * 10 + (text[i] - '0');
        ++digits;
        ++i;
    }

    Wide fraction = 0;
    int fractionDigits = 0;
    bool roundUp = false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            if (fractionDigits < Decimal::Scale)
                fraction = fraction * 10 + (text[i] - '0');
            else if (fractionDigits == Decimal::Scale)
                roundUp = text[i] >= '5';
            ++fractionDigits;
            ++digits;
            ++i;
        }
    }
    if (digits == 0 || i != text.size())
        return result;
    for (int d = fractionDigits; d < Decimal::Scale; ++d)
        fraction *= 10;

    result.valid = true;
    result.huge = significant > MaxIntegerDigits;
    Wide magnitude = integer * Decimal::Unit + fraction + (roundUp ? 1 : 0);
    result.units = negative ? -magnitude : magnitude;
    return result;
}

const QChar CapitalDigits[] = {
    u'零', u'壹', u'贰', u'叁', u'肆', u'伍', u'陆', u'柒', u'捌', u'玖',
};

// Units of the digit positions, from 分 (k = -2) up to 仟 of 亿 (k = 11).
const QChar PositionUnits[] = {
    u'分', u'角', u'元', u'拾', u'佰', u'仟', u'万', u'拾', u'佰', u'仟', u'亿', u'拾', u'佰', u'仟',
};

// Units inside a four-digit section, from 仟 down to the ones.
const QChar SectionUnits[] = {u'仟', u'佰', u'拾', QChar()};

// A section of one to four digits (not zero) without its 万 or 亿: zeros
// before its first digit are left to the caller, later runs of zeros give
// one 零, zeros at its end nothing. 1010 is 壹仟零壹拾.
QString sectionWords(int section)
{
    QString words;
    const int digits[] = {section / 1000, section / 100 % 10, section / 10 % 10, section % 10};
    bool started = false;
    bool zeroPending = false;
    for (int i = 0; i < 4; ++i) {
        if (digits[i] == 0) {
            zeroPending = started;
            continue;
        }
        if (zeroPending)
            words += CapitalDigits[0];
        words += CapitalDigits[digits[i]];
        if (!SectionUnits[i].isNull())
            words += SectionUnits[i];
        started = true;
        zeroPending = false;
    }
    return words;
}

QString standardWords(qint64 allCents)
{
    const qint64 magnitude = allCents < 0 ? -allCents : allCents;
    const qint64 yuan = magnitude / 100;
    const int jiao = int(magnitude / 10 % 10);
    const int fen = int(magnitude % 10);

    QString words;
    if (allCents < 0)
        words += u'负';
    // Sections of four digits: 亿, 万 and the ones (the money range ends
    // below 10^12, so the 亿 section has at most four digits).
    const qint64 sections[] = {yuan / 100000000, yuan / 10000 % 10000, yuan % 10000};
    const QChar sectionUnits[] = {u'亿', u'万', QChar()};
    bool started = false;
    bool zeroPending = false;
    for (int i = 0; i < 3; ++i) {
        const int section = int(sections[i]);
        if (section == 0) {
            zeroPending = started;
            continue;
        }
        // A zero section, or zeros at the head of this one, after a higher
        // section: one 零 (壹亿零壹元, 壹万零壹拾元).
        if (started && (zeroPending || section < 1000))
            words += CapitalDigits[0];
        words += sectionWords(section);
        if (!sectionUnits[i].isNull())
            words += sectionUnits[i];
        started = true;
        zeroPending = false;
    }
    if (started)
        words += u'元';
    if (jiao == 0 && fen == 0)
        return started ? words + u'整' : words + QStringLiteral("零元整");
    if (jiao != 0) {
        words += CapitalDigits[jiao];
        words += u'角';
    } else if (started) {
        words += CapitalDigits[0];
    }
    if (fen != 0) {
        words += CapitalDigits[fen];
        words += u'分';
    }
    return words;
}

} // namespace

Decimal Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return Decimal();
    // The shortest text that reads back as value, in fixed notation, so
    // that 1.005 is taken as 1.005 and not as its binary neighbour.
    std::array<char, 512> buffer;
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    if (error != std::errc())
        return fromUnits(value < 0 ? -SaturationUnits : SaturationUnits);
    const ParsedNumber parsed = parseAscii(std::string_view(buffer.data(), end - buffer.data()));
    if (parsed.huge)
        return fromUnits(value < 0 ? -SaturationUnits : SaturationUnits);
    return fromUnits(saturated(parsed.units));
}

std::optional<Decimal> Decimal::parse(const QString &text)
{
    const QString trimmed = text.trimmed();
    for (const QChar c : trimmed) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
    }
    const QByteArray ascii = trimmed.toLatin1();
    const ParsedNumber parsed = parseAscii(std::string_view(ascii.constData(), ascii.size()));
    if (!parsed.valid || parsed.huge)
        return std::nullopt;
    if (parsed.units >= MoneyLimitUnits || parsed.units <= -MoneyLimitUnits)
        return std::nullopt;
    return fromUnits(static_cast<qint64>(parsed.units));
}

double Decimal::toDouble() const
{
    // Read back through text so that the result is the double nearest to
    // the exact value, also where m_units itself has no exact double.
    std::array<char, 32> buffer;
    char *end = std::to_chars(buffer.data(), buffer.data() + buffer.size() - 3, m_units).ptr;
    *end++ = 'e';
    *end++ = '-';
    *end++ = char('0' + Scale);
    double value = 0;
    std::from_chars(buffer.data(), end, value);
    return value;
}

Decimal Decimal::roundedToCents() const { return fromUnits(saturated(divideRounded(m_units, CentUnits) * CentUnits)); }

qint64 Decimal::cents() const { return static_cast<qint64>(divideRounded(m_units, CentUnits)); }

QString Decimal::toMoneyText() const
{
    const qint64 allCents = cents();
    const qint64 magnitude = allCents < 0 ? -allCents : allCents;
    // A value that rounds to zero has no sign: never "-0.00".
    const QString sign = allCents < 0 ? QStringLiteral("-") : QString();
    return sign + QString::number(magnitude / 100) + QLatin1Char('.')
           + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

Decimal Decimal::operator*(Decimal other) const
{
    const Wide product = static_cast<Wide>(m_units) * other.m_units;
    return fromUnits(saturated(divideRounded(product, Unit)));
}

bool Decimal::isWithinMoneyRange() const
{
    const qint64 units = roundedToCents().units();
    return units < MoneyLimitUnits && units > -MoneyLimitUnits;
}

QString formatMoney(double value) { return formatMoney(Decimal::fromDouble(value)); }

QString formatMoney(Decimal value) { return value.toMoneyText(); }

QString MoneyToBig(double amount) { return MoneyToBig(Decimal::fromDouble(amount)); }

QString MoneyToBig(Decimal amount)
{
    if (!amount.isWithinMoneyRange())
        return QString();
    const qint64 allCents = amount.cents();
    // The digits of the amount with two decimals and at least one digit
    // before the point, without the point: 0.05 gives "005".
    const QString digits = QStringLiteral("%1").arg(allCents < 0 ? -allCents : allCents, 3, 10, QLatin1Char('0'));
    QString words;
    words.reserve(digits.size() * 2 + 1);
    if (allCents < 0)
        words += u'负';
    // Every digit gets its unit, zeros included: 100 is 壹佰零拾零元零角零分.
    for (int i = 0; i < digits.size(); ++i) {
        const int k = digits.size() - 3 - i;
        words += CapitalDigits[digits.at(i).digitValue()];
        words += PositionUnits[k + 2];
    }
    return words;
}

QString MoneyToBig(Decimal amount, MoneyBigStyle style)
{
    if (style == MoneyBigStyle::Boxed)
        return MoneyToBig(amount);
    if (!amount.isWithinMoneyRange())
        return QString();
    return standardWords(amount.cents());
}

QString GetMoneyDigit(const QString &amountText, int p)
{
    const int length = amountText.size();
    if (p < 1 || p > length + 1)
        return QString();
    if (p == length + 1)
        return QStringLiteral("￥");
    return QString(amountText.at(length - p));
}

QStringList moneyDigitBoxes(Decimal amount)
{
    const QString amountText = amount.toMoneyText();
    QStringList boxes;
    boxes.reserve(9);
    // Position 3 from the right is the decimal point, which has no box.
    for (int position : {10, 9, 8, 7, 6, 5, 4, 2, 1})
        boxes << GetMoneyDigit(amountText, position);
    return boxes;
}

Decimal storedDecimal(double value)
{
    const double scaled = value * 100.0;
    if (std::fabs(scaled) < 1e15) {
        const double cents = std::nearbyint(scaled);
        if (std::fabs(scaled - cents) <= 1e-9 + std::fabs(scaled) * 1e-13)
            return Decimal::fromCents(qint64(cents));
    }
    return Decimal::fromDouble(value);
}

Decimal storedDecimal(std::string_view text)
{
    const QString decimalText = QString::fromLatin1(text.data(), qsizetype(text.size()));
    if (const std::optional<Decimal> value = Decimal::parse(decimalText))
        return *value;
    return Decimal::fromDouble(decimalText.toDouble());
}

Decimal storedDecimal(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString) {
        const QByteArray text = value.toString().toLatin1();
        return storedDecimal(std::string_view(text.constData(), size_t(text.size())));
    }
    return storedDecimal(value.toDouble());
}
