/*
 * A non-modal dialog that edits the receipt print settings on four tabs: the pictures and texts of
 * the receipt, the multi-part printing defaults, the print mode of each form template, and a
 * calibration page. The constructor builds the tabs and connects their controls, then FormCreate
 * fills them from stored settings. Each tab's save button writes only that tab's values and
 * reports the outcome in the window title with the time. A one-second timer keeps counting down
 * m_messageCount and puts back the caption kept in m_restCaption. Logo and QR code pictures are
 * copied into program storage when chosen, and any that cannot be found are listed in red.
 */
#include "gui/print/frmPrintSetting.h"

#include "core/base/AtomicFile.h"
#include "core/base/Clock.h"
#include "core/data/Database.h"
#include "core/data/DbResult.h"
#include "core/i18n/UiText.h"
#include "core/messages/MessageBoxes.h"
#include "core/print/FormSettings.h"
#include "core/print/PrintSettings.h"
#include "core/print/ProgramImages.h"
#include "core/print/TemplateList.h"
#include "core/settings/IniHelper.h"
#include "gui/i18n/LanguageHelper.h"
#include "gui/print/CalibrationPage.h"
#include "gui/widgets/ClickableImage.h"
#include "gui/widgets/FileDialogs.h"
#include "gui/widgets/Named.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The starting window title; once FormCreate has translated the form, it becomes the caption the
// timer puts back.
const QString Caption = QStringLiteral("打印设置");
// Each picture type is a separate filter entry, so the dialog shows one type at a time.
const QString ImageDialogFilter = QStringLiteral("jpg (*.jpg);;png (*.png);;bmp (*.bmp)");

// A fixed-size framed box whose picture is stretched to fill it, without keeping its aspect ratio,
// so a logo of any size fills the 190 by 70 box.
ClickableImage *preview(const char *name, int width, int height, QWidget *parent)
{
    auto *image = named(new ClickableImage(QIcon(), 0, parent), name);
    image->setFixedSize(width, height);
    image->setScaledContents(true);
    image->setFrameShape(QFrame::StyledPanel);
    image->setProperty("translate", false);
    return image;
}

// The parent must not be null, because its style supplies the folder icon.
QToolButton *imageButton(const char *name, QWidget *parent)
{
    auto *button = named(new QToolButton(parent), name);
    button->setIcon(parent->style()->standardIcon(QStyle::SP_DirOpenIcon));
    button->setAutoRaise(true);
    button->setToolTip(tx("选择图片"));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Shows the stored picture when there is one that can be read; otherwise
// the preview keeps what it showed.
void showPicture(QLabel *preview, const QString &storedPath)
{
    const QImage picture = ProgramImages::image(storedPath);
    if (!picture.isNull())
        preview->setPixmap(QPixmap::fromImage(picture));
}

} // namespace

