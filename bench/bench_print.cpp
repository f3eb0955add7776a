// Times the print job end to end: a stored receipt of 50 lines prepared in
// three parts (one part per sheet) with the reference template, and every
// page written to a PDF file.
//
// Usage: QT_QPA_PLATFORM=offscreen bench_print [repetitions]

#include "BenchSupport.h"
#include "core/base/AppPaths.h"
#include "core/base/Money.h"
#include "core/data/Database.h"
#include "core/data/Schema.h"
#include "core/messages/MessageBoxes.h"
#include "core/print/PrintJob.h"
#include "core/receipt/ReceiptStore.h"
#include "core/report/ReportRenderer.h"
#include "core/settings/IniHelper.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The template's file name without .fr3. It is copied from the source tree and passed to
// prepareReceipt under the same name.
const QString TemplateName = QStringLiteral("三等分（固定行数）");
const QString ReceiptNumber = QStringLiteral("SJ20261212001");
constexpr int LineCount = 50;
// The target is only printed and never checked against the timings.
constexpr double TargetMs = 200;

// Any message box during a run means the job failed.
Receipt fiftyLineReceipt()
{
    Receipt r;
    ReceiptHeader &h = r.header;
    h.setReceiptNO(ReceiptNumber);
    h.date = QDateTime(QDate(2026, 12, 12), QTime(16, 0));
    h.setPayUnit(QStringLiteral("某某科技有限公司"));
    h.setPayType(QStringLiteral("转账"));
    h.setAccountant(QStringLiteral("张三"));
    h.setPayee(QStringLiteral("李四"));
    h.setRemark(QStringLiteral("年度办公用品"));
    for (int i = 1; i <= LineCount; ++i) {
        ReceiptLine line;
        line.product = QStringLiteral("复印纸 A4 70g 第%1批").arg(i);
        line.unit = QStringLiteral("箱");
        // Quantities cycle from 1 to 7: i = 1 gives 2, i = 6 gives 7 and i = 7 gives 1.
        line.num = Decimal::fromInt(i % 7 + 1);
        // The price is in cents: i = 1 gives 12446, that is 124.46.
        line.price = Decimal::fromCents(12345 + i * 101);
        line.subTotal = (line.num * line.price).roundedToCents();
        line.remark = QStringLiteral("备注%1").arg(i);
        h.total += line.subTotal;
        r.lines << line;
    }
    // The amount in words is set once from the final total, after every rounded subtotal has been
    // added.
    h.setTotalBig(MoneyToBig(h.total));
    return r;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // The default is 11 measured runs, with a minimum of 1. A bad argument prints the usage and
    // exits with 2.
    const std::optional<int> repetitionsArgument =
        numberArgument(argc, argv, 11, 1, "bench_print [repetitions, at least 1]");
    if (!repetitionsArgument)
        return 2;
    const int repetitions = *repetitionsArgument;
    CountingPrompter prompter;

    QTemporaryDir dir;
    if (!makeProgramFolder(dir))
        return 1;
    const QString source =
        QStringLiteral(QUILLORA_SOURCE_DIR "/Data/Template/") + TemplateName + QStringLiteral(".fr3");
    // QFile::copy does not overwrite, but the program folder was just created, so the destination
    // does not exist yet.
    if (!QFile::copy(source, AppPaths::templateDir() + TemplateName + QStringLiteral(".fr3"))) {
        std::fprintf(stderr, "cannot copy the template %s\n", qPrintable(source));
        return 1;
    }
    // The receipt is stored once, and every run prepares it again by its number.
    if (!ReceiptStore::insertReceipt(fiftyLineReceipt())) {
        std::fprintf(stderr, "cannot store the receipt\n");
        return 1;
    }
    // These settings are written before the first run, so every run prints with the same ones.
    IniWriteBool(QStringLiteral("Main"), QStringLiteral("isOnePaperOneLian"), true);
    IniWriteBool(QStringLiteral("Main"), QStringLiteral("isLian2"), true);
    IniWriteBool(QStringLiteral("Main"), QStringLiteral("isLian3"), true);

    const QString pdf = dir.filePath(QStringLiteral("receipt.pdf"));
    std::vector<double> prepareTimes;
    std::vector<double> totalTimes;
    int pages = 0;
    qint64 pdfBytes = 0;
    // One more run than measured: the first pays for opening the database
    // and loading the fonts.
    double firstMs = 0;
    // Run 0 is the warm-up, so the loop runs repetitions + 1 times and the medians cover the other
    // runs.
    for (int run = 0; run <= repetitions; ++run) {
        QElapsedTimer timer;
        timer.start();
        const std::optional<PreparedPrint> print = PrintJob::prepareReceipt(ReceiptNumber, TemplateName);
        const double prepared = elapsedMs(timer);
        // Any failure ends the program with 1 at once, before any medians are printed.
        if (!print || print->pages.isEmpty() || !ReportRenderer::exportPdf(print->pages, pdf)) {
            std::fprintf(stderr, "the print job failed\n");
            return 1;
        }
        const double total = elapsedMs(timer);
        // The page count and PDF size are overwritten each run, so the last run's values are
        // printed.
        pages = int(print->pages.size());
        pdfBytes = QFileInfo(pdf).size();
        if (run == 0) {
            firstMs = total;
            continue;
        }
        prepareTimes.push_back(prepared);
        totalTimes.push_back(total);
    }

    std::printf("%d-line receipt, three parts, template %s: %d pages, PDF %.1f KB\n", LineCount,
                qPrintable(TemplateName), pages, double(pdfBytes) / 1024);
    std::printf("  prepare           %8.2f ms median\n", median(prepareTimes));
    std::printf("  prepare + PDF     %8.2f ms median   %8.2f ms first run\n", median(totalTimes), firstMs);
    std::printf("Target (2 cores): prepare + PDF < %.0f ms. Medians of %d runs after a first run.\n", TargetMs,
                repetitions);

    Database::close();
    AppPaths::setProgramDir(QString());
    setPrompter(nullptr);
    // Any message shown fails the benchmark, even when every run produced a PDF.
    if (prompter.count > 0) {
        std::fprintf(stderr, "%d message(s) shown: something failed\n", prompter.count);
        return 1;
    }
    return 0;
}
