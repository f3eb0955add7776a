#pragma once

#include <QPointF>
#include <QString>

// What printing onto pre-printed forms keeps in the settings file: the
// print mode of each template (section "TemplateModes") and, per printer,
// how far its prints are to be shifted to sit on the form
// (section "PrinterOffsets", "dx,dy" in mm) and how much each form of
// continuous paper is to be lengthened or shortened
// (section "PrinterLengthCorrection", mm per form).

// 全打 prints the form's lines and captions with the data on blank paper;
// 套打 prints only the data onto a pre-printed form.
enum class PrintMode {
    Full,
    DataOnly
};

// A template without a mode of its own prints in full.
PrintMode ReadTemplatePrintMode(const QString &templateName);
bool WriteTemplatePrintMode(const QString &templateName, PrintMode mode);

// What makes one printer's prints sit on the form: offset is added to
// every position on the page (right and down are positive);
// lengthCorrection is added to the length of each form of continuous paper.
struct PrinterCalibration
{
    QPointF offset;
    double lengthCorrection = 0;

    bool isNull() const { return offset.isNull() && lengthCorrection == 0; }
};

// A printer never calibrated, and an empty name, give no correction.
PrinterCalibration ReadPrinterCalibration(const QString &printerName);
bool WritePrinterCalibration(const QString &printerName, const PrinterCalibration &calibration);

// The offset as the settings file writes it ("1.5,-0.3": one decimal) and
// reads it; text that is not two numbers gives (0, 0).
QString offsetText(const QPointF &offset);
QPointF offsetFromText(const QString &text);
