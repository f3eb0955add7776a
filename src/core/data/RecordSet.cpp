#include "core/data/RecordSet.h"

#include <QSqlQuery>
#include <QSqlRecord>

RecordSet RecordSet::fromQuery(QSqlQuery &query)
{
    RecordSet set;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        set.fields << record.fieldName(i);
    while (query.next()) {
        QVariantList row;
        row.reserve(set.fields.size());
        for (int i = 0; i < set.fields.size(); ++i)
            row << query.value(i);
        set.rows.append(row);
    }
    return set;
}
