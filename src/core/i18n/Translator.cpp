/*
 * Reads the Translations section of a language file into a hash keyed by trimmed, case-folded
 * text, and answers lookups against that hash.
 */
#include "core/i18n/Translator.h"

#include "core/base/AppPaths.h"
#include "core/base/IniFile.h"

#include <optional>

namespace {

// " Save " and "save" give the same key.
QString lookupKey(const QString &text) { return text.trimmed().toCaseFolded(); }

bool canHaveEntry(const QString &text)
{
    return !text.contains(QLatin1Char('=')) && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
}

} // namespace

QString languageFilePath(const QString &language)
{
    return AppPaths::languageDir() + language + QStringLiteral(".ini");
}

Translator::Translator(const QString &languageFile)
{
    const std::optional<IniFile> ini = IniFile::load(languageFile);
    if (!ini)
        return;
    for (const auto &[key, value] : ini->entries(QStringLiteral("Translations"))) {
        // The first of two equal keys counts, as in any INI lookup.
        const QString folded = lookupKey(key);
        if (!m_entries.contains(folded))
            m_entries.insert(folded, value);
    }
}

QString Translator::translate(const QString &text) const
{
    const QString found = canHaveEntry(text) ? m_entries.value(lookupKey(text), text) : text;
    const QString result = found.trimmed();
    // A custom text that trims to blank falls back to the original text, untrimmed.
    return result.isEmpty() ? text : result;
}
