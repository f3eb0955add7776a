/*
 * Builds the SQL text and parameter lists shared by the file and server readers, and sums and
 * sorts sale lines. whereFor turns the conditions into a where clause whose `?` marks match
 * where.params one for one. The select builders append that clause, or keptSumWhere's clause, so
 * callers bind the params in the same order. spansFor splits a date range into stored year, month
 * and day spans for the kept sums. SaleTotals::result decodes the hash keys built by makeKey back
 * into rows, storedDate parses the stored date text, and the helpers read the result rows.
 */
#include "core/stats/StatQueries.h"

#include "core/audit/ReceiptLogStore.h"

#include <algorithm>

namespace StatQueries {

// Every add pushes the SQL part and its one parameter together, which keeps the `?` order and
// where.params aligned. The voided condition is always appended, so the clause is never empty and
// always starts with " where ".
Where whereFor(const SqlDialect &dialect, const StatConditions &c, const QString &prefix, bool voided)
{
    Where where;
    QStringList parts;
    auto add = [&](const QString &condition, const QString &value) {
        parts << condition;
        where.params << value;
    };
    const auto column = [&](const char *name) { return prefix + QLatin1String(name); };
    // One bound alone adds no date condition. For a single day D, the text must be >= "D" and <
    // the next day's text, so "D 23:59:59" counts and the next day's midnight does not.
    if (c.begin && c.end) {
        // Stored dates are "yyyy-MM-dd hh:mm:ss" (or the day alone), so a
        // text comparison with the days themselves takes both days whole.
        add(column("ReceiptDate") + QStringLiteral(" >= ?"), c.begin->toString(QStringLiteral("yyyy-MM-dd")));
        add(column("ReceiptDate") + QStringLiteral(" < ?"), c.end->addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
    }
    if (c.receiptNO)
        add(dialect.containsIgnoringCase(column("ReceiptNO")), *c.receiptNO);
    // Names compare as everywhere in the program: A-Z in either case.
    if (c.payUnit)
        add(dialect.equalsIgnoringCase(column("PayUnit")), *c.payUnit);
    if (c.payType)
        add(dialect.equalsIgnoringCase(column("PayType")), *c.payType);
    if (c.accountant)
        add(dialect.equalsIgnoringCase(column("Accountant")), *c.accountant);
    if (c.payee)
        add(dialect.equalsIgnoringCase(column("Payee")), *c.payee);
    if (c.product) {
        // The subquery matches a receipt that has at least one line containing the product text.
        // Its outer receipt number is written with the table name, because a bare ReceiptNO inside
        // the subquery would resolve to tb_ReceiptDetail's own column.
        add(QStringLiteral("exists (select 1 from tb_ReceiptDetail pd where ")
                + dialect.equalsIgnoringCase(QStringLiteral("pd.ReceiptNO"),
                                             prefix.isEmpty() ? QStringLiteral("tb_ReceiptMain.ReceiptNO")
                                                              : column("ReceiptNO"))
                + QStringLiteral(" and ") + dialect.containsIgnoringCase(QStringLiteral("pd.Product"))
                + QLatin1Char(')'),
            *c.product);
    }
    // Named with its table: inside the condition's subquery a bare
    // ReceiptNO would be the state's own.
    parts << ReceiptLogStore::voidedCondition(
        dialect, prefix.isEmpty() ? QStringLiteral("tb_ReceiptMain.ReceiptNO") : column("ReceiptNO"), voided);
    where.sql = QStringLiteral(" where ") + parts.join(QStringLiteral(" and "));
    return where;
}

QString countSelect(const Where &where) { return QStringLiteral("select count(*) from tb_ReceiptMain") + where.sql; }

QString receiptSelect(const Where &where)
{
    // ID desc orders receipts stored with the same date text, so the order is fixed.
    return QStringLiteral("select ID, ReceiptNO, ReceiptDate, PayUnit, PayUnitPhone, PayUnitAddress,"
                          " PayType, Accountant, Payee, TotalMoney, Remark from tb_ReceiptMain")
           + where.sql + QStringLiteral(" order by ReceiptDate desc, ID desc");
}

QString lineSelect(const SqlDialect &dialect, const Where &joinedWhere, bool joined, bool ofProduct)
{
    // Without the join, joinedWhere is ignored; the only parameter is the product, when ofProduct
    // is set.
    if (!joined) {
        return QStringLiteral("select ReceiptNO, Product, ProUnit, Price, Num, SubTotal from tb_ReceiptDetail")
               + (ofProduct ? QStringLiteral(" where ") + dialect.containsIgnoringCase(QStringLiteral("Product"))
                            : QString());
    }
    // SQLite joins in the order written with "cross join": the receipts
    // first, then their lines through the number index. The server plans
    // the order itself.
    return QStringLiteral("select d.ReceiptNO, d.Product, d.ProUnit, d.Price, d.Num, d.SubTotal"
                          " from tb_ReceiptMain m")
           + dialect.joinInWrittenOrder() + QStringLiteral("tb_ReceiptDetail d on ")
           + dialect.equalsIgnoringCase(QStringLiteral("d.ReceiptNO"), QStringLiteral("m.ReceiptNO")) + joinedWhere.sql
           + (ofProduct ? QStringLiteral(" and ") + dialect.containsIgnoringCase(QStringLiteral("d.Product"))
                        : QString());
}

QString saleSumSelect(const SqlDialect &dialect, const Where &joinedWhere, bool ofProduct)
{
    // The constant '' fills the number column, so the grouped rows keep LineColumn's positions and
    // SaleTotals::addLine reads them like single lines.
    return QStringLiteral("select '', d.Product, d.ProUnit, d.Price, sum(d.Num), sum(d.SubTotal) from tb_ReceiptMain m")
           + dialect.joinInWrittenOrder() + QStringLiteral("tb_ReceiptDetail d on ")
           + dialect.equalsIgnoringCase(QStringLiteral("d.ReceiptNO"), QStringLiteral("m.ReceiptNO")) + joinedWhere.sql
           + (ofProduct ? QStringLiteral(" and ") + dialect.containsIgnoringCase(QStringLiteral("d.Product"))
                        : QString())
           + QStringLiteral(" group by d.Product, d.ProUnit, d.Price");
}

QStringList lineParams(const Where &joinedWhere, bool joined, const StatConditions &conditions)
{
    // The product parameter goes last because the product clause is appended after the where
    // clause. A joined product condition therefore binds the product twice: once in the exists
    // subquery and once here.
    QStringList params = joined ? joinedWhere.params : QStringList();
    if (conditions.product)
        params << *conditions.product;
    return params;
}

bool keptSumsServe(const StatConditions &c)
{
    // Only date and product conditions leave the kept sums usable; any condition on the receipt
    // itself needs the lines.
    return !c.receiptNO && !c.payUnit && !c.payType && !c.accountant && !c.payee;
}

std::vector<SpanRange> spansFor(const std::optional<QDate> &begin, const std::optional<QDate> &end)
{
    // A missing bound gives one kind-4 range with empty bounds, which keptSumWhere turns into
    // every kept year.
    if (!begin || !end)
        return {SpanRange()};
    std::vector<SpanRange> ranges;
    // A span of the same kind as the previous one extends that range's `to`; otherwise a new range
    // starts. From the 15th of a month to the last day of the next year, this gives days to the
    // month's end, then months to December, then one year, which is three ranges.
    const auto add = [&ranges](int kind, const QString &span) {
        if (!ranges.empty() && ranges.back().kind == kind)
            ranges.back().to = span;
        else
            ranges.push_back({kind, span, span});
    };
    for (QDate day = *begin; day.isValid() && day <= *end;) {
        // A whole year is taken only from its first day and only when its last day is within end;
        // otherwise the first of a month takes the whole month if it fits.
        if (day.day() == 1 && day.month() == 1 && QDate(day.year(), 12, 31) <= *end) {
            add(4, day.toString(QStringLiteral("yyyy")));
            day = day.addYears(1);
        } else if (day.day() == 1 && day.addMonths(1).addDays(-1) <= *end) {
            add(7, day.toString(QStringLiteral("yyyy-MM")));
            day = day.addMonths(1);
        } else {
            add(10, day.toString(QStringLiteral("yyyy-MM-dd")));
            day = day.addDays(1);
        }
    }
    return ranges;
}

Where keptSumWhere(const SqlDialect &dialect, const StatConditions &conditions)
{
    // addKeptSum reads these columns through Decimal::fromUnits, so the stored integers must be in
    // the same unit as Decimal.
    static_assert(Decimal::Unit == 1000000, "the kept sums hold whole millionths");
    Where where;
    QStringList spans;
    for (const SpanRange &range : spansFor(conditions.begin, conditions.end)) {
        QString span = QStringLiteral("Kind = %1").arg(range.kind);
        // An empty from means no bound, so the kind alone selects every span of that length.
        if (!range.from.isEmpty()) {
            span += QStringLiteral(" and Span between ? and ?");
            where.params << range.from << range.to;
        }
        spans << QLatin1Char('(') + span + QLatin1Char(')');
    }
    where.sql = QStringLiteral(" where Lines <> 0 and (") + spans.join(QStringLiteral(" or ")) + QLatin1Char(')');
    if (conditions.product) {
        where.sql += QStringLiteral(" and ") + dialect.containsIgnoringCase(QStringLiteral("Product"));
        where.params << *conditions.product;
    }
    return where;
}

QString keptSumSelect(const Where &where, bool summed)
{
    if (!summed)
        return QStringLiteral("select '', Product, ProUnit, Price, Num, Amount from tb_KeptSaleSum") + where.sql;
    return QStringLiteral("select '', Product, ProUnit, Price, sum(Num), sum(Amount) from tb_KeptSaleSum") + where.sql
           + QStringLiteral(" group by Product, ProUnit, Price");
}

namespace {

// Returns -1 when a byte is not a digit. For the month, day and time fields this is out of range,
// so the QDate or QTime built from it is invalid.
int digitsAt(std::string_view text, size_t from, size_t count)
{
    int value = 0;
    for (size_t i = from; i < from + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

QDateTime storedDate(std::string_view text)
{
    // Only exactly 10 bytes, or 19 with a space after the date, get past this. Every later index
    // then lies inside the text.
    if (text.size() != 10 && !(text.size() == 19 && text[10] == ' '))
        return QDateTime();
    if (text[4] != '-' || text[7] != '-')
        return QDateTime();
    const QDate date(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2));
    QTime time(0, 0);
    if (text.size() == 19) {
        if (text[13] != ':' || text[16] != ':')
            return QDateTime();
        time = QTime(digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2));
    }
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    // The fields are taken as they stand, with no time-zone conversion.
    return QDateTime(date, time, Qt::UTC);
}

SaleStatResult SaleTotals::result() const
{
    SaleStatResult result;
    result.rows.reserve(m_totals.size());
    for (const auto &[key, t] : m_totals) {
        SaleStatRow &r = result.rows.emplace_back();
        // The key holds the product bytes, one 0xff byte, the unit bytes and 0xff, then the price;
        // the stored sizes cut out the two texts.
        r.product = QString::fromUtf8(key.data(), qsizetype(t.productSize));
        r.unit = QString::fromUtf8(key.data() + t.productSize + 1, qsizetype(t.unitSize));
        r.price = t.price;
        r.totalNum = t.num;
        r.amount = t.amount;
        result.sum += t.amount;
    }
    // Ties on amount fall back to name, unit and price, so equal amounts always come out in the
    // same order.
    std::sort(result.rows.begin(), result.rows.end(), [](const SaleStatRow &a, const SaleStatRow &b) {
        if (a.amount != b.amount)
            return b.amount < a.amount;
        if (a.product != b.product)
            return a.product < b.product;
        if (a.unit != b.unit)
            return a.unit < b.unit;
        return a.price < b.price;
    });
    return result;
}

} // namespace StatQueries
