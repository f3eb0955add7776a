// The backup and restore windows driven like a user would: their controls,
// the backup button and its messages, the folder chooser, the refusals of
// the restore window, a whole round trip through the main window's menu,
// the silent backup when the main window closes, and both windows on a
// shared server.
#include "core/backup/BackupTask.h"
#include "core/backup/DatabaseBackup.h"
#include "core/base/AppPaths.h"
#include "core/base/Clock.h"
#include "core/basedata/NameListStore.h"
#include "core/data/Database.h"
#include "core/receipt/ReceiptStore.h"
#include "core/settings/IniHelper.h"
#include "core/users/Session.h"
#include "core/users/UserStore.h"
#include "gui/backup/BackupWindowParts.h"
#include "gui/backup/frmDatabaseBackup.h"
#include "gui/backup/frmDatabaseRestore.h"
#include "gui/main/frmMain.h"
#include "gui/widgets/Desktop.h"
#include "gui/widgets/FileDialogs.h"
#include "support/DataSnapshot.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// A fixed time that init hands to Clock, so every time in the message line and every backup name
// is predictable. BackupName is the name the tests expect for that time, with full-width colons in
// the time part.
const QDateTime Moment(QDate(2017, 5, 11), QTime(9, 5, 7));
const QString BackupName = QStringLiteral("Data_2017_05_11_09：05：07.bak");

// Answers the folder chooser and the file chooser with prepared paths
// (empty: cancelled) and remembers the titles asked.
class FakeFileDialogs final : public FileDialogs
{
public:
    // Installs itself as the program's file dialogs while it lives and uninstalls itself on
    // destruction, so it must outlive every click that opens a chooser.
    FakeFileDialogs() { setFileDialogs(this); }
    ~FakeFileDialogs() override { setFileDialogs(nullptr); }

    // Each chooser records its title and returns the prepared answer; an empty answer means
    // cancelled.
    QString openFileName(QWidget *, const QString &title, const QString &) override
    {
        titles << title;
        return file;
    }
    QString existingDirectory(QWidget *, const QString &title) override
    {
        titles << title;
        return folder;
    }
    // The variants with a start folder record that folder and then forward. So titles fill for
    // both kinds of call, but startFolders only for these.
    QString openFileNameIn(QWidget *parent, const QString &title, const QString &filter,
                           const QString &startFolder) override
    {
        startFolders << startFolder;
        return openFileName(parent, title, filter);
    }
    QString existingDirectoryIn(QWidget *parent, const QString &title, const QString &startFolder) override
    {
        startFolders << startFolder;
        return existingDirectory(parent, title);
    }

    QString file;
    QString folder;
    QStringList titles;
    QStringList startFolders; // where each chooser opened
};

// Counts the program endings a successful restore asks for.
class ProgramEndRecorder
{
public:
    // Replaces the program's ending with a counter, so a successful restore does not end the test
    // run. The destructor puts back an empty function.
    ProgramEndRecorder()
    {
        TfrmDatabaseRestore::setProgramEnd([this] { ++ends; });
    }
    ~ProgramEndRecorder() { TfrmDatabaseRestore::setProgramEnd({}); }
    int ends = 0;
};

// The restore window checks CurrentUserPower, so the power passed here decides whether a restore
// is refused.
void logInAs(const QString &power)
{
    Session::CurrentUserName = QStringLiteral("admin");
    Session::CurrentRealName = QStringLiteral("王五");
    Session::CurrentUserPower = power;
}

// Any name other than "backup" makes the restore window.
std::unique_ptr<QDialog> makeWindow(const QString &which, QWidget *owner = nullptr)
{
    if (which == QLatin1String("backup"))
        return std::make_unique<TfrmDatabaseBackup>(owner);
    return std::make_unique<TfrmDatabaseRestore>(owner);
}

// The message line, lblMsg, is where both windows report outcomes.
QString message(QWidget &window) { return child<QLabel>(window, "lblMsg")->text(); }

