// What the record adds to a stored receipt's paper, on both databases and
// through the windows: every print and PDF is recorded and counted in the
// list, every one after the first marked "补打 第n次"; 历史版本 shows each
// version and what changed; the QR code printed on the receipt, read back
// from the PDF, verifies in 核验收据 and on the command line, and stops
// verifying once the receipt is changed or voided.
#include "core/audit/ReceiptBook.h"
#include "core/audit/ReceiptCode.h"
#include "core/audit/ReceiptLogStore.h"
#include "core/audit/RecordCheck.h"
#include "core/base/AppPaths.h"
#include "core/data/AdoHelper.h"
#include "core/data/Database.h"
#include "core/users/Session.h"
#include "gui/main/frmMain.h"
#include "gui/print/PrintOutput.h"
#include "gui/print/frmPreview.h"
#include "gui/receipt/ReceiptHistoryPage.h"
#include "gui/receipt/ReceiptListModel.h"
#include "gui/receipt/frmReceiptVersions.h"
#include "gui/receipt/frmVerifyReceipt.h"
#include "support/TestReceipts.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <zbar.h>

namespace {

// Power-admin actor that stores and changes most receipts in these tests. The record entries it
// writes therefore carry the user name "admin".
const Actor Admin{QStringLiteral("admin"), Roles::PowerAdmin};
// Template picked in the main window's template combo. init copies the .fr3 file of this exact
// name from the source tree into the program's template folder, so both must stay in step.
const QString TemplateName = QStringLiteral("A4纸张（固定行数）");

// Builds a two-line receipt dated 2024-03-05 09:00: two of the given product at the given price,
// then one 笔 at 3. With price "10" the total is 2×10+3 = 23.00, the amount the QR code must start
// with. With "12.5" it is 28.00, the total of the second version in the versions test.
Receipt receipt(const QString &number, const char *price, const char *product = "纸")
{
    return TestReceipt(number)
        .date(QDateTime(QDate(2024, 3, 5), QTime(9, 0)))
        .payUnit(QStringLiteral("甲公司"))
        .line(QString::fromUtf8(product), "2", price)
        .line(QStringLiteral("笔"), "1", "3");
}

// Prints to a PDF file instead of a printer, and exports to one.
class PdfPrintDialogs final : public PrintDialogs
{
public:
    // Registers this object as the print dialogs when constructed and unregisters it when
    // destroyed. Each test must therefore keep it alive for as long as the window prints or
    // exports.
    PdfPrintDialogs() { setPrintDialogs(this); }
    ~PdfPrintDialogs() override { setPrintDialogs(nullptr); }
    // Shows no dialog. It switches the printer to PDF output at the current file and accepts, so
    // clicking print writes a file that the test can read back.
    bool choosePrinter(QPrinter &printer, QWidget *) override
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    }
    // The preview's PDF export receives the same path, so whatever the test sets in file decides
    // where the next output of either kind lands.
    QString choosePdfFile(const QString &, QWidget *) override { return file; }
    // Destination of the next print or export. The tests set it before each output so that every
    // PDF stays separate.
    QString file;
};

// Runs pdftotext with UTF-8 encoding and "-" as the output, so the page text arrives on standard
// output. Chinese text such as the reprint mark and the pay unit can then be searched for. If the
// tool fails, the result is empty text.
QString pdfText(const QString &file)
{
    QProcess extract;
    extract.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    // Blocks until the tool exits, then reads its whole output in one go.
    extract.waitForFinished();
    return QString::fromUtf8(extract.readAllStandardOutput());
}

using namespace zbar;

// The QR codes on a PDF's first page, as a scanner reads the paper: the
// page rendered at 400 dpi and decoded by zbar.
QStringList qrCodesOn(const QString &pdf, const QString &workDir)
{
    // With -f 1 -l 1 and -singlefile, pdftoppm renders only page 1, in gray at 400 dpi. It writes
    // exactly this prefix plus ".png", which is the path loaded on the next line.
    const QString png = workDir + QStringLiteral("/page");
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {"-png", "-gray", "-r", "400", "-f", "1", "-l", "1", "-singlefile", pdf, png});
    const QImage page = QImage(png + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
    // A failed render leaves a null image. The function then reports no codes, which the caller
    // sees as a count of zero.
    if (page.isNull())
        return {};
    // zbar's Y800 format needs tightly packed 8-bit rows, but QImage pads each scan line to a
    // 4-byte boundary. Copying exactly width bytes per row drops that padding: a 3307-pixel row
    // stored in 3308 bytes contributes 3307.
    QByteArray pixels;
    for (int y = 0; y < page.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(page.constScanLine(y)), page.width());
    zbar_image_scanner_t *scanner = zbar_image_scanner_create();
    // Enables the QR symbology, the kind printed on the receipt.
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    zbar_image_t *image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, unsigned(page.width()), unsigned(page.height()));
    // The image borrows the buffer and gets no cleanup handler, so pixels must outlive the scan.
    // It does, because pixels is a local that lasts until after the image is destroyed.
    zbar_image_set_data(image, pixels.constData(), unsigned(pixels.size()), nullptr);
    zbar_scan_image(scanner, image);
    QStringList codes;
    // Walks every decoded symbol. A page carrying several codes yields them all, which lets the
    // caller insist on exactly one.
    for (const zbar_symbol_t *symbol = zbar_image_first_symbol(image); symbol; symbol = zbar_symbol_next(symbol))
        codes << QString::fromUtf8(zbar_symbol_get_data(symbol));
    // The symbol texts were already copied into QStrings, so the image and the scanner can be
    // freed before returning.
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
    return codes;
}

