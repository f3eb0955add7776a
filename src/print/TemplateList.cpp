#include "print/TemplateList.h"

#include "data/AppPaths.h"

#include <QDir>

#include <algorithm>

namespace {
const QString TemplateSuffix = QStringLiteral(".fr3");
} // namespace

QStringList templateNames()
{
    // Hidden and system files count: a template does not stop being one
    // because of its attributes.
    const QDir dir(AppPaths::templateDir());
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    QStringList names;
    for (const QString &file : files) {
        // Case-sensitive on purpose: "Other.FR3" is not a template.
        if (file.size() > TemplateSuffix.size() && file.endsWith(TemplateSuffix, Qt::CaseSensitive))
            names << file.chopped(TemplateSuffix.size());
    }
    std::sort(names.begin(), names.end());
    return names;
}

int templateIndexOrFirst(int storedIndex, int count)
{
    if (count <= 0)
        return -1;
    return storedIndex >= 0 && storedIndex < count ? storedIndex : 0;
}