// Clicks the restore button and waits for the restore to end.
bool restoreAndWait(TfrmDatabaseRestore &window, bool *ok)
{
    // The spy exists before the click, so a restore that finishes during the click is still seen
    // and no wait is needed. If no signal arrives within 60 seconds the function returns false;
    // otherwise ok takes the first argument of the first emission.
    QSignalSpy finished(&window, &TfrmDatabaseRestore::restoreFinished);
    child<QPushButton>(window, "btnRestore")->click();
    if (finished.isEmpty() && !finished.wait(60000))
        return false;
    *ok = finished.first().first().toBool();
    return true;
}

// Same pattern for backup, but only whether it finished is returned.
bool backUpAndWait(TfrmDatabaseBackup &window)
{
    QSignalSpy finished(&window, &TfrmDatabaseBackup::backupFinished);
    child<QPushButton>(window, "btnBackup")->click();
    return !finished.isEmpty() || finished.wait(60000);
}

// Backs up directly through DatabaseBackup, with no window, into 备份 under the program and under
// the name for Moment. Returns empty on failure, so callers check with isEmpty.
QString makeBackup(const TempProgram &program)
{
    const auto outcome = DatabaseBackup::backup(Database::filePath(), program.path(QStringLiteral("备份")),
                                                DatabaseBackup::backupFileName(Moment));
    return outcome.ok ? outcome.file : QString();
}

} // namespace

class TestBackupWindows : public QObject
{
    Q_OBJECT

private slots:
    // Every test starts as an administrator at the fixed time.
    void init()
    {
        logInAs(Roles::PowerAdmin);
        Clock::setFixed(Moment);
    }
    // Session fields are static and survive from one test to the next, so the clock and the backup
    // folder are reset here.
    void cleanup()
    {
        Clock::setFixed(QDateTime());
        Session::CurrentBackupPath.clear();
    }

