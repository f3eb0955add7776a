/*
 * Lists the template files of the template folder and chooses which one to select. A stored name
 * wins when it is still in the list. A stored index is used only when no name was stored.
 * Otherwise the reference template is chosen, and failing that the first one.
 */
#include "core/print/TemplateList.h"

#include "core/base/AppPaths.h"

#include <QDir>

#include <algorithm>

QStringList SearchFileNames(const QString &folder, bool withoutExtension, const QString &filter)
{
    // Hidden and system files count: a file does not stop being a template
    // because of its attributes.
    const QDir dir(folder);
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    QStringList names;
    for (const QString &file : files) {
        // Case-sensitive on purpose: "Other.FR3" is not a template.
        if (!filter.isEmpty() && (file.size() <= filter.size() || !file.endsWith(filter, Qt::CaseSensitive)))
            continue;
        // The extension is stripped only when a filter was given.
        names << (withoutExtension && !filter.isEmpty() ? file.chopped(filter.size()) : file);
    }
    // The list is sorted here because entryList was asked for no order. QString comparison is by
    // UTF-16 code units, so "B" sorts before "a".
    std::sort(names.begin(), names.end());
    return names;
}

QStringList templateNames() { return SearchFileNames(AppPaths::templateDir(), true, QStringLiteral(".fr3")); }

int templateIndexOrFirst(int storedIndex, int count)
{
    if (count <= 0)
        return -1;
    // Example: a stored index of 5 with three names gives 0, and an empty list gives -1.
    return storedIndex >= 0 && storedIndex < count ? storedIndex : 0;
}

int chosenTemplateIndex(const QStringList &names, const QString &storedName, int storedIndex)
{
    if (!storedName.isEmpty()) {
        const int byName = int(names.indexOf(storedName));
        // A stored name that is no longer listed falls through to the reference template, not to
        // the stored index.
        if (byName >= 0)
            return byName;
    } else if (storedIndex >= 0 && storedIndex < names.size()) {
        return storedIndex;
    }
    const int reference = int(names.indexOf(ReferenceTemplateName));
    // With no reference template, the first name is chosen, or -1 when the list is empty.
    return reference >= 0 ? reference : templateIndexOrFirst(0, int(names.size()));
}