// The window flags give a title bar with minimise and close buttons but no maximise button, which
// suits the fixed size set below.
TfrmPrintSetting::TfrmPrintSetting(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmPrintSetting"));
    setWindowTitle(Caption);
    // Non-modal, so the owner window stays usable while the settings are open.
    setModal(false);
    setFixedSize(514, 442);

    pcPrintSetting = named(new QTabWidget(this), "pcPrintSetting");
    auto *tsBase = named(new QWidget, "tsBase");
    auto *tsLian = named(new QWidget, "tsLian");
    auto *tsFormPrint = named(new QWidget, "tsFormPrint");
    buildBasePage(tsBase);
    buildLianPage(tsLian);
    buildFormPage(tsFormPrint);
    // The calibration page builds itself; its save button is looked up by object name below.
    tsCalibrate = named(new CalibrationPage, "tsCalibrate");
    pcPrintSetting->addTab(tsBase, QStringLiteral("基本信息"));
    pcPrintSetting->addTab(tsLian, QStringLiteral("多联打印"));
    pcPrintSetting->addTab(tsFormPrint, QStringLiteral("套打"));
    pcPrintSetting->addTab(tsCalibrate, QStringLiteral("校准"));

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(10, 10, 10, 10);
    page->addWidget(pcPrintSetting);

    // Each tab has its own default button: Enter saves the visible tab.
    const QList<QPushButton *> saveButtons = {
        btnSaveBase, btnSaveLian, btnSavePrintMode,
        tsCalibrate->findChild<QPushButton *>(QStringLiteral("btnSaveCalibration"))};
    // With auto-default off, a push button that takes focus does not claim Enter, so Enter stays
    // with the visible tab's default button.
    for (QPushButton *save : saveButtons)
        save->setAutoDefault(false);
    // The tab index picks the button at the same position, so saveButtons must stay in tab order;
    // an index with no button leaves the previous default in place.
    connect(pcPrintSetting, &QTabWidget::currentChanged, this, [this, saveButtons](int index) {
        if (index >= 0 && index < saveButtons.size())
            saveButtons.at(index)->setDefault(true);
    });
    // The dialog opens on the multi-part tab, so its save button is the default from the start.
    pcPrintSetting->setCurrentIndex(1);
    btnSaveLian->setDefault(true);

    connect(imgLogo, &ClickableImage::clicked, this, &TfrmPrintSetting::imgSelectLogoClick);
    connect(imgSelectLogo, &QToolButton::clicked, this, &TfrmPrintSetting::imgSelectLogoClick);
    connect(imgQRCode, &ClickableImage::clicked, this, &TfrmPrintSetting::imgSelectQRCodeClick);
    connect(imgSelectQRCode, &QToolButton::clicked, this, &TfrmPrintSetting::imgSelectQRCodeClick);
    connect(btnSaveBase, &QPushButton::clicked, this, &TfrmPrintSetting::btnSaveBaseClick);
    connect(chkLian1, &QCheckBox::clicked, this, &TfrmPrintSetting::chkLian1Click);
    connect(chkLian2, &QCheckBox::clicked, this, &TfrmPrintSetting::chkLian2Click);
    connect(chkLian3, &QCheckBox::clicked, this, &TfrmPrintSetting::chkLian3Click);
    connect(btnSaveLian, &QPushButton::clicked, this, &TfrmPrintSetting::btnSaveLianClick);
    // Whether the remembered printer papers were forgotten is reported the same way as a save.
    connect(btnForgetPrinterPapers, &QPushButton::clicked, this, [this] { showSaveMessage(ForgetPrinterPapers()); });
    connect(cbbFormTemplate, &QComboBox::currentIndexChanged, this, &TfrmPrintSetting::cbbFormTemplateChange);
    connect(btnSavePrintMode, &QPushButton::clicked, this, &TfrmPrintSetting::btnSavePrintModeClick);
    connect(tsCalibrate, &CalibrationPage::saved, this, &TfrmPrintSetting::showSaveMessage);
    // Every key press on the copies field passes through eventFilter first.
    edtPrintCopies->installEventFilter(this);

    // The timer runs for as long as the dialog exists, not only while a message is showing.
    tmrAutoHideMsg = new QTimer(this);
    tmrAutoHideMsg->setObjectName(QStringLiteral("tmrAutoHideMsg"));
    tmrAutoHideMsg->setInterval(1000);
    connect(tmrAutoHideMsg, &QTimer::timeout, this, &TfrmPrintSetting::tmrAutoHideMsgTimer);
    tmrAutoHideMsg->start();

    // Called last, so every control exists and cbbFormTemplate's change signal is already
    // connected when the template names are added.
    FormCreate();
}

