/*
 * Reads and writes each template's print mode and each printer's calibration through IniReadString
 * and IniWriteString, with every number in the C locale. Offsets are stored as "dx,dy" with one
 * decimal and the length correction with two. Reading falls back to Full mode and zero
 * corrections.
 */
#include "core/print/FormSettings.h"

#include "core/settings/IniHelper.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace {

const QString TemplateModes = QStringLiteral("TemplateModes");
const QString PrinterOffsets = QStringLiteral("PrinterOffsets");
const QString PrinterLengthCorrection = QStringLiteral("PrinterLengthCorrection");
const QString DataOnlyValue = QStringLiteral("dataOnly");
const QString FullValue = QStringLiteral("full");

// Offsets in tenths of a millimetre, what the calibration sheet can tell;
// the length of a form in hundredths, since it adds up over a run.
QString millimetres(double mm, int decimals = 1)
{
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(mm * scale) / scale;
    // The check on rounded also turns −0 into 0: −0.04 rounds to −0.0 and is written "0.0", not
    // "-0.0".
    return QLocale::c().toString(rounded == 0 ? 0.0 : rounded, 'f', decimals);
}

double number(const QString &text, bool *ok) { return QLocale::c().toDouble(text.trimmed(), ok); }

} // namespace

PrintMode ReadTemplatePrintMode(const QString &templateName)
{
    if (templateName.isEmpty())
        return PrintMode::Full;
    const QString stored = IniReadString(TemplateModes, templateName, FullValue).trimmed();
    // Besides "dataOnly" in any case, the word 套打 also selects DataOnly; any other text, or none,
    // gives Full.
    return stored.compare(DataOnlyValue, Qt::CaseInsensitive) == 0 || stored == QStringLiteral("套打")
               ? PrintMode::DataOnly
               : PrintMode::Full;
}

bool WriteTemplatePrintMode(const QString &templateName, PrintMode mode)
{
    return IniWriteString(TemplateModes, templateName, mode == PrintMode::DataOnly ? DataOnlyValue : FullValue);
}

QString offsetText(const QPointF &offset)
{
    return millimetres(offset.x()) + QLatin1Char(',') + millimetres(offset.y());
}

QPointF offsetFromText(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    // Anything but exactly one comma, such as "1.5" or "1,2,3", gives (0, 0).
    if (parts.size() != 2)
        return {};
    bool okX = false;
    bool okY = false;
    const double x = number(parts.at(0), &okX);
    const double y = number(parts.at(1), &okY);
    // Either part failing to parse, or a non-finite number, also gives (0, 0) rather than half an
    // offset.
    return okX && okY && std::isfinite(x) && std::isfinite(y) ? QPointF(x, y) : QPointF();
}

PrinterCalibration ReadPrinterCalibration(const QString &printerName)
{
    PrinterCalibration calibration;
    if (printerName.isEmpty())
        return calibration;
    calibration.offset = offsetFromText(IniReadString(PrinterOffsets, printerName, QString()));
    bool ok = false;
    const double correction = number(IniReadString(PrinterLengthCorrection, printerName, QString()), &ok);
    // A missing or unreadable correction leaves lengthCorrection at 0.
    if (ok && std::isfinite(correction))
        calibration.lengthCorrection = correction;
    return calibration;
}

bool WritePrinterCalibration(const QString &printerName, const PrinterCalibration &calibration)
{
    if (printerName.isEmpty())
        return false;
    // The && stops after a failed offset write, so the length correction is then not written.
    return IniWriteString(PrinterOffsets, printerName, offsetText(calibration.offset))
           && IniWriteString(PrinterLengthCorrection, printerName, millimetres(calibration.lengthCorrection, 2));
}
