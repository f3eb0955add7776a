/*
 * INI helpers that read and write no file. Each reader returns the default it was passed, and the
 * writers do nothing. resolveIniFile returns its argument unchanged, and the translation lookups
 * give empty lists or an empty QString.
 */
#include "data/IniHelper.h"
QString IniReadString(const QString &, const QString &, const QString &d, const QString &) { return d; }
int IniReadInteger(const QString &, const QString &, int d, const QString &) { return d; }
bool IniReadBool(const QString &, const QString &, bool d, const QString &) { return d; }
void IniWriteString(const QString &, const QString &, const QString &, const QString &) {}
void IniWriteInteger(const QString &, const QString &, int, const QString &) {}
void IniWriteBool(const QString &, const QString &, bool, const QString &) {}
QString resolveIniFile(const QString &f) { return f; }
QString currentLanguageFile() { return QString(); }
QStringList GetTranslationKeys() { return {}; }
QStringList GetTranslationValues() { return {}; }
void WriteTranslation(const QString &, const QString &, const QString &) {}
