#include "app/frmMain.h"

#include "app/ClickableImage.h"
#include "app/Desktop.h"
#include "app/Skin.h"
#include "data/AppPaths.h"
#include "data/Clock.h"
#include "data/ComboHelper.h"
#include "data/IniHelper.h"
#include "data/MessageBoxes.h"
#include "i18n/LanguageHelper.h"
#include "users/Session.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTimer>

namespace {

const QString Main = QStringLiteral("Main");

void setGridTitles(QTableWidget *grid, const QStringList &titles, const QList<int> &widths)
{
    grid->setColumnCount(titles.size());
    grid->setHorizontalHeaderLabels(titles);
    for (int column = 0; column < widths.size(); ++column)
        grid->setColumnWidth(column, widths.at(column));
}

QString defaultBackupPath()
{
    return QDir::homePath() + QStringLiteral("/Quillora（备份目录）");
}

} // namespace

TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent)
{
    m_ui.setupUi(this);

    const bool skin = IniReadBool(Main, QStringLiteral("ActiveSkin"), true);
    Skin::setActive(skin);
    m_ui.mniSkin->setChecked(skin);

    Session::CurrentLanguage = IniReadString(Main, QStringLiteral("CurrentLanguage"), QStringLiteral("简体中文"));
    BuildLanguageMenu();
    InitGrids();
    if (IniReadInteger(Main, QStringLiteral("WindowState"), 0) != 0)
        setWindowState(windowState() | Qt::WindowMaximized);

    // Windows that later parts of the program bring stay unavailable until then.
    for (QAction *item : {m_ui.mniUser, m_ui.mniBackup, m_ui.mniRestore, m_ui.mniTranslate,
                          m_ui.mniReceiptNO, m_ui.mniProduct, m_ui.mniProductUnit, m_ui.mniPayUnit,
                          m_ui.mniPayType, m_ui.mniAccountant, m_ui.mniPayee, m_ui.mniRemark,
                          m_ui.mniPrintSetting, m_ui.mniTemplate, m_ui.mniStatReceipt, m_ui.mniStatSale,
                          m_ui.mniHelp})
        item->setEnabled(false);

    connect(m_ui.mniSkin, &QAction::triggered, this, &TfrmMain::mniSkinClick);
    connect(m_ui.mniOpenBackupDir, &QAction::triggered, this, &TfrmMain::openBackupFolder);
    connect(m_ui.mniDesktopShortcut, &QAction::triggered, this, &TfrmMain::createDesktopShortcut);
    connect(m_ui.mniCalculator, &QAction::triggered, this, &TfrmMain::startCalculator);
    connect(m_ui.chkUpdateCurTime, &QCheckBox::clicked, this, [](bool checked) {
        IniWriteBool(Main, QStringLiteral("UpdateCurTime"), checked);
    });
    m_ui.stat1->installEventFilter(this);
    for (QLabel *panel : {m_ui.statUser, m_ui.statProgramDir})
        panel->installEventFilter(this);

    const QList<QPair<ClickableImage *, QPair<QString, QComboBox *>>> refreshers = {
        {m_ui.imgRefreshPayUnit, {QStringLiteral("tb_PayUnit"), m_ui.cbbPayUnit}},
        {m_ui.imgRefreshRemarkMain, {QStringLiteral("tb_Remark"), m_ui.cbbRemarkMain}},
        {m_ui.imgRefreshPayType, {QStringLiteral("tb_PayType"), m_ui.cbbPayType}},
        {m_ui.imgRefreshAccountant, {QStringLiteral("tb_Accountant"), m_ui.cbbAccountant}},
        {m_ui.imgRefreshPayee, {QStringLiteral("tb_Payee"), m_ui.cbbPayee}},
    };
    for (const auto &refresher : refreshers) {
        const QString table = refresher.second.first;
        QComboBox *combo = refresher.second.second;
        connect(refresher.first, &ClickableImage::clicked, this,
                [table, combo] { BindNameCombo(table, combo); });
    }

    tmrUpdateCurTime = new QTimer(this);
    tmrUpdateCurTime->setObjectName(QStringLiteral("tmrUpdateCurTime"));
    tmrUpdateCurTime->setInterval(1000);
    connect(tmrUpdateCurTime, &QTimer::timeout, this, &TfrmMain::tmrUpdateCurTimeTimer);
    tmrUpdateCurTime->start();

    TranslateForm(this);
}

