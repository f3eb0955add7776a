/*
 * Desktop actions behind a swappable launcher. The real DesktopLauncher hands paths to
 * QDesktopServices and programs to QProcess. The free functions call whatever launcher current()
 * points at, which setLauncher replaces. The shortcut is a desktop entry written through
 * AtomicFile and then marked executable, and the calculator is the first known program found on
 * the search path.
 */
#include "gui/widgets/Desktop.h"

#include "core/base/AppInfo.h"
#include "core/base/AppPaths.h"
#include "core/base/AtomicFile.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

bool DesktopLauncher::openFolder(const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

bool DesktopLauncher::openFile(const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

// Started detached with no arguments, so it keeps running on its own.
bool DesktopLauncher::startProgram(const QString &program) { return QProcess::startDetached(program, {}); }

namespace {
// Returns a reference to the pointer so setLauncher can repoint it; it starts at a function-local
// real launcher.
DesktopLauncher *&current()
{
    static DesktopLauncher real;
    static DesktopLauncher *instance = &real;
    return instance;
}

// Desktop entries quote arguments with double quotes and escape these.
QString desktopEntryQuoted(const QString &path)
{
    QString escaped = path;
    // The backslash is escaped first so the escapes added later are not doubled: a"b becomes a\"b,
    // where escaping it last would give a\\"b.
    for (const char *special : {"\\", "\"", "`", "$"})
        escaped.replace(QLatin1String(special), QLatin1String("\\") + QLatin1String(special));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}
} // namespace

namespace Desktop {

void setLauncher(DesktopLauncher *launcher)
{
    static DesktopLauncher real;
    current() = launcher ? launcher : &real;
}

bool openFolder(const QString &path) { return current()->openFolder(path); }

bool openFile(const QString &path) { return current()->openFile(path); }

QString desktopDir() { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); }

QString createDesktopShortcut(const QString &dir)
{
    const QString program = QCoreApplication::applicationFilePath();
    // Product name, a space and the first five characters of the version text.
    const QString path = QDir(dir).filePath(AppInfo::ProductName + QLatin1Char(' ') + AppInfo::VersionText.left(5)
                                            + QStringLiteral(".desktop"));
    // Both %3 are filled by the same third argument, the product name.
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%3\n"
                                         "Comment=%3\n"
                                         "Exec=%1\n"
                                         "Path=%2\n"
                                         "Icon=accessories-text-editor\n"
                                         "Terminal=false\n")
                              .arg(desktopEntryQuoted(program), AppPaths::programDir(), AppInfo::ProductName);
    // Succeeds also when the folder already exists.
    if (!QDir().mkpath(dir))
        return QString();
    if (!AtomicFile::write(path, entry.toUtf8()))
        return QString();
    // Desktops only offer to start launchers that are executable.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
    return path;
}

QString findCalculator()
{
    static const char *const candidates[] = {"gnome-calculator", "kcalc",         "mate-calc",
                                             "galculator",       "qalculate-gtk", "xcalc"};
    // The list order decides: the first name found on the search path wins.
    for (const char *name : candidates) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

bool startCalculator()
{
    const QString calculator = findCalculator();
    // Goes through the current launcher, so a replaced launcher starts nothing real.
    return !calculator.isEmpty() && current()->startProgram(calculator);
}

} // namespace Desktop
