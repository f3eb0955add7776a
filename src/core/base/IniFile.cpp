/*
 * Keeps an INI file as raw byte lines and parses a line again each time it is looked at, so only
 * the lines, the chosen line ending and the BOM flag are stored. load strips any UTF-8 BOM, splits
 * the bytes into lines that keep their own endings, and takes the first ending found as the
 * file's. value, entries and setValue each find the section header, then scan until the next
 * header. setValue rewrites only the one matching line or inserts new ones through insertLine, and
 * save joins the lines back, BOM first, and writes them through AtomicFile.
 */
#include "core/base/IniFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Removed on load and put back by save when the loaded file began with it.
const QByteArray Utf8Bom("\xEF\xBB\xBF");

#ifdef Q_OS_WIN
// Used for inserted lines only when the file has no line ending of its own yet.
const QByteArray NativeEol("\r\n");
#else
const QByteArray NativeEol("\n");
#endif

// The line ending a stored line carries ("" for a last line without one).
QByteArray endingOf(const QByteArray &line)
{
    if (line.endsWith("\r\n"))
        return QByteArrayLiteral("\r\n");
    if (line.endsWith('\n'))
        return QByteArrayLiteral("\n");
    return QByteArray();
}

QString bodyOf(const QByteArray &line) { return QString::fromUtf8(line.chopped(endingOf(line).size())); }

// Names match ignoring letter case and surrounding blanks, so " Port " matches "port".
bool sameName(const QString &a, const QString &b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

struct ParsedLine
{
    enum Kind {
        Blank,
        Comment,
        Section,
        Entry,
        Other
    };
    Kind kind = Other;
    QString name; // section name or key
    QString value;
};

// The order of the tests decides the kind: a line starting with ';' is a Comment even if it holds
// '='. A '[' needs a ']' later, and the name is what lies before the first ']'. An '=' at the
// start gives Other, which lookups skip. "  Port = 80 " gives an Entry named "Port" with value
// "80".
ParsedLine parse(const QString &body)
{
    ParsedLine parsed;
    const QString text = body.trimmed();
    if (text.isEmpty()) {
        parsed.kind = ParsedLine::Blank;
    } else if (text.startsWith(QLatin1Char(';'))) {
        parsed.kind = ParsedLine::Comment;
    } else if (text.startsWith(QLatin1Char('[')) && text.indexOf(QLatin1Char(']')) > 0) {
        parsed.kind = ParsedLine::Section;
        parsed.name = text.mid(1, text.indexOf(QLatin1Char(']')) - 1).trimmed();
    } else if (const int eq = text.indexOf(QLatin1Char('=')); eq > 0) {
        parsed.name = text.left(eq).trimmed();
        parsed.value = text.mid(eq + 1).trimmed();
        parsed.kind = parsed.name.isEmpty() ? ParsedLine::Other : ParsedLine::Entry;
    }
    return parsed;
}

// A value always stays on its one line.
QString singleLine(QString value)
{
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value.trimmed();
}

} // namespace

std::optional<IniFile> IniFile::load(const QString &path)
{
    IniFile ini;
    const QFileInfo info(path);
    // A missing file loads with no lines, no BOM and no ending, so a later save creates it.
    if (!info.exists())
        return ini;
    if (info.isDir())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;

    if (content.startsWith(Utf8Bom)) {
        ini.m_bom = true;
        content.remove(0, Utf8Bom.size());
    }
    qsizetype start = 0;
    // Each line keeps its '\n' and any '\r' before it, and a last line without one is kept as is:
    // "a\r\nb" gives "a\r\n" and "b".
    while (start < content.size()) {
        const qsizetype newline = content.indexOf('\n', start);
        const qsizetype end = newline < 0 ? content.size() : newline + 1;
        ini.m_lines.append(content.mid(start, end - start));
        start = end;
    }
    // A file of one unterminated line leaves the ending empty.
    for (const QByteArray &line : std::as_const(ini.m_lines)) {
        ini.m_eol = endingOf(line);
        if (!ini.m_eol.isEmpty())
            break;
    }
    return ini;
}