    // One row per window, giving its title, fixed size, explanation text (lines split by \r\n),
    // path label and action button.
    void windowsHaveTheirControls_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<QString>("pathLabel");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("actionText");
        QTest::newRow("backup")
            << "backup"
            << "备份数据" << QSize(493, 257)
            << "备份数据是将数据生成另一个文件存放，在当前数据意外损坏时，\r\n可以将备份的数据恢复，"
               "备份数据可以将您的损失减少到最小。\r\n在每次关闭软件时会自动备份一次数据！"
            << "备份目录"
            << "btnBackup"
            << "备份";
        QTest::newRow("restore")
            << "restore"
            << "还原数据" << QSize(493, 250)
            << "还原数据是指在当前数据意外损坏时，可以使用原先备份的数据进行还原，\r\n在每次关闭软件时会"
               "自动备份一次数据！\r\n\r\n注意：还原数据会将当前软件中所有的数据恢复到备份时的状态！请谨慎操作！"
            << "还原文件"
            << "btnRestore"
            << "还原";
    }

    void windowsHaveTheirControls()
    {
        QFETCH(QString, which);
        QFETCH(QString, title);
        QFETCH(QSize, size);
        QFETCH(QString, explanation);
        QFETCH(QString, pathLabel);
        QFETCH(QString, action);
        QFETCH(QString, actionText);

        TempProgram program;
        const auto window = makeWindow(which);
        QCOMPARE(window->windowTitle(), title);
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(window->minimumSize(), size);
        QCOMPARE(window->maximumSize(), size);
        QVERIFY(!(window->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint)));
        QVERIFY(window->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!window->isModal());
        QCOMPARE(child<QLabel>(*window, "lbl1")->text(), explanation);
        QCOMPARE(child<QLabel>(*window, "lbl2")->text(), pathLabel);
        QVERIFY(child<QLineEdit>(*window, "edtPath")->text().isEmpty());
        QCOMPARE(child<QToolButton>(*window, "imgSelect")->toolTip(), QStringLiteral("选择图片"));
        QCOMPARE(message(*window), QStringLiteral("提示"));
        QCOMPARE(child<QPushButton>(*window, "btnOpen")->text(), QStringLiteral("打开备份目录"));
        // The action button's object name comes from the row, so one check covers both btnBackup
        // and btnRestore.
        QCOMPARE(child<QPushButton>(*window, action.toLatin1().constData())->text(), actionText);
        QCOMPARE(child<QPushButton>(*window, "btnClose")->text(), QStringLiteral("退出"));
        QVERIFY(!child<QProgressBar>(*window, "pbProgress")->isVisible());

        // Both Escape and the close button must hide the window.
        window->show();
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        window->show();
        child<QPushButton>(*window, "btnClose")->click();
        QVERIFY(!window->isVisible());
    }

    // followProgress ties a task's progress and finished signals to a bar. A value of -1 makes it
    // a busy bar with maximum 0, and a percentage sets the range to 0–100 and the value. finished
    // hides the bar and restores the range, so the next run starts as a percentage bar.
    void progressBarFollowsTheWork()
    {
        QWidget host;
        auto *bar = new QProgressBar(&host);
        BackupTask task;
        followProgress(&task, bar);
        host.show();
        bar->show();
        emit task.progress(-1);
        QCOMPARE(bar->maximum(), 0); // moving without a percentage
        emit task.progress(42);
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->value(), 42);
        emit task.finished(DatabaseBackup::Outcome());
        QVERIFY(!bar->isVisible());
        QCOMPARE(bar->maximum(), 100);
    }

    void backupShowsItsOutcomeInTheMessageLine()
    {
        TempProgram program;
        RecordingPrompter prompts;
        // Three folder levels that do not exist yet; a successful backup creates them.
        const QString folder = program.path(QStringLiteral("备份/每日/新"));
        Session::CurrentBackupPath = folder;
        TfrmDatabaseBackup window;
        window.show();
        QCOMPARE(child<QLineEdit>(window, "edtPath")->text(), folder);
        QVERIFY(backUpAndWait(window));
        // The message line ends with the time from Clock, here Moment.
        QCOMPARE(message(window), QStringLiteral("提示：备份数据成功 09:05:07"));
        const QString file = QDir(folder).filePath(BackupName);
        QVERIFY(QFileInfo::exists(file));
        const QByteArray first = fileBytes(file);

        // Pressed again within the same second: the reason is in the line.
        QVERIFY(ReceiptStore::insertReceipt(receiptWithLines(QStringLiteral("A001"), 2)));
        QVERIFY(backUpAndWait(window));
        QVERIFY2(message(window).startsWith(QStringLiteral("提示：备份数据失败 09:05:07（"))
                     && message(window).size() > QStringLiteral("提示：备份数据失败 09:05:07（）").size(),
                 qPrintable(message(window)));
        QCOMPARE(fileBytes(file), first);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList(BackupName));
        // Outcomes go only to the message line: no message box appears, and the button is usable
        // again.
        QVERIFY(prompts.messages.isEmpty());
        QVERIFY(child<QPushButton>(window, "btnBackup")->isEnabled());

        // A folder typed into the path field is where the backup goes, and
        // the folder in use from now on.
        const QString typed = program.path(QStringLiteral("typed"));
        // The path is typed with spaces around it and native separators. The backup must still
        // land in typed, and that folder becomes the one in the session and in the settings file.
        child<QLineEdit>(window, "edtPath")->setText(QStringLiteral(" ") + QDir::toNativeSeparators(typed) + ' ');
        QVERIFY(backUpAndWait(window));
        QCOMPARE(message(window), QStringLiteral("提示：备份数据成功 09:05:07"));
        QVERIFY(QFileInfo::exists(QDir(typed).filePath(BackupName)));
        QCOMPARE(QDir::fromNativeSeparators(Session::CurrentBackupPath), typed);
        QCOMPARE(QDir::fromNativeSeparators(
                     IniReadString(QStringLiteral("Main"), QStringLiteral("DatabaseBackupPath"), QString())),
                 typed);

        // Shown again, the path field shows the folder in use.
        window.hide();
        // On showing, the path field is refilled from the folder in use.
        window.show();
        QCOMPARE(QDir::fromNativeSeparators(child<QLineEdit>(window, "edtPath")->text()), typed);
    }

    void folderChooserStoresTheFolderAtOnce()
    {
        TempProgram program;
        FakeFileDialogs dialogs;
        Session::CurrentBackupPath = program.path(QStringLiteral("备份"));
        TfrmDatabaseBackup window;
        window.show();

        // The chosen folder goes into the session, the path field and the settings file as soon as
        // it is chosen, before any backup.
        dialogs.folder = program.path(QStringLiteral("新备份目录"));
        QDir().mkpath(dialogs.folder);
        child<QToolButton>(window, "imgSelect")->click();
        QCOMPARE(dialogs.titles, QStringList(QStringLiteral("选择备份目录")));
        // The chooser opens in the folder in use.
        QCOMPARE(dialogs.startFolders, QStringList(program.path(QStringLiteral("备份"))));
        QCOMPARE(Session::CurrentBackupPath, dialogs.folder);
        QCOMPARE(child<QLineEdit>(window, "edtPath")->text(), dialogs.folder);
        QCOMPARE(IniReadString(QStringLiteral("Main"), QStringLiteral("DatabaseBackupPath"), QString()),
                 dialogs.folder);

        // Cancelled: nothing changes.
        const QString chosen = dialogs.folder;
        // An empty answer is a cancel.
        dialogs.folder.clear();
        child<QToolButton>(window, "imgSelect")->click();
        QCOMPARE(Session::CurrentBackupPath, chosen);
        QCOMPARE(child<QLineEdit>(window, "edtPath")->text(), chosen);
        QCOMPARE(IniReadString(QStringLiteral("Main"), QStringLiteral("DatabaseBackupPath"), QString()), chosen);
    }

    void openFolderOnlyWhenItExists_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("kind");
        // The kind of message box differs: the backup window uses a plain box and the restore
        // window a tip. kind is carried through the data as an int.
        QTest::newRow("backup window: plain box") << "backup" << int(MessageKind::Plain);
        QTest::newRow("restore window: tip") << "restore" << int(MessageKind::Tip);
    }

    void openFolderOnlyWhenItExists()
    {
        QFETCH(QString, which);
        QFETCH(int, kind);
        TempProgram program;
        RecordingPrompter prompts;
        RecordingLauncher launcher;
        Session::CurrentBackupPath = program.path(QStringLiteral("备份"));
        const auto window = makeWindow(which);

        // While the backup folder is missing, there is one message and nothing is opened. Once the
        // folder exists, the launcher opens it and no further message comes.
        child<QPushButton>(*window, "btnOpen")->click();
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(int(prompts.messages.first().first), kind);
        QCOMPARE(prompts.messages.first().second, QStringLiteral("尚未备份，目录不存在！"));
        QVERIFY(launcher.opened.isEmpty());

        QDir().mkpath(Session::CurrentBackupPath);
        child<QPushButton>(*window, "btnOpen")->click();
        QCOMPARE(launcher.opened, QStringList(Session::CurrentBackupPath));
        QCOMPARE(prompts.messages.size(), 1);
    }

    void fileChooserStartsInTheBackupFolderAndFillsThePath()
    {
        TempProgram program;
        FakeFileDialogs dialogs;
        Session::CurrentBackupPath = program.path(QStringLiteral("备份"));
        TfrmDatabaseRestore window;
        // The answer lies in the backup folder, and the field shows it with native separators.
        dialogs.file = program.path(QStringLiteral("备份/x.bak"));
        child<QToolButton>(window, "imgSelect")->click();
        // The backups are looked for in the backup folder.
        QCOMPARE(dialogs.startFolders, QStringList(Session::CurrentBackupPath));
        QCOMPARE(child<QLineEdit>(window, "edtPath")->text(), QDir::toNativeSeparators(dialogs.file));
        // A cancelled second choice leaves the field as it was, yet both choosers opened in the
        // backup folder.
        dialogs.file.clear();
        child<QToolButton>(window, "imgSelect")->click();
        QCOMPARE(child<QLineEdit>(window, "edtPath")->text(),
                 QDir::toNativeSeparators(program.path(QStringLiteral("备份/x.bak"))));
        QCOMPARE(dialogs.titles.size(), 2);
        QCOMPARE(dialogs.startFolders, QStringList(2, Session::CurrentBackupPath));
    }

    // A normal user gets the refusal in the message line at once, with no question and no box.
    void normalUserIsRefusedBeforeTheQuestion()
    {
        TempProgram program;
        RecordingPrompter prompts;
        logInAs(Roles::PowerUser);
        TfrmDatabaseRestore window;
        child<QPushButton>(window, "btnRestore")->click();
        QCOMPARE(message(window), QStringLiteral("提示：只有管理员才能还原数据 09:05:07"));
        QVERIFY(prompts.questions.isEmpty());
        QVERIFY(prompts.messages.isEmpty());
    }

    // Answering no to the question must leave the data, the message line and the program as they
    // were.
    void answeringNoLeavesEverythingAsItWas()
    {
        TempProgram program;
        RecordingPrompter prompts;
        ProgramEndRecorder end;
        const QString backup = makeBackup(program);
        QVERIFY(!backup.isEmpty());
        QVERIFY(ReceiptStore::insertReceipt(receiptWithLines(QStringLiteral("A001"), 2)));
        const QByteArray before = fileBytes(Database::filePath());
        TfrmDatabaseRestore window;
        QSignalSpy finished(&window, &TfrmDatabaseRestore::restoreFinished);
        child<QLineEdit>(window, "edtPath")->setText(backup);
        // The prompter takes queued answers in order, so this false answers the restore question.
        prompts.answers.enqueue(false);
        child<QPushButton>(window, "btnRestore")->click();

        // The question names the copy of the current data kept first.
        QCOMPARE(prompts.questions,
                 QStringList(QStringLiteral("还原数据会将当前软件中所有的数据恢复到备份时的状态！\r\r"
                                            "还原前，当前数据会先备份为 Data_还原前_2017_05_11_09：05：07.bak"
                                            "（在备份目录 %1 中），需要时可以用它还原回来。\r\r"
                                            "选【是】执行操作，选【否】取消操作")
                                 .arg(QDir::toNativeSeparators(Session::CurrentBackupPath))));
        // No restore started: no finished signal, the same bytes and no program end.
        QCOMPARE(message(window), QStringLiteral("提示"));
        QVERIFY(!window.isRestoring());
        QVERIFY(finished.isEmpty());
        QCOMPARE(fileBytes(Database::filePath()), before);
        QCOMPARE(end.ends, 0);
    }

    // The placeholders <folder> and <missing> are replaced in the test with a real folder and a
    // missing file; the other rows test empty and blank text.
    void pathsNamingNoFileAreRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
        QTest::newRow("a folder") << "<folder>";
        QTest::newRow("no such file") << "<missing>";
    }

    void pathsNamingNoFileAreRefused()
    {
        QFETCH(QString, path);
        TempProgram program;
        RecordingPrompter prompts;
        if (path == QLatin1String("<folder>"))
            path = program.path(QStringLiteral("Data"));
        else if (path == QLatin1String("<missing>"))
            path = program.path(QStringLiteral("nothing.bak"));
        const QByteArray before = fileBytes(Database::filePath());
        TfrmDatabaseRestore window;
        child<QLineEdit>(window, "edtPath")->setText(path);
        // The question is asked first and answered yes. Only then is the path checked and refused,
        // with the message line asking for a backup file.
        prompts.answers.enqueue(true);
        child<QPushButton>(window, "btnRestore")->click();
        QCOMPARE(prompts.questions.size(), 1);
        QCOMPARE(message(window), QStringLiteral("提示：请选择备份文件进行还原 09:05:07"));
        QVERIFY(!window.isRestoring());
        QCOMPARE(fileBytes(Database::filePath()), before);
    }

    // 8192 bytes of x do not form a database, so the restore must fail and name that cause.
    void failedRestoreShowsWhyAndKeepsTheData()
    {
        TempProgram program;
        RecordingPrompter prompts;
        ProgramEndRecorder end;
        Session::CurrentBackupPath = program.path(QStringLiteral("备份"));
        QVERIFY(ReceiptStore::insertReceipt(receiptWithLines(QStringLiteral("A001"), 2)));
        program.writeFile(QStringLiteral("其他程序.bak"), QByteArray(8192, 'x'));
        const QByteArray before = fileBytes(Database::filePath());

        QWidget owner;
        TfrmDatabaseRestore window(&owner);
        // The leading spaces must be trimmed before the file is used.
        child<QLineEdit>(window, "edtPath")
            ->setText(QStringLiteral("  ") + program.path(QStringLiteral("其他程序.bak")));
        prompts.answers.enqueue(true);
        QSignalSpy finished(&window, &TfrmDatabaseRestore::restoreFinished);
        child<QPushButton>(window, "btnRestore")->click();
        // The restore may finish during the click; its hold on the rest of the program can only be
        // seen while it is still running.
        if (finished.isEmpty()) {
            // While the restore runs, nothing else of the program takes input.
            QVERIFY(!owner.isEnabled());
            QVERIFY(window.isEnabled());
            QVERIFY(!child<QPushButton>(window, "btnRestore")->isEnabled());
            QVERIFY(finished.wait(60000));
        }
        QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(message(window), QStringLiteral("提示：还原数据失败！（文件不是数据库或已损坏）"));
        // After the failure, the owner takes input again and another try is possible.
        QVERIFY(owner.isEnabled());
        QVERIFY(child<QPushButton>(window, "btnRestore")->isEnabled());
        QCOMPARE(fileBytes(Database::filePath()), before);
        QCOMPARE(end.ends, 0);
        QCOMPARE(prompts.messages.size(), 0);
    }

    // Leaving the block destroys the window while its restore runs. Afterwards the database and
    // the list of data files must be as before, with no leftover file, no program end and no
    // message.
    void endingTheProgramDuringARestoreReplacesNothing()
    {
        TempProgram program;
        RecordingPrompter prompts;
        ProgramEndRecorder end;
        Session::CurrentBackupPath = program.path(QStringLiteral("备份"));
        const QString backup = makeBackup(program);
        QVERIFY(!backup.isEmpty());
        QVERIFY(ReceiptStore::insertReceipt(receiptWithLines(QStringLiteral("A001"), 2)));
        const QByteArray before = fileBytes(Database::filePath());
        const QStringList dataFiles = QDir(AppPaths::dataDir()).entryList(QDir::Files);
        {
            TfrmDatabaseRestore window;
            child<QLineEdit>(window, "edtPath")->setText(backup);
            prompts.answers.enqueue(true);
            child<QPushButton>(window, "btnRestore")->click();
            // Still running right after the click, so the restore works in the background.
            QVERIFY(window.isRestoring());
        }
        QCOMPARE(fileBytes(Database::filePath()), before);
        QCOMPARE(QDir(AppPaths::dataDir()).entryList(QDir::Files), dataFiles);
        QCOMPARE(end.ends, 0);
        QVERIFY(prompts.messages.isEmpty());
    }

    // Drives backup and restore from the main window's menu, changes the data in between, and
    // checks that a restart sees the backed-up data.
    void roundTripThroughTheWindows()
    {
        TempProgram program;
        RecordingPrompter prompts;
        ProgramEndRecorder end;
        const QString folder = program.path(QStringLiteral("备份"));
        // Written before the main window opens, so the backup window starts with this folder.
        IniWriteString(QStringLiteral("Main"), QStringLiteral("DatabaseBackupPath"), folder);

        QStringList backedUp;
        {
            TfrmMain window;
            window.show();
            QVERIFY(ReceiptStore::insertReceipt(receiptWithLines(QStringLiteral("A001"), 3)));
            QVERIFY(ReceiptStore::insertReceipt(receiptWithLines(QStringLiteral("A002"), 5)));
            QVERIFY(UserStore::insert(
                        Actor{QStringLiteral("admin"), Roles::PowerAdmin},
                        {QStringLiteral("clerk"), QStringLiteral("小李"), Roles::PowerUser, Roles::StatusActive},
                        QStringLiteral("pw"))
                        .ok);
            QVERIFY(NameListStore::insert(NameList::Payee, QStringLiteral("赵六")).ok);
            // Receipts, a user and a payee exist before the backup; databaseContents records them
            // for the final comparison.
            backedUp = databaseContents();

            QAction *backupItem = child<QAction>(window, "mniBackup");
            QVERIFY(backupItem->isEnabled());
            backupItem->trigger();
            // Triggering the menu item shows the backup window as a child of the main window,
            // found by its object name.
            auto *backupWindow = child<TfrmDatabaseBackup>(window, "frmDatabaseBackup");
            QVERIFY(backupWindow->isVisible());
            QCOMPARE(child<QLineEdit>(*backupWindow, "edtPath")->text(), folder);
            QVERIFY(backUpAndWait(*backupWindow));
            QCOMPARE(message(*backupWindow), QStringLiteral("提示：备份数据成功 09:05:07"));

            // Each kind of change is made after the backup: a new receipt, a new user, a new payee
            // and a removed payee.
            QVERIFY(ReceiptStore::insertReceipt(receiptWithLines(QStringLiteral("A003"), 2)));
            QVERIFY(UserStore::insert(
                        Actor{QStringLiteral("admin"), Roles::PowerAdmin},
                        {QStringLiteral("clerk2"), QStringLiteral("小王"), Roles::PowerUser, Roles::StatusActive},
                        QStringLiteral("pw"))
                        .ok);
            QVERIFY(NameListStore::insert(NameList::Payee, QStringLiteral("钱七")).ok);
            QVERIFY(DeleteData(QStringLiteral("delete from tb_Payee where Name = ?"), {QStringLiteral("赵六")}));
            QVERIFY(databaseContents() != backedUp);

            QAction *restoreItem = child<QAction>(window, "mniRestore");
            QVERIFY(restoreItem->isEnabled());
            restoreItem->trigger();
            auto *restoreWindow = child<TfrmDatabaseRestore>(window, "frmDatabaseRestore");
            QVERIFY(restoreWindow->isVisible());
            // A failed try first: its reason stands in the line until the
            // next restore.
            program.writeFile(QStringLiteral("其他程序.bak"), QByteArray(8192, 'x'));
            child<QLineEdit>(*restoreWindow, "edtPath")->setText(program.path(QStringLiteral("其他程序.bak")));
            prompts.answers.enqueue(true);
            bool ok = true;
            QVERIFY(restoreAndWait(*restoreWindow, &ok));
            QVERIFY(!ok);
            QVERIFY(message(*restoreWindow).startsWith(QStringLiteral("提示：还原数据失败！")));
            // Then the real backup is restored.
            child<QLineEdit>(*restoreWindow, "edtPath")->setText(QDir(folder).filePath(BackupName));
            prompts.answers.enqueue(true);
            QVERIFY(restoreAndWait(*restoreWindow, &ok));
            QVERIFY2(ok, qPrintable(message(*restoreWindow)));
            QCOMPARE(message(*restoreWindow), QStringLiteral("提示：还原数据成功，请重新运行程序！"));
            // Only the success tip appears as a box; the failed try was reported in the line
            // alone.
            QCOMPARE(prompts.messages.size(), 1);
            QCOMPARE(prompts.messages.first().first, MessageKind::Tip);
            QCOMPARE(prompts.messages.first().second, QStringLiteral("提示：还原数据成功，请重新运行程序！"));
            QCOMPARE(end.ends, 1);
            // The program ends without its closing steps: no backup over
            // the restored data.
            QCOMPARE(QDir(folder).entryList(QDir::Files),
                     QStringList({BackupName, DatabaseBackup::safetyFileName(Moment)}));
        }

        // Started again.
        Database::close();
        // With the database closed, a new main window reads what the restore left: the backed-up
        // contents, and a tab counting the two receipts that existed at backup time.
        TfrmMain again;
        again.show();
        QCOMPARE(databaseContents(), backedUp);
        QCOMPARE(child<QTabWidget>(again, "pgc1")->tabText(1), QStringLiteral("【收据记录：2】"));
    }

    void closingTheMainWindowBacksUpSilently_data()
    {
        QTest::addColumn<bool>("folderPossible");
        QTest::newRow("backup folder can be made") << true;
        QTest::newRow("backup folder cannot be made") << false;
    }

    void closingTheMainWindowBacksUpSilently()
    {
        QFETCH(bool, folderPossible);
        TempProgram program;
        RecordingPrompter prompts;
        program.writeFile(QStringLiteral("a file"), "not a folder");
        const QString folder =
            program.path(folderPossible ? QStringLiteral("备份/自动") : QStringLiteral("a file/备份"));
        IniWriteString(QStringLiteral("Main"), QStringLiteral("DatabaseBackupPath"), folder);

        TfrmMain window;
        window.show();
        // Closing backs up without any message box. The hidden backup window, a child of the main
        // window, still holds the outcome in its message line.
        QVERIFY(window.close());
        QVERIFY(!window.isVisible());
        QVERIFY(prompts.messages.isEmpty());
        auto *backupWindow = child<TfrmDatabaseBackup>(window, "frmDatabaseBackup");
        QVERIFY(!backupWindow->isVisible());
        QCOMPARE(QFileInfo::exists(QDir(folder).filePath(BackupName)), folderPossible);
        QCOMPARE(message(*backupWindow), folderPossible
                                             ? QStringLiteral("提示：备份数据成功 09:05:07")
                                             : QStringLiteral("提示：备份数据失败 09:05:07（无法创建备份目录）"));
    }

    // The same backup and restore against a PostgreSQL server; QUILLORA_REQUIRE_SERVER guards the
    // rest of the test on that server.
    void sharedServerIsBackedUpAndRestoredThroughTheWindows()
    {
        RecordingPrompter prompts;
        ProgramEndRecorder end;
        BackendDatabase database(SqlBackend::PostgreSQL);
        QUILLORA_REQUIRE_SERVER(database);
        const QString folder = AppPaths::programDir() + QStringLiteral("备份");
        IniWriteString(QStringLiteral("Main"), QStringLiteral("DatabaseBackupPath"), folder);
        // value_or gives an empty list when the query yields nothing.
        const auto receiptNumbers = [] {
            return GetStringList(QStringLiteral("select ReceiptNO from tb_ReceiptMain order by ID"))
                .value_or(QStringList());
        };
        QVERIFY(ReceiptStore::insertReceipt(receiptWithLines(QStringLiteral("A001"), 3)).ok);
        QVERIFY(ReceiptStore::insertReceipt(receiptWithLines(QStringLiteral("A002"), 5)).ok);
        const QStringList backedUp = receiptNumbers();

        {
            // The backup at the end of a run, read from the server.
            TfrmMain window;
            window.show();
            // Closing the main window makes the backup, read from the server.
            QVERIFY(window.close());
            auto *backupWindow = child<TfrmDatabaseBackup>(window, "frmDatabaseBackup");
            QCOMPARE(message(*backupWindow), QStringLiteral("提示：备份数据成功 09:05:07"));
        }
        const QString backup = QDir(folder).filePath(BackupName);
        QVERIFY(QFileInfo::exists(backup));

        QVERIFY(ReceiptStore::insertReceipt(receiptWithLines(QStringLiteral("A003"), 2)).ok);
        QVERIFY(receiptNumbers() != backedUp);

        // The owner takes the place of the rest of the program, whose input the restore turns off.
        QWidget owner;
        TfrmDatabaseRestore window(&owner);
        child<QLineEdit>(window, "edtPath")->setText(backup);
        prompts.answers.enqueue(true);
        bool ok = false;
        QVERIFY(restoreAndWait(window, &ok));
        QVERIFY2(ok, qPrintable(message(window)));
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.first().second, QStringLiteral("提示：还原数据成功，请重新运行程序！"));
        QCOMPARE(end.ends, 1);
        // Nothing takes input until the program has started again.
        QVERIFY(!owner.isEnabled());
        // The server again holds only the receipts saved before the backup.
        QCOMPARE(receiptNumbers(), backedUp);
        // The folder holds the closing backup and the safety copy made before the restore, and
        // nothing else.
        QCOMPARE(QDir(folder).entryList(QDir::Files),
                 QStringList({BackupName, DatabaseBackup::safetyFileName(Moment)}));
    }
};

QTEST_MAIN(TestBackupWindows)
#include "tst_backup_windows.moc"
