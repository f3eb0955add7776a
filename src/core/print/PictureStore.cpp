/*
 * Keeps named picture bytes in tb_Picture. save upserts on a conflict over Name, so Name must be
 * unique, and load reads the first matching row.
 */
#include "core/print/PictureStore.h"

#include "core/data/AdoHelper.h"

#include <QSqlQuery>

namespace PictureStore {

DbResult save(const QString &name, const QByteArray &bytes)
{
    return RunWrite(QStringLiteral("insert into tb_Picture (Name, Data) values (?, ?)"
                                   " on conflict (Name) do update set Data = excluded.Data"),
                    {name, bytes});
}

std::optional<QByteArray> load(const QString &name)
{
    QSqlQuery query;
    if (!RunStatement(QStringLiteral("GetQuery"), QStringLiteral("select Data from tb_Picture where Name = ?"), {name},
                      &query)
        || !query.next())
        return std::nullopt;
    return query.value(0).toByteArray();
}

} // namespace PictureStore
