/*
 * Report goes through GetQuery, which shows errors. Silent skips a closed database and runs the
 * statement directly, returning an inactive query on any failure.
 */
#include "core/basedata/BaseDataRead.h"

#include "core/data/AdoHelper.h"
#include "core/data/Database.h"

QSqlQuery readBaseData(const QString &sql, ReadFailure failure, const QVariantList &params)
{
    if (failure == ReadFailure::Report)
        return GetQuery(sql, params);
    if (!Database::isOpen())
        return QSqlQuery();
    QSqlQuery query;
    if (!RunStatement(QStringLiteral("GetQuery"), sql, params, &query))
        return QSqlQuery();
    return query;
}
