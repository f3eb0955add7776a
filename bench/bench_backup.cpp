// Times backup and restore of a large database: the backup, the two halves
// of a restore, the longest stretch without a progress report (how long a
// window would show no movement), and how long saving a receipt waits while
// a backup runs beside it.
//
// Usage: bench_backup [size in MB]   (default 300)

#include "BenchSupport.h"
#include "core/backup/BackupTask.h"
#include "core/backup/DatabaseBackup.h"
#include "core/base/AppPaths.h"
#include "core/data/AdoHelper.h"
#include "core/data/Database.h"
#include "core/data/Schema.h"
#include "core/receipt/ReceiptStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

const QDateTime Moment(QDate(2026, 12, 12), QTime(16, 0, 0));
const Actor Administrator{QStringLiteral("admin"), Roles::PowerAdmin};
constexpr qint64 SaveEveryMs = 200;

// Grows the database by about megabytes of receipt lines, in one
// transaction.
bool fill(int megabytes)
{
    // Each line takes about 1.4 KB.
    const int lines = megabytes * 700;
    Transaction transaction;
    return transaction.active()
           && ExecSql(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
                                     "insert into tb_ReceiptDetail (ReceiptNO, [index], Product, Remark) "
                                     "select 'SJ' || (i / 20), i % 20, '商品' || i, hex(randomblob(500)) from n"),
                      {lines})
           && transaction.commit();
}

Receipt smallReceipt(int sequence)
{
    Receipt receipt;
    receipt.header.setReceiptNO(QStringLiteral("NEW%1").arg(sequence));
    receipt.header.date = Moment;
    receipt.header.setPayUnit(QStringLiteral("某某公司"));
    const Decimal price = Decimal::fromCents(25000);
    receipt.lines << ReceiptLine{QStringLiteral("复印纸"), QString(), Decimal::fromInt(1), price, price, QString()};
    receipt.header.total = price;
    return receipt;
}

// Runs work as the windows do, on a worker; with saveReceipts this thread
// saves receipts meanwhile. Returns the outcome; *gap is
// the longest time between progress reports, *slowestSave the longest save.
DatabaseBackup::Outcome runBeside(const BackupTask::Work &work, bool saveReceipts, double *gap, double *slowestSave,
                                  int *saves)
{
    BackupTask task;
    DatabaseBackup::Outcome outcome;
    bool done = false;
    QElapsedTimer sinceReport;
    *gap = 0;
    QObject::connect(&task, &BackupTask::progress, [&](int) {
        *gap = std::max(*gap, elapsedMs(sinceReport));
        sinceReport.restart();
    });
    QObject::connect(&task, &BackupTask::finished, [&](const DatabaseBackup::Outcome &result) {
        *gap = std::max(*gap, elapsedMs(sinceReport));
        outcome = result;
        done = true;
    });
    sinceReport.start();
    task.start(work);
    *slowestSave = 0;
    *saves = 0;
    QElapsedTimer sinceSave;
    sinceSave.start();
    while (!done) {
        // A very quick clerk: a receipt every SaveEveryMs.
        if (saveReceipts && sinceSave.elapsed() >= SaveEveryMs) {
            sinceSave.restart();
            QElapsedTimer save;
            save.start();
            if (!ReceiptStore::insertReceipt(smallReceipt(++*saves)))
                std::fprintf(stderr, "a receipt could not be saved during the backup\n");
            *slowestSave = std::max(*slowestSave, elapsedMs(save));
        }
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return outcome;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const auto megabytes = numberArgument(argc, argv, 300, 1, "bench_backup [size in MB]");
    if (!megabytes)
        return 2;
    CountingPrompter prompts;

    QTemporaryDir program;
    if (!makeProgramFolder(program))
        return 1;
    QElapsedTimer timer;
    timer.start();
    if (!fill(*megabytes)) {
        std::fprintf(stderr, "cannot fill the database\n");
        return 1;
    }
    const QString database = Database::filePath();
    const QString folder = program.path() + QStringLiteral("/备份");
    std::printf("database: %.0f MB, filled in %.0f ms\n", QFileInfo(database).size() / 1e6, elapsedMs(timer));

    double gap = 0;
    double slowestSave = 0;
    int saves = 0;
    timer.restart();
    const auto backup = runBeside(
        [&](const DatabaseBackup::Progress &progress) {
            return DatabaseBackup::backup(database, folder, DatabaseBackup::backupFileName(Moment), progress);
        },
        true, &gap, &slowestSave, &saves);
    std::printf("backup: %s in %.0f ms; longest gap between progress reports %.0f ms; "
                "%d receipts saved beside it, the slowest in %.0f ms\n",
                backup.ok ? "written" : qPrintable(backup.error), elapsedMs(timer), gap, saves, slowestSave);

    timer.restart();
    const auto prepared = runBeside(
        [&](const DatabaseBackup::Progress &progress) {
            return DatabaseBackup::prepareRestore(Administrator, backup.file, database, folder,
                                                  DatabaseBackup::safetyFileName(Moment), progress);
        },
        false, &gap, &slowestSave, &saves);
    std::printf("restore, first half: %s in %.0f ms; longest gap between progress reports %.0f ms\n",
                prepared.ok ? "prepared" : qPrintable(prepared.error), elapsedMs(timer), gap);

    timer.restart();
    const auto finished = DatabaseBackup::finishRestore(Administrator, prepared.file, database);
    std::printf("restore, second half (on the window's thread): %s in %.1f ms\n",
                finished.ok ? "replaced" : qPrintable(finished.error), elapsedMs(timer));

    Database::close();
    AppPaths::setProgramDir(QString());
    return backup.ok && prepared.ok && finished.ok && prompts.count == 0 ? 0 : 1;
}
