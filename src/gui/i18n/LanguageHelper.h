#pragma once

#include "core/i18n/Translator.h"
#include "core/i18n/UiText.h"

#include <QString>
#include <QStringList>

class QWidget;

// Language files Data/Language/<name>.ini, section "Translations", entries
// "default text=custom text".

// The names (file names without ".ini") of the language files, sorted.
QStringList GetLanguageList();

// Replaces every translatable text of window (caption, menus, labels,
// buttons with their hints, check boxes, radio buttons, grid titles, tab
// captions, group boxes) by its custom text in the file of
// currentLanguage(). A text without a custom text is trimmed.
// Widgets with the property "translate" set to false are left alone, and
// so are other windows parented to this one (they translate themselves).
void TranslateForm(QWidget *window);

// The texts TranslateForm would look up in window (blank ones left out),
// in the order it visits them; the language files are checked against it.
QStringList translatableTexts(QWidget *window);
