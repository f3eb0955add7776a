/*
 * Builds the search text stored with a receipt and splits what was typed into word forms to match
 * against it. Both sides pass through the same two foldings: NFKC with toLower, and lowering A-Z
 * only. A typed word's forms can therefore meet either form a stored text holds.
 */
#include "core/receipt/ReceiptSearch.h"

namespace {

// Full-width letters and digits become narrow ones, letters lower case.
QString folded(const QString &text) { return text.normalized(QString::NormalizationForm_KC).toLower(); }

// Lower case of A-Z only, as the database's lower() writes it.
QString asciiLowered(const QString &text)
{
    QString lowered = text;
    for (QChar &c : lowered) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return lowered;
}

} // namespace

namespace ReceiptSearch {

QString searchText(const Receipt &receipt)
{
    const ReceiptHeader &h = receipt.header;
    QStringList parts{h.receiptNO(), h.payUnit(), h.remark(), h.total.roundedToCents().toMoneyText()};
    for (const ReceiptLine &line : receipt.lines)
        parts << line.product << line.remark;
    const QString written = parts.join(QLatin1Char(' '));
    const QString text = folded(written);
    const QString lowered = asciiLowered(written);
    // The A-Z-lowered copy is added only when the foldings differ. A full-width letter, for
    // example, becomes narrow in the first part and stays as written in the second.
    return text == lowered ? text : text + QLatin1Char(' ') + lowered;
}

QList<QStringList> termsOf(const QString &typed)
{
    QList<QStringList> terms;
    for (const QString &word : typed.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString trimmed = word.trimmed();
        if (trimmed.isEmpty())
            continue;
        QStringList forms{folded(trimmed)};
        if (asciiLowered(trimmed) != forms.first())
            forms << asciiLowered(trimmed);
        terms << forms;
    }
    return terms;
}

} // namespace ReceiptSearch
