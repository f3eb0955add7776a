/*
 * Reads and writes the print settings kept in two places. Row 1 of tb_PrintSetting is reached
 * through GetQuery and RunWrite. Keys in the settings file's "Main" and "PrinterPaper" sections
 * are reached through the Ini helpers. The key names are declared once, so the read and the write
 * of a setting use the same key. A missing key reads as the default passed at each call.
 */
#include "core/print/PrintSettings.h"

#include "core/data/AdoHelper.h"
#include "core/settings/IniHelper.h"

#include <QStringList>
#include <QVariant>

namespace {

const QString Main = QStringLiteral("Main");
const QString KeyOnePaperOneLian = QStringLiteral("isOnePaperOneLian");
const QString KeyPortrait = QStringLiteral("isPortrait");
const QString KeyPrintCopies = QStringLiteral("PrintCopies");
const QString KeyLian2Enabled = QStringLiteral("isLian2");
const QString KeyLian3Enabled = QStringLiteral("isLian3");
const QString KeyLian1 = QStringLiteral("Lian1");
const QString KeyLian2 = QStringLiteral("Lian2");
const QString KeyLian3 = QStringLiteral("Lian3");
const QString KeyMoneyBigStyle = QStringLiteral("MoneyBigStyle");
const QString KeyMoneyBigStyleChosen = QStringLiteral("MoneyBigStyleChosen");
const QString KeyLastPrinter = QStringLiteral("LastPrinter");
const QString PrinterPaper = QStringLiteral("PrinterPaper");

// Each fragment ends its own line: {"a", "b"} gives "a\nb\n".
QString lines(const QStringList &parts) { return parts.join(QLatin1Char('\n')) + QLatin1Char('\n'); }

} // namespace

std::optional<RecordSet> LoadPrintSettingRecord()
{
    QSqlQuery query = GetQuery(lines(
        {QStringLiteral(" select * "), QStringLiteral(" from tb_PrintSetting "), QStringLiteral(" where id = 1")}));
    // An inactive query means it did not run. A query that ran but matched no row still yields a
    // RecordSet with no rows.
    if (!query.isActive())
        return std::nullopt;
    return RecordSet::fromQuery(query);
}

std::optional<PrintBaseSettings> LoadPrintBaseSettings()
{
    const std::optional<RecordSet> record = LoadPrintSettingRecord();
    // A failed query and a missing row both give nullopt here.
    if (!record || record->rows.isEmpty())
        return std::nullopt;
    // Every field is read from the first row as text.
    const auto value = [&](const QString &field) { return record->value(0, field).toString(); };
    PrintBaseSettings settings;
    settings.logo = value(QStringLiteral("Logo"));
    settings.qrCode = value(QStringLiteral("QRCode"));
    settings.receiptTitle = value(QStringLiteral("ReceiptTitle"));
    settings.bottomRemark = value(QStringLiteral("BottomRemark"));
    return settings;
}

DbResult SavePrintBaseSettings(const PrintBaseSettings &settings)
{
    const QString sql = lines({QStringLiteral(" update tb_PrintSetting set "), QStringLiteral(" Logo = ?"),
                               QStringLiteral(",QRCode = ?"), QStringLiteral(",ReceiptTitle = ?"),
                               QStringLiteral(",BottomRemark = ?"), QStringLiteral(" where id = 1 ")});
    // The values are bound in the order of the ? marks above.
    return RunWrite(sql, {settings.logo, settings.qrCode, settings.receiptTitle, settings.bottomRemark});
}

LianLabels windowLianLabels()
{
    return {QStringLiteral("①存根联"), QStringLiteral("②客户联"), QStringLiteral("③财务联")};
}

LianLabels printJobLianLabels()
{
    return {QStringLiteral("① 存根联"), QStringLiteral("② 客户联"), QStringLiteral("③ 财务联")};
}

