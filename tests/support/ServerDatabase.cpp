/*
 * Sets up a new, empty PostgreSQL database for one test and drops it afterwards. The constructor
 * reads the server's address from a file, picks a random database name and creates that database
 * through a short-lived connection to the server's "postgres" database. The destructor closes the
 * program's own connection and then drops the database the same way. Each statement opens and
 * removes its own named connection, so none stays open between them.
 */
#include "support/ServerDatabase.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <optional>

namespace {

// The server named in file, as scripts/test-postgres.sh wrote it.
std::optional<ServerAddress> serverIn(const QString &file, QString *why)
{
    // An empty file name means no file was named, so the address is not read at all.
    if (file.isEmpty()) {
        *why = QStringLiteral("no server named: QUILLORA_TEST_SERVER is not set (run the tests through ctest)");
        return std::nullopt;
    }
    QFile env(file);
    if (!env.open(QIODevice::ReadOnly)) {
        *why = file + QStringLiteral(" is missing: no PostgreSQL server was started (install postgresql)");
        return std::nullopt;
    }
    ServerAddress address;
    // Each line is split at its first '='. A line without one gets an empty key and is ignored, as
    // are unknown keys. Only the value is trimmed, which also drops a trailing '\r'. Fields the
    // file does not give keep their defaults.
    for (const QByteArray &line : env.readAll().split('\n')) {
        const int equals = line.indexOf('=');
        const QString key = QString::fromUtf8(line.left(equals));
        const QString value = QString::fromUtf8(line.mid(equals + 1)).trimmed();
        if (key == QLatin1String("host"))
            address.host = value;
        else if (key == QLatin1String("port"))
            address.port = value.toInt();
        else if (key == QLatin1String("user"))
            address.user = value;
    }
    // The driver is checked only after the file was read, so a missing file is reported first.
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        *why = QStringLiteral("Qt's PostgreSQL driver is missing (libqt6sql6-psql)");
        return std::nullopt;
    }
    return address;
}

// Runs one statement on the server's maintenance database.
bool onServer(const ServerAddress &address, const QString &statement, QString *why)
{
    // The inner block ends the QSqlDatabase and QSqlQuery handles before removeDatabase, which Qt
    // wants so that the connection is no longer in use. The connection goes to "postgres" because
    // a database cannot be created or dropped while connected to it.
    const QString name = QStringLiteral("quillora-server-admin");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(address.host);
        db.setPort(address.port);
        db.setUserName(address.user);
        db.setDatabaseName(QStringLiteral("postgres"));
        if (db.open()) {
            QSqlQuery query(db);
            ok = query.exec(statement);
            if (!ok)
                *why = query.lastError().text();
        } else {
            *why = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

ServerDatabase::ServerDatabase(const QString &serverFile)
{
    const std::optional<ServerAddress> server = serverIn(serverFile, &m_why);
    if (!server)
        return;
    m_address = *server;
    // QUuid::Id128 gives 32 lowercase hex digits without braces. Sixteen of them keep parallel
    // tests from choosing the same name, and the name needs no quoting in SQL.
    m_address.database = QStringLiteral("quillora_t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    // The database is valid only if the create statement succeeded. Otherwise m_why holds the
    // driver's or server's error text.
    m_valid = onServer(m_address, QStringLiteral("create database ") + m_address.database, &m_why);
}

ServerDatabase::~ServerDatabase()
{
    if (!m_valid)
        return;
    // The program's connection to this database is closed first. "with (force)" also ends any
    // other sessions still on it, and an error from the drop is ignored.
    Database::close();
    QString why;
    onServer(m_address, QStringLiteral("drop database if exists %1 with (force)").arg(m_address.database), &why);
}
