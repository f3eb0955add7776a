/*
 * Builds the main window's shell: the menus, the status bar, the language and skin choices and a
 * one-second clock for the receipt date and time. The constructor sets up the widgets first, then
 * the entry and history pages, then reads the saved settings, and starts the clock last. Work that
 * needs data runs once, on the first show, through FormShow. Secondary windows are opened through
 * openWindow, which creates each one on first use and raises it on every later use. Window state,
 * skin and language changes are written to the settings file as they happen.
 */
#include "app/frmMain.h"

#include "app/ClickableImage.h"
#include "app/Desktop.h"
#include "app/Skin.h"
#include "basedata/frmNameList.h"
#include "basedata/frmPayUnit.h"
#include "basedata/frmProduct.h"
#include "data/AppPaths.h"
#include "data/Clock.h"
#include "data/ComboHelper.h"
#include "data/IniHelper.h"
#include "data/MessageBoxes.h"
#include "i18n/LanguageHelper.h"
#include "print/SearchFileHelper.h"
#include "print/frmPrintSetting.h"
#include "stats/frmStatReceipt.h"
#include "stats/frmStatSale.h"
#include "users/frmHelp.h"
#include "users/frmUser.h"
#include "receipt/ReceiptNumbering.h"
#include "users/Session.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>

namespace {

// Section name passed as the first argument to every settings read and write in this file.
const QString Main = QStringLiteral("Main");

// Backup folder used when the settings hold no DatabaseBackupPath; it lies under the user's home
// directory.
QString defaultBackupPath()
{
    return QDir::homePath() + QStringLiteral("/Quillora（备份目录）");
}

} // namespace

TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent)
{
    // Must run before the page setups below, which wire and configure widgets that setupUi
    // creates.
    m_ui.setupUi(this);
    setupEntryPage();
    // Creates the receipt list model that FormShow and RefreshReceiptList rely on later.
    setupHistoryPage();

    // The skin is on when the settings file has no ActiveSkin key.
    const bool skin = IniReadBool(Main, QStringLiteral("ActiveSkin"), true);
    Skin::setActive(skin);
    // The check mark only mirrors the state; mniSkinClick decides from Skin::isActive, not from
    // the menu.
    m_ui.mniSkin->setChecked(skin);

    // Read before BuildLanguageMenu so that the matching language item starts checked.
    Session::CurrentLanguage = IniReadString(Main, QStringLiteral("CurrentLanguage"), QStringLiteral("简体中文"));
    BuildLanguageMenu();
    InitGrids();
    // Centres the window on the primary screen's usable area; the step is skipped when there is no
    // primary screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Seeds the remembered state so storeWindowState writes only real changes; any nonzero stored
    // value opens the window maximized.
    m_storedWindowState = IniReadInteger(Main, QStringLiteral("WindowState"), 0);
    if (m_storedWindowState != 0)
        setWindowState(windowState() | Qt::WindowMaximized);

    // Windows that later parts of the program bring stay unavailable until then.
    for (QAction *item : {m_ui.mniBackup, m_ui.mniRestore, m_ui.mniTranslate, m_ui.mniTemplate})
        item->setEnabled(false);

    // Each menu item opens its own window; see connectMenuWindows.
    connectMenuWindows();
    connect(m_ui.mniSkin, &QAction::triggered, this, &TfrmMain::mniSkinClick);
    connect(m_ui.mniOpenBackupDir, &QAction::triggered, this, &TfrmMain::openBackupFolder);
    connect(m_ui.mniDesktopShortcut, &QAction::triggered, this, &TfrmMain::createDesktopShortcut);
    connect(m_ui.mniCalculator, &QAction::triggered, this, &TfrmMain::startCalculator);
    // clicked fires only for user clicks, so FormShow's setChecked does not write the value back.
    connect(m_ui.chkUpdateCurTime, &QCheckBox::clicked, this, [](bool checked) {
        IniWriteBool(Main, QStringLiteral("UpdateCurTime"), checked);
    });
    // Double-clicks on these status panels open the program folder; see eventFilter.
    m_ui.stat1->installEventFilter(this);
    for (QLabel *panel : {m_ui.statUser, m_ui.statProgramDir})
        panel->installEventFilter(this);

    // Each refresh image is paired with a table name and the drop-down it reloads. The pay unit
    // has its own refresh in setupEntryPage, which also fills in phone and address.
    const QList<QPair<ClickableImage *, QPair<QString, QComboBox *>>> refreshers = {
        {m_ui.imgRefreshRemarkMain, {QStringLiteral("tb_Remark"), m_ui.cbbRemarkMain}},
        {m_ui.imgRefreshPayType, {QStringLiteral("tb_PayType"), m_ui.cbbPayType}},
        {m_ui.imgRefreshAccountant, {QStringLiteral("tb_Accountant"), m_ui.cbbAccountant}},
        {m_ui.imgRefreshPayee, {QStringLiteral("tb_Payee"), m_ui.cbbPayee}},
    };
    for (const auto &refresher : refreshers) {
        // Copied out of the loop element so that the lambda captures values, not a reference to
        // the loop variable.
        const QString table = refresher.second.first;
        QComboBox *combo = refresher.second.second;
        connect(refresher.first, &ClickableImage::clicked, this,
                [table, combo] { BindNameCombo(table, combo); });
    }

    // Owned by the window; each tick changes the date and time only while chkUpdateCurTime is
    // checked.
    tmrUpdateCurTime = new QTimer(this);
    tmrUpdateCurTime->setObjectName(QStringLiteral("tmrUpdateCurTime"));
    tmrUpdateCurTime->setInterval(1000);
    connect(tmrUpdateCurTime, &QTimer::timeout, this, &TfrmMain::tmrUpdateCurTimeTimer);
    tmrUpdateCurTime->start();

    TranslateForm(this);
}

