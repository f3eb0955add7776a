// Times the receipt desk's everyday operations on databases of 1,000, 10,000
// and 100,000 receipts (and 1,000,000 when asked): storing a receipt as
// "新增" does, refreshing and searching the history list, opening a receipt
// and the product lookup. With a server
// named in QUILLORA_BENCH_SERVER (a server.env of scripts/test-postgres.sh)
// the largest size runs once more on a PostgreSQL database, and both are
// set side by side.
//
// Usage: bench_receipts [largest N]   (e.g. "bench_receipts 10000" for a quick run,
//                                      "bench_receipts 1000000" to add a million)

#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "LatencyRelay.h"
#include "core/audit/ReceiptBook.h"
#include "core/base/AppPaths.h"
#include "core/base/Clock.h"
#include "core/base/Formatters.h"
#include "core/base/Money.h"
#include "core/data/AdoHelper.h"
#include "core/data/Database.h"
#include "core/data/Schema.h"
#include "core/messages/MessageBoxes.h"
#include "core/receipt/ReceiptLinesModel.h"
#include "core/receipt/ReceiptNumbering.h"
#include "core/receipt/ReceiptSearch.h"
#include "core/receipt/ReceiptStore.h"
#include "core/settings/IniHelper.h"
#include "gui/receipt/ProductLookupModel.h"
#include "gui/receipt/ReceiptListModel.h"
#include "support/ServerDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using namespace BenchDatabase;

constexpr int Repetitions = 11;
const QString TypicalSearch = QStringLiteral("复印纸");
// The round-trip time of the network case.
constexpr int LatencyMs = 5;
constexpr double SearchTargetMs = 100;

struct Result
{
    SqlBackend backend;
    int n;
    QString operation;
    qint64 rows;
    double medianMs;
    double firstMs;
    double targetMs;
    double bareMs = 0; // the same rows through SQLite's own interface; 0: none
};

// The first run happens on a freshly opened connection, like the first
// action after the program starts; it doubles as the warm-up. The median of
// the following runs is the steady figure. op returns the rows it produced,
// or -1 when it failed.
Result measure(int n, const QString &operation, double targetMs, const std::function<qint64()> &op)
{
    Database::close();
    QElapsedTimer timer;
    timer.start();
    const qint64 rows = op();
    const double first = elapsedMs(timer);
    if (rows < 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(operation));
        std::exit(1);
    }
    std::vector<double> times;
    for (int i = 0; i < Repetitions; ++i) {
        timer.restart();
        op();
        times.push_back(elapsedMs(timer));
    }
    const Result r{Database::backend(), n, operation, rows, median(times), first, targetMs};
    std::printf("  %-28s %8lld rows %10.2f ms median %10.2f ms first\n", qPrintable(r.operation),
                static_cast<long long>(r.rows), r.medianMs, r.firstMs);
    std::fflush(stdout);
    return r;
}

// The bare baseline: the same statements on the same file through
// SQLite's own interface, each prepared once and kept, the values ready
// in memory; nothing else. op returns false on failure.
class BareSqlite
{
public:
    BareSqlite()
    {
        if (sqlite3_open_v2(QFile::encodeName(Database::filePath()).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr)
            != SQLITE_OK)
            fail();
        sqlite3_busy_timeout(m_db, 3000);
    }
    ~BareSqlite()
    {
        for (auto &[sql, stmt] : m_statements)
            sqlite3_finalize(stmt);
        sqlite3_close(m_db);
    }