// Finds the list row showing a receipt number by scanning the number column of the main window's
// list, and returns -1 when it is absent. Callers look the row up afresh before each use rather
// than assuming it stays in place.
int listRowOf(TfrmMain &window, const QString &number)
{
    const QAbstractItemModel *model = child<QTableView>(window, "sgList")->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, ReceiptListModel::ColReceiptNO).data().toString() == number)
            return row;
    }
    return -1;
}

// Returns -1 if the state cannot be read and 0 if the receipt has no state row yet. Otherwise it
// returns the stored print count, which is 1 after the first print of a new receipt.
int printCount(const QString &number)
{
    std::optional<ReceiptLogStore::ReceiptState> state;
    if (!ReceiptLogStore::readState(number, &state))
        return -1;
    return state ? state->printCount : 0;
}

} // namespace

class TestReceiptOutputs : public QObject
{
    Q_OBJECT

private slots:
    // Every test runs once per backend row, so each behaviour is checked on both databases.
    void initTestCase_data() { addBackendRows(); }

    // Each test starts on a fresh database for the fetched backend, logged in as admin, with the
    // print template written into the program's files. Because every check here reads the PDFs,
    // the test is skipped when pdftotext or pdftoppm is not on the path.
    void init()
    {
        QFETCH_GLOBAL(SqlBackend, backend);
        Session::CurrentUserName = QStringLiteral("admin");
        Session::CurrentRealName = QStringLiteral("管理员");
        Session::CurrentUserPower = Roles::PowerAdmin;
        m_database = std::make_unique<BackendDatabase>(backend);
        QUILLORA_REQUIRE_SERVER(*m_database);
        QVERIFY2(Database::open(), qPrintable(Database::lastError()));
        // On the new database this clears the upgrade mark, so nothing is sealed and the record
        // starts empty.
        QVERIFY(ReceiptBook::adoptIfPending().result);
        QFile source(QStringLiteral(QUILLORA_SOURCE_DIR "/Data/Template/") + TemplateName + QStringLiteral(".fr3"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        m_database->program().writeFile(QStringLiteral("Data/Template/") + TemplateName + QStringLiteral(".fr3"),
                                        source.readAll());
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("poppler-utils is not installed");
    }

    // Releases this test's database before the next row builds its own.
    void cleanup() { m_database.reset(); }

    // The first output is the original; each later one, printed or
    // exported, says which reprint it is, and the list counts them.
    void everyOutputIsRecordedAndLaterOnesMarked()
    {
        // Collects any message the program would show. An empty list after a click means the
        // output went through without a complaint.
        RecordingPrompter prompts;
        PdfPrintDialogs dialogs;
        QVERIFY(ReceiptBook::store(Admin, receipt(QStringLiteral("R1"), "10")));
        TfrmMain window;
        window.show();
        child<QComboBox>(window, "cbbTemplate")->setCurrentText(TemplateName);
        const QAbstractItemModel *list = child<QTableView>(window, "sgList")->model();
        QTemporaryDir out;

        // Two prints in a row. Output 1 is the original and output 2 the first reprint, so the
        // stored count and the list's count column read 1 and then 2. Only the second PDF carries
        // the "补打 第1次" mark.
        for (int output = 1; output <= 2; ++output) {
            dialogs.file = out.filePath(QStringLiteral("print%1.pdf").arg(output));
            // The row is selected again before each click, because the print button acts on the
            // selected receipt.
            window.historyPage()->selectListRow(listRowOf(window, QStringLiteral("R1")));
            child<QPushButton>(window, "btnPrintReceipt")->click();
            QVERIFY2(prompts.messages.isEmpty(), qPrintable(prompts.texts().join('\n')));
            QCOMPARE(printCount(QStringLiteral("R1")), output);
            QCOMPARE(list->index(listRowOf(window, QStringLiteral("R1")), ReceiptListModel::ColPrintCount).data(),
                     QVariant(QString::number(output)));
            const QString text = pdfText(dialogs.file);
            QVERIFY2(text.contains(QStringLiteral("甲公司")), qPrintable(text));
            QCOMPARE(text.contains(QStringLiteral("补打 第1次 2")), output == 2);
        }

        // The preview's PDF export is an output too.
        window.historyPage()->selectListRow(listRowOf(window, QStringLiteral("R1")));
        // The preview opens as a child of the window. Its PDF export asks the same dialogs for a
        // file, so it writes to dialogs.file.
        child<QPushButton>(window, "btnPreviewReceipt")->click();
        TfrmPreview *preview = window.findChild<TfrmPreview *>();
        QVERIFY(preview);
        dialogs.file = out.filePath(QStringLiteral("export.pdf"));
        QVERIFY(preview->exportPdf());
        preview->close();
        // The export is the third output. The count reaches 3, and the exported page names the
        // second reprint.
        QCOMPARE(printCount(QStringLiteral("R1")), 3);
        QVERIFY(pdfText(dialogs.file).contains(QStringLiteral("补打 第2次 2")));

        // Four entries: the store, two prints and the export.
        const std::optional<QList<RecordEntry>> entries = ReceiptLogStore::entriesOf(QStringLiteral("R1"));
        QVERIFY(entries && entries->size() == 4);
        const PrintDetail last = PrintDetail::fromText(entries->last().detail);
        // The recorded target is compared in native separators, so on Windows it reads with
        // backslashes.
        QCOMPARE(last.target, QDir::toNativeSeparators(dialogs.file));
        QCOMPARE(last.reprint, 2);
        QCOMPARE(entries->last().userName, QStringLiteral("admin"));
        // The three output entries must leave the whole database's record intact.
        const RecordCheckResult check = RecordCheck::checkDatabase();
        QVERIFY2(check.status == RecordCheckResult::Status::Intact, qPrintable(check.summary()));
    }

    // 历史版本 lists who stored and changed the receipt when, and shows
    // what the chosen change made of it, only the changes by default.
    void versionsShowWhatChanged()
    {
        RecordingPrompter prompts;
        // Three versions follow. First the admin stores the receipt at price 10, total 23.00. Then
        // the clerk changes the price to 12.5, total 28.00. Last, the admin replaces both lines
        // with a single 墨 line, 2×12.5 = 25.00.
        QVERIFY(ReceiptBook::store(Admin, receipt(QStringLiteral("H1"), "10")));
        const Actor clerk{QStringLiteral("clerk"), Roles::PowerAdmin};
        QVERIFY(ReceiptBook::change(clerk, QStringLiteral("H1"), receipt(QStringLiteral("H1"), "12.5")));
        const Receipt third = TestReceipt(QStringLiteral("H1"))
                                  .date(QDateTime(QDate(2024, 3, 5), QTime(9, 0)))
                                  .payUnit(QStringLiteral("甲公司"))
                                  .line(QStringLiteral("墨"), "2", "12.5");
        QVERIFY(ReceiptBook::change(Admin, QStringLiteral("H1"), third));

        TfrmMain window;
        window.show();
        window.historyPage()->selectListRow(listRowOf(window, QStringLiteral("H1")));
        QStringList versions;
        QStringList changes;
        QStringList firstChange;
        // The versions dialog is modal, so the trigger call below blocks. This zero-delay timer
        // runs inside the dialog's event loop, where it reads the tables, then closes the dialog
        // so that trigger returns.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TfrmReceiptVersions *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // Flattens a table into one "cell|cell|…" string per row. An empty cell leaves two
            // bars side by side, as in "第2行 备注||".
            const auto rows = [](QTableWidget *table) {
                QStringList texts;
                for (int row = 0; row < table->rowCount(); ++row) {
                    QStringList cells;
                    for (int column = 0; column < table->columnCount(); ++column)
                        cells << table->item(row, column)->text();
                    texts << cells.join(QLatin1Char('|'));
                }
                return texts;
            };
            versions = rows(child<QTableWidget>(*dialog, "sgVersions"));
            changes = rows(child<QTableWidget>(*dialog, "sgVersionChanges"));
            child<QTableWidget>(*dialog, "sgVersions")->selectRow(1);
            firstChange = rows(child<QTableWidget>(*dialog, "sgVersionChanges"));
            // Every field when asked for, the changed ones marked.
            child<QCheckBox>(*dialog, "chkOnlyChanges")->setChecked(false);
            QTableWidget *all = child<QTableWidget>(*dialog, "sgVersionChanges");
            // With the filter off, every field is listed, so there are more rows than there are
            // changes. The receipt number is unchanged, so its row carries no highlight brush.
            QVERIFY(all->rowCount() > firstChange.size());
            QCOMPARE(all->item(0, 0)->text(), QStringLiteral("收据单号"));
            QCOMPARE(all->item(0, 0)->background().style(), Qt::NoBrush);
            child<QPushButton>(*dialog, "btnVersionsClose")->click();
        });
        child<QAction>(window, "mnReceiptVersions")->trigger();
        QVERIFY2(prompts.messages.isEmpty(), qPrintable(prompts.texts().join('\n')));

        // One row per version. Only the last is marked current, and its final column is the 25.00
        // total.
        QCOMPARE(versions.size(), 3);
        QVERIFY2(versions.at(0).startsWith(QStringLiteral("第1版|开具收据|admin|")), qPrintable(versions.at(0)));
        QVERIFY2(versions.at(1).startsWith(QStringLiteral("第2版|修改收据|clerk|")), qPrintable(versions.at(1)));
        QVERIFY2(versions.at(2).startsWith(QStringLiteral("第3版（当前）|修改收据|admin|")),
                 qPrintable(versions.at(2)));
        QVERIFY(versions.at(2).endsWith(QStringLiteral("|25.00")));
        // The last change: the product renamed, the second line gone.
        QCOMPARE(changes, QStringList({QStringLiteral("总金额|28.00|25.00"), QStringLiteral("第1行 产品名称|纸|墨"),
                                       QStringLiteral("第2行 产品名称|笔|"), QStringLiteral("第2行 单位|个|"),
                                       QStringLiteral("第2行 数量|1|"), QStringLiteral("第2行 单价|3|"),
                                       QStringLiteral("第2行 金额|3.00|"), QStringLiteral("第2行 备注||")}));
        QVERIFY(firstChange.contains(QStringLiteral("总金额|23.00|28.00")));
        QVERIFY(firstChange.contains(QStringLiteral("第1行 单价|10|12.5")));
        QVERIFY(firstChange.contains(QStringLiteral("第1行 金额|20.00|25.00")));
    }

