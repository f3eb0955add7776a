#pragma once

#include <QLocale>
#include <QString>

#include <optional>

// Qt's own texts (file, print and PDF dialogs, standard buttons) in the
// program's language, from the translations Qt installs
// (Debian qt6-translations-l10n).

// The Qt locale of a program language: 简体中文 gives zh_CN, 繁體中文 zh_TW;
// English and languages Qt has no texts for give an empty text (Qt's texts
// stay English).
QString qtTranslationLocale(const QString &language);

// Installs Qt's translations for language into the application, replacing
// ones installed before; false when there are none (the texts stay
// English). dir is Qt's translations folder unless given.
bool installQtTranslations(const QString &language, const QString &dir = QString());

// The locale of a program language, which every part of Qt follows (the
// calendar of a date field, the columns of the file dialogs, the names of
// months and days): 简体中文 zh_CN, 繁體中文 zh_TW, English en. nullopt for
// a language the user made (the system's locale stays).
std::optional<QLocale> programLocale(const QString &language);

// Makes language the language of the run everywhere: the program's own
// texts (tx()), Qt's texts and the default locale.
void useLanguage(const QString &language);