    // Runs sql with values bound, stepping through every row; the rows.
    qint64 run(const char *sql, const QVariantList &values = {})
    {
        sqlite3_stmt *&stmt = m_statements[sql];
        if (!stmt && sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
            fail();
        for (int i = 0; i < int(values.size()); ++i) {
            const QVariant &v = values.at(i);
            switch (v.typeId()) {
            case QMetaType::Double:
                sqlite3_bind_double(stmt, i + 1, v.toDouble());
                break;
            case QMetaType::Int:
            case QMetaType::LongLong:
                sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
                break;
            default: {
                const QByteArray text = v.toString().toUtf8();
                sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
            }
        }
        qint64 rows = 0;
        int rc;
        volatile size_t bytes = 0;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                bytes = bytes + size_t(sqlite3_column_bytes(stmt, c));
        }
        if (rc != SQLITE_DONE)
            fail();
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rows;
    }

private:
    [[noreturn]] void fail()
    {
        std::fprintf(stderr, "bare baseline: %s\n", sqlite3_errmsg(m_db));
        std::exit(1);
    }

    sqlite3 *m_db = nullptr;
    std::map<std::string, sqlite3_stmt *> m_statements;
};

// Times a bare baseline like measure() (a first run on a fresh connection,
// then the median) and sets it beside the last result.
void measureBare(std::vector<Result> &results, const std::function<qint64(BareSqlite &)> &op)
{
    if (Database::backend() != SqlBackend::SQLite)
        return;
    Database::close();
    std::vector<double> times;
    QElapsedTimer timer;
    timer.start();
    BareSqlite bare;
    op(bare);
    for (int i = 0; i < Repetitions; ++i) {
        timer.restart();
        op(bare);
        times.push_back(elapsedMs(timer));
    }
    Result &r = results.back();
    r.bareMs = median(times);
    std::printf("    bare baseline %.2f ms median (%.2f×)\n", r.bareMs, r.medianMs / r.bareMs);
    std::fflush(stdout);
}

// The size of the database in MB.
double databaseMegabytes()
{
    if (Database::backend() == SqlBackend::SQLite)
        return double(QFileInfo(AppPaths::databaseFile()).size()) / (1024 * 1024);
    QSqlQuery size = GetQuery(QStringLiteral("select pg_database_size(current_database())"));
    return size.next() ? size.value(0).toDouble() / (1024 * 1024) : 0;
}

// server: run on this fresh server database instead of a file; relayPort
// (given): timed through the relay on that port (written directly).
void runSize(int n, std::vector<Result> &results, const ServerDatabase *server = nullptr,
             std::optional<quint16> relayPort = std::nullopt)
{
    QTemporaryDir dir;
    if (!makeProgramFolder(dir))
        std::exit(1);
    if (server) {
        Database::setServer(server->address());
        if (!Database::open()) {
            std::fprintf(stderr, "cannot open the server database: %s\n", qPrintable(Database::lastError()));
            std::exit(1);
        }
    }
    // The numbering scheme of a desk that has written n receipts.
    ReceiptNumbering::storeReceiptNOScheme(NumberPrefix, false, receiptNumber(n + 1).mid(NumberPrefix.size()));

    QElapsedTimer timer;
    timer.start();
    // A million receipts written before by bench_stats are copied from the
    // cache folder instead of written again (the stores here change them).
    const QString cached = n >= 1000000 && !server ? cacheFile(n) : QString();
    const bool fromCache = !cached.isEmpty() && QFileInfo::exists(cached);
    if (fromCache) {
        Database::close();
        if (!QFile::remove(AppPaths::databaseFile()) || !QFile::copy(cached, AppPaths::databaseFile())) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(cached));
            std::exit(1);
        }
        ReceiptNumbering::storeReceiptNOScheme(NumberPrefix, false, receiptNumber(n + 1).mid(NumberPrefix.size()));
    }
    const std::optional<Filled> filled = fromCache ? readFilled(n) : fill(n);
    if (!filled) {
        std::fprintf(stderr, "fill failed\n");
        std::exit(1);
    }
    const double fillSeconds = elapsedMs(timer) / 1000;
    Database::close();
    if (fromCache)
        std::printf("N = %d: copied from %s\n", n, qPrintable(cached));
    if (relayPort) {
        ServerAddress relayed = server->address();
        relayed.host = QStringLiteral("127.0.0.1");
        relayed.port = *relayPort;
        Database::setServer(relayed);
    }
    std::printf("N = %d on %s: %lld lines, filled in %.1f s, database %.1f MB\n", n, server ? "PostgreSQL" : "SQLite",
                static_cast<long long>(filled->lineCount), fillSeconds, databaseMegabytes());

    const std::pair<ReceiptListFilter, QString> filters[] = {
        {ReceiptListFilter::All, QStringLiteral("All")},
        {ReceiptListFilter::Today, QStringLiteral("Today")},
        {ReceiptListFilter::ThisMonth, QStringLiteral("ThisMonth")}};
    for (const auto &[filter, name] : filters) {
        ReceiptListModel list;
        results.push_back(measure(n, QStringLiteral("list refresh ") + name, 300,
                                  [&]() -> qint64 { return list.refresh(filter) ? list.count() : -1; }));
    }
    {
        // A refresh and the rows a screen shows, plus one jump into the
        // middle: the blocks the list reads as the grid scrolls.
        ReceiptListModel list;
        results.push_back(measure(n, QStringLiteral("list refresh + rows shown"), 300, [&]() -> qint64 {
            if (!list.refresh(ReceiptListFilter::All))
                return -1;
            qint64 shown = 0;
            const int middle = list.count() / 2;
            for (const int first : {0, middle})
                for (int row = first; row < first + 40 && row < list.count(); ++row, ++shown)
                    list.data(list.index(row, ReceiptListModel::ColPayUnit));
            return shown;
        }));
        // Bare: the count, then the two screens by key.
        measureBare(results, [](BareSqlite &bare) -> qint64 {
            const qint64 count = bare.run("select count(*) from tb_ReceiptMain");
            return count
                   + bare.run("select ID, ReceiptNO, ReceiptDate, TotalMoney, PayUnit from tb_ReceiptMain"
                              " order by ID desc limit 40")
                   + bare.run("select ID, ReceiptNO, ReceiptDate, TotalMoney, PayUnit from tb_ReceiptMain"
                              " order by ID desc limit 40 offset (select count(*) / 2 from tb_ReceiptMain)");
        });
    }

    // Finding a receipt: as the clerk types in the search field above the
    // list, across all receipts or within one month. Long words go through
    // the trigram index; a two-character word reads the newest receipts
    // until it has found 200.
    const std::pair<QString, QString> searches[] = {{QStringLiteral("number"), filled->middleReceiptNO},
                                                    {QStringLiteral("number part"), filled->middleReceiptNO.right(4)},
                                                    {QStringLiteral("paying party"), QStringLiteral("远航物业")},
                                                    {QStringLiteral("product"), TypicalSearch},
                                                    {QStringLiteral("product, 2 characters"), QStringLiteral("硒鼓")},
                                                    {QStringLiteral("remark, 2 characters"), QStringLiteral("押金")},
                                                    {QStringLiteral("two words"), QStringLiteral("北京 打印机")},
                                                    {QStringLiteral("nothing found"), QStringLiteral("不存在的单位")}};
    for (const auto &[name, words] : searches) {
        ReceiptListModel list;
        list.setSearch(words);
        results.push_back(measure(n,
                                  QStringLiteral("search ") + name + QStringLiteral(" \"") + words + QLatin1Char('"'),
                                  SearchTargetMs, [&]() -> qint64 {
                                      if (!list.refresh(ReceiptListFilter::All))
                                          return -1;
                                      // The first screen of what was found.
                                      for (int row = 0; row < 40 && row < list.count(); ++row)
                                          list.data(list.index(row, ReceiptListModel::ColPayUnit));
                                      return list.count();
                                  }));
    }
    {
        ReceiptListModel list;
        list.setSearch(TypicalSearch);
        results.push_back(measure(n, QStringLiteral("search product this month"), SearchTargetMs, [&]() -> qint64 {
            return list.refresh(ReceiptListFilter::ThisMonth) ? list.count() : -1;
        }));
    }

    // Opening: the lines read and written into the grid, as a double click
    // in the list does.
    ReceiptLinesModel grid;
    results.push_back(measure(n, QStringLiteral("open receipt"), 20, [&]() -> qint64 {
        const auto lines = ReceiptStore::loadLines(filled->middleReceiptNO);
        if (!lines)
            return -1;
        grid.setLines(*lines);
        return lines->size();
    }));
    measureBare(results, [&](BareSqlite &bare) {
        return bare.run("select Product, ProUnit, Num, Price, SubTotal, Remark from tb_ReceiptDetail"
                        " where ReceiptNO = ? collate nocase order by \"index\", ID",
                        {filled->middleReceiptNO});
    });

    ProductLookupModel lookup;
    results.push_back(measure(n, QStringLiteral("lookup \"") + TypicalSearch + QLatin1Char('"'), 50, [&]() -> qint64 {
        return lookup.SearchProduct(TypicalSearch) ? lookup.rowCount() : -1;
    }));
    results.push_back(measure(n, QStringLiteral("lookup \"\" (all)"), 50,
                              [&]() -> qint64 { return lookup.SearchProduct(QString()) ? lookup.rowCount() : -1; }));

    // 新增: the receipt number shown in the form, taken and stored with the
    // paying-party check in one transaction, the sequence advanced and the
    // next number shown.
    std::mt19937 random(7);
    Receipt receipt;
    ReceiptHeader &h = receipt.header;
    h.date = Clock::now();
    const PayUnit &u = filled->payUnits.front();
    h.setPayUnit(u.name);
    h.setPayUnitPhone(u.phone);
    h.setPayUnitAddress(u.address);
    h.setPayType(QStringLiteral("现金"));
    h.setAccountant(QStringLiteral("王会计"));
    h.setPayee(QStringLiteral("张伟"));
    receipt.lines = randomLines(50, filled->products, random);
    h.total = totalOf(receipt.lines);
    h.setTotalBig(MoneyToBig(h.total));
    QString shownNumber = ReceiptNumbering::GetNewReceiptNO();
    results.push_back(measure(n, QStringLiteral("store 50-line receipt"), 20, [&]() -> qint64 {
        h.setReceiptNO(shownNumber);
        if (!ReceiptStore::insertNewReceipt(receipt).result)
            return -1;
        shownNumber = ReceiptNumbering::GetNewReceiptNO();
        return receipt.lines.size();
    }));
    {
        // Bare: the number checked, the header and the 50 lines (one
        // statement) inserted in one write transaction, values ready.
        QVariantList header{QString(),
                            ReceiptStore::storedDateText(h.date),
                            h.payUnit(),
                            h.payUnitPhone(),
                            h.payUnitAddress(),
                            h.payType(),
                            h.accountant(),
                            h.payee(),
                            h.total.roundedToCents().toDouble(),
                            h.totalBig(),
                            h.remark(),
                            ReceiptSearch::searchText(receipt)};
        QVariantList lines;
        QStringList rows;
        for (int i = 0; i < int(receipt.lines.size()); ++i) {
            const ReceiptLine &line = receipt.lines.at(i);
            lines << i + 1 << QString() << line.product << line.unit << line.price.roundedToCents().toDouble()
                  << line.num.roundedToCents().toDouble() << line.subTotal.roundedToCents().toDouble() << line.remark;
            for (const QString &box : moneyDigitBoxes(line.subTotal))
                lines << box;
            rows << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        }
        const QByteArray insertLines =
            QStringLiteral("insert into tb_ReceiptDetail (\"index\", ReceiptNO, Product, ProUnit, Price, Num,"
                           " SubTotal, Remark, Money9, Money8, Money7, Money6, Money5, Money4, Money3, Money2,"
                           " Money1) values ")
                .toUtf8()
            + rows.join(QStringLiteral(", ")).toUtf8();
        int bareNumber = 0;
        measureBare(results, [&](BareSqlite &bare) -> qint64 {
            const QString number = QStringLiteral("BARE%1").arg(++bareNumber, 7, 10, QLatin1Char('0'));
            header[0] = number;
            for (int i = 0; i < int(receipt.lines.size()); ++i)
                lines[i * 17 + 1] = number;
            bare.run("begin immediate");
            bare.run("select 1 from tb_ReceiptMain where ReceiptNO = ? collate nocase", {number});
            bare.run("insert into tb_ReceiptMain (ReceiptNO, ReceiptDate, PayUnit, PayUnitPhone, PayUnitAddress,"
                     " PayType, Accountant, Payee, TotalMoney, TotalMoneyBig, Remark, SearchText)"
                     " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     header);
            bare.run(insertLines.constData(), lines);
            bare.run("commit");
            return receipt.lines.size();
        });
    }
    // The same through the receipt record, as the windows store: the entry
    // and its hash are written in the same transaction.
    const Actor clerk{QStringLiteral("admin"), Roles::PowerAdmin};
    results.push_back(measure(n, QStringLiteral("store 50-line receipt, recorded"), 20, [&]() -> qint64 {
        h.setReceiptNO(shownNumber);
        if (!ReceiptBook::storeNew(clerk, receipt).result)
            return -1;
        shownNumber = ReceiptNumbering::GetNewReceiptNO();
        return receipt.lines.size();
    }));
    results.push_back(measure(n, QStringLiteral("  of it: number check"), 0,
                              [&]() -> qint64 { return ReceiptStore::ReceiptNOExists(shownNumber) ? 1 : 0; }));

    Database::close();
    Database::setServer(std::nullopt);
    AppPaths::setProgramDir(QString());
}

