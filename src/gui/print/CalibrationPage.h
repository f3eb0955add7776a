#pragma once

#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class SheetPicture;

// The page "校准" of the print settings: a printer is calibrated for
// pre-printed forms by printing the calibration sheet on the paper of a
// template and entering how far its crosshairs landed from where the sheet
// says they are (or clicking the landed place on the picture of the sheet),
// and, for continuous paper, how much each form is to be lengthened. What
// is entered is stored per printer (FormSettings); every later print on
// that printer is shifted back by it.
class CalibrationPage : public QWidget
{
    Q_OBJECT
public:
    explicit CalibrationPage(QWidget *parent = nullptr);

    // Lists the printers and templates again, the printer chosen last
    // preselected, and shows what is stored for the chosen printer.
    void reload();
    void btnPrintCalibrationClick();
    // True when stored; a failure is said.
    bool btnSaveCalibrationClick();
    // A click on the picture at pointMm of the sheet: the nearest
    // crosshair is taken to have landed there.
    void sheetClickedAt(const QPointF &pointMm);

signals:
    void saved(bool ok);

private:
    void showStored();
    void showSheet();

    QLabel *lblCalibratePrinter = nullptr;
    QComboBox *cbbCalibratePrinter = nullptr;
    QLabel *lblCalibrateTemplate = nullptr;
    QComboBox *cbbCalibrateTemplate = nullptr;
    QPushButton *btnPrintCalibration = nullptr;
    QLabel *lblCalibrateHint = nullptr;
    QLabel *lblLandedX = nullptr;
    QDoubleSpinBox *spnLandedX = nullptr;
    QLabel *lblLandedY = nullptr;
    QDoubleSpinBox *spnLandedY = nullptr;
    QLabel *lblLengthCorrection = nullptr;
    QDoubleSpinBox *spnLengthCorrection = nullptr;
    SheetPicture *imgCalibrationSheet = nullptr;
    QPushButton *btnSaveCalibration = nullptr;
};
