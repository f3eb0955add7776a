#pragma once

#include <QString>

// Where the program keeps its files: everything lives in the folder "Data"
// beside the executable. Tests point the program folder at a temporary one.
namespace AppPaths {

// The folder of the running executable, with a trailing '/'.
QString programDir();
// Overrides programDir() (tests); an empty path restores the default.
void setProgramDir(const QString &dir);

QString dataDir(); // programDir() + "Data/"
QString databaseFile(); // programDir() + "Data/Data.db"
QString configFile(); // programDir() + "Data/Config.ini"
QString languageDir(); // programDir() + "Data/Language/"
QString templateDir(); // programDir() + "Data/Template/"

} // namespace AppPaths
