#include "gui/main/frmMain.h"

#include "core/backup/DatabaseBackup.h"
#include "core/base/AppPaths.h"
#include "core/basedata/BaseDataChanges.h"
#include "core/data/Database.h"
#include "core/i18n/UiText.h"
#include "core/messages/MessageBoxes.h"
#include "core/receipt/ReceiptLinesModel.h"
#include "core/settings/IniHelper.h"
#include "core/users/Session.h"
#include "gui/backup/frmDatabaseBackup.h"
#include "gui/backup/frmDatabaseRestore.h"
#include "gui/basedata/frmNameList.h"
#include "gui/basedata/frmPayUnit.h"
#include "gui/basedata/frmProduct.h"
#include "gui/designer/frmTemplate.h"
#include "gui/i18n/LanguageHelper.h"
#include "gui/i18n/frmTranslate.h"
#include "gui/main/DataCheck.h"
#include "gui/main/frmHelp.h"
#include "gui/print/frmPrintSetting.h"
#include "gui/receipt/ReceiptEntryPage.h"
#include "gui/receipt/ReceiptHistoryPage.h"
#include "gui/receipt/frmReceiptNO.h"
#include "gui/receipt/frmVerifyReceipt.h"
#include "gui/remote/frmSqlServer.h"
#include "gui/stats/frmStatReceipt.h"
#include "gui/stats/frmStatSale.h"
#include "gui/users/frmUser.h"
#include "gui/widgets/Desktop.h"
#include "gui/widgets/ShortcutTips.h"
#include "gui/widgets/Skin.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <chrono>

namespace {

const QString Main = QStringLiteral("Main");
// How long the status bar names a receipt just stored.
constexpr int StoredMessageMs = 10000;

QString defaultBackupPath() { return QDir::homePath() + QStringLiteral("/Quillora（备份目录）"); }

} // namespace

TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent)
{
    m_ui.setupUi(this);
    m_entry = new ReceiptEntryPage(m_ui.entry, m_ui.pgc1, this);
    m_history = new ReceiptHistoryPage(m_ui.history, m_ui.pgc1, this);
    connect(m_entry, &ReceiptEntryPage::receiptsChanged, m_history, &ReceiptHistoryPage::RefreshReceiptList);
    connect(m_entry, &ReceiptEntryPage::receiptStored, m_history, &ReceiptHistoryPage::selectReceipt);
    connect(m_entry, &ReceiptEntryPage::storedReceiptToPreview, m_history, &ReceiptHistoryPage::previewReceipt);
    connect(m_entry, &ReceiptEntryPage::receiptNODialogRequested, this, &TfrmMain::showReceiptNODialog);
    connect(m_history, &ReceiptHistoryPage::receiptOpened, m_entry, &ReceiptEntryPage::openReceipt);
    connect(m_history, &ReceiptHistoryPage::receiptsDeleted, m_entry, &ReceiptEntryPage::receiptsDeleted);
    connect(m_entry, &ReceiptEntryPage::receiptStored, this, [this](const QString &number) {
        m_ui.stat1->showMessage(tx("收据 %1 已保存").arg(number), StoredMessageMs);
    });

    const bool skin = IniReadBool(Main, QStringLiteral("ActiveSkin"), true);
    Skin::setActive(skin);
    m_ui.mniSkin->setChecked(skin);

    setCurrentLanguage(ReadCurrentLanguage());
    BuildLanguageMenu();
    InitGrids();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_storedWindowState = IniReadInteger(Main, QStringLiteral("WindowState"), 0);
    if (m_storedWindowState != 0)
        setWindowState(windowState() | Qt::WindowMaximized);

    connectMenuWindows();
    connect(m_ui.mniSkin, &QAction::triggered, this, &TfrmMain::mniSkinClick);
    connect(m_ui.mniVerifyData, &QAction::triggered, this, [this] { checkDataWithProgress(this); });
    connect(m_ui.mniVerifyReceipt, &QAction::triggered, this, [this] {
        TfrmVerifyReceipt window(this);
        window.exec();
    });
    connect(m_ui.mniSwitchUser, &QAction::triggered, this, &TfrmMain::mniSwitchUserClick);
    connect(m_ui.mniOpenBackupDir, &QAction::triggered, this, &TfrmMain::openBackupFolder);
    connect(m_ui.mniDesktopShortcut, &QAction::triggered, this, &TfrmMain::createDesktopShortcut);
    connect(m_ui.mniCalculator, &QAction::triggered, this, &TfrmMain::startCalculator);
    connect(m_ui.entry.chkUpdateCurTime, &QCheckBox::clicked, this, [](bool checked) {
        if (!IniWriteBool(Main, QStringLiteral("UpdateCurTime"), checked))
            TellSettingNotStored();
    });
    m_ui.stat1->installEventFilter(this);
    for (QLabel *panel : {m_ui.statUser, m_ui.statProgramDir})
        panel->installEventFilter(this);

    tmrUpdateCurTime = new QTimer(this);
    tmrUpdateCurTime->setObjectName(QStringLiteral("tmrUpdateCurTime"));
    tmrUpdateCurTime->setInterval(1000);
    connect(tmrUpdateCurTime, &QTimer::timeout, this, &TfrmMain::tmrUpdateCurTimeTimer);
    tmrUpdateCurTime->start();

    // Other desks on a shared server change base data without this program
    // hearing of it: the lists are read again now and then, and whenever the
    // main window is come back to (event()).
    if (Database::backend() == SqlBackend::PostgreSQL) {
        auto *tmrSharedLists = new QTimer(this);
        tmrSharedLists->setObjectName(QStringLiteral("tmrSharedLists"));
        tmrSharedLists->setInterval(std::chrono::seconds(30));
        connect(tmrSharedLists, &QTimer::timeout, this, [this] {
            if (m_shown)
                BaseDataChanges::othersMayHaveChanged();
        });
        tmrSharedLists->start();
    }

    TranslateForm(this);
    addKeys();
}

