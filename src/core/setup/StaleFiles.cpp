#include "core/setup/StaleFiles.h"

#include "core/backup/DatabaseBackup.h"
#include "core/base/AtomicFile.h"
#include "core/settings/IniHelper.h"

#include <QDir>

int removeStaleTempFiles(const QString &dir)
{
    const QString data = QDir(dir).absolutePath() + QLatin1Char('/');
    // A restore's prepared copy of the database, and the files of writes.
    int removed = DatabaseBackup::removeStaleFiles(data);
    // Earlier versions wrote settings and language files as "<name>.XXXXXX".
    removed += RemoveStaleIniTempFiles(data);
    for (const QString &folder : {QStringLiteral("Language"), QStringLiteral("Template"), QStringLiteral("Images")})
        removed += AtomicFile::removeStaleParts(data + folder);
    removed += RemoveStaleIniTempFiles(data + QStringLiteral("Language"));
    return removed;
}
