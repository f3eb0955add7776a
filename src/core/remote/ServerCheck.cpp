/*
 * Tries a server address before it is used: the host and port are checked first, then a connection
 * of its own is opened with the timeout, and the current schema's tables are counted. An empty
 * schema passes only when the account may create tables in it; otherwise every table must allow
 * selecting, inserting, updating and deleting. Each failure gives a plain line and, where the
 * server said something, its own text as detail.
 */
#include "core/remote/ServerCheck.h"

#include "core/data/OwnConnection.h"
#include "core/data/ServerError.h"
#include "core/i18n/UiText.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

// The detail, when given, is the server's text, kept apart from the plain line.
ServerCheck::Result refused(const QString &plain, const QString &detail = QString()) { return {false, plain, detail}; }

// The catalogue is read directly: information_schema lists only the tables
// the account already has some right on.
const char TablesWithoutRights[] =
    "select c.relname from pg_catalog.pg_class c"
    " join pg_catalog.pg_namespace n on n.oid = c.relnamespace"
    " where n.nspname = current_schema() and c.relkind in ('r', 'p')"
    " and not (has_table_privilege(c.oid, 'SELECT') and has_table_privilege(c.oid, 'INSERT')"
    " and has_table_privilege(c.oid, 'UPDATE') and has_table_privilege(c.oid, 'DELETE'))"
    " order by c.relname";

// Counts ordinary and partitioned tables in the current schema, whatever rights the account holds
// on them.
const char TableCount[] = "select count(*) from pg_catalog.pg_class c"
                          " join pg_catalog.pg_namespace n on n.oid = c.relnamespace"
                          " where n.nspname = current_schema() and c.relkind in ('r', 'p')";

// With no current schema the answer is not true, so the check refuses.
const char MayCreate[] = "select current_schema() is not null"
                         " and has_schema_privilege(current_schema(), 'CREATE')";

} // namespace

namespace ServerCheck {

Result check(const ServerAddress &address, int timeoutSeconds)
{
    if (address.host.isEmpty())
        return refused(tx("请填写服务器名"));
    // serverAddress gives 0 for a port that is not a port number.
    if (address.port <= 0)
        return refused(tx("服务端口不是有效的端口号"));
    const OwnConnection connection(address, timeoutSeconds);
    if (!connection.isOpen())
        return refused(plainServerError(connection.why()), connection.why());

    QSqlQuery query(connection.db());
    if (!query.exec(QLatin1String(TableCount)) || !query.next())
        return refused(tx("无法读取服务器上的数据库"), query.lastError().text().trimmed());
    const qint64 tables = query.value(0).toLongLong();
    // An empty database is accepted only when the account may create the tables in it.
    if (tables == 0) {
        if (!query.exec(QLatin1String(MayCreate)) || !query.next())
            return refused(tx("无法读取服务器上的数据库"), query.lastError().text().trimmed());
        if (!query.value(0).toBool())
            return refused(
                tx("连接成功，但用户“%1”不能在数据库“%2”中建表。请让服务器管理员把该数据库的所有者设为这个用户。")
                    .arg(address.user, address.database));
        return {true, tx("连接成功，数据库是空的，本程序第一次使用时会在其中建表"), QString()};
    }
    // The same query object is reused; each exec replaces the earlier result.
    if (!query.exec(QLatin1String(TablesWithoutRights)))
        return refused(tx("无法读取服务器上的数据库"), query.lastError().text().trimmed());
    QStringList closed;
    while (query.next())
        closed << query.value(0).toString();
    // Every table lacking a right is named, joined by the ideographic comma.
    if (!closed.isEmpty())
        return refused(
            tx("连接成功，但用户“%1”不能读写这些数据表：%2").arg(address.user, closed.join(QStringLiteral("、"))));
    return {true, tx("连接成功"), QString()};
}

} // namespace ServerCheck