// Only the first header with a matching name is found; keys under a later header of the same name
// are never reached.
int IniFile::findSection(const QString &section) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        const ParsedLine parsed = parse(bodyOf(m_lines.at(i)));
        if (parsed.kind == ParsedLine::Section && sameName(parsed.name, section))
            return i;
    }
    return -1;
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    const int header = findSection(section);
    // A blank key never matches anything.
    if (header < 0 || key.trimmed().isEmpty())
        return std::nullopt;
    // The first matching key before the next header wins; its value is already trimmed by parse.
    for (int i = header + 1; i < m_lines.size(); ++i) {
        const ParsedLine parsed = parse(bodyOf(m_lines.at(i)));
        if (parsed.kind == ParsedLine::Section)
            break;
        if (parsed.kind == ParsedLine::Entry && sameName(parsed.name, key))
            return parsed.value;
    }
    return std::nullopt;
}

std::vector<std::pair<QString, QString>> IniFile::entries(const QString &section) const
{
    // Duplicate keys are all returned in file order; a missing section gives an empty list.
    std::vector<std::pair<QString, QString>> result;
    const int header = findSection(section);
    if (header < 0)
        return result;
    for (int i = header + 1; i < m_lines.size(); ++i) {
        const ParsedLine parsed = parse(bodyOf(m_lines.at(i)));
        if (parsed.kind == ParsedLine::Section)
            break;
        if (parsed.kind == ParsedLine::Entry)
            result.emplace_back(parsed.name, parsed.value);
    }
    return result;
}

void IniFile::insertLine(int index, const QString &text)
{
    const QByteArray eol = m_eol.isEmpty() ? NativeEol : m_eol;
    // The line before may be a last line without an ending.
    if (index > 0 && endingOf(m_lines.at(index - 1)).isEmpty())
        m_lines[index - 1].append(eol);
    m_lines.insert(index, text.toUtf8() + eol);
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    const QString newValue = singleLine(value);
    const int header = findSection(section);
    // A missing section is added, with its key, at the end of the file.
    if (header < 0) {
        insertLine(m_lines.size(), QLatin1Char('[') + section.trimmed() + QLatin1Char(']'));
        insertLine(m_lines.size(), key.trimmed() + QLatin1Char('=') + newValue);
        return;
    }

    // The last line of the section that is neither blank nor a comment, so that a new key goes
    // right after it. Blank lines and comments before the next header then stay below the new key,
    // and an empty section takes the key just after its header.
    int lastContent = header;
    for (int i = header + 1; i < m_lines.size(); ++i) {
        const QString body = bodyOf(m_lines.at(i));
        const ParsedLine parsed = parse(body);
        if (parsed.kind == ParsedLine::Section)
            break;
        if (parsed.kind == ParsedLine::Entry && sameName(parsed.name, key)) {
            // Keep the key as written and the blanks after '='.
            int valueStart = body.indexOf(QLatin1Char('=')) + 1;
            while (valueStart < body.size() && body.at(valueStart).isSpace())
                ++valueStart;
            // The old ending is put back, so a file mixing "\r\n" and "\n" keeps the mix.
            m_lines[i] = (body.left(valueStart) + newValue).toUtf8() + endingOf(m_lines.at(i));
            return;
        }
        if (parsed.kind != ParsedLine::Blank && parsed.kind != ParsedLine::Comment)
            lastContent = i;
    }
    insertLine(lastContent + 1, key.trimmed() + QLatin1Char('=') + newValue);
}

AtomicFile::Result IniFile::save(const QString &path, AtomicFile::Access access) const
{
    QByteArray content;
    // Lines never changed are written back byte for byte.
    if (m_bom)
        content += Utf8Bom;
    for (const QByteArray &line : m_lines)
        content += line;
    return AtomicFile::write(path, content, access);
}