void TfrmPrintSetting::buildBasePage(QWidget *page)
{
    // The label runs over two lines: the picture name above the word for preview.
    lbl6 = named(new QLabel(tx("LOGO") + QStringLiteral("\r\n") + tx("预览图"), page), "lbl6");
    imgLogo = preview("imgLogo", 190, 70, page);
    lbl8 = named(new QLabel(tx("二维码") + QStringLiteral("\r\n") + tx("预览图"), page), "lbl8");
    imgQRCode = preview("imgQRCode", 80, 80, page);
    sbvl1 = named(new QFrame(page), "sbvl1");
    sbvl1->setFrameShape(QFrame::HLine);
    sbvl1->setFrameShadow(QFrame::Sunken);

    lbl5 = named(new QLabel(QStringLiteral("LOGO"), page), "lbl5");
    edtLogo = named(new QLineEdit(page), "edtLogo");
    imgSelectLogo = imageButton("imgSelectLogo", page);
    lbl7 = named(new QLabel(QStringLiteral("二维码"), page), "lbl7");
    edtQRCode = named(new QLineEdit(page), "edtQRCode");
    imgSelectQRCode = imageButton("imgSelectQRCode", page);
    lbl1 = named(new QLabel(QStringLiteral("收据标题"), page), "lbl1");
    edtRecepitTitle = named(new QLineEdit(QStringLiteral("收 款 收 据"), page), "edtRecepitTitle");
    lbl3 = named(new QLabel(QStringLiteral("下方备注: 如地址、电话等显示于收据最下方 "), page), "lbl3");
    // Starts with a single space until FormCreate loads the stored remark.
    mmBottomRemark = named(new QPlainTextEdit(QStringLiteral(" "), page), "mmBottomRemark");
    mmBottomRemark->setFixedSize(363, 93);
    mmBottomRemark->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmBottomRemark->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmBottomRemark->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control as in the other fields.
    mmBottomRemark->setTabChangesFocus(true);
    btnSaveBase = named(new QPushButton(QStringLiteral("保存"), page), "btnSaveBase");
    // Hidden until showMissingPictures finds a picture path that cannot be found.
    lblPictureMissing = named(new QLabel(page), "lblPictureMissing");
    lblPictureMissing->setStyleSheet(QStringLiteral("color: #c00000;"));
    lblPictureMissing->setWordWrap(true);
    lblPictureMissing->setProperty("translate", false);
    lblPictureMissing->hide();

    auto *previews = new QHBoxLayout;
    previews->addWidget(lbl6);
    previews->addWidget(imgLogo);
    previews->addSpacing(20);
    previews->addWidget(lbl8);
    previews->addWidget(imgQRCode);
    previews->addStretch(1);

    auto *fields = new QGridLayout;
    fields->addWidget(lbl5, 0, 0);
    fields->addWidget(edtLogo, 0, 1);
    fields->addWidget(imgSelectLogo, 0, 2);
    fields->addWidget(lbl7, 1, 0);
    fields->addWidget(edtQRCode, 1, 1);
    fields->addWidget(imgSelectQRCode, 1, 2);
    fields->addWidget(lbl1, 2, 0);
    fields->addWidget(edtRecepitTitle, 2, 1);
    fields->addWidget(lbl3, 3, 0, 1, 3);
    fields->addWidget(mmBottomRemark, 4, 1, Qt::AlignLeft);
    fields->setColumnStretch(1, 1);

    auto *bottom = new QHBoxLayout;
    // The warning takes the spare width, and the save button stays at the bottom right.
    bottom->addWidget(lblPictureMissing, 1);
    bottom->addWidget(btnSaveBase, 0, Qt::AlignBottom);

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(previews);
    layout->addWidget(sbvl1);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(bottom);
}

