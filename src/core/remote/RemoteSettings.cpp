/*
 * Reads and writes the shared server's connection settings in section SqlServer of the settings
 * file, and turns them into a ServerAddress. load() takes the raw values through fromFile, then
 * looks for the password first in the file (enciphered) and, only when the file holds none and a
 * server is named, in the secret store under secretKey. store() tries the secret store first, then
 * saves every value in one atomic write of the file, and only after that removes the secret kept
 * for a previous account. applyDatabaseChoice reads the settings afresh and points Database at the
 * server or at no server.
 */
#include "core/remote/RemoteSettings.h"

#include "core/base/IniFile.h"
#include "core/i18n/UiText.h"
#include "core/remote/SecretStore.h"
#include "core/settings/Cipher.h"
#include "core/settings/IniHelper.h"

#include <QFileInfo>

#include <optional>

namespace {

const QString Section = QStringLiteral("SqlServer");
const QString DataSourceKey = QStringLiteral("DataSource");
const QString PortKey = QStringLiteral("Port");
const QString DatabaseKey = QStringLiteral("Database");
const QString UserIDKey = QStringLiteral("UserID");
const QString PasswordKey = QStringLiteral("Password");
const QString UseRemoteKey = QStringLiteral("UseRemote");
const QString SslModeKey = QStringLiteral("SslMode");
constexpr int DefaultServerPort = 5432;

const QStringList SslModes = {QStringLiteral("prefer"), QStringLiteral("require"), QStringLiteral("disable")};

// The secret store keeps one password per account on a server.
QString secretKey(const RemoteSettings &settings)
{
    // Trimmed, so stray spaces do not make a second key; e.g. user "ann", server "db1", port
    // "5432", database "rcpt" give "SqlServer/ann@db1:5432/rcpt". The port is taken as typed, so
    // an empty port and "5432" give different keys.
    return QStringLiteral("SqlServer/%1@%2:%3/%4")
        .arg(settings.userID.trimmed(), settings.dataSource.trimmed(), settings.port.trimmed(),
             settings.database.trimmed());
}

// Nothing entered yet: the store is not asked (it may want to be unlocked).
bool namesAServer(const RemoteSettings &settings) { return !settings.dataSource.trimmed().isEmpty(); }

// Values come back untrimmed and a missing key reads as empty; the password is handed back still
// enciphered through storedPassword, and never goes into the result.
RemoteSettings fromFile(const IniFile &ini, QString *storedPassword)
{
    RemoteSettings settings;
    const auto read = [&ini](const QString &key) { return ini.value(Section, key).value_or(QString()); };
    settings.dataSource = read(DataSourceKey);
    settings.port = read(PortKey);
    settings.userID = read(UserIDKey);
    *storedPassword = read(PasswordKey);
    settings.database = read(DatabaseKey);
    // Any nonzero number counts as set: "1" and "2" are on, while "0", "" and "yes" (toInt gives
    // 0) are off.
    settings.useRemote = read(UseRemoteKey).trimmed().toInt() != 0;
    const QString sslMode = read(SslModeKey).trimmed().toLower();
    // "Require" is kept as "require"; any mode outside the three, such as "verify-full", falls
    // back to "prefer".
    settings.sslMode = SslModes.contains(sslMode) ? sslMode : QStringLiteral("prefer");
    return settings;
}

} // namespace

RemoteSettings RemoteSettings::load()
{
    // An unreadable file reads like an empty one, as every setting does.
    const std::optional<IniFile> ini = IniFile::load(resolveIniFile(ConfigFile));
    if (!ini)
        return RemoteSettings();
    QString stored;
    RemoteSettings settings = fromFile(*ini, &stored);
    // A password found in the file wins even on a desktop that has a store.
    if (!stored.isEmpty()) {
        // Kept in the file (no secret store, or an earlier version).
        settings.password = DecryptString(stored, defaultCipherKey());
        settings.passwordPlace = PasswordPlace::SettingsFile;
    } else if (namesAServer(settings)) {
        QString secret;
        const SecretStore::Outcome read = secretStore().read(secretKey(settings), &secret);
        if (read == SecretStore::Outcome::Done)
            settings.password = secret;
        // NotFound leaves the password empty yet names the store as its place; only an unavailable
        // store counts as the file. With no server named, the default SettingsFile stays.
        settings.passwordPlace =
            read == SecretStore::Outcome::Unavailable ? PasswordPlace::SettingsFile : PasswordPlace::SecretStore;
    }
    return settings;
}

AtomicFile::Result RemoteSettings::store(PasswordPlace *place) const
{
    const QString path = resolveIniFile(ConfigFile);
    std::optional<IniFile> ini = IniFile::load(path);
    // Nothing is written when the file cannot be read, so a write never replaces unread settings
    // with only these keys.
    if (!ini)
        return {false, QFileInfo(path).isDir() ? tx("同名的文件夹已存在") : tx("文件无法读取")};
    QString oldStored;
    // The settings as saved before this write, needed to find the secret kept under the old
    // account's key.
    const RemoteSettings old = fromFile(*ini, &oldStored);

    // With no server named, or a store that did not take the secret, the password goes into the
    // file instead.
    const bool inStore =
        namesAServer(*this) && secretStore().write(secretKey(*this), password) == SecretStore::Outcome::Done;
    ini->setValue(Section, DataSourceKey, dataSource);
    ini->setValue(Section, PortKey, port);
    ini->setValue(Section, DatabaseKey, database);
    ini->setValue(Section, UserIDKey, userID);
    // In the store, the file keeps no copy, not even an old one.
    ini->setValue(Section, PasswordKey, inStore ? QString() : EncryptString(password, defaultCipherKey()));
    ini->setValue(Section, UseRemoteKey, useRemote ? QStringLiteral("1") : QStringLiteral("0"));
    // Saved as the same mode fromFile and serverAddress would use, so an unknown mode is stored as
    // "prefer".
    ini->setValue(Section, SslModeKey, SslModes.contains(sslMode) ? sslMode : QStringLiteral("prefer"));
    // The file may hold the password: it is the user's alone.
    const AtomicFile::Result saved = ini->save(path, AtomicFile::Access::OwnerOnly);
    if (!saved)
        return saved;
    // The account or server changed: the password kept for the old one goes.
    if (inStore && namesAServer(old) && secretKey(old) != secretKey(*this))
        secretStore().remove(secretKey(old));
    // *place is set only when the save succeeded.
    if (place)
        *place = inStore ? PasswordPlace::SecretStore : PasswordPlace::SettingsFile;
    return saved;
}

ServerAddress RemoteSettings::serverAddress() const
{
    ServerAddress address;
    address.host = dataSource.trimmed();
    address.database = database.trimmed();
    address.user = userID.trimmed();
    address.password = password;
    address.sslMode = SslModes.contains(sslMode) ? sslMode : QStringLiteral("prefer");
    bool isNumber = false;
    // E.g. "" gives 5432, " 5433 " gives 5433, while "0", "70000" and "abc" give 0, which
    // ServerCheck refuses.
    const int number = port.trimmed().toInt(&isNumber);
    if (port.trimmed().isEmpty())
        address.port = DefaultServerPort;
    else
        address.port = isNumber && number > 0 && number <= 65535 ? number : 0;
    return address;
}

void applyDatabaseChoice()
{
    // Read from the file each time, so only stored settings take effect.
    const RemoteSettings settings = RemoteSettings::load();
    if (settings.useRemote)
        Database::setServer(settings.serverAddress());
    else
        Database::setServer(std::nullopt);
}
