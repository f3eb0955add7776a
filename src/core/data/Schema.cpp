#include "core/data/Schema.h"

#include "core/base/Password.h"
#include "core/data/OwnConnection.h"
#include "core/data/SqlDialect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

#include <map>

// The migrations live in a resource of the static core library; the linker
// keeps its initializer only when something calls it.
static void initSchemaResource() { Q_INIT_RESOURCE(schema); }

namespace {

// Migration files are named "NNN_description.sql" and numbered 1, 2, 3 ...
// without gaps; the number is the schema version the file leads to. Each
// backend has its own files, which build the same tables.
std::map<int, QString> findMigrationFiles(SqlBackend backend)
{
    initSchemaResource();
    std::map<int, QString> found;
    static const QRegularExpression name(QStringLiteral("^(\\d+)_.*\\.sql$"));
    const QDir dir(SqlDialect::of(backend).migrationFolder());
    for (const QString &entry : dir.entryList(QDir::Files, QDir::Name)) {
        const auto match = name.match(entry);
        if (match.hasMatch())
            found.emplace(match.captured(1).toInt(), dir.filePath(entry));
    }
    return found;
}

const std::map<int, QString> &migrationFiles(SqlBackend backend = SqlBackend::SQLite)
{
    static const std::map<int, QString> sqlite = findMigrationFiles(SqlBackend::SQLite);
    static const std::map<int, QString> postgres = findMigrationFiles(SqlBackend::PostgreSQL);
    return backend == SqlBackend::PostgreSQL ? postgres : sqlite;
}

QString lastErrorText(const QSqlError &error)
{
    return error.text().isEmpty() ? QStringLiteral("unknown database error") : error.text();
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// A script is split into statements at lines that end with ';'. Lines that
// are only a "--" comment are dropped. Two bodies hold statements of their
// own and run to their end: a function's between "$$" marks (a server) and
// a trigger's from a line that is "BEGIN" to one that is "END;". A ';' ending
// a line inside a text literal would still cut the statement, so migration
// files must not contain one.
QStringList splitStatements(const QString &script)
{
    QStringList statements;
    QString current;
    bool inDollarBody = false;
    bool inTrigger = false;
    const auto flush = [&] {
        const QString statement = current.trimmed();
        if (!statement.isEmpty() && statement != QLatin1String(";"))
            statements << statement;
        current.clear();
        inTrigger = false;
    };
    for (const QString &line : script.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("--")))
            continue;
        if (line.count(QLatin1String("$$")) % 2 == 1)
            inDollarBody = !inDollarBody;
        current += line;
        current += QLatin1Char('\n');
        if (trimmed.compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) == 0
            && current.trimmed().startsWith(QLatin1String("CREATE TRIGGER"), Qt::CaseInsensitive))
            inTrigger = true;
        if (inDollarBody || !trimmed.endsWith(QLatin1Char(';')))
            continue;
        if (!inTrigger || trimmed.compare(QLatin1String("END;"), Qt::CaseInsensitive) == 0)
            flush();
    }
    flush();
    return statements;
}

// Runs one migration and the version stamp in one transaction.
bool applyMigration(QSqlDatabase db, int version, const QString &file, QString *error)
{
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("cannot read migration %1").arg(file));
        return false;
    }
    QStringList statements = splitStatements(QString::fromUtf8(source.readAll()));
    statements << SqlDialect::of(db).versionStamp(version);

    if (!db.transaction()) {
        setError(error,
                 QStringLiteral("cannot begin migration %1: %2").arg(version).arg(lastErrorText(db.lastError())));
        return false;
    }
    for (const QString &statement : statements) {
        QSqlQuery query(db);
        if (!query.exec(statement)) {
            const QString text = QStringLiteral("migration %1 failed: %2\n%3")
                                     .arg(version)
                                     .arg(lastErrorText(query.lastError()), statement);
            query.finish();
            db.rollback();
            setError(error, text);
            return false;
        }
    }
    if (!db.commit()) {
        const QString text =
            QStringLiteral("cannot commit migration %1: %2").arg(version).arg(lastErrorText(db.lastError()));
        db.rollback();
        setError(error, text);
        return false;
    }
    return true;
}

// Runs the migrations after the stored version up to target.
// The version of the first schema, as a database made without the
// program's migrations has it.
constexpr int FirstVersion = 1;

bool migrateTo(QSqlDatabase db, int target, QString *error);

// Every table of the first schema with its columns, read from a fresh
// in-memory database built by the first migration: what a database made
// without the program's migrations holds.
std::map<QString, QStringList> firstTables(QString *error)
{
    std::map<QString, QStringList> tables;
    {
        const OwnConnection reference(QStringLiteral(":memory:"), OwnConnection::FileMode::Create);
        if (reference.isOpen() && migrateTo(reference.db(), FirstVersion, error)) {
            const QStringList names = reference.dialect().tableNames(reference.db());
            for (const QString &table : names)
                tables.emplace(table, reference.dialect().columnNames(reference.db(), table));
        }
    }
    return tables;
}

} // namespace

