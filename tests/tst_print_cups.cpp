// Printing on real print queues: a CUPS server of the test's own with
// cups-pdf queues whose PPDs hold receipt papers, driven through the
// program's print path and Qt's own print dialog. What reaches the printer
// is read back from the print system (the job's IPP attributes) and from
// the PDF the queue writes (pdfinfo, pdftoppm).
#include "core/print/PrintSettings.h"
#include "gui/print/PrintOutput.h"
#include "support/CupsServer.h"
#include "support/PageChecks.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QProcess>
#include <QSpinBox>
#include <QtTest>

#include <cups/cups.h>
#include <memory>

namespace {

// A receipt page of size mm carrying a black 20 × 10 mm block 30 mm right
// and 40 mm down from its corner.
PreparedPage receiptPage(const QSizeF &size)
{
    PreparedPage page;
    page.size = size;
    page.orientation = size.width() > size.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
    PreparedItem block;
    block.kind = ReportObjectKind::Rectangle;
    block.box = QRectF(30, 40, 20, 10);
    block.lineWidth = 0;
    block.fillColor = Qt::black;
    page.items << block;
    return page;
}

// Qt's own print dialog, accepted as the clerk accepts it: the queue picked
// in its list and the copies set. Accepting it puts the queue's default
// paper on the printer, whatever was set before. A list of pages typed in
// the dialog is handed to the print system as the option "page-ranges",
// as Qt's dialog does.
class QtDialogAccepted final : public PrintDialogs
{
public:
    QtDialogAccepted() { setPrintDialogs(this); }
    ~QtDialogAccepted() override { setPrintDialogs(nullptr); }

    bool choosePrinter(QPrinter &printer, QWidget *parent) override
    {
        QPrintDialog dialog(&printer, parent);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers"));
        auto *copySpin = dialog.findChild<QSpinBox *>(QStringLiteral("copies"));
        if (!printers || !copySpin || printers->findText(queue) < 0)
            return false;
        printers->setCurrentIndex(printers->findText(queue));
        copySpin->setValue(copies);
        dialog.accept();
        if (!pages.isEmpty()) {
            QStringList options =
                printer.printEngine()->property(QPrintEngine::PrintEnginePropertyKey(0xfe00)).toStringList();
            options << QStringLiteral("page-ranges") << pages;
            printer.printEngine()->setProperty(QPrintEngine::PrintEnginePropertyKey(0xfe00), options);
        }
        paperAfterDialog = printer.pageLayout().pageSize().key();
        return dialog.result() == QDialog::Accepted;
    }

    std::optional<int> choosePaper(const QString &printerName, const QSizeF &, const QList<QPageSize> &papers,
                                   int preselected, QWidget *) override
    {
        askedFor << printerName;
        offered = papers;
        return preselected;
    }

    QString queue;
    int copies = 1;
    QString pages;
    QString paperAfterDialog;
    QStringList askedFor;
    QList<QPageSize> offered;
};

bool near(const QSizeF &a, const QSizeF &b)
{
    return qAbs(a.width() - b.width()) < 1.5 && qAbs(a.height() - b.height()) < 1.5;
}

const QString A4Queue = QStringLiteral("office_a4");
const QString WideQueue = QStringLiteral("form_241_wide");
const QString TallQueue = QStringLiteral("form_241_tall");

} // namespace

