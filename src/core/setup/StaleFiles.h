#pragma once

#include <QString>

// At start: removes the temporary files that writes cut short (the program
// killed while writing settings, a language file, a template, a picture, or
// during a backup or restore) left in the data folder dir and its folders
// Language, Template and Images. Files another running copy is writing now
// are left alone. Returns how many were removed.
int removeStaleTempFiles(const QString &dir);
