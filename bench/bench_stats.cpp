// Times the statistics windows' runs on databases of 1,000, 10,000 and
// 100,000 receipts (and 1,000,000 when asked, written once into a cache
// folder): receipt and sales statistics for the current month and for all
// time, each beside the same result computed by plain SQL through SQLite
// alone, the sales both from the kept sums and from the lines, and the
// exports of the 100,000 receipts' list.
//
// Usage: bench_stats [largest N]   (e.g. "bench_stats 10000" for a quick run,
//                                   "bench_stats 1000000" to add a million)

#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "core/base/AppPaths.h"
#include "core/data/Database.h"
#include "core/data/Schema.h"
#include "core/stats/StatQueries.h"
#include "core/stats/StatStore.h"
#include "core/stats/TableExport.h"
#include "gui/stats/StatModels.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace {

using namespace BenchDatabase;

constexpr int Repetitions = 5;

struct Result
{
    int n;
    QString operation;
    qint64 rows;
    double medianMs;
    double firstMs;
    double targetMs; // 0: none
    double bareMs; // best plain-SQL form of the same result; 0: none
};

// One run on a fresh connection (the statistics open their own), then the
// median of Repetitions more. op returns the rows it produced, -1 on failure.
std::pair<double, double> time(const std::function<qint64()> &op, qint64 *rows)
{
    QElapsedTimer timer;
    timer.start();
    *rows = op();
    const double first = elapsedMs(timer);
    if (*rows < 0) {
        std::fprintf(stderr, "operation failed\n");
        std::exit(1);
    }
    std::vector<double> times;
    for (int i = 0; i < Repetitions; ++i) {
        timer.restart();
        op();
        times.push_back(elapsedMs(timer));
    }
    return {median(times), first};
}

// Plain SQL through SQLite's own interface: every row stepped through and
// every column read, nothing else.
qint64 bareQuery(const QString &sql, const std::vector<QByteArray> &params)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(Database::filePath()).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return -1;
    }
    for (size_t i = 0; i < params.size(); ++i)
        sqlite3_bind_text(stmt, int(i) + 1, params[i].constData(), int(params[i].size()), SQLITE_TRANSIENT);
    qint64 rows = 0;
    volatile size_t bytes = 0;
    double sum = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            if (sqlite3_column_type(stmt, c) == SQLITE_FLOAT)
                sum += sqlite3_column_double(stmt, c);
            else
                bytes = bytes + size_t(sqlite3_column_bytes(stmt, c));
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rc == SQLITE_DONE && sum >= 0 ? rows : -1;
}

struct Bare
{
    QString sql;
    std::vector<QByteArray> params;
};

void measureRun(int n, const QString &operation, double targetMs, const std::function<qint64()> &op,
                const std::vector<Bare> &bareForms, std::vector<Result> &results)
{
    Result r{n, operation, 0, 0, 0, targetMs, 0};
    std::tie(r.medianMs, r.firstMs) = time(op, &r.rows);
    for (const Bare &bare : bareForms) {
        qint64 bareRows = 0;
        const double ms = time([&] { return bareQuery(bare.sql, bare.params); }, &bareRows).first;
        if (bareRows != r.rows) {
            std::fprintf(stderr, "%s: plain SQL gives %lld rows, the statistics %lld\n", qPrintable(operation),
                         static_cast<long long>(bareRows), static_cast<long long>(r.rows));
            std::exit(1);
        }
        std::printf("    plain SQL form %.2f ms\n", ms);
        if (r.bareMs == 0 || ms < r.bareMs)
            r.bareMs = ms;
    }
    std::printf("  %-28s %8lld rows %10.2f ms median %10.2f ms first %10.2f ms best plain SQL\n",
                qPrintable(r.operation), static_cast<long long>(r.rows), r.medianMs, r.firstMs, r.bareMs);
    std::fflush(stdout);
    results.push_back(r);
}

const QString ReceiptColumns = QStringLiteral(
    "select ID, ReceiptNO, ReceiptDate, PayUnit, PayUnitPhone, PayUnitAddress, PayType, Accountant, Payee,"
    " TotalMoney, Remark from tb_ReceiptMain");
const QString SaleGroups = QStringLiteral(" group by d.Product, d.ProUnit, d.Price order by sum(d.SubTotal) desc");

// The process's resident memory (VmRSS) in MB.
double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

