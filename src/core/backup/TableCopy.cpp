/*
 * Replaces every row of one database with the rows of another that has the same tables, inside
 * whatever transaction the caller holds. replaceAll pairs each target table and column with the
 * source's by name, ignoring letter case, and counts the source rows so that progress runs from 0
 * to that total over all tables. It then locks the copied tables and the kept-sum tables against
 * writers, pauses the kept sums and empties the targets. copyTable fills each one, through a
 * server stream where ServerCopyIn allows it and through batched multi-row inserts otherwise. Each
 * identity counter then continues after the source's last ID, and the kept sums are rebuilt from
 * the copied rows.
 */
#include "core/backup/TableCopy.h"

#include "core/data/ServerCopyIn.h"
#include "core/data/SqlDialect.h"
#include "core/i18n/UiText.h"
#include "core/stats/KeptSums.h"

#include <QMetaType>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Rows written by one statement: a round trip to a server costs more
// than the rows it carries, and one statement binds at most this many
// values (below both databases' limits).
constexpr int RowsPerInsert = 500;
// batchRows caps a batch at this many bound values: 40 columns still give 500 rows, while 100
// columns give 30000 / 100 = 300.
constexpr int MaxValuesPerInsert = 30000;

// A table of the target with the matching names in the source: the two
// backends spell the same names in different letter cases.
struct TablePair
{
    QString source;
    QString target;
    // sourceColumns[i] is the source's spelling of targetColumns[i], so both lists follow the
    // target's column order.
    QStringList sourceColumns;
    QStringList targetColumns;
};

// Returns the candidate's own spelling, and the first match if several differ only in case.
std::optional<QString> findIgnoringCase(const QStringList &names, const QString &name)
{
    for (const QString &candidate : names) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return std::nullopt;
}

// Keeps a failure from ever producing an empty message, which callers would take for success.
QString errorText(const QSqlError &error)
{
    const QString text = error.text().trimmed();
    return text.isEmpty() ? tx("未知的数据库错误") : text;
}

// Pairs every table and column of to with those of from; empty when every
// one was found, otherwise what is missing.
QString pairTables(QSqlDatabase from, QSqlDatabase to, std::vector<TablePair> *pairs)
{
    // Only the target's tables drive the copy: source tables or columns the target lacks are
    // ignored, while anything the target has that the source lacks fails.
    const QStringList targetTables = SqlDialect::of(to).tableNames(to);
    if (targetTables.isEmpty())
        return tx("目标数据库中没有本程序的数据表");
    const QStringList sourceTables = SqlDialect::of(from).tableNames(from);
    for (const QString &target : targetTables) {
        // The kept sums are made from the copied rows afterwards.
        if (KeptSums::isKeptTable(target))
            continue;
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

// done carries the rows written across all tables, so step always reports against the whole copy's
// total.
QString copyTable(QSqlDatabase from, QSqlDatabase to, const TablePair &pair, qint64 *done, qint64 total,
                  const TableCopy::StepReport &step)
{
    QSqlQuery read(from);
    read.setForwardOnly(true);
    // High precision hands numeric values over as text, so amounts are not rounded through a
    // double on the way.
    read.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!read.exec(
            QStringLiteral("select %1 from %2").arg(quotedList(pair.sourceColumns), TableCopy::quoted(pair.source))))
        return tx("无法读取表 %1：%2").arg(pair.source, errorText(read.lastError()));

    const int columns = int(pair.targetColumns.size());
    // The columns' types, read once: a record per row costs more than
    // the row's values.
    std::vector<QMetaType> types;
    // Field types are looked up by position, which matches because the select names the columns in
    // the pair's order.
    const QSqlRecord record = read.record();
    for (int i = 0; i < columns; ++i)
        types.push_back(record.field(i).metaType());
    const SqlDialect &target = SqlDialect::of(to);
    QVariantList values;

    // On the stream path progress is reported every RowsPerInsert rows, since the stream gives no
    // batches of its own.
    if (ServerCopyIn::canUse(to)) {
        // A server takes the rows as one stream.
        ServerCopyIn copy(
            to, QStringLiteral("%1 (%2)").arg(TableCopy::quoted(pair.target), quotedList(pair.targetColumns)));
        if (!copy.isOpen())
            return tx("无法写入表 %1：%2").arg(pair.target, copy.errorText());
        qint64 rows = 0;
        while (read.next()) {
            values.clear();
            for (int i = 0; i < columns; ++i)
                values << target.storedValue(read.value(i), types[size_t(i)]);
            if (!copy.addRow(values))
                return tx("无法写入表 %1：%2").arg(pair.target, copy.errorText());
            if (++rows % RowsPerInsert == 0 && step)
                step(*done + rows, total);
        }
        // next() returns false both at the end and on a read error; only lastError tells them
        // apart.
        if (read.lastError().isValid())
            return tx("无法读取表 %1：%2").arg(pair.source, errorText(read.lastError()));
        if (!copy.finish())
            return tx("无法写入表 %1：%2").arg(pair.target, copy.errorText());
        *done += rows;
        if (step)
            step(*done, total);
        return QString();
    }

    // Both max(1, …) guards keep a table without columns from dividing by zero or producing a
    // batch of zero rows.
    const int batchRows = std::max(1, std::min(RowsPerInsert, MaxValuesPerInsert / std::max(1, columns)));
    const auto insertFor = [&](int rows) {
        QStringList marks;
        for (int i = 0; i < columns; ++i)
            marks << QStringLiteral("?");
        QStringList tuples;
        for (int i = 0; i < rows; ++i)
            tuples << QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        return QStringLiteral("insert into %1 (%2) values %3")
            .arg(TableCopy::quoted(pair.target), quotedList(pair.targetColumns), tuples.join(QStringLiteral(", ")));
    };
    // Prepared once and reused for every full batch; only a shorter last batch needs a statement
    // of its own.
    QSqlQuery fullBatch(to);
    if (!fullBatch.prepare(insertFor(batchRows)))
        return tx("无法写入表 %1：%2").arg(pair.target, errorText(fullBatch.lastError()));

    values.reserve(qsizetype(batchRows) * columns);
    // Writes the rows gathered in values: a full batch through the
    // statement prepared once, the last few through one of their own.
    const auto flush = [&]() -> QString {
        // rows equals batchRows only for a full batch: with 1234 rows and a batch of 500, two full
        // flushes run, then one of 234.
        const int rows = int(values.size() / std::max(1, columns));
        if (rows == 0)
            return QString();
        QSqlQuery partial(to);
        // The partial query is prepared only when the batch is short, so the full-batch statement
        // is never re-prepared.
        QSqlQuery &write = rows == batchRows ? fullBatch : partial;
        if (rows != batchRows && !write.prepare(insertFor(rows)))
            return tx("无法写入表 %1：%2").arg(pair.target, errorText(write.lastError()));
        for (qsizetype i = 0; i < values.size(); ++i)
            write.bindValue(int(i), values.at(i));
        if (!write.exec())
            return tx("无法写入表 %1：%2").arg(pair.target, errorText(write.lastError()));
        values.clear();
        *done += rows;
        if (step)
            step(*done, total);
        return QString();
    };
    while (read.next()) {
        for (int i = 0; i < columns; ++i)
            values << target.storedValue(read.value(i), types[size_t(i)]);
        if (values.size() == qsizetype(batchRows) * columns) {
            if (const QString error = flush(); !error.isEmpty())
                return error;
        }
    }
    // Writes the remainder that never filled a batch; with no rows left this returns at once.
    if (const QString error = flush(); !error.isEmpty())
        return error;
    // Checked after the last flush, so the rows read before a read error are already written when
    // the error returns.
    if (read.lastError().isValid())
        return tx("无法读取表 %1：%2").arg(pair.source, errorText(read.lastError()));
    return QString();
}

} // namespace

