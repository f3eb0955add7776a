#pragma once

#include <QString>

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