void runSize(int n, std::vector<Result> &results)
{
    QTemporaryDir dir;
    if (!makeProgramFolder(dir))
        std::exit(1);
    QElapsedTimer timer;
    timer.start();
    // A million receipts take long to write: their database is written
    // once into the cache folder and read from there by later runs (the
    // statistics only read).
    const QString cached = n >= 1000000 ? cacheFile(n) : QString();
    if (!cached.isEmpty() && QFileInfo::exists(cached)) {
        std::printf("N = %d: the database written before, %s\n", n, qPrintable(cached));
    } else {
        const std::optional<Filled> filled = fill(n);
        if (!filled) {
            std::fprintf(stderr, "fill failed\n");
            std::exit(1);
        }
        Database::close();
        std::printf("N = %d: %lld lines, filled in %.1f s, database %.1f MB\n", n,
                    static_cast<long long>(filled->lineCount), elapsedMs(timer) / 1000,
                    double(QFileInfo(AppPaths::databaseFile()).size()) / (1024 * 1024));
        if (!cached.isEmpty()
            && (!QDir().mkpath(QFileInfo(cached).path()) || !QFile::copy(AppPaths::databaseFile(), cached))) {
            std::fprintf(stderr, "cannot keep the database in %s\n", qPrintable(cached));
            std::exit(1);
        }
    }
    if (!cached.isEmpty()) {
        Database::setFilePath(cached);
        // Brought up to the program's schema once, as the program would.
        if (!Database::open()) {
            std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(cached), qPrintable(Database::lastError()));
            std::exit(1);
        }
        Database::close();
    }

    // The window's default month: the first of the month to today.
    StatConditions month;
    month.begin = QDate(Now.date().year(), Now.date().month(), 1);
    month.end = Now.date();
    const std::vector<QByteArray> monthParams = {month.begin->toString(QStringLiteral("yyyy-MM-dd")).toUtf8(),
                                                 month.end->addDays(1).toString(QStringLiteral("yyyy-MM-dd")).toUtf8()};
    const StatConditions allTime;

    for (const auto &[name, conditions] :
         {std::pair{QStringLiteral("month"), month}, std::pair{QStringLiteral("all time"), allTime}}) {
        const bool byMonth = conditions.begin.has_value();
        const QString where = byMonth ? QStringLiteral(" where ReceiptDate >= ? and ReceiptDate < ?") : QString();
        const std::vector<QByteArray> params = byMonth ? monthParams : std::vector<QByteArray>();

        ReceiptStatModel receipts;
        const double memoryBefore = residentMegabytes();
        measureRun(
            n, QStringLiteral("receipts ") + name, byMonth ? 100 : 500,
            [&]() -> qint64 {
                StatStore store;
                auto result = store.receiptStatistics(conditions);
                if (!result)
                    return -1;
                receipts.setResult(std::make_shared<const ReceiptStatResult>(std::move(*result)));
                return receipts.rowCount();
            },
            {{ReceiptColumns + where + QStringLiteral(" order by ReceiptDate desc, ID desc"), params}}, results);

        // Sorting the receipts by a title, as a click on it does: a text,
        // a date and an amount column.
        if (!byMonth) {
            // What the window holds for the result: the rows and the
            // grid's keys.
            std::printf("  receipts all time held: %.0f MB more resident memory (%d rows)\n",
                        residentMegabytes() - memoryBefore, receipts.rowCount());
            for (const int column : {int(ReceiptStatModel::ColPayUnit), int(ReceiptStatModel::ColReceiptNO),
                                     int(ReceiptStatModel::ColDate), int(ReceiptStatModel::ColTotalMoney)}) {
                // A large result sorts on a worker thread: the window is
                // held only while the sort starts, and the order shows when
                // it is ready.
                QEventLoop shown;
                QObject::connect(&receipts, &StatTableModel::sorted, &shown, &QEventLoop::quit);
                timer.restart();
                receipts.sort(column, Qt::DescendingOrder);
                const double heldMs = elapsedMs(timer);
                if (receipts.isSorting())
                    shown.exec();
                const double ms = elapsedMs(timer);
                const QString operation =
                    QStringLiteral("sort receipts by ") + receipts.headerData(column, Qt::Horizontal).toString();
                std::printf("  %-28s %8d rows %10.2f ms until shown, window held %.2f ms\n", qPrintable(operation),
                            receipts.rowCount(), ms, heldMs);
                results.push_back({n, operation, receipts.rowCount(), ms, ms, 100, 0});
                results.push_back(
                    {n, operation + QStringLiteral(" (window held)"), receipts.rowCount(), heldMs, heldMs, 100, 0});
            }
        }

        SaleStatModel sales;
        const auto saleRun = [&](SaleSource source) {
            return [&, source]() -> qint64 {
                StatStore store;
                store.setSaleSource(source);
                auto result = store.saleStatistics(conditions);
                if (!result)
                    return -1;
                sales.setResult(std::make_shared<const SaleStatResult>(std::move(*result)));
                return sales.rowCount();
            };
        };
        // From the sums the database keeps per day, month and year, beside
        // the same rows added up from the kept sums by plain SQL.
        const StatQueries::Where kept = StatQueries::keptSumWhere(SqlDialect::of(SqlBackend::SQLite), conditions);
        std::vector<QByteArray> keptParams;
        for (const QString &param : kept.params)
            keptParams.push_back(param.toUtf8());
        measureRun(n, QStringLiteral("sales ") + name, 100, saleRun(SaleSource::KeptSumsWhenTheyServe),
                   {{QStringLiteral("select Product, ProUnit, Price, sum(Num), sum(Amount) from tb_KeptSaleSum")
                         + kept.sql + QStringLiteral(" group by Product, ProUnit, Price order by sum(Amount) desc"),
                     keptParams}},
                   results);
        // From the lines, as a condition on the receipts themselves needs.
        const QString joinedWhere =
            byMonth ? QStringLiteral(" where m.ReceiptDate >= ? and m.ReceiptDate < ?") : QString();
        measureRun(
            n, QStringLiteral("sales ") + name + QStringLiteral(", from the lines"), byMonth ? 100 : 1000,
            saleRun(SaleSource::Lines),
            {{QStringLiteral("select d.Product, d.ProUnit, d.Price, sum(d.Num), sum(d.SubTotal) from tb_ReceiptMain m"
                             " join tb_ReceiptDetail d on d.ReceiptNO = m.ReceiptNO")
                  + joinedWhere + SaleGroups,
              params},
             {QStringLiteral("select d.Product, d.ProUnit, d.Price, sum(d.Num), sum(d.SubTotal) from tb_ReceiptDetail d"
                             " where d.ReceiptNO in (select ReceiptNO from tb_ReceiptMain")
                  + where + QLatin1Char(')') + SaleGroups,
              params}},
            results);

        // The exports of the all-time receipt list, once each.
        if (!byMonth && n == 100000) {
            for (const ExportFormat format : {ExportFormat::Excel, ExportFormat::Word, ExportFormat::Html}) {
                const QString file = dir.filePath(QStringLiteral("export.") + exportExtension(format));
                ExportTable table;
                table.title = QStringLiteral("收据统计");
                table.model = &receipts;
                table.widths = {50, 140, 120, 150, 100, 100, 100, 100, 100, 100, 120};
                table.rawValueRole = StatTableModel::RawValueRole;
                timer.restart();
                const ExportOutcome outcome = exportTable(format, table, file);
                const double ms = elapsedMs(timer);
                if (!outcome.ok) {
                    std::fprintf(stderr, "export failed: %s\n", qPrintable(outcome.error));
                    std::exit(1);
                }
                std::printf("  export %-21s %8d rows %10.2f ms once, %.1f MB\n", qPrintable(exportExtension(format)),
                            receipts.rowCount(), ms, double(QFileInfo(file).size()) / (1024 * 1024));
                results.push_back(
                    {n, QStringLiteral("export ") + exportExtension(format), receipts.rowCount(), ms, ms, 0, 0});
            }
        }
    }
    Database::close();
    AppPaths::setProgramDir(QString());
}