class TestPrintCups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<CupsServer>();
        if (!m_server->isValid()) {
            if (qgetenv("CI") == "true")
                QFAIL(qPrintable(QStringLiteral("no CUPS server: ") + m_server->why()));
            QSKIP(qPrintable(QStringLiteral("no CUPS server: ") + m_server->why()));
        }
        const Paper a4{QStringLiteral("A4"), {210, 297}};
        // Continuous forms 241 mm wide, 140 mm long: entered as they feed
        // (wider than long), and entered upright.
        const Paper wide{QStringLiteral("Form241x140"), {241, 140}};
        const Paper tall{QStringLiteral("Form140x241"), {140, 241}};
        QVERIFY(m_server->addQueue(A4Queue, ppd(QStringLiteral("Office A4"), {a4}, true)));
        QVERIFY(m_server->addQueue(WideQueue, ppd(QStringLiteral("Form wide"), {wide, a4}, false)));
        QVERIFY(m_server->addQueue(TallQueue, ppd(QStringLiteral("Form tall"), {tall, a4}, false)));
    }

    void cleanupTestCase() { m_server.reset(); }

    void init()
    {
        // The old program folder goes first: it takes the program folder
        // setting with it.
        m_program.reset();
        m_program = std::make_unique<TempProgram>(TempProgram::EmptyData);
        QVERIFY(m_program->isValid());
    }

    // The template's paper is what the queue receives, whatever Qt's dialog
    // left on the printer: its own size when the PPD takes custom sizes or
    // lists it, else the paper chosen for the queue once (asked once, then
    // remembered). The page prints at true size from the paper's corner.
    void theTemplatesPaperReachesThePrinter_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<QStringList>("media"); // what the job may say
        QTest::addColumn<QSizeF>("written"); // the queue's PDF page as shown
        QTest::addColumn<bool>("asks");
        QTest::addColumn<QRectF>("block"); // where the page's block is on the written page, mm
        const QRectF asDrawn(30, 40, 20, 10);
        QTest::newRow("receipt on the A4 queue: custom size")
            << A4Queue << QSizeF(218, 130) << QStringList{"Custom.218x130mm"} << QSizeF(218, 130) << false << asDrawn;
        QTest::newRow("A4 template on the A4 queue")
            << A4Queue << QSizeF(210, 297) << QStringList{"A4", "iso_a4_210x297mm"} << QSizeF(210, 297) << false
            << asDrawn;
        QTest::newRow("receipt on 241 x 140 entered wide")
            << WideQueue << QSizeF(218, 130) << QStringList{"Form241x140"} << QSizeF(241, 140) << true << asDrawn;
        QTest::newRow("A4 template on the form printer's A4")
            << WideQueue << QSizeF(210, 297) << QStringList{"A4", "iso_a4_210x297mm"} << QSizeF(210, 297) << false
            << asDrawn;
        // The page lies across the paper's length, turned a quarter to the
        // left as the PPD says, still at true size.
        QTest::newRow("receipt on 241 x 140 entered upright: turned onto it")
            << TallQueue << QSizeF(218, 130) << QStringList{"Form140x241"} << QSizeF(140, 241) << true
            << QRectF(40, 241 - 50, 10, 20);
    }
    void theTemplatesPaperReachesThePrinter()
    {
        QFETCH(QString, queue);
        QFETCH(QSizeF, page);
        QFETCH(QStringList, media);
        QFETCH(QSizeF, written);
        QFETCH(bool, asks);
        QFETCH(QRectF, block);
        RecordingPrompter prompter;
        QtDialogAccepted dialogs;
        dialogs.queue = queue;
        PreparedPrint print;
        print.pages << receiptPage(page);
        // Twice: a paper chosen for the queue is asked for once.
        for (int round = 0; round < 2; ++round) {
            QVERIFY2(PrintOutput::choosePrinterAndPrint(print, nullptr, QStringLiteral("NO1")),
                     qPrintable(prompter.texts().join('\n')));
            const int job = m_server->newestJob(queue);
            QCOMPARE(dialogs.askedFor, asks ? QStringList{queue} : QStringList());
            QVERIFY(job > 0);
            const QHash<QString, QString> attributes = m_server->finishedJob(queue, job);
            QCOMPARE(attributes.value(QStringLiteral("job-state")).toInt(), int(IPP_JSTATE_COMPLETED));
            QVERIFY2(media.contains(attributes.value(QStringLiteral("media"))),
                     qPrintable(attributes.value(QStringLiteral("media"))));
            QCOMPARE(attributes.value(QStringLiteral("copies"), QStringLiteral("1")), QStringLiteral("1"));
            const WrittenPdf pdf = m_server->writtenPdf(queue, job);
            QVERIFY2(pdf.pages.size() == 1 && near(pdf.pages.first(), written),
                     qPrintable(pdf.file + ' ' + sizesText(pdf.pages)));
            QVERIFY2(blockAt(pdf.file, block), qPrintable(pdf.file));
        }
        QVERIFY(prompter.messages.isEmpty());
    }

    // A list of pages and copies: the pages listed, the whole list once per
    // copy, and the print system selects nothing itself.
    void pageListWithCopies()
    {
        RecordingPrompter prompter;
        QtDialogAccepted dialogs;
        dialogs.queue = A4Queue;
        dialogs.copies = 3;
        dialogs.pages = QStringLiteral("1,3");
        PreparedPrint print;
        for (int i = 0; i < 4; ++i)
            print.pages << receiptPage(QSizeF(218, 130));
        QVERIFY(PrintOutput::choosePrinterAndPrint(print, nullptr));
        const int job = m_server->newestJob(A4Queue);
        const QHash<QString, QString> attributes = m_server->finishedJob(A4Queue, job);
        QCOMPARE(attributes.value(QStringLiteral("job-state")).toInt(), int(IPP_JSTATE_COMPLETED));
        QVERIFY2(!attributes.contains(QStringLiteral("page-ranges")),
                 qPrintable(attributes.value(QStringLiteral("page-ranges"))));
        QCOMPARE(attributes.value(QStringLiteral("copies"), QStringLiteral("1")), QStringLiteral("1"));
        QCOMPARE(m_server->writtenPdf(A4Queue, job).pages.size(), 6);
        QVERIFY(prompter.messages.isEmpty());
    }

    // A queue that does not accept jobs: said before printing, with its
    // state, and nothing is queued.
    void aRefusingQueueIsSaid()
    {
        RecordingPrompter prompter;
        QtDialogAccepted dialogs;
        dialogs.queue = A4Queue;
        PreparedPrint print;
        print.pages << receiptPage(QSizeF(218, 130));
        const int before = m_server->newestJob(A4Queue);
        QVERIFY(m_server->setAccepting(A4Queue, false));
        const bool printed = PrintOutput::choosePrinterAndPrint(print, nullptr);
        QVERIFY(m_server->setAccepting(A4Queue, true));
        QVERIFY(!printed);
        QCOMPARE(m_server->newestJob(A4Queue), before);
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.messages.first().first, MessageKind::Error);
        const QString message = prompter.messages.first().second;
        QVERIFY2(message.contains(A4Queue) && message.contains(QStringLiteral("不接受"))
                     && message.contains(QStringLiteral("打印机状态：")),
                 qPrintable(message));
    }

private:
    // Whether the first page of file is black in block (mm) and white in a
    // strip around it, rendered at ten pixels a millimetre.
    bool blockAt(const QString &file, const QRectF &block)
    {
        const QString png = QDir(m_program->dir()).filePath(QStringLiteral("page"));
        if (QProcess::execute(QStringLiteral("pdftoppm"),
                              {"-png", "-r", "254", "-f", "1", "-l", "1", "-singlefile", file, png})
            != 0)
            return false;
        const QImage image(png + QStringLiteral(".png"));
        const QRect pixels(qRound(block.x() * 10), qRound(block.y() * 10), qRound(block.width() * 10),
                           qRound(block.height() * 10));
        const QRect inside = pixels.adjusted(5, 5, -5, -5);
        const QRect around = pixels.adjusted(-15, -15, 15, 15);
        return darkPixels(image, inside) == inside.width() * inside.height()
               && darkPixels(image, around) - darkPixels(image, pixels.adjusted(-5, -5, 5, 5)) == 0;
    }

    std::unique_ptr<CupsServer> m_server;
    std::unique_ptr<TempProgram> m_program;
};

QTEST_MAIN(TestPrintCups)
#include "tst_print_cups.moc"
