/*
 * Rounds first, then trims the text.
 */
#include "core/base/Formatters.h"

QString plainNumberText(Decimal value)
{
    // 2.505 rounds to "2.51"; "3.00" loses its zeros up to the point and then the point, giving
    // "3".
    QString text = value.roundedToCents().toMoneyText();
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString receiptDateText(const QDateTime &date)
{
    if (date.time() == QTime(0, 0))
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    return date.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}
