#pragma once

#include <QDialog>

struct DbResult;

class CalibrationPage;
class ClickableImage;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class QToolButton;

// The print settings window "打印设置". Tab "基本信息" edits the logo, QR
// code, title and bottom remark of row 1 of tb_PrintSetting; tab "多联打印"
// the print method, orientation, copies, part labels and the style of the
// capital amount in the settings file; tab "套打" the print mode of each
// template, tab "校准" each printer's calibration for pre-printed forms
// (CalibrationPage). Chosen pictures are copied into the
// program folder. Created once, modeless; Esc hides it and later showings keep what
// it holds (it loads only when created). Outcomes show in the caption for
// at most five seconds.
class TfrmPrintSetting : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPrintSetting(QWidget *owner = nullptr);

    void imgSelectLogoClick();
    void imgSelectQRCodeClick();
    void btnSaveBaseClick();
    void chkLian1Click();
    void chkLian2Click();
    void chkLian3Click();
    void btnSaveLianClick();
    // Tab "套打": the print mode of the template chosen there.
    void cbbFormTemplateChange();
    void btnSavePrintModeClick();
    // One firing of the one-second caption timer.
    void tmrAutoHideMsgTimer();

    // The caption the messages fall back to.
    QString restCaption() const { return m_restCaption; }

    static constexpr int MessageCount = 5;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void buildBasePage(QWidget *page);
    void buildLianPage(QWidget *page);
    void buildFormPage(QWidget *page);
    // Whether a key typed into edtPrintCopies may reach it.
    bool edtPrintCopiesKeyPress(const QKeyEvent *event) const;
    void chooseImage(QString &path, QLineEdit *edit, QLabel *preview);
    // Names the stored pictures whose files are gone, in one line under the
    // fields (hidden when every picture is there).
    void showMissingPictures();
    void showSaveMessage(bool saved);
    // Why the base settings were not stored, in one plain line.
    static QString notSavedLine(const DbResult &saved);

    QTabWidget *pcPrintSetting = nullptr;

    // 基本信息
    QLabel *lbl6 = nullptr;
    ClickableImage *imgLogo = nullptr;
    QLabel *lbl8 = nullptr;
    ClickableImage *imgQRCode = nullptr;
    QFrame *sbvl1 = nullptr;
    QLabel *lbl5 = nullptr;
    QLineEdit *edtLogo = nullptr;
    QToolButton *imgSelectLogo = nullptr;
    QLabel *lbl7 = nullptr;
    QLineEdit *edtQRCode = nullptr;
    QToolButton *imgSelectQRCode = nullptr;
    QLabel *lbl1 = nullptr;
    QLineEdit *edtRecepitTitle = nullptr;
    QLabel *lbl3 = nullptr;
    QPlainTextEdit *mmBottomRemark = nullptr;
    QLabel *lblPictureMissing = nullptr;
    QPushButton *btnSaveBase = nullptr;

    // 多联打印
    QGroupBox *grp1 = nullptr;
    QRadioButton *rbtnOnePaperOneLian = nullptr;
    QRadioButton *rbtnOnePaperMuitiLian = nullptr;
    QLabel *sLabel2 = nullptr;
    QRadioButton *rbtnPortrait = nullptr;
    QRadioButton *rbtnLandscape = nullptr;
    QLabel *sLabel1 = nullptr;
    QLineEdit *edtPrintCopies = nullptr;
    QCheckBox *chkLian1 = nullptr;
    QLineEdit *edtLian1 = nullptr;
    QCheckBox *chkLian2 = nullptr;
    QLineEdit *edtLian2 = nullptr;
    QCheckBox *chkLian3 = nullptr;
    QLineEdit *edtLian3 = nullptr;
    QLabel *lblMoneyBigStyle = nullptr;
    QComboBox *cbbMoneyBigStyle = nullptr;
    QCheckBox *chkPrintReceiptCode = nullptr;
    QPushButton *btnSaveLian = nullptr;
    // Forgets the papers chosen for printers without a template's paper.
    QPushButton *btnForgetPrinterPapers = nullptr;

    // 套打
    QLabel *lblFormTemplate = nullptr;
    QComboBox *cbbFormTemplate = nullptr;
    QGroupBox *grpPrintMode = nullptr;
    QRadioButton *rbtnPrintFull = nullptr;
    QRadioButton *rbtnPrintDataOnly = nullptr;
    QLabel *lblPrintModeHint = nullptr;
    QPushButton *btnSavePrintMode = nullptr;

    // 校准
    CalibrationPage *tsCalibrate = nullptr;

    QTimer *tmrAutoHideMsg = nullptr;
    int m_messageCount = MessageCount;
    QString m_restCaption;

    // Plain paths, never quoted: loaded, chosen or saved last.
    QString m_logoPath;
    QString m_qrCodePath;
    // The style drop-down was used since the window was made.
    bool m_moneyBigStylePicked = false;
};