void TfrmMain::addKeys()
{
    // The desk's main actions have the keys of their kind in other programs.
    ShortcutTips::setShortcut(m_ui.entry.btnOnlyAdd, QKeySequence::New);
    ShortcutTips::setShortcut(m_ui.entry.btnAddAndPrint, QKeySequence::Print);
    ShortcutTips::setShortcut(m_ui.entry.btnClean, QKeySequence(Qt::CTRL | Qt::Key_L));
    ShortcutTips::showInToolTips(this);
    // F10 opens the first menu, as on other desktops.
    auto *menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, [this] {
        for (QAction *menu : m_ui.mm1->actions()) {
            if (menu->isVisible()) {
                m_ui.mm1->setActiveAction(menu);
                break;
            }
        }
    });
}

void TfrmMain::connectMenuWindows()
{
    connect(m_ui.mniReceiptNO, &QAction::triggered, this, &TfrmMain::showReceiptNODialog);
    connect(m_ui.mniProductUnit, &QAction::triggered, this, [this] { openWindow<TfrmProductUnit>(); });
    connect(m_ui.mniPayType, &QAction::triggered, this, [this] { openWindow<TfrmPayType>(); });
    connect(m_ui.mniAccountant, &QAction::triggered, this, [this] { openWindow<TfrmAccountant>(); });
    connect(m_ui.mniPayee, &QAction::triggered, this, [this] { openWindow<TfrmPayee>(); });
    connect(m_ui.mniRemark, &QAction::triggered, this, [this] { openWindow<TfrmRemark>(); });
    connect(m_ui.mniUser, &QAction::triggered, this, [this] { openWindow<TfrmUser>(); });
    connect(m_ui.mniHelp, &QAction::triggered, this, [this] { openWindow<TfrmHelp>(); });
    // Restore is open to everyone here; the window itself refuses others
    // than administrators with a message.
    connect(m_ui.mniBackup, &QAction::triggered, this, [this] { openWindow<TfrmDatabaseBackup>(); });
    connect(m_ui.mniRestore, &QAction::triggered, this, [this] { openWindow<TfrmDatabaseRestore>(); });
    connect(m_ui.mniPrintSetting, &QAction::triggered, this, [this] { openWindow<TfrmPrintSetting>(); });
    connect(m_ui.mniTemplate, &QAction::triggered, this, [this] { openWindow<TfrmTemplate>(); });
    connect(m_ui.mniProduct, &QAction::triggered, this, [this] { openWindow<TfrmProduct>(); });
    connect(m_ui.mniStatReceipt, &QAction::triggered, this, [this] { openWindow<TfrmStatReceipt>(); });
    connect(m_ui.mniStatSale, &QAction::triggered, this, [this] { openWindow<TfrmStatSale>(); });
    connect(m_ui.mniTranslate, &QAction::triggered, this, [this] { openWindow<TfrmTranslate>(); });
    connect(m_ui.mniSqlServer, &QAction::triggered, this, [this] { openWindow<TfrmSqlServer>(); });
    // A pay unit added there reaches the entry page's list by itself.
    connect(m_ui.mniPayUnit, &QAction::triggered, this, [this] { openWindow<TfrmPayUnit>(); });
}

