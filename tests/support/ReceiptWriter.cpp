// quillora-receipt-writer HOST PORT USER DATABASE COUNT [PAUSE_MS]
//
// One more desk for the tests of a shared server: stores COUNT receipts of
// two lines each as the receipt desk stores them (with their entries in
// the receipt record), numbering them as the receipt
// desk does from settings of its own (as on another computer), pausing
// PAUSE_MS between two. Prints "stored NUMBER" for each receipt stored and
// then how many were stored; the exit code is 0 when all were.
#include "core/audit/ReceiptBook.h"
#include "core/base/AppPaths.h"
#include "core/data/Database.h"
#include "core/receipt/ReceiptNumbering.h"
#include "core/receipt/ReceiptStore.h"
#include "support/TestReceipts.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

namespace {

const Actor Desk{QStringLiteral("desk"), Roles::PowerUser};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() != 6 && args.size() != 7) {
        out << "usage: quillora-receipt-writer HOST PORT USER DATABASE COUNT [PAUSE_MS]\n";
        return 2;
    }
    const unsigned long pauseMs = args.size() == 7 ? args[6].toULong() : 0;
    QTemporaryDir program;
    QDir(program.path()).mkpath(QStringLiteral("Data"));
    AppPaths::setProgramDir(program.path());
    ServerAddress server;
    server.host = args[1];
    server.port = args[2].toInt();
    server.user = args[3];
    server.database = args[4];
    Database::setServer(server);

    const int count = args[5].toInt();
    int stored = 0;
    for (int i = 0; i < count; ++i) {
        // The number a desk shows, which the other desk may take first.
        TestReceipt receipt(ReceiptNumbering::GetNewReceiptNO());
        receipt.date(QDateTime(QDate(2026, 12, 8), QTime(9, 0)).addSecs(i))
            .payUnit(QStringLiteral("进程 %1").arg(QCoreApplication::applicationPid()));
        for (int line = 1; line <= 2; ++line)
            receipt.line(QStringLiteral("产品 %1").arg(line), Decimal::fromInt(line), Decimal::fromCents(150));
        const ReceiptStore::NewReceipt result =
            ReceiptBook::storeNew(Desk, receipt, ReceiptStore::PayUnitPolicy::Leave);
        if (!result.result) {
            out << "receipt " << i << " not stored: " << result.result.error << result.result.plainCause() << ' '
                << Database::lastError() << '\n';
            continue;
        }
        out << "stored " << result.receiptNO << '\n';
        out.flush();
        ++stored;
        if (pauseMs > 0)
            QThread::msleep(pauseMs);
    }
    out << stored << '\n';
    return stored == count ? 0 : 1;
}
