#include "core/i18n/QtTranslations.h"

#include "core/i18n/UiText.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

QString qtTranslationLocale(const QString &language)
{
    const QString name = language.trimmed();
    if (name == QStringLiteral("简体中文"))
        return QStringLiteral("zh_CN");
    // Both spellings of the traditional name are in use.
    if (name == QStringLiteral("繁體中文") || name == QStringLiteral("繁体中文"))
        return QStringLiteral("zh_TW");
    return QString();
}

bool installQtTranslations(const QString &language, const QString &dir)
{
    // One translator for the whole run, replaced when the language is.
    static std::unique_ptr<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    const QString locale = qtTranslationLocale(language);
    if (locale.isEmpty())
        return false;
    const QString folder = dir.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : dir;
    // qt_<locale>.qm pulls in qtbase and the other modules' files.
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qt_") + locale, folder))
        return false;
    if (!QCoreApplication::installTranslator(translator.get()))
        return false;
    installed = std::move(translator);
    return true;
}

std::optional<QLocale> programLocale(const QString &language)
{
    if (const QString chinese = qtTranslationLocale(language); !chinese.isEmpty())
        return QLocale(chinese);
    if (language.trimmed().compare(QLatin1String("English"), Qt::CaseInsensitive) == 0)
        return QLocale(QStringLiteral("en"));
    return std::nullopt;
}

void useLanguage(const QString &language)
{
    setCurrentLanguage(language);
    installQtTranslations(language);
    // A language of the user's making keeps the system's locale, also after
    // a run that used another language.
    QLocale::setDefault(programLocale(language).value_or(QLocale::system()));
}
