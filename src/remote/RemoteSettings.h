#pragma once

#include <QString>

// The connection settings of a remote SQL Server database, kept in section
// "SqlServer" of the settings file with the password enciphered. They are
// stored and shown again; the program's own database does not use them.
struct RemoteSettings
{
    QString dataSource;  // "DataSource", 服务器名
    QString port;        // "Port", 服务端口 (a free text)
    QString database;    // "Database", 数据库名
    QString userID;      // "UserID", 用户名
    QString password;    // "Password", stored enciphered

    // Every value as stored, untrimmed; a missing key is the empty text, and
    // so is a missing password (no error for the first use).
    static RemoteSettings load();

    // Writes the five values in one write of the settings file, so they land
    // together or not at all. False when the file could not be written.
    bool store() const;
};