void printTable(const std::vector<Result> &results)
{
    std::printf("\n| N | operation | rows | median ms | first ms | best plain SQL ms | ratio | target at 100,000 |\n"
                "|---:|---|---:|---:|---:|---:|---:|---|\n");
    for (const Result &r : results) {
        QString target = QStringLiteral("-");
        if (r.targetMs > 0) {
            target = QStringLiteral("< %1 ms").arg(r.targetMs);
            if (r.n == 100000) {
                const bool met = r.medianMs < r.targetMs && (r.bareMs == 0 || r.medianMs <= 1.5 * r.bareMs);
                target += met ? QStringLiteral(" met") : QStringLiteral(" **MISSED**");
            }
        }
        const QString bare = r.bareMs > 0 ? QString::number(r.bareMs, 'f', 2) : QStringLiteral("-");
        const QString ratio = r.bareMs > 0 ? QString::number(r.medianMs / r.bareMs, 'f', 2) : QStringLiteral("-");
        std::printf("| %d | %s | %lld | %.2f | %.2f | %s | %s | %s |\n", r.n, qPrintable(r.operation),
                    static_cast<long long>(r.rows), r.medianMs, r.firstMs, qPrintable(bare), qPrintable(ratio),
                    qPrintable(target));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const std::optional<int> largestArgument =
        numberArgument(argc, argv, 100000, 1000, "bench_stats [largest N, at least 1000]");
    if (!largestArgument)
        return 2;
    CountingPrompter prompter;
    std::vector<Result> results;
    for (int n : {1000, 10000, 100000, 1000000}) {
        if (n <= *largestArgument)
            runSize(n, results);
    }
    printTable(results);
    std::printf("\nTargets (100,000 receipts, 2 cores): the month < 100 ms, all time < 500 ms (receipts) and"
                " < 1000 ms (sales), and at most 1.5 x the best plain SQL. Medians of %d runs after a first run.\n",
                Repetitions);
    setPrompter(nullptr);
    if (prompter.count > 0) {
        std::fprintf(stderr, "%d message(s) shown: something failed\n", prompter.count);
        return 1;
    }
    return 0;
}
