/*
 * The language helpers return an empty list and path, and leave windows untouched.
 */
#include "i18n/LanguageHelper.h"
#include <QWidget>
QStringList GetLanguageList() { return {}; }
QString languageFilePath(const QString &) { return QString(); }
void TranslateForm(QWidget *) {}