void TfrmPrintSetting::buildLianPage(QWidget *page)
{
    // Both method buttons are children of the group box, so Qt keeps them exclusive with each
    // other.
    grp1 = named(new QGroupBox(QStringLiteral("默认打印方法"), page), "grp1");
    rbtnOnePaperOneLian =
        named(new QRadioButton(QStringLiteral("一纸一联（当使用一纸一联打印模板时请选择此项）"), grp1),
              "rbtnOnePaperOneLian");
    rbtnOnePaperMuitiLian =
        named(new QRadioButton(QStringLiteral("一纸多联（当使用一纸多联打印模板时请选择此项）"), grp1),
              "rbtnOnePaperMuitiLian");
    rbtnOnePaperOneLian->setChecked(true);
    auto *methods = new QVBoxLayout(grp1);
    methods->addWidget(rbtnOnePaperOneLian);
    methods->addWidget(rbtnOnePaperMuitiLian);

    sLabel2 = named(new QLabel(QStringLiteral("默认纸张方向"), page), "sLabel2");
    rbtnPortrait = named(new QRadioButton(QStringLiteral("纵向"), page), "rbtnPortrait");
    rbtnLandscape = named(new QRadioButton(QStringLiteral("横向"), page), "rbtnLandscape");
    rbtnPortrait->setChecked(true);
    // Each template prints on its own paper, lying as designed; the setting
    // is where a new template's paper starts.
    for (QWidget *orientationControl : std::initializer_list<QWidget *>{sLabel2, rbtnPortrait, rbtnLandscape})
        orientationControl->setToolTip(
            tx("新建模板的纸张方向。每个模板按它自己的纸张打印，纸张和方向在模板设计器中修改。"));
    // The orientation buttons are a group of their own, apart from the
    // method buttons.
    auto *orientation = new QButtonGroup(page);
    orientation->addButton(rbtnPortrait);
    orientation->addButton(rbtnLandscape);

    sLabel1 = named(new QLabel(QStringLiteral("默认打印份数"), page), "sLabel1");
    // Starts at 1; FormCreate replaces it with the stored text, and eventFilter limits typing to
    // digits.
    edtPrintCopies = named(new QLineEdit(QStringLiteral("1"), page), "edtPrintCopies");

    // The same labels are passed to LoadPrintLianSettings in FormCreate.
    const LianLabels labels = windowLianLabels();
    chkLian1 = named(new QCheckBox(QStringLiteral("第一联标签"), page), "chkLian1");
    edtLian1 = named(new QLineEdit(labels.lian1, page), "edtLian1");
    // Part 1 is always printed.
    chkLian1->setChecked(true);
    // Disabled so that part 1 cannot be unticked; its label edit stays enabled.
    chkLian1->setEnabled(false);
    for (QWidget *required : std::initializer_list<QWidget *>{chkLian1, edtLian1})
        required->setToolTip(tx("第一联是必须的"));
    chkLian2 = named(new QCheckBox(QStringLiteral("第二联标签"), page), "chkLian2");
    edtLian2 = named(new QLineEdit(labels.lian2, page), "edtLian2");
    chkLian3 = named(new QCheckBox(QStringLiteral("第三联标签"), page), "chkLian3");
    edtLian3 = named(new QLineEdit(labels.lian3, page), "edtLian3");
    lblMoneyBigStyle = named(new QLabel(QStringLiteral("大写金额样式"), page), "lblMoneyBigStyle");
    cbbMoneyBigStyle = named(new QComboBox(page), "cbbMoneyBigStyle");
    // In the order of MoneyBigStyle; each item shows 255 in its style.
    cbbMoneyBigStyle->addItem(tx("逐位（贰佰伍拾伍元零角零分）"), int(MoneyBigStyle::Boxed));
    // Each item's data is the MoneyBigStyle value as an int; FormCreate finds the stored style by
    // this data and the save reads it back.
    cbbMoneyBigStyle->addItem(tx("标准（贰佰伍拾伍元整）"), int(MoneyBigStyle::Standard));
    chkPrintReceiptCode =
        named(new QCheckBox(QStringLiteral("在二维码位置打印收据核验码"), page), "chkPrintReceiptCode");
    chkPrintReceiptCode->setToolTip(
        tx("二维码中含收据号码、日期、金额和记录核验码，凭纸质收据即可在“核验收据”中查验是否被改动。"));
    btnSaveLian = named(new QPushButton(QStringLiteral("保存"), page), "btnSaveLian");
    // Its click goes through ForgetPrinterPapers, connected in the constructor.
    btnForgetPrinterPapers =
        named(new QPushButton(QStringLiteral("重新选择打印机纸张"), page), "btnForgetPrinterPapers");
    btnForgetPrinterPapers->setToolTip(
        tx("打印机没有模板的纸张时，打印时选择的纸张会被记住。点击后，下次打印时重新询问。"));

    auto *fields = new QGridLayout;
    fields->addWidget(sLabel2, 0, 0);
    auto *orientationRow = new QHBoxLayout;
    orientationRow->addWidget(rbtnPortrait);
    orientationRow->addWidget(rbtnLandscape);
    orientationRow->addStretch(1);
    fields->addLayout(orientationRow, 0, 1);
    fields->addWidget(sLabel1, 1, 0);
    fields->addWidget(edtPrintCopies, 1, 1);
    fields->addWidget(chkLian1, 2, 0);
    fields->addWidget(edtLian1, 2, 1);
    fields->addWidget(chkLian2, 3, 0);
    fields->addWidget(edtLian2, 3, 1);
    fields->addWidget(chkLian3, 4, 0);
    fields->addWidget(edtLian3, 4, 1);
    fields->addWidget(lblMoneyBigStyle, 5, 0);
    fields->addWidget(cbbMoneyBigStyle, 5, 1);
    fields->addWidget(chkPrintReceiptCode, 6, 0, 1, 2);
    fields->setColumnStretch(1, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(btnForgetPrinterPapers);
    bottom->addStretch(1);
    bottom->addWidget(btnSaveLian);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(grp1);
    layout->addSpacing(8);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(bottom);
}

void TfrmPrintSetting::buildFormPage(QWidget *page)
{
    lblFormTemplate = named(new QLabel(QStringLiteral("模板"), page), "lblFormTemplate");
    cbbFormTemplate = named(new QComboBox(page), "cbbFormTemplate");
    cbbFormTemplate->setProperty("translate", false);
    grpPrintMode = named(new QGroupBox(QStringLiteral("打印方式"), page), "grpPrintMode");
    // Full is selected until cbbFormTemplateChange reads the stored mode of the selected template.
    rbtnPrintFull = named(new QRadioButton(QStringLiteral("全打（打印表格和数据）"), grpPrintMode), "rbtnPrintFull");
    rbtnPrintDataOnly =
        named(new QRadioButton(QStringLiteral("套打（只打印数据）"), grpPrintMode), "rbtnPrintDataOnly");
    rbtnPrintFull->setChecked(true);
    auto *modes = new QVBoxLayout(grpPrintMode);
    modes->addWidget(rbtnPrintFull);
    modes->addWidget(rbtnPrintDataOnly);
    lblPrintModeHint = named(new QLabel(QStringLiteral("套打用于预印好的收据（如多联连续打印纸）：模板中标记为"
                                                       "“仅在空白纸上打印（套打时不打印）”的表格线和文字不打印，"
                                                       "只把数据打印到格子里。预览中它们显示为浅色。"
                                                       "打印机的偏差在“校准”页中修正。"),
                                        page),
                             "lblPrintModeHint");
    lblPrintModeHint->setWordWrap(true);
    btnSavePrintMode = named(new QPushButton(QStringLiteral("保存"), page), "btnSavePrintMode");

    auto *templateRow = new QHBoxLayout;
    templateRow->addWidget(lblFormTemplate);
    templateRow->addWidget(cbbFormTemplate, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnSavePrintMode);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(templateRow);
    layout->addWidget(grpPrintMode);
    layout->addWidget(lblPrintModeHint);
    layout->addStretch(1);
    layout->addLayout(bottom);
}

// Any stored mode other than DataOnly selects Full, so a template with no special mode shows Full.
void TfrmPrintSetting::cbbFormTemplateChange()
{
    const bool dataOnly = ReadTemplatePrintMode(cbbFormTemplate->currentText()) == PrintMode::DataOnly;
    (dataOnly ? rbtnPrintDataOnly : rbtnPrintFull)->setChecked(true);
}

// With no template selected, nothing is written and no message is shown.
void TfrmPrintSetting::btnSavePrintModeClick()
{
    const QString name = cbbFormTemplate->currentText();
    if (name.isEmpty())
        return;
    // The mode is stored under the template's name, so each template keeps its own.
    const bool saved =
        WriteTemplatePrintMode(name, rbtnPrintDataOnly->isChecked() ? PrintMode::DataOnly : PrintMode::Full);
    if (!saved)
        TellSettingNotStored();
    showSaveMessage(saved);
}

void TfrmPrintSetting::FormCreate()
{
    // Adding the first name moves the index from -1 to 0 and calls cbbFormTemplateChange through
    // its signal.
    cbbFormTemplate->addItems(templateNames());
    // Called directly as well, so the mode buttons are set even when the list is empty and no
    // change signal is sent.
    cbbFormTemplateChange();

    // The labels the edits were built with are passed to the loader.
    const PrintLianSettings lian = LoadPrintLianSettings(windowLianLabels());
    (lian.isOnePaperOneLian ? rbtnOnePaperOneLian : rbtnOnePaperMuitiLian)->setChecked(true);
    (lian.isPortrait ? rbtnPortrait : rbtnLandscape)->setChecked(true);
    edtPrintCopies->setText(lian.printCopies);
    chkLian2->setChecked(lian.isLian2);
    chkLian3->setChecked(lian.isLian3);
    edtLian1->setText(lian.lian1);
    edtLian2->setText(lian.lian2);
    edtLian3->setText(lian.lian3);
    // Only parts 2 and 3 can be unticked, so only their label edits follow their boxes.
    edtLian2->setEnabled(chkLian2->isChecked());
    edtLian3->setEnabled(chkLian3->isChecked());
    // findData returns -1 for a style with no item, and index -1 leaves the drop-down with no
    // selection.
    cbbMoneyBigStyle->setCurrentIndex(cbbMoneyBigStyle->findData(int(ReadMoneyBigStyle())));
    // activated is sent only when the user picks an item, even the one already shown, and never
    // for setCurrentIndex, so the flag records a real choice.
    connect(cbbMoneyBigStyle, &QComboBox::activated, this, [this] { m_moneyBigStylePicked = true; });

    // Read with false as the fallback here; below it is read again with a fallback that depends on
    // whether a QR picture is stored.
    chkPrintReceiptCode->setChecked(ReadPrintReceiptCode(false));
    // Without row 1 the design texts stay.
    if (const std::optional<PrintBaseSettings> base = LoadPrintBaseSettings()) {
        m_logoPath = base->logo;
        edtLogo->setText(m_logoPath);
        showPicture(imgLogo, m_logoPath);
        m_qrCodePath = base->qrCode;
        edtQRCode->setText(m_qrCodePath);
        // With a stored QR picture, the fallback turns the verification code on; with a blank path
        // it turns it off.
        chkPrintReceiptCode->setChecked(ReadPrintReceiptCode(!m_qrCodePath.trimmed().isEmpty()));
        showPicture(imgQRCode, m_qrCodePath);
        edtRecepitTitle->setText(base->receiptTitle);
        mmBottomRemark->setPlainText(base->bottomRemark);
    }
    showMissingPictures();

    // Runs after the texts are loaded, and the title is kept only afterwards, so the timer
    // restores the translated caption.
    TranslateForm(this);
    m_restCaption = windowTitle();
}

// path is m_logoPath or m_qrCodePath, so a successful choice also changes the value a later cancel
// falls back to.
void TfrmPrintSetting::chooseImage(QString &path, QLineEdit *edit, QLabel *preview)
{
    const QString chosen = fileDialogs().openFileName(this, tx("选择 Logo 图片"), ImageDialogFilter);
    if (!chosen.isEmpty()) {
        // The picture is copied into the program folder, so the receipts
        // keep it when the chosen file is moved or deleted. A copy that
        // fails changes nothing.
        const ProgramImages::Kept kept = ProgramImages::keep(chosen);
        if (!kept.ok()) {
            ShowError(kept.error);
            return;
        }
        // The stored path is set only after a successful copy; a failed copy returns before
        // anything changes.
        path = kept.storedPath;
    }
    // A cancelled dialog puts the remembered path back into the edit.
    if (path.trimmed().isEmpty())
        return;
    // Overwrites whatever was typed in the edit with the stored or newly chosen path.
    edit->setText(path);
    showPicture(preview, path);
    showMissingPictures();
}

void TfrmPrintSetting::showMissingPictures()
{
    QStringList missing;
    // The edits are checked, not the members, so paths typed by hand are checked too.
    for (const QString &path : {edtLogo->text().trimmed(), edtQRCode->text().trimmed()}) {
        if (ProgramImages::isMissing(path))
            missing << path;
    }
    // Example: a missing logo and QR picture give one line naming both paths, joined by the
    // Chinese list comma.
    lblPictureMissing->setText(missing.isEmpty()
                                   ? QString()
                                   : tx("图片文件不存在，收据上将不显示：") + ' ' + missing.join(QStringLiteral("、")));
    lblPictureMissing->setVisible(!missing.isEmpty());
}

void TfrmPrintSetting::imgSelectLogoClick() { chooseImage(m_logoPath, edtLogo, imgLogo); }

void TfrmPrintSetting::imgSelectQRCodeClick() { chooseImage(m_qrCodePath, edtQRCode, imgQRCode); }

void TfrmPrintSetting::btnSaveBaseClick()
{
    // Copying the trimmed edits into the members means a later cancelled picture dialog falls back
    // to the saved paths.
    m_logoPath = edtLogo->text().trimmed();
    m_qrCodePath = edtQRCode->text().trimmed();
    PrintBaseSettings base;
    base.logo = m_logoPath;
    base.qrCode = m_qrCodePath;
    base.receiptTitle = edtRecepitTitle->text().trimmed();
    // Trimmed, so spaces or blank lines at either end of the remark are not stored.
    base.bottomRemark = mmBottomRemark->toPlainText().trimmed();
    // Without row 1 nothing is changed, and that is reported as a failure.
    const DbResult saved = SavePrintBaseSettings(base);
    // The detailed reason is shown in a message box; the title only says whether the save worked.
    if (!saved)
        ShowError(notSavedLine(saved));
    showSaveMessage(saved.ok);
    showMissingPictures();
}

void TfrmPrintSetting::chkLian1Click() { edtLian1->setEnabled(chkLian1->isChecked()); }

void TfrmPrintSetting::chkLian2Click() { edtLian2->setEnabled(chkLian2->isChecked()); }

void TfrmPrintSetting::chkLian3Click() { edtLian3->setEnabled(chkLian3->isChecked()); }

void TfrmPrintSetting::btnSaveLianClick()
{
    PrintLianSettings lian;
    lian.isOnePaperOneLian = rbtnOnePaperOneLian->isChecked();
    lian.isPortrait = rbtnPortrait->isChecked();
    // The text is stored as typed; the key filter keeps it to digits, but it may be empty.
    lian.printCopies = edtPrintCopies->text();
    lian.isLian2 = chkLian2->isChecked();
    lian.isLian3 = chkLian3->isChecked();
    // Labels of unticked parts are kept too, for the day they are ticked.
    lian.lian1 = edtLian1->text();
    lian.lian2 = edtLian2->text();
    lian.lian3 = edtLian3->text();
    // A settings file that cannot be written is a failure, not a success.
    bool saved = SavePrintLianSettings(lian);
    // A style chosen once (changed, or picked in the drop-down) ends the
    // preview's hint about the standard style.
    const MoneyBigStyle style = MoneyBigStyle(cbbMoneyBigStyle->currentData().toInt());
    // Example: stored Standard, user picks Standard again from the list; the style is unchanged,
    // but m_moneyBigStylePicked is true, so the chosen flag is written.
    if (m_moneyBigStylePicked || style != ReadMoneyBigStyle())
        saved &= WriteMoneyBigStyleChosen();
    saved &= WriteMoneyBigStyle(style);
    saved &= WritePrintReceiptCode(chkPrintReceiptCode->isChecked());
    if (!saved)
        TellSettingNotStored();
    showSaveMessage(saved);
}

// Returns a sentence for the user about why the base settings were not saved.
QString TfrmPrintSetting::notSavedLine(const DbResult &saved)
{
    // A plain cause from the result comes first.
    if (const QString plain = saved.plainCause(); !plain.isEmpty())
        return plain;
    // The driver's report is English and names SQL; what the user can act
    // on is the state of the disk the database lies on.
    if (Database::backend() == SqlBackend::SQLite)
        return tx("打印设置没有保存：%1").arg(AtomicFile::reasonIn(QFileInfo(Database::filePath()).absolutePath()));
    // Other backends get a general line asking the user to try again later.
    return tx("打印设置没有保存，请稍后重试。");
}

// Example: a successful save at 14:05:09 sets the title to the success text followed by 14:05:09.
void TfrmPrintSetting::showSaveMessage(bool saved)
{
    // The count is not restarted: a message stays at most five seconds.
    const QString outcome = saved ? tx("打印设置 提示: 保存成功") : tx("打印设置 提示: 保存失败");
    setWindowTitle(outcome + QLatin1Char(' ') + Clock::now().toString(QStringLiteral("HH:mm:ss")));
}

void TfrmPrintSetting::tmrAutoHideMsgTimer()
{
    // m_messageCount drops by one each second; the title is put back only when it reaches 0, so a
    // message stays from under a second up to MessageCount ticks, depending on where the count
    // stood.
    if (--m_messageCount > 0)
        return;
    setWindowTitle(m_restCaption);
    // The count starts again whether or not a message was shown, so the caption is also written
    // back when no message is showing.
    m_messageCount = MessageCount;
}

// Returns true when the key may reach the copies field and false when it must be swallowed.
bool TfrmPrintSetting::edtPrintCopiesKeyPress(const QKeyEvent *event) const
{
    // Backspace is let through first, so deleting always works.
    if (event->key() == Qt::Key_Backspace)
        return true;
    // Pasting would type any characters at once.
    if (event->matches(QKeySequence::Paste))
        return false;
    const QString typed = event->text();
    // Keys that type no character (arrows, Delete, Tab, Enter, Esc,
    // shortcuts) keep their usual meaning.
    if (typed.isEmpty() || !typed.at(0).isPrint())
        return true;
    // The character is compared by its Unicode value, so a full-width digit such as ５, which lies
    // above '9', is rejected just like a letter; "7" passes.
    return typed.size() == 1 && typed.at(0) >= QLatin1Char('0') && typed.at(0) <= QLatin1Char('9');
}

bool TfrmPrintSetting::eventFilter(QObject *watched, QEvent *event)
{
    // A key rejected by edtPrintCopiesKeyPress is consumed by returning true, so the line edit
    // never receives it.
    if (watched == edtPrintCopies && event->type() == QEvent::KeyPress
        && !edtPrintCopiesKeyPress(static_cast<QKeyEvent *>(event)))
        return true;
    // Every other event, and every accepted key, goes on to the base class filter.
    return QDialog::eventFilter(watched, event);
}
