#pragma once

#include <QString>

// Where the program keeps its files. The data folder holds the database,
// the settings, the language files, the templates and the kept pictures.
// A program started beside a writable "Data" folder keeps everything there
// (the build folder, a USB stick); an installed one keeps it in a folder of
// the user's own, which start-up chooses and sets with setDataDir(). Tests
// point the program folder at a temporary one.
namespace AppPaths {

// The folder of the running executable, with a trailing '/'.
QString programDir();
// Overrides programDir() (tests); an empty path restores the default.
void setProgramDir(const QString &dir);

// The data folder of this run, with a trailing '/': programDir() + "Data/"
// unless setDataDir() chose another.
QString dataDir();
// Makes dir the data folder; an empty path restores programDir() + "Data/".
void setDataDir(const QString &dir);
// The folder the program names as its own (status bar, a double click
// opens it): the program folder while the data lie beside the program,
// otherwise the data folder.
QString ownDir();

QString databaseFile(); // dataDir() + "Data.db"
QString configFile(); // dataDir() + "Config.ini"
QString languageDir(); // dataDir() + "Language/"
QString templateDir(); // dataDir() + "Template/"

} // namespace AppPaths
