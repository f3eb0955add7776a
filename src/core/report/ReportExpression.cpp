/*
 * Expands bracketed expressions in report text. expandReportText finds each pair of brackets,
 * handles Page# and TotalPages# itself and passes the rest to lookup, which resolves dataset.field
 * against the ReportContext. formatReportValue then turns the value into text with a number or
 * date format, using toDateTime to parse dates given as text.
 */
#include "core/report/ReportExpression.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace {

QVariant lookup(const QString &expression, const ReportContext &context, bool *known)
{
    // dataset.field or dataset."field"; a dataset that is not bound reads as empty.
    static const QRegularExpression fieldReference(QStringLiteral("^([A-Za-z_]\\w*)\\s*\\.\\s*(\"?)([^\"]+)\\2$"));
    // The backreference makes a quote count only when it appears at both ends: "d .
    // \"mReceiptNO\"" reads dataset d, field mReceiptNO.
    const QRegularExpressionMatch match = fieldReference.match(expression);
    *known = match.hasMatch();
    // known is true for any well-formed reference, even to an unbound dataset, so the bracket
    // expands to "" instead of staying as text.
    if (!*known || !context.datasets)
        return {};
    const QString datasetName = match.captured(1).toLower();
    const QString field = match.captured(3).trimmed();
    const auto it = context.datasets->constFind(datasetName);
    if (it == context.datasets->constEnd())
        return {};
    // Only the master dataset follows the current row, and it reads null on filler rows; every
    // other dataset reads its first row.
    if (datasetName == context.masterDataset)
        return context.blankRow ? QVariant() : it->value(context.row, field);
    return it->value(0, field);
}

QDateTime toDateTime(const QVariant &value)
{
    // Values that already hold a date or a date-time are used as they are, without parsing.
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
    // Tries ISO first, then the form with a space between date and time, then an ISO date in the
    // first ten characters.
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!parsed.isValid()) {
        const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
        if (date.isValid())
            parsed = date.startOfDay();
    }
    return parsed;
}

} // namespace

// The engine replaces this exact string once it has counted a run's pages.
QString totalPagesMarker() { return QStringLiteral("\x01TotalPages\x01"); }

QString formatReportValue(const QVariant &value, const QString &format)
{
    // A null value gives "" whatever the format.
    if (value.isNull())
        return {};
    if (format.isEmpty()) {
        // With no format, a double uses the shortest text that gives it back: 2.5 reads "2.5", not
        // "2.500000".
        if (value.metaType().id() == QMetaType::Double)
            return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
        return value.toString();
    }
    // "%n" gives 2 decimals; "%10.0f" gives 3.6 as "4".
    static const QRegularExpression numberFormat(QStringLiteral("^%(\\d*)(?:\\.(\\d+))?[nf]$"));
    const QRegularExpressionMatch match = numberFormat.match(format);
    if (match.hasMatch()) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        // A value that is not a number is printed as it is.
        if (!ok)
            return value.toString();
        const int decimals = match.captured(2).isEmpty() ? 2 : match.captured(2).toInt();
        return QString::number(number, 'f', decimals);
    }
    const QDateTime when = toDateTime(value);
    // Any other format is a date format; a value that cannot be read as a date is printed as it
    // is.
    return when.isValid() ? when.toString(format) : value.toString();
}

QString expandReportText(const QString &text, const QString &format, const ReportContext &context)
{
    QString out;
    int pos = 0;
    while (pos < text.size()) {
        // An unmatched '[' and everything after it are copied literally.
        const int open = text.indexOf(QLatin1Char('['), pos);
        // Brackets do not nest: "[a[b]" takes "a[b" as the expression.
        const int close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open + 1);
        if (open < 0 || close < 0) {
            out += text.mid(pos);
            break;
        }
        out += text.mid(pos, open - pos);
        const QString expression = text.mid(open + 1, close - open - 1).trimmed();
        if (expression.compare(QLatin1String("Page#"), Qt::CaseInsensitive) == 0) {
            out += QString::number(context.page);
        } else if (expression.compare(QLatin1String("TotalPages#"), Qt::CaseInsensitive) == 0) {
            out += totalPagesMarker();
        } else {
            bool known = false;
            const QVariant value = lookup(expression, context, &known);
            // An unknown expression is copied back with its brackets.
            out += known ? formatReportValue(value, format) : text.mid(open, close - open + 1);
        }
        pos = close + 1;
    }
    return out;
}
