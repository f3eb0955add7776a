#include "core/receipt/ReceiptNumbering.h"

#include "core/base/Clock.h"
#include "core/data/Database.h"
#include "core/i18n/UiText.h"
#include "core/receipt/ReceiptNumberingStore.h"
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
// own numbering. A server that cannot be read falls back the same way for
// the number shown; a store then fails on the lost connection itself.
NumberingScheme schemeInUse()
{
    if (onServer()) {
        std::optional<NumberingScheme> shared;
        if (ReceiptNumberingStore::load(&shared) && shared)
            return *shared;
    }
    return schemeInSettings();
}

// The scheme a new receipt is numbered by, locked on a server for the
// transaction (the row is made from this desk's settings first when no
// desk has stored one yet, so even the first receipts wait for each other).
DbResult lockedScheme(NumberingScheme *scheme)
{
    if (!onServer()) {
        *scheme = schemeInSettings();
        return DbResult::success(0);
    }
    std::optional<NumberingScheme> shared;
    const DbResult result = ReceiptNumberingStore::lock(schemeInSettings(), &shared);
    if (result)
        *scheme = shared.value_or(schemeInSettings());
    return result;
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

NumberingScheme currentScheme() { return schemeInUse(); }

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

DbResult planNewReceiptNumber(const NumberCheck &isTaken, ReceiptNumberPlan *plan, int maxAttempts)
{
    NumberingScheme scheme;
    if (const DbResult read = lockedScheme(&scheme); !read)
        return read;
    const QString &stored = scheme.beginNum;
    if (!isValidSequence(stored))
        return DbResult::refusedBecause(invalidSequenceText(stored));
    bool taken = true;
    // A number may be taken already when the start number was set back:
    // the sequence walks on until a number is free.
    QString sequence = stored.trimmed();
    for (int attempt = 0; attempt < maxAttempts; ++attempt) {
        const QString candidate = composeReceiptNO(scheme.prefix, scheme.withDate, sequence);
        const QString following = nextSequence(sequence);
        if (const DbResult checked = isTaken(candidate, &taken); !checked)
            return checked;
        if (!taken) {
            *plan = ReceiptNumberPlan{candidate, following, scheme};
            return DbResult::success(0);
        }
        sequence = following;
    }
    return DbResult::refusedBecause(
        tx("从起始数“%1”起的 %2 个收据编号都已被使用，请在【基础资料 → 收据编号】中重新设置！")
            .arg(stored)
            .arg(maxAttempts));
}

DbResult IncReceiptNOBeginNum(const ReceiptNumberPlan &plan)
{
    if (onServer())
        return ReceiptNumberingStore::storeSequence(plan.scheme, plan.sequenceAfterSave);
    if (IniWriteString(Section, KeyBeginNum, plan.sequenceAfterSave))
        return DbResult::success(1);
    return DbResult::refusedBecause(tx("无法保存收据编号的起始数“%1”，请检查设置文件 %2 是否可以写入！")
                                        .arg(plan.sequenceAfterSave, QStringLiteral("Data\\Config.ini")));
}

} // namespace ReceiptNumbering
