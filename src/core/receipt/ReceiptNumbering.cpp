#include "core/receipt/ReceiptNumbering.h"

#include "core/base/Clock.h"
#include "core/data/Database.h"
#include "core/i18n/UiText.h"
#include "core/messages/MessageBoxes.h"
#include "core/receipt/ReceiptNumberingStore.h"
#include "core/receipt/ReceiptStore.h"
#include "core/settings/IniHelper.h"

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
    return tx("收据编号的起始数“%1”不是有效的数字，请在【基础资料 → 收据编号】中重新设置！").arg(stored);
}

bool onServer() { return Database::backend() == SqlBackend::PostgreSQL; }

NumberingScheme schemeInSettings()
{
    return {IniReadString(Section, KeyPreCustom, QString()),
            textToBool(IniReadString(Section, KeyPreDate, QStringLiteral("0"))).value_or(false),
            IniReadString(Section, KeyBeginNum, DefaultBeginNum)};
}

// The server's shared scheme, or until a desk has stored one there, this
// desk's settings: the first receipt on a new server continues the shop's
// own numbering. A server that cannot be read falls back the same way; the
// store then reports the lost connection itself.
NumberingScheme schemeInUse(ReceiptNumberingStore::Lock lock)
{
    if (onServer()) {
        std::optional<NumberingScheme> shared;
        if (ReceiptNumberingStore::load(&shared, lock) && shared)
            return *shared;
    }
    return schemeInSettings();
}

} // namespace

std::optional<bool> textToBool(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // Any whole number, however long: only whether it is zero matters.
    qsizetype start = (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) ? 1 : 0;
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
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits.at(i) != QLatin1Char('9')) {
            digits[i] = QChar(digits.at(i).unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + digits;
}

QString composeReceiptNO(const QString &prefix, bool withDate, const QString &sequence)
{
    const QString datePart = withDate ? Clock::today().toString(QStringLiteral("yyMMdd")) : QString();
    return prefix + datePart + sequence;
}

NumberingScheme currentScheme() { return schemeInUse(ReceiptNumberingStore::Lock::None); }

QString GetReceiptNOPreCustom() { return currentScheme().prefix; }

bool GetReceiptNOPreDate() { return currentScheme().withDate; }

QString GetReceiptNOBeginNum() { return currentScheme().beginNum; }

QString GetNewReceiptNO()
{
    const NumberingScheme scheme = currentScheme();
    return composeReceiptNO(scheme.prefix, scheme.withDate, scheme.beginNum);
}

bool storeReceiptNOScheme(const QString &prefix, bool withDate, const QString &beginNum)
{
    if (onServer())
        return bool(ReceiptNumberingStore::store({prefix.trimmed(), withDate, beginNum.trimmed()}));
    // Every key is tried, so one failure does not leave the rest unwritten.
    bool ok = IniWriteString(Section, KeyPreCustom, prefix.trimmed());
    ok &= IniWriteString(Section, KeyPreDate, withDate ? QStringLiteral("-1") : QStringLiteral("0"));
    ok &= IniWriteString(Section, KeyBeginNum, beginNum.trimmed());
    return ok;
}

std::optional<ReceiptNumberPlan> planNewReceiptNumber(const QString &wanted, int maxAttempts)
{
    const NumberingScheme scheme = schemeInUse(ReceiptNumberingStore::Lock::ForUpdate);
    const QString &prefix = scheme.prefix;
    const bool withDate = scheme.withDate;
    const QString &stored = scheme.beginNum;
    if (!isValidSequence(stored)) {
        ShowError(invalidSequenceText(stored));
        return std::nullopt;
    }
    if (!wanted.trimmed().isEmpty() && !ReceiptStore::ReceiptNOExists(wanted))
        return ReceiptNumberPlan{wanted, nextSequence(stored), scheme};

    // The wanted number is taken (a re-opened receipt, or the start number
    // was set back): walk the sequence on until a number is free.
    QString sequence = stored.trimmed();
    for (int attempt = 0; attempt < maxAttempts; ++attempt) {
        const QString candidate = composeReceiptNO(prefix, withDate, sequence);
        const QString following = nextSequence(sequence);
        if (!ReceiptStore::ReceiptNOExists(candidate))
            return ReceiptNumberPlan{candidate, following, scheme};
        sequence = following;
    }
    ShowError(tx("从起始数“%1”起的 %2 个收据编号都已被使用，请在【基础资料 → 收据编号】中重新设置！")
                  .arg(stored)
                  .arg(maxAttempts));
    return std::nullopt;
}

bool IncReceiptNOBeginNum(const ReceiptNumberPlan &plan)
{
    if (plan.sequenceStored)
        return true;
    if (onServer()) {
        const DbResult stored = ReceiptNumberingStore::storeSequence(plan.scheme, plan.sequenceAfterSave);
        if (!stored) {
            const QString reason = stored.plainCause().isEmpty() ? stored.error : stored.plainCause();
            ShowError(tx("无法在数据库中保存收据编号的起始数“%1”！").arg(plan.sequenceAfterSave)
                      + (reason.isEmpty() ? QString() : QLatin1Char('\n') + reason));
        }
        return bool(stored);
    }
    if (IniWriteString(Section, KeyBeginNum, plan.sequenceAfterSave))
        return true;
    ShowError(tx("无法保存收据编号的起始数“%1”，请检查设置文件 %2 是否可以写入！")
                  .arg(plan.sequenceAfterSave, QStringLiteral("Data\\Config.ini")));
    return false;
}

DbResult advanceSharedSequence(ReceiptNumberPlan *plan)
{
    if (!onServer())
        return DbResult::success(0);
    const DbResult stored = ReceiptNumberingStore::storeSequence(plan->scheme, plan->sequenceAfterSave);
    plan->sequenceStored = bool(stored);
    return stored;
}

} // namespace ReceiptNumbering
