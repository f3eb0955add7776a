#include "core/remote/RemoteSettings.h"

#include "core/base/IniFile.h"
#include "core/settings/Cipher.h"
#include "core/settings/IniHelper.h"

#include <optional>

namespace {

const QString Section = QStringLiteral("SqlServer");
const QString DataSourceKey = QStringLiteral("DataSource");
const QString PortKey = QStringLiteral("Port");
const QString DatabaseKey = QStringLiteral("Database");
const QString UserIDKey = QStringLiteral("UserID");
const QString PasswordKey = QStringLiteral("Password");
const QString UseRemoteKey = QStringLiteral("UseRemote");
constexpr int DefaultServerPort = 5432;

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
    const QString stored = read(PasswordKey);
    settings.database = read(DatabaseKey);
    settings.useRemote = read(UseRemoteKey).trimmed().toInt() != 0;
    // Nothing stored yet is no broken password.
    if (!stored.isEmpty())
        settings.password = DecryptString(stored, defaultCipherKey());
    return settings;
}

bool RemoteSettings::store() const
{
    const QString path = resolveIniFile(ConfigFile);
    std::optional<IniFile> ini = IniFile::load(path);
    if (!ini)
        return false;
    ini->setValue(Section, DataSourceKey, dataSource);
    ini->setValue(Section, PortKey, port);
    ini->setValue(Section, DatabaseKey, database);
    ini->setValue(Section, UserIDKey, userID);
    ini->setValue(Section, PasswordKey, EncryptString(password, defaultCipherKey()));
    ini->setValue(Section, UseRemoteKey, useRemote ? QStringLiteral("1") : QStringLiteral("0"));
    return ini->save(path);
}

ServerAddress RemoteSettings::serverAddress() const
{
    ServerAddress address;
    address.host = dataSource.trimmed();
    address.database = database.trimmed();
    address.user = userID.trimmed();
    address.password = password;
    bool isNumber = false;
    const int number = port.trimmed().toInt(&isNumber);
    if (port.trimmed().isEmpty())
        address.port = DefaultServerPort;
    else
        address.port = isNumber && number > 0 && number <= 65535 ? number : 0;
    return address;
}

void applyDatabaseChoice()
{
    const RemoteSettings settings = RemoteSettings::load();
    if (settings.useRemote)
        Database::setServer(settings.serverAddress());
    else
        Database::setServer(std::nullopt);
}
