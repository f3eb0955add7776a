#pragma once

#include <QStringList>

// The report templates: the files "<name>.fr3" in AppPaths::templateDir().
//
// The names are sorted by character code (QString's own order), not by the
// folder's own order (which differs between file systems) nor by the
// locale's collation (which differs between machines), because the history
// tab remembers the chosen template by its position in this list.

// The files of folder whose names end in filter exactly (letter case
// counts; an empty filter takes every file), sorted; with withoutExtension
// the filter's ending is cut off. Folders are skipped; a missing folder
// gives an empty list.
QStringList SearchFileNames(const QString &folder, bool withoutExtension, const QString &filter);

// The template names, sorted; empty when the folder is missing. Only files
// whose name ends in ".fr3" exactly, in lower case, are listed, and only
// that ending is cut off, so name + ".fr3" is always the file again
// ("a.fr3.fr3" is listed as "a.fr3"). Folders are skipped.
QStringList templateNames();

// storedIndex when it is a position in a list of count names, else 0 for
// the first name; -1 when the list is empty.
int templateIndexOrFirst(int storedIndex, int count);

// The template a fresh installation prints with.
inline const QString ReferenceTemplateName = QStringLiteral("三等分（固定行数）");

// The position in names of the template to select at start. The name the
// clerk chose (storedName, "ReceiptTemplateName") wins, so templates added
// or renamed beside it never change the choice. Without a stored name (a
// settings file of an older version) storedIndex ("ReceiptTemplateIndex",
// -1 when missing) is used when it is a position in names. Otherwise, and
// when the chosen template is gone, the reference template, else the
// first; -1 when names is empty.
int chosenTemplateIndex(const QStringList &names, const QString &storedName, int storedIndex);