void TfrmMain::InitGrids()
{
    setGridTitles(m_ui.sgAdd,
                  {QStringLiteral("序号"), QStringLiteral("名称及规格"), QStringLiteral("单位"),
                   QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额"),
                   QStringLiteral("明细备注")},
                  {50, 300, 100, 100, 100, 100, 200});
    for (int line = 1; line <= m_ui.sgAdd->rowCount(); ++line) {
        auto *number = new QTableWidgetItem(QString::number(line));
        number->setFlags(Qt::ItemIsEnabled);
        number->setTextAlignment(Qt::AlignCenter);
        m_ui.sgAdd->setItem(line - 1, 0, number);
    }

    setGridTitles(m_ui.sgSelectProduct,
                  {QStringLiteral("序号"), QStringLiteral("助记码"), QStringLiteral("名称及规格"),
                   QStringLiteral("单位"), QStringLiteral("单价"), QStringLiteral("明细备注")},
                  {50, 100, 300, 70, 100, 100});

    const QStringList listTitles = {
        QStringLiteral("序号"), QStringLiteral("收据单号"), QStringLiteral("收据日期"),
        QStringLiteral("总金额"), QStringLiteral("交款单位"), QStringLiteral("联系方式"),
        QStringLiteral("详细地址"), QStringLiteral("付款方式"), QStringLiteral("会计"),
        QStringLiteral("收款人"), QStringLiteral("收据备注")};
    const QList<int> listWidths = {50, 130, 130, 130, 200, 200, 200, 90, 85, 85, 200};
    auto *listModel = new QStandardItemModel(0, listTitles.size(), this);
    listModel->setHorizontalHeaderLabels(listTitles);
    m_ui.sgList->setModel(listModel);
    for (int column = 0; column < listWidths.size(); ++column)
        m_ui.sgList->setColumnWidth(column, listWidths.at(column));
}

void TfrmMain::BuildLanguageMenu()
{
    auto *group = new QActionGroup(this);
    group->setExclusive(true);
    for (const QString &name : GetLanguageList()) {
        QAction *item = m_ui.mniLanguage->addAction(name);
        item->setCheckable(true);
        item->setChecked(name == Session::CurrentLanguage);
        group->addAction(item);
    }
    connect(group, &QActionGroup::triggered, this, &TfrmMain::LanguageItemClick);
}

void TfrmMain::LanguageItemClick(QAction *item)
{
    Session::CurrentLanguage = item->text();
    item->setChecked(true);
    IniWriteString(Main, QStringLiteral("CurrentLanguage"), Session::CurrentLanguage);
    ShowPlain(QStringLiteral("设置成功，重启软件后生效！"));
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmMain::FormShow()
{
    m_ui.pgc1->setCurrentWidget(m_ui.tsEdit);
    m_ui.statUser->setText(QStringLiteral("当前用户: ") + Session::CurrentRealName + QStringLiteral(" [ ")
                           + Session::CurrentUserPower + QStringLiteral(" ]"));
    m_ui.statProgramDir->setText(QStringLiteral("程序目录: ") + AppPaths::programDir());

    const QDateTime now = Clock::now();
    m_ui.edtReceiptDate->setDate(now.date());
    m_ui.stmpckrReceiptTime->setTime(now.time());
    m_ui.chkUpdateCurTime->setChecked(IniReadBool(Main, QStringLiteral("UpdateCurTime"), true));

    bindNameCombos();

    Session::CurrentBackupPath = IniReadString(Main, QStringLiteral("DatabaseBackupPath"), defaultBackupPath());
}

void TfrmMain::bindNameCombos()
{
    BindNameCombo(QStringLiteral("tb_PayUnit"), m_ui.cbbPayUnit);
    BindNameCombo(QStringLiteral("tb_PayType"), m_ui.cbbPayType);
    BindNameCombo(QStringLiteral("tb_Accountant"), m_ui.cbbAccountant);
    BindNameCombo(QStringLiteral("tb_Payee"), m_ui.cbbPayee);
    BindNameCombo(QStringLiteral("tb_Remark"), m_ui.cbbRemarkMain);
}

void TfrmMain::tmrUpdateCurTimeTimer()
{
    if (!m_ui.chkUpdateCurTime->isChecked())
        return;
    const QDateTime now = Clock::now();
    m_ui.edtReceiptDate->setDate(now.date());
    m_ui.stmpckrReceiptTime->setTime(now.time());
}

void TfrmMain::mniSkinClick()
{
    const bool active = !Skin::isActive();
    Skin::setActive(active);
    m_ui.mniSkin->setChecked(active);
    IniWriteBool(Main, QStringLiteral("ActiveSkin"), active);
}

void TfrmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        storeWindowState();
}

void TfrmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    storeWindowState();
}

void TfrmMain::storeWindowState()
{
    // Sizes set while the window is being built are not the user's choice.
    if (!m_shown || isMinimized())
        return;
    IniWriteInteger(Main, QStringLiteral("WindowState"), isMaximized() ? 1 : 0);
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick
        && (watched == m_ui.stat1 || watched == m_ui.statUser || watched == m_ui.statProgramDir)) {
        Desktop::openFolder(AppPaths::programDir());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::openBackupFolder()
{
    if (!Session::CurrentBackupPath.isEmpty() && QDir(Session::CurrentBackupPath).exists())
        Desktop::openFolder(Session::CurrentBackupPath);
    else
        ShowTip(QStringLiteral("尚未备份，目录不存在！"));
}

void TfrmMain::createDesktopShortcut()
{
    if (Desktop::createDesktopShortcut(Desktop::desktopDir()).isEmpty())
        ShowError(QStringLiteral("创建桌面快捷方式失败！"));
}

void TfrmMain::startCalculator()
{
    if (!Desktop::startCalculator())
        ShowTip(QStringLiteral("未找到计算器程序！"));
}
