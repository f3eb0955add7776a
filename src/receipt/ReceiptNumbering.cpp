/*
 * Builds receipt numbers from the scheme in settings section Main, read again at each call:
 * prefix, optional six-digit date, then a digit sequence. planNewReceiptNumber only reads; it
 * probes ReceiptStore until a number is free and returns that number with the sequence to store
 * afterwards. The intended order is plan, write the receipt, then IncReceiptNOBeginNum with the
 * same plan, so the stored sequence moves only after a receipt exists.
 */
#include "receipt/ReceiptNumbering.h"

#include "data/Clock.h"
#include "data/IniHelper.h"
#include "data/MessageBoxes.h"
#include "i18n/UiText.h"
#include "receipt/ReceiptStore.h"

#include <algorithm>

namespace ReceiptNumbering {

namespace {

const QString Section = QStringLiteral("Main");
const QString KeyPreCustom = QStringLiteral("ReceiptNOPreCustom");
const QString KeyPreDate = QStringLiteral("ReceiptNOPreDate");
const QString KeyBeginNum = QStringLiteral("ReceiptNOBeginNum");

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

QString invalidSequenceText(const QString &stored)
{
    return tx("收据编号的起始数“%1”不是有效的数字，请在【基础资料 → 收据编号】中重新设置！")
        .arg(stored);
}

// Writes the sequence; true when it was stored.
bool storeReceiptNOBeginNum(const QString &sequence)
{
    return IniWriteString(Section, KeyBeginNum, sequence);
}

} // namespace

// " -0012 " is trimmed, its sign skipped, and it reads as true; "00" reads as false.
std::optional<bool> textToBool(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // Any whole number, however long: only whether it is zero matters.
    qsizetype start = (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) ? 1 : 0;
    // A lone sign or an empty text is not a number.
    if (start >= t.size())
        return std::nullopt;
    bool nonZero = false;
    for (qsizetype i = start; i < t.size(); ++i) {
        if (!isAsciiDigit(t.at(i)))
            return std::nullopt;
        nonZero = nonZero || t.at(i) != QLatin1Char('0');
    }
    return nonZero;
}

bool isValidSequence(const QString &sequence)
{
    const QString s = sequence.trimmed();
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), isAsciiDigit);
}

QString nextSequence(const QString &sequence)
{
    if (!isValidSequence(sequence))
        return QString();
    // Decimal addition on the text itself, so there is no width limit.
    QString digits = sequence.trimmed();
    // Carry from the right: for "0099" both 9s become 0 and the 0 before them becomes 1, giving
    // "0100".
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits.at(i) != QLatin1Char('9')) {
            digits[i] = QChar(digits.at(i).unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    // Only when every digit was 9: "999" has become "000" and gains a leading 1, giving "1000".
    return QLatin1Char('1') + digits;
}

QString composeReceiptNO(const QString &prefix, bool withDate, const QString &sequence)
{
    // The date part is always six digits from Clock::today, so numbers with the date switched on
    // grow by six characters.
    const QString datePart = withDate ? Clock::today().toString(QStringLiteral("yyMMdd")) : QString();
    return prefix + datePart + sequence;
}

QString GetReceiptNOPreCustom() { return IniReadString(Section, KeyPreCustom, QString()); }

bool GetReceiptNOPreDate()
{
    // A missing key defaults to "0" and reads as off, and so does text that is neither a boolean
    // nor an integer.
    return textToBool(IniReadString(Section, KeyPreDate, QStringLiteral("0"))).value_or(false);
}

QString GetReceiptNOBeginNum() { return IniReadString(Section, KeyBeginNum, DefaultBeginNum); }

QString GetNewReceiptNO()
{
    return composeReceiptNO(GetReceiptNOPreCustom(), GetReceiptNOPreDate(), GetReceiptNOBeginNum());
}

bool storeReceiptNOScheme(const QString &prefix, bool withDate, const QString &beginNum)
{
    // Every key is tried, so one failure does not leave the rest unwritten.
    bool ok = IniWriteString(Section, KeyPreCustom, prefix.trimmed());
    // "-1" reads back through textToBool as a non-zero integer, that is true.
    ok &= IniWriteString(Section, KeyPreDate, withDate ? QStringLiteral("-1") : QStringLiteral("0"));
    ok &= IniWriteString(Section, KeyBeginNum, beginNum.trimmed());
    return ok;
}

std::optional<ReceiptNumberPlan> planNewReceiptNumber(const QString &wanted, int maxAttempts)
{
    const QString prefix = GetReceiptNOPreCustom();
    const bool withDate = GetReceiptNOPreDate();
    const QString stored = GetReceiptNOBeginNum();
    if (!isValidSequence(stored)) {
        ShowError(invalidSequenceText(stored));
        return std::nullopt;
    }
    // A free wanted number is kept as given, and the stored sequence still advances by one, even
    // if wanted was not built from it.
    if (!wanted.trimmed().isEmpty() && !ReceiptStore::ReceiptNOExists(wanted))
        return ReceiptNumberPlan{wanted, nextSequence(stored)};

    // The wanted number is taken (a re-opened receipt, or the start number
    // was set back): walk the sequence on until a number is free.
    QString sequence = stored.trimmed();
    // following is always one past the candidate just tried, so a plan skips every taken number.
    // Stored 0005 with 0005 and 0006 taken gives the number ending 0007 and sequenceAfterSave
    // 0008.
    for (int attempt = 0; attempt < maxAttempts; ++attempt) {
        const QString candidate = composeReceiptNO(prefix, withDate, sequence);
        const QString following = nextSequence(sequence);
        if (!ReceiptStore::ReceiptNOExists(candidate))
            return ReceiptNumberPlan{candidate, following};
        sequence = following;
    }
    // Reached only after maxAttempts consecutive composed numbers were all taken.
    ShowError(tx("从起始数“%1”起的 %2 个收据编号都已被使用，请在【基础资料 → 收据编号】中重新设置！")
                  .arg(stored)
                  .arg(maxAttempts));
    return std::nullopt;
}

bool IncReceiptNOBeginNum(const ReceiptNumberPlan &plan)
{
    // Only the sequence key is written; prefix and date flag stay as they are.
    if (storeReceiptNOBeginNum(plan.sequenceAfterSave))
        return true;
    ShowError(tx("无法保存收据编号的起始数“%1”，请检查设置文件 %2 是否可以写入！")
                  .arg(plan.sequenceAfterSave, QStringLiteral("Data\\Config.ini")));
    return false;
}

} // namespace ReceiptNumbering
