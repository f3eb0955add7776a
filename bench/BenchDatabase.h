#pragma once

// The benchmark database: products, paying parties and n receipts with
// their lines, as a desk that has worked for two years would have them.
// Shared by the benchmark programs.

#include "core/base/Money.h"
#include "core/receipt/ReceiptStore.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <random>
#include <vector>

namespace BenchDatabase {

// The fixed "now" of every benchmark: the newest receipts are of this day.
inline const QDateTime Now(QDate(2026, 12, 12), QTime(16, 0));
inline const QString NumberPrefix = QStringLiteral("SJ");
constexpr int ProductCount = 10000;
constexpr int PayUnitCount = 300;

struct PayUnit
{
    QString name, phone, address;
};

struct Product
{
    QString name, unit;
    Decimal price;
};

// What the fill leaves for the timed operations.
struct Filled
{
    std::vector<Product> products;
    std::vector<PayUnit> payUnits;
    QString middleReceiptNO;
    qint64 lineCount = 0;
};

QString receiptNumber(int sequence);
// The lines of one receipt, drawn from the product list.
QList<ReceiptLine> randomLines(int count, const std::vector<Product> &products, std::mt19937 &random);
Decimal totalOf(const QList<ReceiptLine> &lines);

// Writes the products, paying parties and n receipts (dated over the two
// years before Now, oldest first, as they would have been added) in one
// transaction into the open database. The receipt in the middle gets the
// full fifty lines. Fixed random seed: every run writes the same data.
std::optional<Filled> fill(int n);

// What fill(n) left, read back from the open database it wrote.
std::optional<Filled> readFilled(int n);

// Where a database of n receipts written by fill is kept between runs of
// the benchmarks: $QUILLORA_BENCH_CACHE, by default ~/.cache/quillora-bench.
QString cacheFile(int n);

} // namespace BenchDatabase
