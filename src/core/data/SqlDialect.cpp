#include "core/data/SqlDialect.h"

#include "core/data/PostgresDialect.h"
#include "core/data/SqliteDialect.h"

const SqlDialect &SqlDialect::of(SqlBackend backend)
{
    static const SqliteDialect sqlite;
    static const PostgresDialect postgres;
    if (backend == SqlBackend::PostgreSQL)
        return postgres;
    return sqlite;
}

const SqlDialect &SqlDialect::of(const QSqlDatabase &db)
{
    return of(db.driverName() == of(SqlBackend::PostgreSQL).driverName() ? SqlBackend::PostgreSQL : SqlBackend::SQLite);
}
