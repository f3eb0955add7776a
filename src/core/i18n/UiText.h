#pragma once

#include <QString>

// The language of this run, the name of its file in Data/Language: read
// from the settings at start and kept until the program ends (a language
// chosen in the menu takes effect at the next start). Safe to read from any
// thread.
QString currentLanguage();
void setCurrentLanguage(const QString &language);

// Texts that code shows (messages, status bar, counters, list contents the
// program writes) in the current language. The Chinese text is the key, as
// for window texts: tx("保存成功") gives the custom text of the file of
// currentLanguage(), or the text itself (trimmed) when it has none.
//
// Write literal keys as tx("…") with one line each and no "=", so the
// language files can be checked against the sources; a text with a value in
// it takes "%1": tx("产品总数：%1").arg(count). The result is trimmed like
// every looked-up text, so blanks that must stay go outside: tx("保存成功")
// + ' ' + time.
QString tx(const char *text);
QString tx(const QString &text);
