#include "core/base/AppPaths.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString &overriddenDir()
{
    static QString dir;
    return dir;
}
} // namespace

namespace AppPaths {

QString programDir()
{
    if (!overriddenDir().isEmpty())
        return overriddenDir();
    return QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/');
}

void setProgramDir(const QString &dir)
{
    overriddenDir() = dir.isEmpty() || dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

QString dataDir() { return programDir() + QStringLiteral("Data/"); }
QString databaseFile() { return dataDir() + QStringLiteral("Data.db"); }
QString configFile() { return dataDir() + QStringLiteral("Config.ini"); }
QString languageDir() { return dataDir() + QStringLiteral("Language/"); }
QString templateDir() { return dataDir() + QStringLiteral("Template/"); }

} // namespace AppPaths