// Wires each menu item to openWindow, so repeated clicks raise the same window instead of building
// a new one.
void TfrmMain::connectMenuWindows()
{
    connect(m_ui.mniProductUnit, &QAction::triggered, this, [this] { openWindow<TfrmProductUnit>(); });
    connect(m_ui.mniPayType, &QAction::triggered, this, [this] { openWindow<TfrmPayType>(); });
    connect(m_ui.mniAccountant, &QAction::triggered, this, [this] { openWindow<TfrmAccountant>(); });
    connect(m_ui.mniPayee, &QAction::triggered, this, [this] { openWindow<TfrmPayee>(); });
    connect(m_ui.mniRemark, &QAction::triggered, this, [this] { openWindow<TfrmRemark>(); });
    connect(m_ui.mniUser, &QAction::triggered, this, [this] { openWindow<TfrmUser>(); });
    connect(m_ui.mniHelp, &QAction::triggered, this, [this] { openWindow<TfrmHelp>(); });
    connect(m_ui.mniPrintSetting, &QAction::triggered, this, [this] { openWindow<TfrmPrintSetting>(); });
    connect(m_ui.mniProduct, &QAction::triggered, this, [this] { openWindow<TfrmProduct>(); });
    connect(m_ui.mniStatReceipt, &QAction::triggered, this, [this] { openWindow<TfrmStatReceipt>(); });
    connect(m_ui.mniStatSale, &QAction::triggered, this, [this] { openWindow<TfrmStatSale>(); });
    // The signal is connected only when the window is new; a reopened editor would otherwise
    // refresh the pay units once more per connection.
    connect(m_ui.mniPayUnit, &QAction::triggered, this, [this] {
        bool created = false;
        auto *editor = openWindow<TfrmPayUnit>(&created);
        // A pay unit added there shows at once on the receipt being written.
        if (created)
            connect(editor, &TfrmPayUnit::payUnitAdded, this, &TfrmMain::refreshPayUnits);
    });
}

void TfrmMain::InitGrids()
{
    // Sets widths in pixels by column position, from column 0 up; columns beyond the list keep
    // their default width.
    const auto setWidths = [](QTableView *grid, const QList<int> &widths) {
        for (int column = 0; column < widths.size(); ++column)
            grid->setColumnWidth(column, widths.at(column));
    };
    setWidths(m_ui.sgAdd, {50, 300, 100, 100, 100, 100, 200});
    setWidths(m_ui.sgSelectProduct, {50, 100, 300, 70, 100, 100});
    setWidths(m_ui.sgList, {50, 130, 150, 130, 200, 200, 200, 90, 85, 85, 200});
}

void TfrmMain::BuildLanguageMenu()
{
    // Exclusive group, so checking one language unchecks the one before.
    auto *group = new QActionGroup(this);
    group->setExclusive(true);
    for (const QString &name : GetLanguageList()) {
        QAction *item = m_ui.mniLanguage->addAction(name);
        item->setCheckable(true);
        item->setChecked(name == Session::CurrentLanguage);
        group->addAction(item);
    }
    // The group's triggered signal hands over the action that was clicked.
    connect(group, &QActionGroup::triggered, this, &TfrmMain::LanguageItemClick);
}

// Stores the choice but translates nothing now; the message tells the user the change takes effect
// after a restart.
void TfrmMain::LanguageItemClick(QAction *item)
{
    Session::CurrentLanguage = item->text();
    item->setChecked(true);
    IniWriteString(Main, QStringLiteral("CurrentLanguage"), Session::CurrentLanguage);
    ShowPlain(QStringLiteral("设置成功，重启软件后生效！"));
}

