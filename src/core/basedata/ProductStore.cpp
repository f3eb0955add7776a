/*
 * Keeps the products of tb_Product. Reads go through one helper that maps the fixed column list
 * into rows. A search wraps its text in an escaped LIKE pattern matched against code or name.
 * Insert and update first turn the price text into a number and refuse the write when it isn't
 * one. storeWithNames then runs the product write and adds any new unit and remark to their name
 * lists inside one write transaction. Only after that does told notify BaseDataChanges.
 */
#include "core/basedata/ProductStore.h"

#include "core/basedata/BaseDataChanges.h"
#include "core/basedata/NameListStore.h"
#include "core/data/AdoHelper.h"
#include "core/data/Database.h"
#include "core/data/SqlDialect.h"

namespace {

// The column order here fixes the value indexes 0 to 5 that read() takes.
const QString Columns = QStringLiteral("select ID, Code, Name, Unit, Price, Remark from tb_Product");

std::optional<QList<ProductRow>> read(const QString &sql, const QVariantList &params)
{
    QSqlQuery query = GetQuery(sql, params);
    if (!query.isActive())
        return std::nullopt;
    QList<ProductRow> rows;
    // The price comes back as a double and is turned back into a Decimal.
    while (query.next()) {
        rows.append({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                     query.value(3).toString(), Decimal::fromDouble(query.value(4).toDouble()),
                     query.value(5).toString()});
    }
    return rows;
}

// The LIKE pattern that finds text anywhere, with the text's own wildcard
// characters taken literally.
QString containsPattern(const QString &text)
{
    QString escaped = text;
    // Backslashes are doubled first so the backslashes added next are not doubled again. For
    // example, 5%_a\b becomes %5\%\_a\\b%.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// The price as the number to store, or nothing for a text the database
// must never see ("-", ".", pasted words, amounts out of range).
std::optional<QVariant> priceValue(const QString &price)
{
    const std::optional<Decimal> value = Decimal::parse(price);
    if (!value)
        return std::nullopt;
    // The parsed Decimal is stored as a double.
    return QVariant(value->toDouble());
}

DbResult told(const DbResult &result)
{
    if (result && result.rowsAffected > 0)
        BaseDataChanges::tableChanged(QStringLiteral("tb_Product"));
    return result;
}

// Runs the product's own write and adds its unit and remark to their lists
// when they are new there, all or nothing.
DbResult storeWithNames(const ProductInput &product, const QString &sql, const QVariantList &params)
{
    // runInTransaction may run this lambda again after a conflict or a lost connection, redoing
    // the product write and the list inserts each time. Any failed step returns early, so nothing
    // is committed and the product write is rolled back with the names. On success the product
    // write's own result is returned, so told sees the product's rows.
    const DbResult stored = runInTransaction(Transaction::Lock::Write, [&] {
        const DbResult written = RunWrite(sql, params);
        if (!written)
            return written;
        const QList<QPair<NameList, QString>> names = {{NameList::ProductUnit, product.unit},
                                                       {NameList::Remark, product.remark}};
        for (const auto &[list, text] : names) {
            const QString name = NameListStore::trimmedName(text);
            // A blank unit or remark adds nothing to its list. The list gets the trimmed text,
            // while the product row keeps the text as typed.
            if (name.isEmpty())
                continue;
            if (const DbResult added = NameListStore::insertWhenNew(list, name); !added)
                return added;
        }
        return written;
    });
    return told(stored);
}

} // namespace

namespace ProductStore {

std::optional<QList<ProductRow>> load() { return read(Columns + QStringLiteral(" order by ID desc"), {}); }

std::optional<QList<ProductRow>> search(const QString &text)
{
    const QString wanted = text.trimmed();
    // Text of blanks only is treated as no filter.
    if (wanted.isEmpty())
        return load();
    const QString pattern = containsPattern(wanted);
    const SqlDialect &dialect = Database::dialect();
    // One pattern is bound for the Code match and one for the Name match.
    return read(Columns + QStringLiteral(" where ") + dialect.likeIgnoringCase(QStringLiteral("Code"))
                    + QStringLiteral(" or ") + dialect.likeIgnoringCase(QStringLiteral("Name"))
                    + QStringLiteral(" order by ID desc"),
                {pattern, pattern});
}

bool exists(const QString &name) { return NameExists(QStringLiteral("tb_Product"), name); }

DbResult insert(const ProductInput &product)
{
    const std::optional<QVariant> price = priceValue(product.price);
    // Refused before any connection or transaction, and without an error report.
    if (!price)
        return DbResult::refused();
    return storeWithNames(
        product, QStringLiteral("insert into tb_Product (Code, Name, Unit, Price, Remark) values (?, ?, ?, ?, ?)"),
        {product.code, product.name, product.unit, *price, product.remark});
}

DbResult update(qint64 id, const ProductInput &product)
{
    const std::optional<QVariant> price = priceValue(product.price);
    if (!price)
        return DbResult::refused();
    // An unknown ID changes no row, so RunWrite fails and the name inserts are rolled back with
    // it.
    return storeWithNames(product,
                          QStringLiteral("update tb_Product set Code = ?, Name = ?, Unit = ?, Price = ?, Remark = ?"
                                         " where ID = ?"),
                          {product.code, product.name, product.unit, *price, product.remark, id});
}

// Removing a product leaves its unit and remark in their lists.
DbResult remove(qint64 id) { return told(RunWrite(QStringLiteral("delete from tb_Product where ID = ?"), {id})); }

} // namespace ProductStore