void TfrmMain::showReceiptNODialog()
{
    bool created = false;
    auto *dialog = openWindow<TfrmReceiptNO>(&created);
    // A saved scheme shows at once in the number field.
    if (created)
        connect(dialog, &TfrmReceiptNO::receiptNOSaved, m_entry, &ReceiptEntryPage::edtReceiptNOClick);
}

void TfrmMain::InitGrids()
{
    const auto setWidths = [](QTableView *grid, const QList<int> &widths) {
        for (int column = 0; column < widths.size(); ++column)
            grid->setColumnWidth(column, widths.at(column));
    };
    setWidths(m_ui.entry.sgAdd, {50, 300, 100, 100, 100, 100, 200});
    setWidths(m_ui.entry.sgSelectProduct, {50, 100, 300, 70, 100, 100});
    setWidths(m_ui.history.sgList, {50, 130, 150, 130, 200, 200, 200, 90, 85, 85, 200});
}

void TfrmMain::BuildLanguageMenu()
{
    auto *group = new QActionGroup(this);
    group->setExclusive(true);
    for (const QString &name : GetLanguageList()) {
        QAction *item = m_ui.mniLanguage->addAction(name);
        item->setCheckable(true);
        item->setChecked(name == currentLanguage());
        group->addAction(item);
    }
    connect(group, &QActionGroup::triggered, this, &TfrmMain::LanguageItemClick);
}

void TfrmMain::LanguageItemClick(QAction *item)
{
    // The language of this run stays: windows already translated, texts
    // shown and files open in the custom text editor keep to it until the
    // next start, which reads the new choice.
    item->setChecked(true);
    // A choice that could not be stored is not reported as set.
    if (!IniWriteString(Main, QStringLiteral("CurrentLanguage"), item->text())) {
        TellSettingNotStored();
        return;
    }
    ShowPlain(tx("设置成功，重启软件后生效！"));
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
    m_ui.pgc1->setCurrentWidget(m_ui.entry.tsEdit);
    // The role is stored in Chinese; the status bar shows it in the
    // current language.
    m_ui.statUser->setText(tx("当前用户: %1 [ %2 ]").arg(Session::CurrentRealName, tx(Session::CurrentUserPower)));
    m_ui.statProgramDir->setText(tx("程序目录: %1").arg(AppPaths::ownDir()));
    // Whether this desk writes into its own file or the shared server.
    const std::optional<ServerAddress> server = Database::server();
    m_ui.statDatabase->setText(server ? tx("服务器 %1").arg(server->host + QLatin1Char('/') + server->database)
                                      : tx("本机数据"));
    m_ui.statDatabase->setToolTip(server ? server->displayName() : QDir::toNativeSeparators(Database::filePath()));

    m_ui.entry.chkUpdateCurTime->setChecked(IniReadBool(Main, QStringLiteral("UpdateCurTime"), true));
    m_entry->FormShow();
    m_history->FormShow();

    Session::CurrentBackupPath = IniReadString(Main, QStringLiteral("DatabaseBackupPath"), defaultBackupPath());
    // What a backup cut short last time (the program killed) left there.
    DatabaseBackup::removeStaleFiles(Session::CurrentBackupPath);
}

