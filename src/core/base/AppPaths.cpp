/*
 * Works out the program's folders and files from two overridable folder strings, each kept in a
 * function-local static and empty until set. An empty override falls back to the executable's
 * folder, or to its "Data/" subfolder for the data folder. Every path returned ends in '/', since
 * both setters add one.
 */
#include "core/base/AppPaths.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString &overriddenDir()
{
    static QString dir;
    return dir;
}

QString &chosenDataDir()
{
    static QString dir;
    return dir;
}

// An empty path stays empty, so a setter given one restores the default; "/a/b" becomes "/a/b/".
QString withSlash(const QString &dir)
{
    return dir.isEmpty() || dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}
} // namespace

namespace AppPaths {

QString programDir()
{
    if (!overriddenDir().isEmpty())
        return overriddenDir();
    return QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/');
}

void setProgramDir(const QString &dir) { overriddenDir() = withSlash(dir); }

QString dataDir() { return chosenDataDir().isEmpty() ? programDir() + QStringLiteral("Data/") : chosenDataDir(); }

void setDataDir(const QString &dir) { chosenDataDir() = withSlash(dir); }

QString ownDir() { return chosenDataDir().isEmpty() ? programDir() : chosenDataDir(); }

QString databaseFile() { return dataDir() + QStringLiteral("Data.db"); }
QString configFile() { return dataDir() + QStringLiteral("Config.ini"); }
QString languageDir() { return dataDir() + QStringLiteral("Language/"); }
QString templateDir() { return dataDir() + QStringLiteral("Template/"); }

} // namespace AppPaths
