#pragma once

#include "core/data/Database.h"

#include <QString>

// A new, empty database on a throw-away PostgreSQL server, dropped again at
// the end. The server is named by a file of "host=", "port=" and "user="
// lines, as scripts/test-postgres.sh writes it: by default the one of the
// server CTest starts for the tests (fixture PostgresServer, environment
// QUILLORA_TEST_SERVER); the benchmarks name theirs. Without a server
// isValid() is false and why() says so; tests then call
// QUILLORA_REQUIRE_SERVER, which skips, or fails under CI.
class ServerDatabase
{
public:
    explicit ServerDatabase(const QString &serverFile = qEnvironmentVariable("QUILLORA_TEST_SERVER"));
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase &) = delete;
    ServerDatabase &operator=(const ServerDatabase &) = delete;

    bool isValid() const { return m_valid; }
    QString why() const { return m_why; }
    ServerAddress address() const { return m_address; }

private:
    bool m_valid = false;
    QString m_why;
    ServerAddress m_address;
};