void TfrmMain::tmrUpdateCurTimeTimer()
{
    if (m_ui.entry.chkUpdateCurTime->isChecked())
        m_entry->showCurrentTime();
}

void TfrmMain::mniSkinClick()
{
    const bool active = !Skin::isActive();
    Skin::setActive(active);
    m_ui.mniSkin->setChecked(active);
    if (!IniWriteBool(Main, QStringLiteral("ActiveSkin"), active))
        TellSettingNotStored();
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
    // Dragging the border resizes many times a second; the file only needs
    // to hear of a change of state.
    const int state = isMaximized() ? 1 : 0;
    if (state == m_storedWindowState)
        return;
    if (!IniWriteInteger(Main, QStringLiteral("WindowState"), state))
        TellSettingNotStored();
    m_storedWindowState = state;
}

bool TfrmMain::event(QEvent *event)
{
    // Coming back to the main window reads the shared server's lists again.
    if (event->type() == QEvent::WindowActivate && m_shown && Database::backend() == SqlBackend::PostgreSQL)
        BaseDataChanges::othersMayHaveChanged();
    return QMainWindow::event(event);
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick
        && (watched == m_ui.stat1 || watched == m_ui.statUser || watched == m_ui.statProgramDir)) {
        Desktop::openFolder(AppPaths::ownDir());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::keyPressEvent(QKeyEvent *event)
{
    if (!m_entry->pressDefaultButton(event))
        QMainWindow::keyPressEvent(event);
}

void TfrmMain::openBackupFolder()
{
    if (!Session::CurrentBackupPath.isEmpty() && QDir(Session::CurrentBackupPath).exists())
        Desktop::openFolder(Session::CurrentBackupPath);
    else
        ShowTip(tx("尚未备份，目录不存在！"));
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // Every run ends with a backup, made by the backup window (created
    // hidden if need be) so its message line holds the outcome. It is
    // silent, and a failure never keeps the window open.
    QWidget *&window = m_windows[&TfrmDatabaseBackup::staticMetaObject];
    if (!window)
        window = new TfrmDatabaseBackup(this);
    static_cast<TfrmDatabaseBackup *>(window)->backupBeforeExit();
    QMainWindow::closeEvent(event);
}

bool TfrmMain::isBusy(const QWidget *window)
{
    if (const auto *backup = qobject_cast<const TfrmDatabaseBackup *>(window))
        return backup->isBackingUp();
    if (const auto *restore = qobject_cast<const TfrmDatabaseRestore *>(window))
        return restore->isRestoring();
    if (const auto *remote = qobject_cast<const TfrmSqlServer *>(window))
        return remote->isUploading();
    return false;
}

void TfrmMain::mniSwitchUserClick()
{
    // A backup, restore or upload under way is never cut short.
    for (const auto &[kind, window] : m_windows) {
        if (window && isBusy(window)) {
            ShowTip(tx("“%1”正在进行，请等它完成后再切换用户。").arg(window->windowTitle()));
            return;
        }
    }
    // The receipt being written goes with this main window.
    const ReceiptLinesModel *lines = m_entry->lines();
    const bool written = lines->hasUsedLines() || !lines->linesWithoutAmount().isEmpty();
    if (written && !ShowConfirmDefaultNo(tx("收据编辑页上的收据还没有保存，切换用户会清空它。仍要切换用户吗？")))
        return;
    for (const auto &[kind, window] : m_windows) {
        if (window)
            window->close();
    }
    // Nothing of this user may act for the next one.
    Session::CurrentUserName.clear();
    Session::CurrentRealName.clear();
    Session::CurrentUserPower.clear();
    emit switchUserRequested();
}

void TfrmMain::createDesktopShortcut()
{
    if (Desktop::createDesktopShortcut(Desktop::desktopDir()).isEmpty())
        ShowError(tx("创建桌面快捷方式失败！"));
}

void TfrmMain::startCalculator()
{
    if (!Desktop::startCalculator())
        ShowTip(tx("未找到计算器程序！"));
}
