/*
 * Builds the calibration widgets, lays them out, wires them, and ends with reload(). A printer
 * change loads that printer's stored calibration into the spin boxes, and a template change
 * redraws the sheet picture. A click on the picture fills the two offset boxes from the nearest
 * crosshair. The boxes hold how far the crosshairs landed from their marks: saving stores the
 * negated values as the printer's offset, and showStored() negates them back, so a save followed
 * by a reload shows the same numbers. Printing sends the page behind the picture to the chosen
 * printer.
 */
#include "gui/print/CalibrationPage.h"

#include "core/i18n/UiText.h"
#include "core/messages/MessageBoxes.h"
#include "core/print/CalibrationSheet.h"
#include "core/print/FormSettings.h"
#include "core/print/PrintSettings.h"
#include "core/print/TemplateList.h"
#include "core/report/ReportRenderer.h"
#include "core/settings/IniHelper.h"
#include "gui/print/PrintOutput.h"
#include "gui/widgets/Named.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <utility>

// The picture of the calibration sheet; a click says where on the sheet,
// in millimetres.
class SheetPicture : public QLabel
{
public:
    using QLabel::QLabel;

    // The sheet as large as it fits into room.
    void setSheet(const PreparedPage &sheet, const QSize &room)
    {
        m_sheet = sheet;
        const QSizeF fitted = sheet.size.scaled(QSizeF(room), Qt::KeepAspectRatio);
        // The sheet is rendered at the resolution that makes it exactly the fitted size. For
        // example, 210×297 mm in the 470×182 room is limited by height to about 128.7×182 px, and
        // 128.7 / (210 / 25.4) gives about 15.6 dpi.
        const double dpi = fitted.width() / (sheet.size.width() / 25.4);
        setPixmap(QPixmap::fromImage(ReportRenderer::renderPage(sheet, dpi)));
        // Fixing the widget to the pixmap keeps the layout from stretching it, so pixels map to
        // millimetres as in mouseReleaseEvent.
        setFixedSize(pixmap().size());
    }
    const PreparedPage &sheet() const { return m_sheet; }

    // Left unset, clicks on the picture do nothing; it is called only for left-button releases on
    // a rendered sheet.
    std::function<void(const QPointF &mm)> clickedAt;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton || pixmap().isNull() || m_sheet.size.isEmpty())
            return;
        // The aspect ratio is kept, so the width alone gives the scale. For example, 210 mm over
        // 129 px is about 1.63 mm per pixel, and the click's pixel position times that is
        // millimetres from the sheet's top-left corner.
        const double mmPerPixel = m_sheet.size.width() / pixmap().width();
        if (clickedAt)
            clickedAt(event->position() * mmPerPixel);
    }

private:
    PreparedPage m_sheet;
};

namespace {

// The box the sheet picture is scaled into.
const QSize PictureRoom(470, 182);

// Offsets can go either way, so the range is symmetric around zero. The step is 0.1 mm at one
// decimal and 0.05 mm at two.
QDoubleSpinBox *millimetres(const char *name, int decimals, double range, QWidget *parent)
{
    auto *spin = named(new QDoubleSpinBox(parent), name);
    spin->setDecimals(decimals);
    spin->setRange(-range, range);
    spin->setSingleStep(decimals == 1 ? 0.1 : 0.05);
    spin->setSuffix(QStringLiteral(" mm"));
    return spin;
}

// Rounds to one decimal to match the offset boxes: 3.26 becomes 32.6, then 33, then 3.3.
double tenths(double mm) { return std::round(mm * 10) / 10; }

} // namespace

