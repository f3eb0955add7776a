/*
 * Reads and writes the remote connection settings in one section of the settings file through
 * IniFile. load reads each key, with a missing key giving the empty text, and deciphers the
 * password with the default cipher key. store loads the file again, sets all five keys, enciphers
 * the password with the same key, and saves the file in one write.
 */
#include "remote/RemoteSettings.h"

#include "data/Cipher.h"
#include "data/IniFile.h"
#include "data/IniHelper.h"

#include <optional>

namespace {

const QString Section = QStringLiteral("SqlServer");
const QString DataSourceKey = QStringLiteral("DataSource");
const QString PortKey = QStringLiteral("Port");
const QString DatabaseKey = QStringLiteral("Database");
const QString UserIDKey = QStringLiteral("UserID");
const QString PasswordKey = QStringLiteral("Password");

} // namespace

RemoteSettings RemoteSettings::load()
{
    RemoteSettings settings;
    // An unreadable file reads like an empty one, as every setting does.
    const std::optional<IniFile> ini = IniFile::load(resolveIniFile(ConfigFile));
    if (!ini)
        return settings;
    const auto read = [&ini](const QString &key) { return ini->value(Section, key).value_or(QString()); };
    settings.dataSource = read(DataSourceKey);
    settings.port = read(PortKey);
    settings.userID = read(UserIDKey);
    // The stored text is held apart so that an empty value can skip DecryptString below and leave
    // the password empty.
    const QString stored = read(PasswordKey);
    settings.database = read(DatabaseKey);
    // Nothing stored yet is no broken password.
    if (!stored.isEmpty())
        settings.password = DecryptString(stored, defaultCipherKey());
    return settings;
}

bool RemoteSettings::store() const
{
    const QString path = resolveIniFile(ConfigFile);
    // The file is loaded before the keys are set, so the save keeps whatever else the file holds;
    // if it cannot be read, nothing is written.
    std::optional<IniFile> ini = IniFile::load(path);
    if (!ini)
        return false;
    ini->setValue(Section, DataSourceKey, dataSource);
    ini->setValue(Section, PortKey, port);
    ini->setValue(Section, DatabaseKey, database);
    ini->setValue(Section, UserIDKey, userID);
    ini->setValue(Section, PasswordKey, EncryptString(password, defaultCipherKey()));
    return ini->save(path);
}