// FormShow runs only on the first show; m_shown also lets storeWindowState start recording from
// then on.
void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// Order matters: the templates are bound before the stored template index is applied, because that
// index is bounded by the item count. The list is refreshed after the stored filter is selected,
// so it opens under that filter.
void TfrmMain::FormShow()
{
    m_ui.pgc1->setCurrentWidget(m_ui.tsEdit);
    m_ui.statUser->setText(QStringLiteral("当前用户: ") + Session::CurrentRealName + QStringLiteral(" [ ")
                           + Session::CurrentUserPower + QStringLiteral(" ]"));
    m_ui.statProgramDir->setText(QStringLiteral("程序目录: ") + AppPaths::programDir());

    const QDateTime now = Clock::now();
    m_ui.edtReceiptDate->setDate(now.date());
    m_ui.stmpckrReceiptTime->setTime(now.time());
    // Defaults to checked when the key is missing; setChecked does not emit clicked, so nothing is
    // written here.
    m_ui.chkUpdateCurTime->setChecked(IniReadBool(Main, QStringLiteral("UpdateCurTime"), true));

    // Each first show proposes a fresh receipt number.
    m_ui.edtReceiptNO->setText(ReceiptNumbering::GetNewReceiptNO());

    bindNameCombos();
    BindTemplateComboBox(m_ui.cbbTemplate);
    selectStoredTemplateAndFilter();
    RefreshReceiptList();

    // openBackupFolder later reads this path.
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

// While unchecked, the date and time the user entered are left alone.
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
    // Toggles from the skin's own flag, so the menu check mark cannot get out of step with the
    // applied state.
    const bool active = !Skin::isActive();
    Skin::setActive(active);
    m_ui.mniSkin->setChecked(active);
    IniWriteBool(Main, QStringLiteral("ActiveSkin"), active);
}

void TfrmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Maximize and restore arrive here; storeWindowState drops everything that is not a change.
    if (event->type() == QEvent::WindowStateChange)
        storeWindowState();
}

void TfrmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Also stores on every resize; storeWindowState filters these down to state changes.
    storeWindowState();
}

void TfrmMain::storeWindowState()
{
    // Sizes set while the window is being built are not the user's choice.
    if (!m_shown || isMinimized())
        return;
    // Dragging the border resizes many times a second; the file only needs
    // to hear of a change of state.
    const int state = isMaximized() ? 1 : 0;
    if (state == m_storedWindowState)
        return;
    // Example: the user maximizes, so state 1 differs from stored 0 and 1 is written. Later
    // resizes while maximized write nothing.
    IniWriteInteger(Main, QStringLiteral("WindowState"), state);
    m_storedWindowState = state;
}

// Routes events from several watched widgets. Presses on the receipt number propose a new number,
// and a double-click also opens the numbering dialog. Pointer moves and presses in the line grid
// record a height for the product lookup. Lookup keys are passed on to onLookupKey. Double-clicks
// on the status panels open the program folder. Only handled keys and those double-clicks are
// consumed.
bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui.edtReceiptNO) {
        if (event->type() == QEvent::MouseButtonPress)
            edtReceiptNOClick();
        else if (event->type() == QEvent::MouseButtonDblClick)
            edtReceiptNODblClick();
    } else if (watched == m_ui.sgAdd->viewport()
               && (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress)) {
        // Pointer height in the viewport plus 20, so sgAddClickCell places the lookup just below
        // the pointer; for example, y 100 gives 120.
        FMouseY = static_cast<QMouseEvent *>(event)->position().toPoint().y() + 20;
    } else if (watched == m_ui.sgAdd && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Only these keys drive the lookup; any other key, or one the lookup did not take, goes on
        // to the grid.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Up
            || key == Qt::Key_Down) {
            bool handled = false;
            onLookupKey(key, &handled);
            if (handled)
                return true;
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick
        && (watched == m_ui.stat1 || watched == m_ui.statUser || watched == m_ui.statProgramDir)) {
        Desktop::openFolder(AppPaths::programDir());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::openBackupFolder()
{
    // An empty path or a folder that does not exist yet gives a tip instead of opening.
    if (!Session::CurrentBackupPath.isEmpty() && QDir(Session::CurrentBackupPath).exists())
        Desktop::openFolder(Session::CurrentBackupPath);
    else
        ShowTip(QStringLiteral("尚未备份，目录不存在！"));
}

void TfrmMain::createDesktopShortcut()
{
    // An empty returned path counts as failure.
    if (Desktop::createDesktopShortcut(Desktop::desktopDir()).isEmpty())
        ShowError(QStringLiteral("创建桌面快捷方式失败！"));
}

void TfrmMain::startCalculator()
{
    // A false return means no calculator could be started.
    if (!Desktop::startCalculator())
        ShowTip(QStringLiteral("未找到计算器程序！"));
}