CalibrationPage::CalibrationPage(QWidget *parent)
    : QWidget(parent)
{
    lblCalibratePrinter = named(new QLabel(QStringLiteral("打印机"), this), "lblCalibratePrinter");
    cbbCalibratePrinter = named(new QComboBox(this), "cbbCalibratePrinter");
    cbbCalibratePrinter->setProperty("translate", false);
    lblCalibrateTemplate = named(new QLabel(QStringLiteral("纸张（模板）"), this), "lblCalibrateTemplate");
    cbbCalibrateTemplate = named(new QComboBox(this), "cbbCalibrateTemplate");
    cbbCalibrateTemplate->setProperty("translate", false);
    btnPrintCalibration = named(new QPushButton(QStringLiteral("打印校准页"), this), "btnPrintCalibration");
    lblCalibrateHint = named(new QLabel(QStringLiteral("打印校准页，量出十字线中心到纸张左边和上边的距离，"
                                                       "填写它比旁边写的多几毫米（偏右、偏下；少了填负数），"
                                                       "或在下图上点击十字线实际落下的位置。"
                                                       "连续纸越打越偏时填写每张加长。"),
                                        this),
                             "lblCalibrateHint");
    lblCalibrateHint->setWordWrap(true);
    lblLandedX = named(new QLabel(QStringLiteral("偏右"), this), "lblLandedX");
    spnLandedX = millimetres("spnLandedX", 1, 50, this);
    lblLandedY = named(new QLabel(QStringLiteral("偏下"), this), "lblLandedY");
    spnLandedY = millimetres("spnLandedY", 1, 50, this);
    lblLengthCorrection = named(new QLabel(QStringLiteral("每张加长"), this), "lblLengthCorrection");
    spnLengthCorrection = millimetres("spnLengthCorrection", 2, 10, this);
    spnLengthCorrection->setToolTip(
        tx("连续纸越打越偏下时填负数，越打越偏上时填正数：第十张比第一张多偏的毫米数除以9。"));
    imgCalibrationSheet = named(new SheetPicture(this), "imgCalibrationSheet");
    imgCalibrationSheet->setToolTip(tx("点击十字线在纸上实际落下的位置"));
    imgCalibrationSheet->setCursor(Qt::CrossCursor);
    imgCalibrationSheet->setFrameShape(QFrame::StyledPanel);
    btnSaveCalibration = named(new QPushButton(QStringLiteral("保存"), this), "btnSaveCalibration");

    auto *fields = new QGridLayout;
    fields->addWidget(lblCalibratePrinter, 0, 0);
    fields->addWidget(cbbCalibratePrinter, 0, 1);
    fields->addWidget(lblCalibrateTemplate, 1, 0);
    fields->addWidget(cbbCalibrateTemplate, 1, 1);
    fields->setColumnStretch(1, 1);

    auto *entries = new QHBoxLayout;
    for (const auto &[label, spin] : {std::pair<QLabel *, QDoubleSpinBox *>{lblLandedX, spnLandedX},
                                      {lblLandedY, spnLandedY},
                                      {lblLengthCorrection, spnLengthCorrection}}) {
        entries->addWidget(label);
        entries->addWidget(spin);
        entries->addStretch(1);
    }

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(btnPrintCalibration);
    bottom->addStretch(1);
    bottom->addWidget(btnSaveCalibration);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(lblCalibrateHint);
    layout->addWidget(imgCalibrationSheet, 0, Qt::AlignHCenter);
    layout->addLayout(entries);
    layout->addStretch(1);
    layout->addLayout(bottom);

    connect(cbbCalibratePrinter, &QComboBox::currentIndexChanged, this, &CalibrationPage::showStored);
    connect(cbbCalibrateTemplate, &QComboBox::currentIndexChanged, this, &CalibrationPage::showSheet);
    connect(btnPrintCalibration, &QPushButton::clicked, this, &CalibrationPage::btnPrintCalibrationClick);
    // The save handler returns a bool, which the lambda discards.
    connect(btnSaveCalibration, &QPushButton::clicked, this, [this] { btnSaveCalibrationClick(); });
    imgCalibrationSheet->clickedAt = [this](const QPointF &mm) { sheetClickedAt(mm); };
    reload();
}