PrintLianSettings LoadPrintLianSettings(const LianLabels &defaults)
{
    PrintLianSettings settings;
    settings.isOnePaperOneLian = IniReadBool(Main, KeyOnePaperOneLian, true);
    settings.isPortrait = IniReadBool(Main, KeyPortrait, true);
    settings.printCopies = IniReadString(Main, KeyPrintCopies, QStringLiteral("1"));
    settings.isLian2 = IniReadBool(Main, KeyLian2Enabled, false);
    settings.isLian3 = IniReadBool(Main, KeyLian3Enabled, false);
    settings.lian1 = IniReadString(Main, KeyLian1, defaults.lian1);
    settings.lian2 = IniReadString(Main, KeyLian2, defaults.lian2);
    settings.lian3 = IniReadString(Main, KeyLian3, defaults.lian3);
    return settings;
}

bool SavePrintLianSettings(const PrintLianSettings &settings)
{
    // Every key is tried, so one failure does not leave the rest unwritten.
    bool ok = IniWriteBool(Main, KeyOnePaperOneLian, settings.isOnePaperOneLian);
    // Using &= rather than && keeps every later write running after one has failed.
    ok &= IniWriteBool(Main, KeyPortrait, settings.isPortrait);
    ok &= IniWriteString(Main, KeyPrintCopies, settings.printCopies);
    ok &= IniWriteBool(Main, KeyLian2Enabled, settings.isLian2);
    ok &= IniWriteBool(Main, KeyLian3Enabled, settings.isLian3);
    ok &= IniWriteString(Main, KeyLian1, settings.lian1);
    ok &= IniWriteString(Main, KeyLian2, settings.lian2);
    ok &= IniWriteString(Main, KeyLian3, settings.lian3);
    return ok;
}

int ReadPrintCopies() { return IniReadInteger(Main, KeyPrintCopies, 1); }

bool ReadPrintReceiptCode(bool hasOwnQrPicture)
{
    // A stored -1 means never set, which is kept apart from an explicit 0 or 1.
    const int stored = IniReadInteger(Main, QStringLiteral("PrintReceiptCode"), -1);
    // Unset with a QR picture of the shop's own gives false, and unset without one gives true.
    // Stored 0 gives false, and any other stored value gives true.
    return stored < 0 ? !hasOwnQrPicture : stored != 0;
}

bool WritePrintReceiptCode(bool print)
{
    return IniWriteInteger(Main, QStringLiteral("PrintReceiptCode"), print ? 1 : 0);
}

MoneyBigStyle ReadMoneyBigStyle()
{
    const int stored = IniReadInteger(Main, KeyMoneyBigStyle, int(MoneyBigStyle::Boxed));
    // Any stored value other than Standard's reads as Boxed.
    return stored == int(MoneyBigStyle::Standard) ? MoneyBigStyle::Standard : MoneyBigStyle::Boxed;
}

bool WriteMoneyBigStyle(MoneyBigStyle style) { return IniWriteInteger(Main, KeyMoneyBigStyle, int(style)); }

bool ReadMoneyBigStyleChosen() { return IniReadBool(Main, KeyMoneyBigStyleChosen, false); }

// The flag can only be set to true here; nothing in this file clears it.
bool WriteMoneyBigStyleChosen() { return IniWriteBool(Main, KeyMoneyBigStyleChosen, true); }

QString ReadLastPrinter() { return IniReadString(Main, KeyLastPrinter, QString()); }

bool WriteLastPrinter(const QString &printerName) { return IniWriteString(Main, KeyLastPrinter, printerName); }

QString ReadPrinterPaper(const QString &printerName)
{
    // An empty printer name returns empty without reading the section.
    return printerName.isEmpty() ? QString() : IniReadString(PrinterPaper, printerName, QString());
}

bool WritePrinterPaper(const QString &printerName, const QString &paperKey)
{
    return IniWriteString(PrinterPaper, printerName, paperKey);
}

bool ForgetPrinterPapers()
{
    bool ok = true;
    // Each printer's key is overwritten with an empty value rather than removed, so
    // ReadPrinterPaper returns empty for it.
    for (const QString &printerName : IniReadKeys(PrinterPaper))
        ok &= IniWriteString(PrinterPaper, printerName, QString());
    return ok;
}
