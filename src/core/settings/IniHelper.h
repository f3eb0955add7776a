#pragma once

#include <QString>
#include <QStringList>

// One value per call: each helper opens the INI file, reads or writes one
// value and closes it again, so a value written anywhere is seen by the next
// read everywhere. Files are UTF-8; sections and keys match without regard
// to letter case; a key ends at the first '='; blanks around keys and values
// are ignored. A write replaces the value in place and leaves every other
// line as it was.
//
// The file argument ConfigFile names "Data/Config.ini" in the program
// folder; any other file argument is used as the path it is.

inline const QString ConfigFile = QStringLiteral("Data\\Config.ini");

// A missing file, section or key gives the default. When the file cannot be
// read at all the results are "", -1 and false.
QString IniReadString(const QString &section, const QString &key, const QString &defaultValue,
                      const QString &file = ConfigFile);
// Decimal, or hexadecimal after "0x"/"0X"; anything else gives the default.
int IniReadInteger(const QString &section, const QString &key, int defaultValue, const QString &file = ConfigFile);
// Read as an integer with the default 1 or 0: any non-zero integer is true,
// so "True" gives the default and "2" is true.
bool IniReadBool(const QString &section, const QString &key, bool defaultValue, const QString &file = ConfigFile);

// The keys of a section in file order; none when the file or the section
// is missing or cannot be read.
QStringList IniReadKeys(const QString &section, const QString &file = ConfigFile);

// A write creates the file, the section and the key as needed and
// replaces the file whole. False when it could not be written (no folder,
// no write access, a full disk): the file is then left exactly as it was,
// and the caller decides whether to tell the user.
bool IniWriteString(const QString &section, const QString &key, const QString &value, const QString &file = ConfigFile);
bool IniWriteInteger(const QString &section, const QString &key, int value, const QString &file = ConfigFile);
bool IniWriteBool(const QString &section, const QString &key, bool value, const QString &file = ConfigFile);

// Tells the user, in one plain message, that a setting could not be stored
// in file. Said once: again only after a later write has succeeded, so a
// setting changed many times over on a full disk gives one message.
void TellSettingNotStored(const QString &file = ConfigFile);
// Why the last failed write did not land ("磁盘已满" …).
QString IniLastWriteFailure();

// Removes the temporary files a write cut short (the program killed while
// saving) leaves beside the INI files of dir: "<name>.ini.XXXXXX" not
// changed for a minute (so a write of another running copy is left alone).
// Returns how many were removed.
int RemoveStaleIniTempFiles(const QString &dir);

// Why the settings file cannot be used at all (a folder in its place, a
// file that cannot be read), in one plain line; empty when it can (a
// missing file is fine: it is made on the first write).
QString SettingsFileProblem();

// The path a file argument stands for.
QString resolveIniFile(const QString &file);

// The language chosen in the settings: "CurrentLanguage" of section
// "Main", "简体中文" when it is missing.
QString ReadCurrentLanguage();

// Language files: section "Translations" of the current language's file,
// the language name being read from the settings file at every call.
QString currentLanguageFile();
QStringList GetTranslationKeys();
QStringList GetTranslationValues();
