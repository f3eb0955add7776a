// The receipt record's cost: sealing the receipts of an upgraded database,
// and the check of the books (quillora --verify, 核验数据) over N receipts,
// beside a bare pass that reads the same rows through SQLite's own
// interface and hashes every byte of them with SHA-256, and beside SHA-256
// alone over as many bytes in memory.
//
//   bench_record [N]   (default 100,000 receipts, ≈2.5M lines)

#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "core/audit/ReceiptBook.h"
#include "core/audit/RecordCheck.h"
#include "core/audit/Sha256.h"
#include "core/base/Clock.h"

#include <QCoreApplication>
#include <QFile>

#include <sqlite3.h>

using namespace BenchDatabase;

namespace {

constexpr int Repetitions = 3;

// Every column of every header and line read through SQLite's interface
// and hashed, one digest per receipt's header and one per line as the
// check does; the bytes hashed, or -1.
qint64 bareReadAndHash()
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(Database::filePath()).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    Sha256 sha;
    qint64 bytes = 0;
    for (const char *sql :
         {"select ReceiptNO, ReceiptDate, PayUnit, PayUnitPhone, PayUnitAddress, PayType, Accountant, Payee,"
          " TotalMoney, TotalMoneyBig, Remark from tb_ReceiptMain order by ID",
          "select ReceiptNO, Product, ProUnit, Num, Price, SubTotal, Remark"
          " from tb_ReceiptDetail order by ID"}) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
            sqlite3_close(db);
            return -1;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
                const int size = sqlite3_column_bytes(stmt, c);
                sha.add(std::string_view(text ? text : "", size_t(size)));
                bytes += size;
            }
            sha.finish();
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return bytes;
}

struct Timing
{
    double medianMs;
    double firstMs;
};

Timing time(const std::function<bool()> &op)
{
    QElapsedTimer timer;
    timer.start();
    if (!op())
        std::exit(1);
    const double first = elapsedMs(timer);
    std::vector<double> times;
    for (int i = 0; i < Repetitions; ++i) {
        timer.restart();
        op();
        times.push_back(elapsedMs(timer));
    }
    return {median(times), first};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const std::optional<int> n = numberArgument(argc, argv, 100000, 1000, "bench_record [N, at least 1000]");
    if (!n)
        return 2;
    Clock::setFixed(Now);
    CountingPrompter prompter;
    QTemporaryDir dir;
    if (!makeProgramFolder(dir))
        return 1;

    QElapsedTimer timer;
    timer.start();
    const std::optional<Filled> filled = fill(*n);
    if (!filled)
        return 1;
    std::printf("N = %d: %lld lines, filled in %.1f s\n", *n, static_cast<long long>(filled->lineCount),
                elapsedMs(timer) / 1000);

    timer.restart();
    if (!ReceiptBook::adoptIfPending().result)
        return 1;
    const double sealMs = elapsedMs(timer);
    Database::close();

    RecordCheckResult result;
    const Timing check = time([&] {
        result = RecordCheck::checkDatabase();
        return result.status == RecordCheckResult::Status::Intact;
    });
    if (result.status != RecordCheckResult::Status::Intact) {
        std::fprintf(stderr, "check: %s\n", qPrintable(result.summary()));
        return 1;
    }
    qint64 bytes = 0;
    const Timing bare = time([&] {
        bytes = bareReadAndHash();
        return bytes >= 0;
    });
    const std::string block(size_t(bytes), 'x');
    const Timing hashOnly = time([&] {
        Sha256::of(block);
        return true;
    });

    std::printf("\n| N = %d receipts, %lld lines | median ms | first ms | to the bare pass |\n|---|---:|---:|---:|\n",
                *n, static_cast<long long>(filled->lineCount));
    std::printf("| seal the receipts (first start after the upgrade) | - | %.0f | - |\n", sealMs);
    std::printf("| check the books (%s) | %.0f | %.0f | %.2f× |\n", qPrintable(result.summary()), check.medianMs,
                check.firstMs, check.medianMs / bare.medianMs);
    std::printf("| bare: read every row (sqlite3) and SHA-256 its %.0f MB | %.0f | %.0f | 1.00× |\n",
                double(bytes) / (1024 * 1024), bare.medianMs, bare.firstMs);
    std::printf("| SHA-256 alone over as many bytes in memory | %.0f | %.0f | %.2f× |\n", hashOnly.medianMs,
                hashOnly.firstMs, hashOnly.medianMs / bare.medianMs);
    std::printf("\nTarget: the check of 100,000 receipts (≈2.5M lines) under 3 s on 2 cores.\n");
    return prompter.count > 0 ? 1 : 0;
}