void printTable(const std::vector<Result> &results)
{
    std::printf("\n| N | operation | rows | median ms | first ms | bare ms | to bare | target at 100,000 |\n"
                "|---:|---|---:|---:|---:|---:|---:|---|\n");
    for (const Result &r : results) {
        QString target = QStringLiteral("-");
        if (r.targetMs > 0) {
            target = QStringLiteral("< %1 ms").arg(r.targetMs);
            if (r.n >= 100000) {
                target += r.medianMs < r.targetMs ? QStringLiteral(" met") : QStringLiteral(" **MISSED**");
                if (r.firstMs >= r.targetMs)
                    target += QStringLiteral(" (first run over)");
            }
        }
        const QString bare = r.bareMs > 0 ? QString::number(r.bareMs, 'f', 2) : QStringLiteral("-");
        const QString ratio =
            r.bareMs > 0 ? QString::number(r.medianMs / r.bareMs, 'f', 2) + QStringLiteral("×") : QStringLiteral("-");
        std::printf("| %d | %s | %lld | %.2f | %.2f | %s | %s | %s |\n", r.n, qPrintable(r.operation.trimmed()),
                    static_cast<long long>(r.rows), r.medianMs, r.firstMs, qPrintable(bare), qPrintable(ratio),
                    qPrintable(target));
    }
}

