/*
 * An IniFile that keeps nothing: load gives an empty IniFile, value gives nullopt, entries gives
 * an empty list, setValue does nothing and save reports false.
 */
#include "data/IniFile.h"
std::optional<IniFile> IniFile::load(const QString &) { return IniFile(); }
std::optional<QString> IniFile::value(const QString &, const QString &) const { return std::nullopt; }
std::vector<std::pair<QString, QString>> IniFile::entries(const QString &) const { return {}; }
void IniFile::setValue(const QString &, const QString &, const QString &) {}
bool IniFile::save(const QString &) const { return false; }