namespace TableCopy {

QString quoted(const QString &name)
{
    QString inner = name;
    // Doubling embedded quotes keeps a name such as a"b a single identifier: "a""b".
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

qint64 rowCount(QSqlDatabase db, const QString &table)
{
    QSqlQuery query(db);
    // -1 marks a failed count; replaceAll turns it into an error, and freshProblem treats it as
    // not empty.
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
        // The sum is the total that step reports against; an empty source gives 0.
        const qint64 rows = rowCount(from, pair.source);
        if (rows < 0)
            return tx("无法读取表 %1：%2").arg(pair.source, errorText(from.lastError()));
        total += rows;
        targets << pair.target;
    }

    QSqlQuery statement(to);
    // Another desk must not add a row between emptying and filling.
    QStringList locked = targets;
    for (const QString &table : SqlDialect::of(to).tableNames(to)) {
        if (KeptSums::isKeptTable(table))
            locked << table;
    }
    const QString lock = SqlDialect::of(to).lockAgainstWriters(locked);
    // An empty statement means this dialect has no lock to take, and the step is skipped.
    if (!lock.isEmpty() && !statement.exec(lock))
        return tx("无法锁定数据表：%1").arg(errorText(statement.lastError()));
    // The kept sums wait while the rows are copied, then are made in one
    // pass from them.
    for (const QString &sql : KeptSums::pauseStatements()) {
        if (!statement.exec(sql))
            return tx("无法清空合计数据：%1").arg(errorText(statement.lastError()));
    }
    // Every paired table is emptied before any is filled, so the order in which tables are filled
    // does not meet stale rows.
    for (const QString &table : std::as_const(targets)) {
        if (!statement.exec(QStringLiteral("delete from %1").arg(quoted(table))))
            return tx("无法清空表 %1：%2").arg(table, errorText(statement.lastError()));
    }

    qint64 done = 0;
    // Reports the start even when nothing is to be copied, so a caller sees 0 before the final
    // total.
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
        // Tables without an identity column are skipped; a source without one continues from 0.
        const QString column = target.identityColumn(to, pair.target);
        if (column.isEmpty())
            continue;
        const QString sourceColumn = source.identityColumn(from, pair.source);
        const std::optional<qint64> last =
            sourceColumn.isEmpty() ? std::optional<qint64>(0) : source.lastIdentity(from, pair.source, sourceColumn);
        // A source whose last ID cannot be read fails the whole copy, the same as a failure to set
        // the counter.
        if (!last || !target.continueIdentityAfter(to, pair.target, column, *last))
            return tx("无法设置表 %1 的编号").arg(pair.target);
    }
    for (const QString &sql : KeptSums::refillStatements(SqlDialect::of(to))) {
        if (!statement.exec(sql))
            return tx("无法计算合计数据：%1").arg(errorText(statement.lastError()));
    }
    // The final report comes only after the kept sums are refilled, so 100% means the copy is
    // complete.
    if (step)
        step(total, total);
    return QString();
}

} // namespace TableCopy
