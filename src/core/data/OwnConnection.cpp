/*
 * Gives each OwnConnection a name unique in the process, so it can sit beside the program's
 * connection and be removed with the object. Server connections take Database's settings; file
 * connections get the SQLite dialect's configuration once they are open. Failures of opening and
 * of exec() are kept in m_why as the database's trimmed text, and each new failure overwrites it.
 */
#include "core/data/OwnConnection.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QString newName()
{
    // Atomic, so constructors on different threads never get the same name; the first is
    // "quillora-own-0".
    static QAtomicInt count;
    return QStringLiteral("quillora-own-%1").arg(count.fetchAndAddRelaxed(1));
}

} // namespace

OwnConnection::OwnConnection(const ServerAddress &server, int timeoutSeconds)
    : m_name(newName())
{
    m_db = Database::addServerConnection(server, m_name, timeoutSeconds);
    open();
}

OwnConnection::OwnConnection(const QString &file, FileMode mode)
    : m_name(newName())
{
    const SqlDialect &sqlite = SqlDialect::of(SqlBackend::SQLite);
    m_db = QSqlDatabase::addDatabase(sqlite.driverName(), m_name);
    m_db.setDatabaseName(file);
    // Create sets no option, so SQLite makes a missing file; a missing file in ReadWrite returns
    // unopened, and isOpen() is then false.
    if (mode == FileMode::ReadOnly)
        m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    // SQLite would make an empty file in place of a missing one.
    if (mode == FileMode::ReadWrite && !QFileInfo::exists(file)) {
        m_why = QStringLiteral("%1 does not exist").arg(file);
        return;
    }
    if (open())
        sqlite.configure(m_db);
}

OwnConnection::~OwnConnection()
{
    // The handle is dropped before removeDatabase, which warns while any QSqlDatabase still refers
    // to the connection.
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

bool OwnConnection::open()
{
    if (m_db.open())
        return true;
    m_why = m_db.lastError().text().trimmed();
    return false;
}

bool OwnConnection::exec(const QString &sql)
{
    QSqlQuery query(m_db);
    if (query.exec(sql))
        return true;
    m_why = query.lastError().text().trimmed();
    return false;
}

bool OwnConnection::commit()
{
    if (exec(QStringLiteral("COMMIT")))
        return true;
    // m_why keeps the COMMIT's error: rollback does not go through exec() and ignores its own
    // result.
    rollback();
    return false;
}

void OwnConnection::rollback()
{
    QSqlQuery query(m_db);
    query.exec(QStringLiteral("ROLLBACK"));
}
