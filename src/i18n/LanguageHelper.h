#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Language files Data/Language/<name>.ini, section "Translations", entries
// "default text=custom text".

// The names (file names without ".ini") of the language files, sorted.
QStringList GetLanguageList();
// The file of a language.
QString languageFilePath(const QString &language);

// Replaces every translatable text of window (caption, menus, labels,
// buttons with their hints, check boxes, radio buttons, grid titles, tab
// captions, group boxes) by its custom text in the file of
// Session::CurrentLanguage. A text without a custom text is trimmed.
// Widgets with the property "translate" set to false are left alone.
void TranslateForm(QWidget *window);