void CalibrationPage::reload()
{
    {
        // Blocked so that clearing and refilling do not call showStored() for each intermediate
        // index; it runs once at the end instead.
        const QSignalBlocker blocker(cbbCalibratePrinter);
        cbbCalibratePrinter->clear();
        cbbCalibratePrinter->addItems(printDialogs().printerNames());
        const int last = cbbCalibratePrinter->findText(ReadLastPrinter());
        // With no printers the box stays empty and its text is empty, which printing and saving
        // refuse.
        cbbCalibratePrinter->setCurrentIndex(last >= 0 ? last : 0);
    }
    {
        const QSignalBlocker blocker(cbbCalibrateTemplate);
        // The template chosen before is kept if it is still listed; otherwise the first continuous
        // one is taken, and otherwise the first one (qMax turns −1 into 0).
        const QString chosen = cbbCalibrateTemplate->currentText();
        cbbCalibrateTemplate->clear();
        const QStringList names = templateNames();
        cbbCalibrateTemplate->addItems(names);
        // The template of continuous forms first, where there is one.
        int preferred = int(names.indexOf(chosen));
        for (int i = 0; preferred < 0 && i < names.size(); ++i) {
            if (CalibrationSheet::pageForTemplate(names.at(i)).continuous)
                preferred = i;
        }
        cbbCalibrateTemplate->setCurrentIndex(qMax(0, preferred));
    }
    showStored();
    showSheet();
}

void CalibrationPage::showStored()
{
    // What the clerk measured is the opposite of the shift the prints get.
    const PrinterCalibration stored = ReadPrinterCalibration(cbbCalibratePrinter->currentText());
    // For example, a stored offset of (−1.5, 2.0) shows as 1.5 mm to the right and −2.0 mm down.
    spnLandedX->setValue(-stored.offset.x());
    spnLandedY->setValue(-stored.offset.y());
    spnLengthCorrection->setValue(stored.lengthCorrection);
}

void CalibrationPage::showSheet()
{
    imgCalibrationSheet->setSheet(CalibrationSheet::pageForTemplate(cbbCalibrateTemplate->currentText()), PictureRoom);
}

void CalibrationPage::sheetClickedAt(const QPointF &pointMm)
{
    const QSizeF paper = imgCalibrationSheet->sheet().size;
    // The click is matched to whichever crosshair lies nearest, so any crosshair on the sheet can
    // be clicked.
    const QPointF cross = CalibrationSheet::crossPositions(paper).at(CalibrationSheet::nearestCross(paper, pointMm));
    // Landed minus drawn: a click at (31.24, 48.66) near the cross at (30, 50) gives 1.2 to the
    // right and −1.3 down.
    spnLandedX->setValue(tenths(pointMm.x() - cross.x()));
    spnLandedY->setValue(tenths(pointMm.y() - cross.y()));
}

void CalibrationPage::btnPrintCalibrationClick()
{
    const QString printer = cbbCalibratePrinter->currentText();
    // The printer box is empty only when no printer was listed.
    if (printer.isEmpty()) {
        ShowTip(tx("没有可用的打印机。"));
        return;
    }
    PreparedPrint sheet;
    sheet.pages << imgCalibrationSheet->sheet();
    // printOn sends the page through sendToPrinter without applying the stored calibration, so the
    // crosshairs land uncorrected, where they are measured.
    PrintOutput::printOn(printer, sheet, window(), tx("打印机校准页"));
}

bool CalibrationPage::btnSaveCalibrationClick()
{
    const QString printer = cbbCalibratePrinter->currentText();
    if (printer.isEmpty()) {
        ShowTip(tx("没有可用的打印机。"));
        return false;
    }
    PrinterCalibration calibration;
    // The prints are shifted opposite to where the crosshairs landed.
    calibration.offset = QPointF(-spnLandedX->value(), -spnLandedY->value());
    calibration.lengthCorrection = spnLengthCorrection->value();
    const bool ok = WritePrinterCalibration(printer, calibration);
    if (!ok)
        TellSettingNotStored();
    // Emitted on failure as well, with ok false, so listeners learn the outcome either way.
    emit saved(ok);
    return ok;
}
