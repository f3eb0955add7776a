#pragma once

#include "core/base/AtomicFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// An INI file held as its lines, so that a change rewrites one value and
// keeps every other line (comments, order, blanks) as it was.
class IniFile
{
public:
    // Reads the file. A missing file is an empty IniFile; a file that exists
    // but cannot be read gives std::nullopt.
    static std::optional<IniFile> load(const QString &path);

    // The value of key in section (both matched without regard to letter
    // case, blanks around them ignored), or nullopt when absent.
    std::optional<QString> value(const QString &section, const QString &key) const;
    // Every entry of a section in file order, each cut at its first '='.
    std::vector<std::pair<QString, QString>> entries(const QString &section) const;

    // Replaces the value in place, or adds the key at the end of its section,
    // or adds the section at the end of the file.
    void setValue(const QString &section, const QString &key, const QString &value);

    // Writes the file whole or not at all (AtomicFile); fails, saying why,
    // also when the file is read-only.
    AtomicFile::Result save(const QString &path, AtomicFile::Access access = AtomicFile::Access::Ordinary) const;

private:
    int findSection(const QString &section) const;
    void insertLine(int index, const QString &text);

    // Each line with its own line ending ("\n", "\r\n", or none for a last
    // line without one), as raw bytes: lines never touched are written back
    // exactly as read.
    QList<QByteArray> m_lines;
    QByteArray m_eol;
    bool m_bom = false;
};