// The server's figures beside the file's at the same size.
void printComparison(const std::vector<Result> &file, const std::vector<Result> &server)
{
    std::printf("\n| operation at N = %d | SQLite median ms | PostgreSQL median ms | PostgreSQL first ms |\n"
                "|---|---:|---:|---:|\n",
                server.front().n);
    for (const Result &s : server) {
        const auto f = std::find_if(file.begin(), file.end(),
                                    [&](const Result &r) { return r.n == s.n && r.operation == s.operation; });
        std::printf("| %s | %s | %.2f | %.2f |\n", qPrintable(s.operation.trimmed()),
                    f == file.end() ? "-" : qPrintable(QString::number(f->medianMs, 'f', 2)), s.medianMs, s.firstMs);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const std::optional<int> largestArgument =
        numberArgument(argc, argv, 100000, 1000, "bench_receipts [largest N, at least 1000]");
    if (!largestArgument)
        return 2;
    const int largest = *largestArgument;
    Clock::setFixed(Now);
    CountingPrompter prompter;

    std::vector<Result> results;
    int largestRun = 0;
    for (int n : {1000, 10000, 100000, 1000000}) {
        if (n <= largest) {
            runSize(n, results);
            largestRun = n;
        }
    }
    printTable(results);
    if (const QString serverFile = qEnvironmentVariable("QUILLORA_BENCH_SERVER"); !serverFile.isEmpty()) {
        const ServerDatabase server(serverFile);
        if (!server.isValid()) {
            std::fprintf(stderr, "no server database: %s\n", qPrintable(server.why()));
            return 1;
        }
        std::vector<Result> onServer;
        runSize(largestRun, onServer, &server);
        printTable(onServer);
        printComparison(results, onServer);

        // The same server across a network: 5 ms round trip.
        const ServerDatabase distant(serverFile);
        const LatencyRelay relay(quint16(distant.address().port), LatencyMs);
        if (!distant.isValid() || relay.port() == 0) {
            std::fprintf(stderr, "no relay to the server\n");
            return 1;
        }
        std::printf("\nThe server through a relay with a round trip of %d ms:\n", LatencyMs);
        std::vector<Result> throughRelay;
        runSize(largestRun, throughRelay, &distant, relay.port());
        printTable(throughRelay);
        printComparison(onServer, throughRelay);
    }
    std::printf("\nTargets (100,000 receipts, 2 cores): store < 20 ms, list refresh < 300 ms, open < 20 ms,"
                " lookup < 50 ms. Medians of %d runs after a first run on a fresh connection.\n",
                Repetitions);
    setPrompter(nullptr);
    if (prompter.count > 0) {
        std::fprintf(stderr, "%d message(s) shown: something failed\n", prompter.count);
        return 1;
    }
    return 0;
}
