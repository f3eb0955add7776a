#pragma once

#include <QHash>
#include <QString>

// The custom texts of one language file (section "Translations", entries
// "default text=custom text"), read once and then looked up text by text.
// The file of a language: Data/Language/<language>.ini.
QString languageFilePath(const QString &language);

class Translator
{
public:
    // No entries: every text is only trimmed.
    Translator() = default;
    // A missing or unreadable file gives no entries.
    explicit Translator(const QString &languageFile);

    // The custom text of text (its key matched without regard to letter case
    // and surrounding blanks), or text itself when it has none; trimmed. When
    // that comes out blank, text is given back exactly as it was. A text with
    // "=" or a line break has no entry.
    QString translate(const QString &text) const;

    int size() const { return int(m_entries.size()); }

private:
    QHash<QString, QString> m_entries; // case-folded key -> custom text
};