namespace Schema {

bool adoptUnversioned(QSqlDatabase db, QString *missing, QString *error)
{
    missing->clear();
    const auto tables = firstTables(error);
    if (tables.empty()) {
        if (error && error->isEmpty())
            *error = QStringLiteral("cannot build the current schema to compare with");
        return false;
    }
    for (const auto &table : tables) {
        const QStringList present = SqlDialect::of(db).columnNames(db, table.first);
        if (present.isEmpty()) {
            *missing = table.first;
            return false;
        }
        for (const QString &column : table.second) {
            if (!present.contains(column, Qt::CaseInsensitive)) {
                *missing = table.first + QLatin1Char('.') + column;
                return false;
            }
        }
    }
    const QStringList stamp = SqlDialect::of(db).versionStamp(FirstVersion);
    for (const QString &statement : stamp) {
        QSqlQuery query(db);
        if (!query.exec(statement)) {
            setError(error, lastErrorText(query.lastError()));
            return false;
        }
    }
    return migrate(db, error);
}

int currentVersion() { return int(migrationFiles().size()); }

int storedVersion(QSqlDatabase db) { return SqlDialect::of(db).storedVersion(db).value_or(-1); }

bool migrate(QSqlDatabase db, QString *error) { return migrateTo(db, currentVersion(), error); }

} // namespace Schema

namespace {

bool migrateTo(QSqlDatabase db, int target, QString *error)
{
    // Two desks starting on a new server database at once: the second waits
    // here until the first has finished and then reads the version it left.
    const SqlDialect &dialect = SqlDialect::of(db);
    if (const QString lock = dialect.migrationLock(); !lock.isEmpty()) {
        QSqlQuery query(db);
        if (!query.exec(lock)) {
            setError(
                error,
                QStringLiteral("cannot lock the database for its migration: %1").arg(lastErrorText(query.lastError())));
            return false;
        }
    }
    const auto unlock = qScopeGuard([&] {
        if (const QString statement = dialect.migrationUnlock(); !statement.isEmpty())
            QSqlQuery(db).exec(statement);
    });
    const int stored = Schema::storedVersion(db);
    if (stored < 0) {
        setError(error, QStringLiteral("cannot read the schema version: %1").arg(lastErrorText(db.lastError())));
        return false;
    }
    const int current = target;
    if (stored > current) {
        setError(error, QStringLiteral("the database has schema version %1, newer than this "
                                       "program's %2")
                            .arg(stored)
                            .arg(current));
        return false;
    }
    const auto &files = migrationFiles(dialect.backend());
    for (int version = stored + 1; version <= current; ++version) {
        const auto file = files.find(version);
        if (file == files.end()) {
            setError(error, QStringLiteral("migration %1 is missing").arg(version));
            return false;
        }
        if (!applyMigration(db, version, file->second, error))
            return false;
    }
    return true;
}

} // namespace

namespace Schema {

bool initialize(QSqlDatabase db, QString *error)
{
    if (!migrate(db, error))
        return false;
    const QString hash = Password::hash(QString());
    // Only the empty password the migration leaves: another desk that
    // initialized the same server database first may have set it already.
    QSqlQuery query(db);
    query.prepare(QStringLiteral("update tb_User set PWD = ? where UserName = ? and PWD = ''"));
    query.addBindValue(hash);
    query.addBindValue(QStringLiteral("admin"));
    QSqlQuery admin(db);
    admin.prepare(QStringLiteral("select count(*) from tb_User where UserName = ?"));
    admin.addBindValue(QStringLiteral("admin"));
    if (hash.isEmpty())
        setError(error, QStringLiteral("cannot hash the administrator's password"));
    else if (!query.exec())
        setError(error,
                 QStringLiteral("cannot set the administrator's password: %1").arg(lastErrorText(query.lastError())));
    else if (query.numRowsAffected() != 1 && !(admin.exec() && admin.next() && admin.value(0).toInt() == 1))
        setError(error, QStringLiteral("the administrator account is missing"));
    else
        return true;
    return false;
}

bool createDatabaseFile(const QString &path, QString *error)
{
    if (QFileInfo::exists(path)) {
        setError(error, QStringLiteral("%1 already exists").arg(path));
        return false;
    }
    if (!QSqlDatabase::isDriverAvailable(SqlDialect::of(SqlBackend::SQLite).driverName())) {
        setError(error, QStringLiteral("the SQLite driver is not available"));
        return false;
    }

    bool ok = false;
    {
        const OwnConnection db(path, OwnConnection::FileMode::Create);
        if (!db.isOpen())
            setError(error, QStringLiteral("cannot create %1: %2").arg(path, db.why()));
        else
            ok = initialize(db.db(), error);
    }

    if (!ok) {
        // A half-made file would later be taken for a database; remove it.
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-journal"));
    }
    return ok;
}

} // namespace Schema