    // The code printed on the receipt, read from the PDF as a scanner
    // would, verifies until the receipt is changed or voided.
    void thePrintedCodeVerifies()
    {
        RecordingPrompter prompts;
        PdfPrintDialogs dialogs;
        QVERIFY(ReceiptBook::store(Admin, receipt(QStringLiteral("Q1"), "10")));
        TfrmMain window;
        window.show();
        child<QComboBox>(window, "cbbTemplate")->setCurrentText(TemplateName);
        QTemporaryDir out;
        dialogs.file = out.filePath(QStringLiteral("q1.pdf"));
        window.historyPage()->selectListRow(listRowOf(window, QStringLiteral("Q1")));
        child<QPushButton>(window, "btnPrintReceipt")->click();
        QVERIFY2(prompts.messages.isEmpty(), qPrintable(prompts.texts().join('\n')));

        // The codes are read from the printed page itself, as a scanner would see the paper.
        const QStringList codes = qrCodesOn(dialogs.file, out.path());
        QCOMPARE(codes.size(), 1);
        const QString code = codes.first();
        // The code is the number, the date, the total and a short hash, separated by spaces. For
        // Q1 at price 10 it starts "Q1 2024-03-05 23.00 ".
        QVERIFY2(code.startsWith(QStringLiteral("Q1 2024-03-05 23.00 ")), qPrintable(code));
        // The short hash is printed in plain sight under the code.
        const QString shortHash = code.section(QLatin1Char(' '), -1);
        // The short hash is the last space-separated field, 16 characters long.
        QCOMPARE(shortHash.size(), 16);
        QVERIFY(pdfText(dialogs.file).contains(shortHash));

        // Opens a fresh verify window for each call, types the text and presses Return, as a
        // scanner ending with Enter would. If the box is not cleared afterwards, the returned text
        // is "box not emptied", so every verdict check that follows fails.
        const auto verdictInWindow = [&](const QString &typed) {
            TfrmVerifyReceipt verify(&window);
            verify.show();
            auto *box = child<QLineEdit>(verify, "edtReceiptCode");
            box->setFocus();
            box->setText(typed);
            QTest::keyClick(box, Qt::Key_Return);
            // Ready for the next scan.
            if (!box->text().isEmpty())
                return QStringLiteral("box not emptied");
            return child<QLabel>(verify, "lblVerifyVerdict")->text();
        };
        QVERIFY(verdictInWindow(code).startsWith(QStringLiteral("收据 Q1 与记录一致")));
        // The number and the short hash, typed by hand, do as well.
        QVERIFY(verdictInWindow(QStringLiteral("Q1 ") + shortHash.toUpper())
                    .startsWith(QStringLiteral("收据 Q1 与记录一致")));
        // The hand-typed form above passes in upper case, so the hash is matched regardless of
        // case. A well-formed 16-character hash that does not belong to Q1 gives the mismatch
        // verdict instead.
        QVERIFY(verdictInWindow(QStringLiteral("Q1 0123456789abcdef")).contains(QStringLiteral("核验码不符")));

        // Changing the price to 11 makes a new version. The code printed from the first version
        // now reports that the receipt was changed after printing.
        QVERIFY(ReceiptBook::change(Admin, QStringLiteral("Q1"), receipt(QStringLiteral("Q1"), "11")));
        QVERIFY(verdictInWindow(code).startsWith(QStringLiteral("收据 Q1 在打印后被修改过")));
        // The new version prints a new code, which verifies in its turn.
        const std::optional<ReceiptCode::PrintMarks> marks = ReceiptCode::marksFor(QStringLiteral("Q1"));
        // marksFor gives the code for the current version without printing. It differs from the
        // printed code and checks as unchanged.
        QVERIFY(marks && marks->code != code);
        QCOMPARE(ReceiptCode::check(marks->code).kind, ReceiptCode::Verdict::Kind::Unchanged);
        // After voiding, the current code reports the void together with the stored reason.
        QVERIFY(ReceiptBook::voidReceipt(Admin, QStringLiteral("Q1"), QStringLiteral("开错了")));
        const QString voided = verdictInWindow(marks->code);
        QVERIFY2(voided.startsWith(QStringLiteral("收据 Q1 已作废")) && voided.contains(QStringLiteral("开错了")),
                 qPrintable(voided));
    }

