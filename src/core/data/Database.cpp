#include "core/data/Database.h"

#include "core/base/AppPaths.h"
#include "core/data/OwnConnection.h"
#include "core/data/Schema.h"
#include "core/data/ServerError.h"
#include "core/i18n/UiText.h"

#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace {

const QString ConnectionName = QStringLiteral("quillora");

// The file set instead of the program's own (empty: AppPaths').
QString &configuredPath()
{
    static QString path;
    return path;
}

std::optional<ServerAddress> &configuredServer()
{
    static std::optional<ServerAddress> address;
    return address;
}

QString &failure()
{
    static QString text;
    return text;
}

QString &failureDetail()
{
    static QString text;
    return text;
}

// The file path or server the open connection works on.
QString &openedPath()
{
    static QString path;
    return path;
}

// "file:" URI in read-write mode without create, so that SQLite itself
// refuses to make a new file even if the file vanishes before opening.
QString readWriteUri(const QString &absolutePath)
{
    QString path = absolutePath;
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/')); // "C:/..." becomes "/C:/..."
    return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/:"))
           + QStringLiteral("?mode=rw");
}

// A Quillora database has a readable schema version no newer than ours and
// the user table; an older schema is migrated here. *why names the cause
// when it is not usable.
bool isUsable(QSqlDatabase db, QString *why)
{
    const SqlDialect &dialect = SqlDialect::of(db);
    if (dialect.backend() == SqlBackend::SQLite) {
        // The first read tells a file another program holds locked from a
        // file that is no database at all.
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("PRAGMA schema_version"))) {
            *why = dialect.causeOf(probe.lastError()) == DbResult::Cause::Busy
                       ? tx("数据库文件正被其他程序使用（已锁定），请关闭该程序后重试")
                       : tx("不是数据库文件");
            return false;
        }
    }
    const int version = Schema::storedVersion(db); // fails on a file that is no database
    if (version < 0) {
        *why = tx("不是数据库文件");
        return false;
    }
    const QStringList tables = dialect.tableNames(db);
    if (version == 0 && tables.isEmpty() && dialect.backend() == SqlBackend::PostgreSQL) {
        // A new, empty database on the server: the shop's first start there.
        QString error;
        if (Schema::initialize(db, &error))
            return true;
        *why = tx("数据库初始化失败：%1").arg(error);
        return false;
    }
    // Another program's database, whatever version it stamps on itself.
    if (!tables.contains(QStringLiteral("tb_User"), Qt::CaseInsensitive)) {
        *why = dialect.backend() == SqlBackend::SQLite ? tx("不是本程序的数据文件") : tx("不是本程序的数据库");
        return false;
    }
    if (version > Schema::currentVersion()) {
        *why = tx("数据库由更新版本的程序创建");
        return false;
    }
    if (version == Schema::currentVersion())
        return true;
    if (version == 0) {
        // Tables but no version stamp: made by hand or by an older tool.
        // Adopted as it is when nothing the program uses is missing.
        QString missing, error;
        if (Schema::adoptUnversioned(db, &missing, &error))
            return true;
        *why = missing.isEmpty() ? tx("数据库升级失败：%1").arg(error)
                                 : tx("数据库缺少本程序需要的表或列：%1").arg(missing);
        return false;
    }
    QString error;
    if (Schema::migrate(db, &error))
        return true;
    *why = tx("数据库升级失败：%1").arg(error);
    return false;
}

} // namespace

QString ServerAddress::displayName() const
{
    return host + QLatin1Char(':') + QString::number(port) + QLatin1Char('/') + database;
}

