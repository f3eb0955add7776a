#include "core/backup/TableCopy.h"

#include "core/data/SqlDialect.h"
#include "core/i18n/UiText.h"

#include <QMetaType>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace {

// Rows between two progress reports.
constexpr qint64 ReportEvery = 500;

// A table of the target with the matching names in the source: the two
// backends spell the same names in different letter cases.
struct TablePair
{
    QString source;
    QString target;
    QStringList sourceColumns;
    QStringList targetColumns;
};

std::optional<QString> findIgnoringCase(const QStringList &names, const QString &name)
{
    for (const QString &candidate : names) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return std::nullopt;
}

QString errorText(const QSqlError &error)
{
    const QString text = error.text().trimmed();
    return text.isEmpty() ? tx("未知的数据库错误") : text;
}

// Pairs every table and column of to with those of from; empty when every
// one was found, otherwise what is missing.
QString pairTables(QSqlDatabase from, QSqlDatabase to, std::vector<TablePair> *pairs)
{
    const QStringList targetTables = SqlDialect::of(to).tableNames(to);
    if (targetTables.isEmpty())
        return tx("目标数据库中没有本程序的数据表");
    const QStringList sourceTables = SqlDialect::of(from).tableNames(from);
    for (const QString &target : targetTables) {
        const std::optional<QString> source = findIgnoringCase(sourceTables, target);
        if (!source)
            return tx("数据中缺少表：%1").arg(target);
        TablePair pair{*source, target, {}, SqlDialect::of(to).columnNames(to, target)};
        const QStringList sourceColumns = SqlDialect::of(from).columnNames(from, *source);
        for (const QString &column : pair.targetColumns) {
            const std::optional<QString> found = findIgnoringCase(sourceColumns, column);
            if (!found)
                return tx("数据中缺少列：%1").arg(target + QLatin1Char('.') + column);
            pair.sourceColumns << *found;
        }
        pairs->push_back(pair);
    }
    return QString();
}

QString quotedList(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted << TableCopy::quoted(name);
    return quoted.join(QStringLiteral(", "));
}

QString copyTable(QSqlDatabase from, QSqlDatabase to, const TablePair &pair, qint64 *done, qint64 total,
                  const TableCopy::StepReport &step)
{
    QSqlQuery read(from);
    read.setForwardOnly(true);
    read.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!read.exec(
            QStringLiteral("select %1 from %2").arg(quotedList(pair.sourceColumns), TableCopy::quoted(pair.source))))
        return tx("无法读取表 %1：%2").arg(pair.source, errorText(read.lastError()));

    QStringList marks;
    for (int i = 0; i < pair.targetColumns.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery write(to);
    if (!write.prepare(
            QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(TableCopy::quoted(pair.target), quotedList(pair.targetColumns), marks.join(QStringLiteral(", ")))))
        return tx("无法写入表 %1：%2").arg(pair.target, errorText(write.lastError()));

    const SqlDialect &target = SqlDialect::of(to);
    while (read.next()) {
        const QSqlRecord record = read.record();
        for (int i = 0; i < pair.targetColumns.size(); ++i)
            write.bindValue(i, target.storedValue(read.value(i), record.field(i).metaType()));
        if (!write.exec())
            return tx("无法写入表 %1：%2").arg(pair.target, errorText(write.lastError()));
        if (++*done % ReportEvery == 0 && step)
            step(*done, total);
    }
    if (read.lastError().isValid())
        return tx("无法读取表 %1：%2").arg(pair.source, errorText(read.lastError()));
    return QString();
}

} // namespace

namespace TableCopy {

QString quoted(const QString &name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

qint64 rowCount(QSqlDatabase db, const QString &table)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("select count(*) from %1").arg(quoted(table))) || !query.next())
        return -1;
    return query.value(0).toLongLong();
}

QString replaceAll(QSqlDatabase from, QSqlDatabase to, const StepReport &step)
{
    std::vector<TablePair> pairs;
    const QString missing = pairTables(from, to, &pairs);
    if (!missing.isEmpty())
        return missing;

    QStringList targets;
    qint64 total = 0;
    for (const TablePair &pair : pairs) {
        const qint64 rows = rowCount(from, pair.source);
        if (rows < 0)
            return tx("无法读取表 %1：%2").arg(pair.source, errorText(from.lastError()));
        total += rows;
        targets << pair.target;
    }

    QSqlQuery statement(to);
    // Another desk must not add a row between emptying and filling.
    const QString lock = SqlDialect::of(to).lockAgainstWriters(targets);
    if (!lock.isEmpty() && !statement.exec(lock))
        return tx("无法锁定数据表：%1").arg(errorText(statement.lastError()));
    for (const QString &table : std::as_const(targets)) {
        if (!statement.exec(QStringLiteral("delete from %1").arg(quoted(table))))
            return tx("无法清空表 %1：%2").arg(table, errorText(statement.lastError()));
    }

    qint64 done = 0;
    if (step)
        step(0, total);
    for (const TablePair &pair : pairs) {
        const QString error = copyTable(from, to, pair, &done, total, step);
        if (!error.isEmpty())
            return error;
    }

    // A number once handed out stays used, also across the copy: the
    // receipt list shows the newest ID first.
    for (const TablePair &pair : pairs) {
        const SqlDialect &target = SqlDialect::of(to);
        const SqlDialect &source = SqlDialect::of(from);
        const QString column = target.identityColumn(to, pair.target);
        if (column.isEmpty())
            continue;
        const QString sourceColumn = source.identityColumn(from, pair.source);
        const std::optional<qint64> last =
            sourceColumn.isEmpty() ? std::optional<qint64>(0) : source.lastIdentity(from, pair.source, sourceColumn);
        if (!last || !target.continueIdentityAfter(to, pair.target, column, *last))
            return tx("无法设置表 %1 的编号").arg(pair.target);
    }
    if (step)
        step(total, total);
    return QString();
}

} // namespace TableCopy
