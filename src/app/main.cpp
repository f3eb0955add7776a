#include "core/base/AppInfo.h"
#include "core/base/AppPaths.h"
#include "core/data/Database.h"
#include "core/i18n/QtTranslations.h"
#include "core/i18n/UiText.h"
#include "core/messages/MessageBoxes.h"
#include "core/remote/RemoteSettings.h"
#include "core/settings/IniHelper.h"
#include "core/setup/CommandLine.h"
#include "core/setup/DataFolder.h"
#include "core/setup/StaleFiles.h"
#include "core/setup/VerifyCommand.h"
#include "core/users/Session.h"
#include "gui/main/DeskRun.h"
#include "gui/main/frmLogin.h"
#include "gui/widgets/DialogPrompter.h"
#include "gui/widgets/WindowPlacement.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QTextStream>
#include <QTimer>

namespace {

// A testing aid (see the manual page): the program ends once the login
// window is up, saying through its exit status whether the database opened,
// and tells of a data folder it cannot prepare on stderr, not in a box.
bool quitAfterStart() { return qEnvironmentVariableIntValue("QUILLORA_QUIT_AFTER_START") == 1; }

// The data folder of this run; false when it cannot be used at all.
bool useDataFolder(const QString &chosenDir, bool prepare)
{
    const DataFolder::Choice choice = DataFolder::choose(chosenDir);
    if (choice.mode == DataFolder::Mode::Portable)
        return true;
    AppPaths::setDataDir(choice.dir);
    if (!prepare)
        return true;
    const QStringList problems = DataFolder::prepare(choice.dir, DataFolder::deliveredDir());
    if (!problems.isEmpty() && quitAfterStart())
        QTextStream(stderr) << problems.join(QLatin1Char('\n')) << '\n';
    else if (!problems.isEmpty())
        ShowError(problems.join(QLatin1Char('\n')));
    return QFileInfo(choice.dir).isDir();
}

// --help, --version and an option without its value, answered without a
// display.
int answerEarly(const CommandLine &line, int argc, char *argv[])
{
    QCoreApplication core(argc, argv);
    if (line.version) {
        QTextStream(stdout) << CommandLine::versionText();
        return 0;
    }
    // In the language the user chose, when the data folder says so.
    useDataFolder(line.dataDir, false);
    setCurrentLanguage(ReadCurrentLanguage());
    if (line.help) {
        QTextStream(stdout) << CommandLine::helpText(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        return 0;
    }
    QTextStream(stderr) << line.refusal() << '\n';
    return 2;
}

// Holds back the message boxes of the layers below: --verify says its
// outcome in one line of its own.
class QuietPrompter final : public Prompter
{
public:
    void message(MessageKind, const QString &) override { }
    bool confirm(const QString &) override { return false; }
};

// --verify, --verify-receipt and --rebuild-sums, answered without a display.
int verifyEarly(const CommandLine &line, int argc, char *argv[])
{
    QCoreApplication core(argc, argv);
    if (!useDataFolder(line.dataDir, false))
        return 2;
    setCurrentLanguage(ReadCurrentLanguage());
    QuietPrompter prompter;
    setPrompter(&prompter);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int code = line.rebuildSums          ? rebuildKeptSums(out, err)
                     : line.verifyReceiptGiven ? verifyReceiptCode(line.verifyReceipt, out, err)
                                               : verifyDatabase(out, err);
    setPrompter(nullptr);
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine early = CommandLine::parse(arguments);
    if (early.help || early.version || !early.missingValue.isEmpty())
        return answerEarly(early, argc, argv);
    if ((early.verify || early.verifyReceiptGiven || early.rebuildSums) && early.unknown.isEmpty())
        return verifyEarly(early, argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(AppInfo::ProductName);
    QApplication::setApplicationVersion(AppInfo::VersionText);
    // The desktop entry's name, so the desktop shows this window under it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quillora.Quillora"));
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("quillora"), QIcon(QStringLiteral(":/app/quillora.svg"))));

    // Qt has taken its own options out; what is left must be ours.
    const CommandLine line = CommandLine::parse(QApplication::arguments());
    if (const QString refusal = line.refusal(); !refusal.isEmpty()) {
        QTextStream(stderr) << refusal << '\n';
        return 2;
    }

    DialogPrompter dialogs;
    setPrompter(&dialogs);
    // Every window opens on the screen, at the size it was left at.
    WindowPlacement::install();

    if (!useDataFolder(line.dataDir, true))
        return 1;

    // A write, backup or restore cut short last time (the program killed)
    // left its temporary file behind; the files themselves are whole.
    removeStaleTempFiles(AppPaths::dataDir());

    // The language of the settings, before anything is said.
    useLanguage(ReadCurrentLanguage());
    // A settings file that cannot be read would otherwise show up as odd
    // defaults and a login that fails for no visible reason.
    if (const QString problem = SettingsFileProblem(); !problem.isEmpty() && !quitAfterStart())
        ShowError(problem);
    // The shared server when the remote settings ask for it, else Data.db.
    applyDatabaseChoice();
    if (quitAfterStart()) {
        // Set before the first window so the login window is translated too;
        // Qt's own dialogs and the locale follow the program's language.
        useLanguage(ReadCurrentLanguage());
        TfrmLogin login;
        QTimer::singleShot(0, &login, &QDialog::reject);
        login.exec();
        return Database::isOpen() ? 0 : 1;
    }

    const int result = runLoginAndMainWindow();
    setPrompter(nullptr);
    return result;
}