namespace Database {

namespace {

// True when the connection is already open on where (a file path or a
// server); otherwise closes a connection to anything else and starts afresh.
bool isOpenOn(const QString &where)
{
    if (isOpen()) {
        if (openedPath() == where)
            return true;
        close();
    }
    failure().clear();
    failureDetail().clear();
    return false;
}

// Keeps the connection just made when it is usable, or drops it and
// records why not.
bool finishOpening(bool usable, const QString &where, const QString &why)
{
    if (!usable) {
        QSqlDatabase::removeDatabase(ConnectionName);
        failure() = where + QStringLiteral("：") + why;
        return false;
    }
    openedPath() = where;
    return true;
}

bool openServer(const ServerAddress &address, int timeoutSeconds)
{
    const QString name = address.displayName();
    if (isOpenOn(name))
        return true;
    if (address.port <= 0) {
        failure() = name + QStringLiteral("：") + tx("服务端口不是有效的端口号");
        return false;
    }
    if (!QSqlDatabase::isDriverAvailable(SqlDialect::of(SqlBackend::PostgreSQL).driverName())) {
        failure() = name + QStringLiteral("：") + tx("缺少 PostgreSQL 数据库驱动（libqt6sql6-psql）");
        return false;
    }
    // The connection before goes first, with the statements prepared on it.
    close();
    bool ok = false;
    QString why;
    {
        QSqlDatabase db = addServerConnection(address, ConnectionName, timeoutSeconds);
        if (!db.open()) {
            failureDetail() = db.lastError().text().trimmed();
            why = tx("无法连接：%1").arg(plainServerError(failureDetail()));
        } else
            ok = isUsable(db, &why);
        if (!ok)
            db.close();
    }
    return finishOpening(ok, name, why);
}

bool openFile()
{
    const QFileInfo file(filePath());
    const QString path = file.absoluteFilePath();
    if (isOpenOn(path))
        return true;
    if (!file.isFile()) {
        failure() = tx("%1：数据库文件不存在").arg(path);
        return false;
    }

    close();
    bool ok = false;
    QString why;
    {
        const SqlDialect &dialect = SqlDialect::of(SqlBackend::SQLite);
        QSqlDatabase db = QSqlDatabase::addDatabase(dialect.driverName(), ConnectionName);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        db.setDatabaseName(readWriteUri(path));
        if (!db.open()) {
            why = tx("无法打开：%1").arg(db.lastError().text());
        } else {
            // Set before the first read, which may meet another program's
            // lock; on a file that is no database it fails, and the check
            // after it says why.
            dialect.configure(db);
            ok = isUsable(db, &why);
        }
        if (!ok)
            db.close();
    }
    return finishOpening(ok, path, why);
}

} // namespace

bool open(int timeoutSeconds)
{
    if (const std::optional<ServerAddress> &address = configuredServer())
        return openServer(*address, timeoutSeconds);
    return openFile();
}

namespace {

// Statements the program runs again and again (the writes of a store),
// prepared once per connection: a server is spared preparing and freeing
// each of them every time. Kept until the connection closes.
QHash<QString, QSqlQuery> &preparedStatements()
{
    static QHash<QString, QSqlQuery> statements;
    return statements;
}

} // namespace

QSqlQuery *preparedStatement(const QString &sql)
{
    // Statements whose text varies (a multi-row insert of so many lines)
    // would gather without end.
    constexpr qsizetype MaxStatements = 256;
    QHash<QString, QSqlQuery> &statements = preparedStatements();
    if (const auto found = statements.find(sql); found != statements.end())
        return &found.value();
    if (!isOpen())
        return nullptr;
    if (statements.size() >= MaxStatements)
        statements.clear();
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return nullptr;
    return &statements.insert(sql, query).value();
}

void forgetPreparedStatement(const QString &sql) { preparedStatements().remove(sql); }

void close()
{
    // Before the connection goes: a statement outliving it would keep it.
    preparedStatements().clear();
    if (!QSqlDatabase::contains(ConnectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(ConnectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(ConnectionName);
    openedPath().clear();
}

QString lastError() { return failure(); }

QString lastErrorDetail() { return failureDetail(); }

bool isOpen()
{
    return QSqlDatabase::contains(ConnectionName) && QSqlDatabase::database(ConnectionName, false).isOpen();
}

QSqlDatabase connection()
{
    if (!QSqlDatabase::contains(ConnectionName))
        return QSqlDatabase();
    return QSqlDatabase::database(ConnectionName, false);
}

QString filePath() { return configuredPath().isEmpty() ? AppPaths::databaseFile() : configuredPath(); }

void setFilePath(const QString &path)
{
    close();
    configuredPath() = path;
}

QSqlDatabase addServerConnection(const ServerAddress &address, const QString &name, int timeoutSeconds)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(SqlDialect::of(SqlBackend::PostgreSQL).driverName(), name);
    db.setHostName(address.host);
    db.setPort(address.port);
    db.setDatabaseName(address.database);
    db.setUserName(address.user);
    db.setPassword(address.password);
    // A server that does not answer is reported after a few seconds
    // instead of freezing the window.
    // Encrypted when the server offers it, unless the settings ask for more
    // (or less); anything else stored there is no option of libpq's.
    static const QStringList sslModes = {QStringLiteral("disable"),   QStringLiteral("allow"),
                                         QStringLiteral("prefer"),    QStringLiteral("require"),
                                         QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    const QString sslMode = sslModes.contains(address.sslMode) ? address.sslMode : QStringLiteral("prefer");
    // The server's notices ("... already exists, skipping") are for no one:
    // libpq would print them on the terminal.
    db.setConnectOptions(QStringLiteral("connect_timeout=%1;sslmode=%2;options=--client_min_messages=warning")
                             .arg(QString::number(qMax(1, timeoutSeconds)), sslMode));
    return db;
}

bool canConnect(const ServerAddress &address, QString *why)
{
    if (address.port <= 0) {
        *why = tx("服务端口不是有效的端口号");
        return false;
    }
    // A connection of its own, on whatever thread asks, never the program's.
    const OwnConnection connection(address);
    if (!connection.isOpen())
        *why = connection.why();
    return connection.isOpen();
}

void setServer(const std::optional<ServerAddress> &server)
{
    close();
    configuredServer() = server;
}

std::optional<ServerAddress> server() { return configuredServer(); }

SqlBackend backend() { return configuredServer() ? SqlBackend::PostgreSQL : SqlBackend::SQLite; }

const SqlDialect &dialect() { return SqlDialect::of(backend()); }

} // namespace Database
