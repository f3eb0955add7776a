#pragma once

#include "core/base/AtomicFile.h"
#include "core/data/Database.h"

#include <QString>

// The connection settings of a shared database server, kept in section
// "SqlServer" of the settings file. With "UseRemote" set, the program keeps
// its data on that server (applyDatabaseChoice); otherwise they are only
// stored.
//
// The password is kept in the desktop's secret store where there is one
// (SecretStore); only on a desktop without one does it go into the settings
// file, enciphered as earlier versions kept it (which anyone with the file
// can undo). A password an earlier version left in the file is still read.
struct RemoteSettings
{
    QString dataSource; // "DataSource", 服务器名
    QString port; // "Port", 服务端口 (a free text)
    QString database; // "Database", 数据库名
    QString userID; // "UserID", 用户名
    QString password; // in the secret store, or "Password" enciphered
    bool useRemote = false; // "UseRemote", 1 or 0
    QString sslMode = QStringLiteral("prefer"); // "SslMode": prefer, require or disable

    enum class PasswordPlace {
        SecretStore,
        SettingsFile
    };
    // Where load() found the password, or where store() put it.
    PasswordPlace passwordPlace = PasswordPlace::SettingsFile;

    // The server these settings name; the port is the server's usual 5432
    // when left empty, and 0 (refused when connecting) when it is not a
    // port number.
    ServerAddress serverAddress() const;

    // Every value as stored, untrimmed; a missing key is the empty text, and
    // so is a missing password (no error for the first use).
    static RemoteSettings load();

    // Writes the values in one write of the settings file, so they land
    // together or not at all, the password to the secret store when there
    // is one (*place says where it went). Fails, saying why, when the file
    // could not be written.
    AtomicFile::Result store(PasswordPlace *place = nullptr) const;
};

// At start, and when the database is changed at the login window: the
// database of the settings, the server when "UseRemote" is set, the file
// Data/Data.db otherwise.
void applyDatabaseChoice();
