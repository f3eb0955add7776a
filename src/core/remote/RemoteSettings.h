#pragma once

#include "core/data/Database.h"

#include <QString>

// The connection settings of a shared database server, kept in section
// "SqlServer" of the settings file with the password enciphered. With
// "UseRemote" set, the program keeps its data on that server from its next
// start (applyDatabaseChoice); otherwise they are only stored.
struct RemoteSettings
{
    QString dataSource; // "DataSource", 服务器名
    QString port; // "Port", 服务端口 (a free text)
    QString database; // "Database", 数据库名
    QString userID; // "UserID", 用户名
    QString password; // "Password", stored enciphered
    bool useRemote = false; // "UseRemote", 1 or 0

    // The server these settings name; the port is the server's usual 5432
    // when left empty, and 0 (refused when connecting) when it is not a
    // port number.
    ServerAddress serverAddress() const;

    // Every value as stored, untrimmed; a missing key is the empty text, and
    // so is a missing password (no error for the first use).
    static RemoteSettings load();

    // Writes the five values in one write of the settings file, so they land
    // together or not at all. False when the file could not be written.
    bool store() const;
};

// At start, before the first window: the database of the settings, the
// server when "UseRemote" is set, the file Data/Data.db otherwise.
void applyDatabaseChoice();
