#pragma once

#include "core/base/Money.h"
#include "core/data/DbResult.h"
#include "core/data/RecordSet.h"

#include <QString>

#include <optional>

// What the print job puts around the receipt data: the logo, QR code, title
// and bottom remark kept in row 1 of tb_PrintSetting, and the multi-part
// settings kept in section "Main" of the settings file.

// Row 1 of tb_PrintSetting. The image paths are plain paths, never quoted.
struct PrintBaseSettings
{
    QString logo;
    QString qrCode;
    QString receiptTitle;
    QString bottomRemark;
};

// The stored row; nullopt when there is no row with id 1 or it cannot be
// read.
std::optional<PrintBaseSettings> LoadPrintBaseSettings();
// Row 1 with every column of the table, as the print job's dataset "s"
// reads it (no row when it is missing); nullopt when it cannot be read.
std::optional<RecordSet> LoadPrintSettingRecord();
// Writes the four values into row 1; ok only when that row was changed,
// so a missing row reports failure.
DbResult SavePrintBaseSettings(const PrintBaseSettings &settings);

// The labels of the three parts when their keys are missing. The settings
// window and the print job use different defaults: the job's have a blank
// after the circled digit.
struct LianLabels
{
    QString lian1;
    QString lian2;
    QString lian3;
};
LianLabels windowLianLabels(); // "①存根联", "②客户联", "③财务联"
LianLabels printJobLianLabels(); // "① 存根联", "② 客户联", "③ 财务联"

// The multi-part settings as stored. printCopies is the text as typed, not
// necessarily a number. isPortrait ("默认纸张方向") is the orientation a new
// template's paper starts with; a template keeps the orientation of its own
// paper.
struct PrintLianSettings
{
    bool isOnePaperOneLian = true;
    bool isPortrait = true;
    QString printCopies = QStringLiteral("1");
    bool isLian2 = false;
    bool isLian3 = false;
    QString lian1;
    QString lian2;
    QString lian3;
};

// Reads every key, missing ones with their defaults and the given labels.
PrintLianSettings LoadPrintLianSettings(const LianLabels &defaults);
// Writes every key, labels and copies exactly as given; false when the
// settings file could not be written.
bool SavePrintLianSettings(const PrintLianSettings &settings);

// The number of copies for the print job: "PrintCopies" read as an integer;
// missing, empty or not a number gives 1. Zero and negative values pass
// unchanged.
int ReadPrintCopies();

// "MoneyBigStyle": how totals are written in capital numerals on the page,
// in new receipts and on the print. Missing or unknown values give the
// boxed style of the paper form.
MoneyBigStyle ReadMoneyBigStyle();
bool WriteMoneyBigStyle(MoneyBigStyle style);
// "MoneyBigStyleChosen": whether the style has been chosen in the print
// settings once. Until then a preview in the boxed style says where the
// standard style is chosen.
bool ReadMoneyBigStyleChosen();
bool WriteMoneyBigStyleChosen();

// "LastPrinter": the printer chosen last in the print dialog, or empty.
// Whether a stored receipt prints its code (the QR code the books can
// check it by, with its short hash) in the template's QR spots. Unset, it
// is on unless the shop put a QR picture of its own there
// (hasOwnQrPicture), which keeps printing until the shop chooses.
bool ReadPrintReceiptCode(bool hasOwnQrPicture);
bool WritePrintReceiptCode(bool print);

QString ReadLastPrinter();
bool WriteLastPrinter(const QString &printerName);

// Section "PrinterPaper": for a printer that cannot take a template's own
// paper, the paper the clerk chose for it once (the printer's name for the
// paper, such as "A4"), or empty.
QString ReadPrinterPaper(const QString &printerName);
bool WritePrinterPaper(const QString &printerName, const QString &paperKey);
// Forgets every paper chosen, so each printer asks again.
bool ForgetPrinterPapers();
