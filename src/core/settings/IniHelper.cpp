/*
 * Reads and writes single values in INI files through IniFile, with the name ConfigFile standing
 * for the application's settings file. Each read loads the whole file again. Each write loads the
 * file, sets one value and saves it through AtomicFile, recording why it failed. Integers are
 * stored as text and decoded as decimal or 0x-hex. Booleans are stored as 1 and 0. A pair of
 * function-local statics records the last failure reason and whether the user has been told of it,
 * so that TellSettingNotStored warns once per run of failures.
 */
#include "core/settings/IniHelper.h"

#include "core/base/AppPaths.h"
#include "core/base/AtomicFile.h"
#include "core/base/IniFile.h"
#include "core/i18n/UiText.h"
#include "core/messages/MessageBoxes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace {

const QString TranslationsSection = QStringLiteral("Translations");

// The outcome of reading one value: the file could not be read, or the
// stored text (nullopt when file, section or key is missing).
struct ReadResult
{
    bool readable = false;
    std::optional<QString> text;
};

ReadResult readValue(const QString &section, const QString &key, const QString &file)
{
    const std::optional<IniFile> ini = IniFile::load(resolveIniFile(file));
    if (!ini)
        return {};
    return {true, ini->value(section, key)};
}

std::optional<int> decodeInteger(const QString &stored)
{
    const QString text = stored.trimmed();
    bool ok = false;
    // A bare "0x" has length 2 and falls through to the decimal pattern, which rejects it. The hex
    // pattern refuses signs and blanks, so "0x1F" gives 31 and "0x-1" gives nullopt.
    if (text.size() > 2 && (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X")))) {
        static const QRegularExpression hexDigits(QStringLiteral("^[0-9A-Fa-f]+$"));
        const QString digits = text.mid(2);
        // The bit pattern counts, so "0xFFFFFFFF" is -1.
        const uint value = hexDigits.match(digits).hasMatch() ? digits.toUInt(&ok, 16) : 0;
        return ok ? std::optional<int>(int(value)) : std::nullopt;
    }
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+$"));
    // Text like "+3", "1.5" or a value beyond int range gives nullopt, because either the pattern
    // fails or toInt clears ok.
    const int value = decimal.match(text).hasMatch() ? text.toInt(&ok, 10) : 0;
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The integer reading shared by the integer and boolean helpers; nullopt
// when the file cannot be read.
std::optional<int> readInteger(const QString &section, const QString &key, int defaultValue, const QString &file)
{
    const ReadResult read = readValue(section, key, file);
    if (!read.readable)
        return std::nullopt;
    if (!read.text)
        return defaultValue;
    // A value that is stored but malformed reads as the default, the same as a missing one.
    return decodeInteger(*read.text).value_or(defaultValue);
}

QStringList translationParts(bool keys)
{
    QStringList parts;
    const std::optional<IniFile> ini = IniFile::load(currentLanguageFile());
    if (!ini)
        return parts;
    // Keys and values come from the same entries walk, so the two lists returned by
    // GetTranslationKeys and GetTranslationValues line up index by index.
    for (const auto &[key, value] : ini->entries(TranslationsSection))
        parts << (keys ? key : value);
    return parts;
}

// Whether the user has been told of a failed write since the last one
// that succeeded.
bool &toldOfFailure()
{
    static bool told = false;
    return told;
}

// Why the last write that failed did not land, in plain words.
QString &lastFailure()
{
    static QString reason;
    return reason;
}

// The settings file may hold the server's password: it is the user's alone.
AtomicFile::Access accessFor(const QString &path)
{
    return QFileInfo(path).absoluteFilePath() == QFileInfo(AppPaths::configFile()).absoluteFilePath()
               ? AtomicFile::Access::OwnerOnly
               : AtomicFile::Access::Ordinary;
}

bool writeValue(const QString &section, const QString &key, const QString &value, const QString &path)
{
    std::optional<IniFile> ini = IniFile::load(path);
    AtomicFile::Result saved;
    if (!ini) {
        // With no IniFile to save, the reason is set by hand. It tells a folder with the file's
        // name apart from any other read failure.
        saved.reason = QFileInfo(path).isDir() ? tx("同名的文件夹已存在") : tx("文件无法读取");
    } else {
        ini->setValue(section, key, value);
        saved = ini->save(path, accessFor(path));
    }
    // A success clears the told flag, so the next failure after it warns the user again.
    if (saved)
        toldOfFailure() = false;
    else
        lastFailure() = saved.reason;
    return saved.ok;
}

} // namespace

// Only the first failure in a run is shown. Later calls stay silent until writeValue succeeds.
void TellSettingNotStored(const QString &file)
{
    if (toldOfFailure())
        return;
    toldOfFailure() = true;
    ShowError(tx("设置未能保存：无法写入文件 %1（%2），文件保持原样。")
                  .arg(QDir::toNativeSeparators(resolveIniFile(file)), IniLastWriteFailure()));
}

QString IniLastWriteFailure() { return lastFailure(); }

int RemoveStaleIniTempFiles(const QString &dir)
{
    // This matches names such as "settings.ini.a1B2c3", which are INI files followed by six
    // letters or digits.
    static const QRegularExpression tempName(QStringLiteral("\\.ini\\.[A-Za-z0-9]{6}$"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Only files untouched for a minute are removed, so a temporary file that a save may still be
    // writing is left alone.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-60);
    int removed = 0;
    const QFileInfoList files = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &file : files) {
        if (tempName.match(file.fileName()).hasMatch() && file.lastModified().toUTC() < before
            && QFile::remove(file.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

QString SettingsFileProblem()
{
    const QString path = AppPaths::configFile();
    const QFileInfo info(path);
    // An empty result means there is no problem: either the file does not exist yet, or it loads.
    if (!info.exists() || IniFile::load(path))
        return QString();
    return tx("设置文件 %1 无法读取（%2）。程序暂时使用默认设置，更改的设置不会被保存。请把它移走或改名后重新启动程序。")
        .arg(QDir::toNativeSeparators(path), info.isDir() ? tx("同名的文件夹已存在") : tx("文件无法读取"));
}

QString resolveIniFile(const QString &file) { return file == ConfigFile ? AppPaths::configFile() : file; }

QString IniReadString(const QString &section, const QString &key, const QString &defaultValue, const QString &file)
{
    const ReadResult read = readValue(section, key, file);
    // An unreadable file gives an empty string rather than the default, while a missing section or
    // key gives the default.
    if (!read.readable)
        return QString();
    return read.text.value_or(defaultValue);
}

int IniReadInteger(const QString &section, const QString &key, int defaultValue, const QString &file)
{
    // An unreadable file gives -1, whatever the default.
    return readInteger(section, key, defaultValue, file).value_or(-1);
}

bool IniReadBool(const QString &section, const QString &key, bool defaultValue, const QString &file)
{
    // An unreadable file reads as false even when the default is true.
    return readInteger(section, key, defaultValue ? 1 : 0, file).value_or(0) != 0;
}

QStringList IniReadKeys(const QString &section, const QString &file)
{
    QStringList keys;
    if (const std::optional<IniFile> ini = IniFile::load(resolveIniFile(file))) {
        for (const auto &entry : ini->entries(section))
            keys << entry.first;
    }
    return keys;
}

bool IniWriteString(const QString &section, const QString &key, const QString &value, const QString &file)
{
    return writeValue(section, key, value, resolveIniFile(file));
}

bool IniWriteInteger(const QString &section, const QString &key, int value, const QString &file)
{
    return IniWriteString(section, key, QString::number(value), file);
}

bool IniWriteBool(const QString &section, const QString &key, bool value, const QString &file)
{
    // Writing 1 and 0 keeps booleans readable by IniReadBool's decimal decoding, where any nonzero
    // integer counts as true.
    return IniWriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"), file);
}

QString ReadCurrentLanguage()
{
    return IniReadString(QStringLiteral("Main"), QStringLiteral("CurrentLanguage"), QStringLiteral("简体中文"));
}

QString currentLanguageFile() { return AppPaths::languageDir() + ReadCurrentLanguage() + QStringLiteral(".ini"); }

QStringList GetTranslationKeys() { return translationParts(true); }

QStringList GetTranslationValues() { return translationParts(false); }
