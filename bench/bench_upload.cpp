// Times 上传本地数据到服务器 (ServerBackup::upload: a data file copied into an
// empty server database) beside the plainest way to load the same rows:
// psql's \copy of the receipts and their lines from CSV, in one transaction
// with the kept sums made once afterwards, as the upload makes them. The
// server is the one QUILLORA_BENCH_SERVER names (a server.env of
// scripts/test-postgres.sh).
//
// Usage: QUILLORA_BENCH_SERVER=/tmp/qb/server.env bench_upload [N receipts]   (default 100,000)

#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "core/backup/ServerBackup.h"
#include "core/data/Database.h"
#include "core/data/SqlDialect.h"
#include "core/stats/KeptSums.h"
#include "support/ServerDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The tables the baseline loads and their columns: all but a few hundred
// of the rows an upload copies.
const std::pair<const char *, const char *> BigTables[] = {
    {"tb_ReceiptMain", "ID, ReceiptNO, ReceiptDate, PayUnit, PayUnitPhone, PayUnitAddress, PayType, Accountant, Payee,"
                       " TotalMoney, TotalMoneyBig, Remark, SearchText"},
    {"tb_ReceiptDetail", "ID, \"index\", ReceiptNO, Product, ProUnit, Price, Num, SubTotal, Remark, Money9, Money8,"
                         " Money7, Money6, Money5, Money4, Money3, Money2, Money1"}};

bool run(const QString &program, const QStringList &arguments, const QString &outputFile = QString())
{
    QProcess process;
    if (!outputFile.isEmpty())
        process.setStandardOutputFile(outputFile);
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
        return false;
    }
    return true;
}

// The same rows loaded by psql's \copy into a fresh database with the
// program's schema; the milliseconds, or -1.
double copyBaseline(const QString &serverFile, const QString &databaseFile, const QTemporaryDir &dir)
{
    const ServerDatabase target(serverFile);
    if (!target.isValid())
        return -1;
    // The schema, as the program gives an empty database.
    Database::setServer(target.address());
    if (!Database::open())
        return -1;
    Database::close();
    Database::setServer(std::nullopt);

    QStringList commands{QStringLiteral("begin;")};
    for (const QString &sql : KeptSums::pauseStatements())
        commands << sql + QLatin1Char(';');
    for (const auto &[table, columns] : BigTables) {
        const QString csv = dir.filePath(QString::fromLatin1(table) + QStringLiteral(".csv"));
        if (!run(QStringLiteral("sqlite3"),
                 {QStringLiteral("-csv"), databaseFile,
                  QStringLiteral("select %1 from %2").arg(QLatin1String(columns), QLatin1String(table))},
                 csv))
            return -1;
        // An empty text is written without quotes, which would read as NULL.
        commands << QStringLiteral("\\copy %1 (%2) from '%3' with (format csv, force_not_null (%2))")
                        .arg(QLatin1String(table), QLatin1String(columns), csv);
    }
    for (const QString &sql : KeptSums::refillStatements(SqlDialect::of(SqlBackend::PostgreSQL)))
        commands << sql + QLatin1Char(';');
    commands << QStringLiteral("commit;");
    const QString script = dir.filePath(QStringLiteral("copy.sql"));
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly) || file.write(commands.join(QLatin1Char('\n')).toUtf8()) < 0)
        return -1;
    file.close();

    const ServerAddress a = target.address();
    QElapsedTimer timer;
    timer.start();
    if (!run(QStringLiteral("psql"),
             {QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"),
              a.host, QStringLiteral("-p"), QString::number(a.port), QStringLiteral("-U"), a.user, QStringLiteral("-d"),
              a.database, QStringLiteral("-f"), script}))
        return -1;
    return elapsedMs(timer);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const std::optional<int> n = numberArgument(argc, argv, 100000, 1000, "bench_upload [N receipts, at least 1000]");
    if (!n)
        return 2;
    const QString serverFile = qEnvironmentVariable("QUILLORA_BENCH_SERVER");
    if (serverFile.isEmpty()) {
        std::fprintf(stderr, "QUILLORA_BENCH_SERVER names no server.env\n");
        return 2;
    }
    CountingPrompter prompter;
    QTemporaryDir dir;
    if (!makeProgramFolder(dir))
        return 1;
    QElapsedTimer timer;
    timer.start();
    const std::optional<BenchDatabase::Filled> filled = BenchDatabase::fill(*n);
    if (!filled)
        return 1;
    Database::close();
    const QString file = Database::filePath();
    std::printf("N = %d: %lld lines, filled in %.1f s\n", *n, static_cast<long long>(filled->lineCount),
                elapsedMs(timer) / 1000);
    std::fflush(stdout);

    const ServerDatabase target(serverFile);
    if (!target.isValid()) {
        std::fprintf(stderr, "no server database: %s\n", qPrintable(target.why()));
        return 1;
    }
    timer.restart();
    const DatabaseBackup::Outcome uploaded = ServerBackup::upload(file, target.address());
    const double uploadMs = elapsedMs(timer);
    if (!uploaded.ok) {
        std::fprintf(stderr, "upload failed: %s\n", qPrintable(uploaded.error));
        return 1;
    }
    std::printf("  upload              %10.0f ms (%lld receipts)\n", uploadMs,
                static_cast<long long>(uploaded.receipts));
    std::fflush(stdout);

    const double copyMs = copyBaseline(serverFile, file, dir);
    if (copyMs < 0)
        return 1;
    std::printf("  psql \\copy baseline %10.0f ms\n\n", copyMs);
    std::printf("| N | upload s | psql \\copy s | ratio |\n|---:|---:|---:|---:|\n| %d | %.1f | %.1f | %.2f |\n", *n,
                uploadMs / 1000, copyMs / 1000, uploadMs / copyMs);
    return prompter.count > 0 ? 1 : 0;
}