    // quillora --verify-receipt: the verdict's lines and the exit code,
    // without a display.
    void theCommandLineVerifiesACode_data()
    {
        QTest::addColumn<QString>("tampering");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("firstLine");
        // The unchanged row expects exit code 0. The two rows below tamper through plain SQL and
        // expect exit code 1, with a first line naming the kind of tampering.
        QTest::newRow("unchanged") << QString() << 0 << "收据 V1 与记录一致，未修改、未作废";
        QTest::newRow("changed outside the program")
            << "update tb_ReceiptDetail set Product = '假货' where ReceiptNO = 'V1'" << 1
            << "收据 V1 的数据与记录不符：在程序之外被改动";
        QTest::newRow("deleted outside the program")
            << "delete from tb_ReceiptMain where ReceiptNO = 'V1'" << 1 << "收据 V1 已不在数据中：在程序之外被删除";
    }

    void theCommandLineVerifiesACode()
    {
        QFETCH(QString, tampering);
        QFETCH(int, exitCode);
        QFETCH(QString, firstLine);

        RecordingPrompter prompts;
        QVERIFY(ReceiptBook::store(Admin, receipt(QStringLiteral("V1"), "10")));
        const std::optional<ReceiptCode::PrintMarks> marks = ReceiptCode::marksFor(QStringLiteral("V1"));
        QVERIFY(marks && !marks->code.isEmpty());
        // Tampering runs after the code was taken, so the code still describes the untouched
        // receipt.
        if (!tampering.isEmpty())
            QVERIFY(ExecSql(tampering));
        // Writes the open database's connection settings, so that the separate process opens the
        // same database from the given data folder.
        QVERIFY(storeSettingsOfOpenServer());
        QProcess program;
        program.start(QStringLiteral(QUILLORA_PROGRAM), {QStringLiteral("--verify-receipt"), marks->code,
                                                         QStringLiteral("--data-dir"), AppPaths::dataDir()});
        // The child process gets up to 60 seconds.
        QVERIFY(program.waitForFinished(60000));
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        const QString err = QString::fromUtf8(program.readAllStandardError());
        // On failure, both output streams are printed to show what the program said.
        QVERIFY2(program.exitCode() == exitCode, qPrintable(out + err));
        QVERIFY2(out.startsWith(firstLine), qPrintable(out + err));
    }

private:
    // The current test's database, created in init and released in cleanup.
    std::unique_ptr<BackendDatabase> m_database;
};

QTEST_MAIN(TestReceiptOutputs)
#include "tst_receipt_outputs.moc"
