#pragma once

// What the statistics read the same way from the database file and from a
// server: the receipts' condition as SQL, the columns in the order rows
// are read, the stored date, and the adding-up of lines into a hash table.
// The readers (SQLite's C interface, QSqlQuery) differ only in how they
// hand over a column; the hot loops take them as a template parameter, so
// the file's fast path pays nothing for the sharing.

#include "core/base/Money.h"
#include "core/data/SqlDialect.h"
#include "core/stats/StatConditions.h"
#include "core/stats/StatStore.h"

#include <QDateTime>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace StatQueries {

// The receipts' condition as SQL over tb_ReceiptMain (with the column
// prefix given, e.g. "m.") and its text parameters in order. Voided
// receipts never count: the condition takes the receipts that do, or with
// voided the voided ones, which the statistics count apart.
struct Where
{
    QString sql;
    QStringList params;
};
Where whereFor(const SqlDialect &dialect, const StatConditions &conditions, const QString &prefix = QString(),
               bool voided = false);

// How many receipts where takes (the voided ones with whereFor(..., true)).
QString countSelect(const Where &where);

// The listed receipts, newest first, in the columns of ReceiptColumn.
enum ReceiptColumn {
    RId,
    RNumber,
    RDate,
    RPayUnit,
    RPhone,
    RAddress,
    RPayType,
    RAccountant,
    RPayee,
    RTotal,
    RRemark
};
QString receiptSelect(const Where &where);

// The lines of the counted receipts (joined to them, with where's "m."
// prefix), or of every receipt when joined is false, in the columns of
// LineColumn; with ofProduct only the lines of the condition's product.
// lineParams() gives its parameters in order.
enum LineColumn {
    LNumber,
    LProduct,
    LUnit,
    LPrice,
    LNum,
    LSubTotal
};
QString lineSelect(const SqlDialect &dialect, const Where &joinedWhere, bool joined, bool ofProduct);
QStringList lineParams(const Where &joinedWhere, bool joined, const StatConditions &conditions);
// The same lines added up by the database, one row per product name, unit
// and unit price, in the columns of LineColumn (the number left empty):
// a server sends the sums instead of every line. Takes lineParams(...,
// true, ...).
QString saleSumSelect(const SqlDialect &dialect, const Where &joinedWhere, bool ofProduct);

// Whether the kept sums (tb_KeptSaleSum) answer the sales statistics of
// conditions: they hold whole days per product, so a condition on the
// receipts themselves (number, paying party, pay type, accountant, payee)
// needs the lines.
bool keptSumsServe(const StatConditions &conditions);

// The kept spans that make up the days from begin to end (both included):
// whole years, then whole months, then days, as few as cover them; every
// year without dates. Kind is the span's length (4, 7, 10); from and to
// are spans of that kind, both included, empty for no bound.
struct SpanRange
{
    int kind = 4;
    QString from;
    QString to;
};
std::vector<SpanRange> spansFor(const std::optional<QDate> &begin, const std::optional<QDate> &end);

// The kept sums of the conditions' days (and product), in the columns of
// LineColumn with the number left empty and price, quantity and amount as
// whole millionths; summed gives one row per product name, unit and
// price (a server sends only those).
Where keptSumWhere(const SqlDialect &dialect, const StatConditions &conditions);
QString keptSumSelect(const Where &where, bool summed);

// "yyyy-MM-dd hh:mm:ss" or "yyyy-MM-dd" as a wall-clock time in Qt::UTC;
// invalid for any other text. Read without Qt's general date parser,
// which would cost more than the rest of a row.
QDateTime storedDate(std::string_view text);

// One receipt row from a reader: integer(column), bytes(column) (UTF-8,
// valid until the next row) and decimal(column).
template <typename Reader>
void readReceipt(const Reader &reader, ReceiptHeader &r)
{
    r.id = reader.integer(RId);
    const std::string_view date = reader.bytes(RDate);
    r.date = storedDate(date);
    r.total = reader.decimal(RTotal);
    r.setTexts({reader.bytes(RNumber), reader.bytes(RPayUnit), reader.bytes(RPhone), reader.bytes(RAddress),
                reader.bytes(RPayType), reader.bytes(RAccountant), reader.bytes(RPayee), reader.bytes(RRemark),
                std::string_view(), r.date.isValid() ? std::string_view() : date});
}

// The lines of equal product name, unit and unit price, added up exactly.
class SaleTotals
{
public:
    SaleTotals() { m_totals.reserve(16384); }

    template <typename Reader>
    void addLine(const Reader &reader)
    {
        add(reader.bytes(LProduct), reader.bytes(LUnit), reader.decimal(LPrice), reader.decimal(LNum),
            reader.decimal(LSubTotal));
    }
    // A row of kept sums (keptSumSelect): the amounts in whole millionths.
    template <typename Reader>
    void addKeptSum(const Reader &reader)
    {
        add(reader.bytes(LProduct), reader.bytes(LUnit), Decimal::fromUnits(reader.integer(LPrice)),
            Decimal::fromUnits(reader.integer(LNum)), Decimal::fromUnits(reader.integer(LSubTotal)));
    }

    void add(std::string_view product, std::string_view unit, Decimal price, Decimal num, Decimal amount)
    {
        makeKey(product, unit, price);
        auto found = m_totals.find(m_key);
        if (found == m_totals.end()) {
            Totals fresh;
            fresh.productSize = product.size();
            fresh.unitSize = unit.size();
            fresh.price = price;
            found = m_totals.emplace(m_key, fresh).first;
        }
        found->second.num += num;
        found->second.amount += amount;
    }

    // Largest amount first (then by name, unit and price), with the sum.
    SaleStatResult result() const;

private:
    struct Totals
    {
        size_t productSize = 0;
        size_t unitSize = 0;
        Decimal price;
        Decimal num;
        Decimal amount;
    };

    // Name and unit (each ended by a byte no UTF-8 text holds) and the
    // price's exact units.
    void makeKey(std::string_view product, std::string_view unit, Decimal price)
    {
        m_key.assign(product.data(), product.size());
        m_key.push_back('\xff');
        m_key.append(unit.data(), unit.size());
        m_key.push_back('\xff');
        const qint64 units = price.units();
        m_key.append(reinterpret_cast<const char *>(&units), sizeof units);
    }

    std::unordered_map<std::string, Totals> m_totals;
    std::string m_key;
};

} // namespace StatQueries
