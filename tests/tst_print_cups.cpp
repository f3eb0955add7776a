// Printing on real print queues: a CUPS server of the test's own with
// cups-pdf queues whose PPDs hold receipt papers, driven through the
// program's print path and Qt's own print dialog. What reaches the printer
// is read back from the print system (the job's IPP attributes) and from
// the PDF the queue writes (pdfinfo, pdftoppm).
#include "core/print/PrintSettings.h"
#include "gui/print/PrintOutput.h"
#include "support/PageChecks.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QtTest>

#include <arpa/inet.h>
#include <csignal>
#include <cups/cups.h>
#include <memory>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr double PointsPerMm = 72.0 / 25.4;

// A paper of a PPD: its name and size as the PPD states it (width across
// the printer, then length).
struct Paper
{
    QString name;
    QSizeF mm;
};

// A PostScript PPD for cups-pdf holding papers, the first its default;
// customSizes adds the custom page size.
QByteArray ppd(const QString &model, const QList<Paper> &papers, bool customSizes)
{
    QByteArray text = "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
                      "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"QTEST.PPD\"\n"
                      "*Manufacturer: \"Test\"\n*Product: \"(Test)\"\n*PSVersion: \"(3010.000) 0\"\n"
                      "*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n*FileSystem: False\n"
                      "*Throughput: \"1\"\n*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n";
    text += "*ModelName: \"" + model.toLatin1() + "\"\n*ShortNickName: \"" + model.toLatin1() + "\"\n*NickName: \""
            + model.toLatin1() + "\"\n*HWMargins: 0 0 0 0\n";
    const auto points = [](const QSizeF &mm) {
        return QByteArray::number(mm.width() * PointsPerMm, 'f', 2) + ' '
               + QByteArray::number(mm.height() * PointsPerMm, 'f', 2);
    };
    if (customSizes) {
        text += "*VariablePaperSize: True\n*MaxMediaWidth: 100000\n*MaxMediaHeight: 100000\n"
                "*NonUIOrderDependency: 100 AnySetup *CustomPageSize\n"
                "*CustomPageSize True: \"pop pop pop <</PageSize [ 5 -2 roll ] /ImagingBBox null>>setpagedevice\"\n"
                "*End\n*ParamCustomPageSize Width: 1 points 36 100000\n"
                "*ParamCustomPageSize Height: 2 points 36 100000\n*ParamCustomPageSize Orientation: 3 int 0 3\n"
                "*ParamCustomPageSize WidthOffset: 4 points 0 0\n*ParamCustomPageSize HeightOffset: 5 points 0 0\n";
    }
    const QByteArray first = papers.first().name.toLatin1();
    for (const char *keyword : {"PageSize", "PageRegion"}) {
        text += QByteArray("*OpenUI *") + keyword + ": PickOne\n*OrderDependency: 100 AnySetup *" + keyword
                + "\n*Default" + keyword + ": " + first + "\n";
        for (const Paper &paper : papers)
            text += QByteArray("*") + keyword + ' ' + paper.name.toLatin1() + ": \"<</PageSize[" + points(paper.mm)
                    + "]/ImagingBBox null>>setpagedevice\"\n";
        text += QByteArray("*CloseUI: *") + keyword + "\n";
    }
    text += "*DefaultImageableArea: " + first + "\n";
    for (const Paper &paper : papers)
        text += "*ImageableArea " + paper.name.toLatin1() + ": \"0 0 " + points(paper.mm) + "\"\n";
    text += "*DefaultPaperDimension: " + first + "\n";
    for (const Paper &paper : papers)
        text += "*PaperDimension " + paper.name.toLatin1() + ": \"" + points(paper.mm) + "\"\n";
    text += "*DefaultFont: Courier\n*Font Courier: Standard \"(002.004S)\" Standard ROM\n";
    return text;
}

// What a cups-pdf queue wrote: the pages' sizes in millimetres as they are
// shown (turned by the page's rotation).
struct WrittenPdf
{
    QString file;
    QList<QSizeF> pages;
};

// cupsd on a free port of 127.0.0.1 in a temporary folder (its own
// cupsd.conf, cups-files.conf, spool and logs), stopped and removed with
// the object; CUPS_SERVER points this process and its children at it.
// cups-pdf reads its settings from /etc/cups/cups-pdf-<device>.conf only,
// so each queue writes one there (removed again) that sends its PDFs into
// the temporary folder. cups-pdf runs as root, so the server needs root.
class CupsServer
{
public:
    CupsServer()
    {
        m_cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {"/usr/sbin", "/sbin", "/usr/local/sbin"});
        m_lpadmin = QStandardPaths::findExecutable(QStringLiteral("lpadmin"), {"/usr/sbin", "/usr/bin"});
        if (m_cupsd.isEmpty() || m_lpadmin.isEmpty()) {
            m_why = QStringLiteral("cupsd or lpadmin is not installed (packages cups, cups-client)");
            return;
        }
        if (!QFileInfo::exists(QStringLiteral("/usr/lib/cups/backend/cups-pdf"))) {
            m_why = QStringLiteral("cups-pdf is not installed (package printer-driver-cups-pdf)");
            return;
        }
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) {
            m_why = QStringLiteral("pdfinfo is not installed (package poppler-utils)");
            return;
        }
        if (geteuid() != 0) {
            m_why = QStringLiteral("cups-pdf runs as root, so its server needs root");
            return;
        }
        if (!m_dir.isValid()) {
            m_why = QStringLiteral("no temporary folder");
            return;
        }
        // The filters run as the user lp and must reach the spool.
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        for (const char *folder : {"spool/tmp", "cache", "state", "log", "out"})
            QDir().mkpath(path(QLatin1String(folder)));
        m_port = freePort();
        if (m_port == 0) {
            m_why = QStringLiteral("no free port");
            return;
        }
        write(QStringLiteral("cupsd.conf"),
              QStringLiteral("LogLevel info\nListen 127.0.0.1:%1\nBrowsing No\nWebInterface No\n"
                             "DefaultAuthType None\nMaxJobs 0\nPreserveJobHistory Yes\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                  .arg(m_port)
                  .toUtf8());
        write(QStringLiteral("cups-files.conf"),
              QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/spool/tmp\nCacheDir %1/cache\n"
                             "StateDir %1/state\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                             "PageLog %1/log/page_log\nSystemGroup root\n")
                  .arg(m_dir.path())
                  .toUtf8());
        const QByteArray server = "127.0.0.1:" + QByteArray::number(m_port);
        qputenv("CUPS_SERVER", server);
        m_process.setProgram(m_cupsd);
        m_process.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), path(QStringLiteral("cupsd.conf")),
                                QStringLiteral("-s"), path(QStringLiteral("cups-files.conf"))});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Should the test die, the server goes with it.
        m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_process.start();
        if (!m_process.waitForStarted()) {
            m_why = QStringLiteral("cupsd does not start");
            return;
        }
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20000 && m_process.state() == QProcess::Running) {
            if (http_t *http =
                    httpConnect2("127.0.0.1", m_port, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 200, nullptr)) {
                httpClose(http);
                m_valid = true;
                return;
            }
            QTest::qWait(100);
        }
        m_why = QStringLiteral("cupsd does not answer: ") + QString::fromUtf8(read(QStringLiteral("log/error_log")));
    }

    ~CupsServer()
    {
        for (const QString &conf : std::as_const(m_confFiles))
            QFile::remove(conf);
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(10000)) {
                m_process.kill();
                m_process.waitForFinished();
            }
        }
        qunsetenv("CUPS_SERVER");
    }

    bool isValid() const { return m_valid; }
    QString why() const { return m_why; }

    // Adds a cups-pdf queue with this PPD, accepting jobs; false on failure.
    bool addQueue(const QString &queue, const QByteArray &ppdText)
    {
        const QString device = QStringLiteral("quillora-test-%1-%2").arg(getpid()).arg(queue);
        const QString conf = QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(device);
        QDir().mkpath(outputDir(queue));
        QFile file(conf);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(QStringLiteral("Out %1\nAnonDirName %1\nLabel 2\nGrp root\nLog %2\n")
                       .arg(outputDir(queue), path(QStringLiteral("log")))
                       .toUtf8());
        file.close();
        m_confFiles << conf;
        write(queue + QStringLiteral(".ppd"), ppdText);
        return run(m_lpadmin, {"-p", queue, "-E", "-v", QStringLiteral("cups-pdf:/") + device, "-P",
                               path(queue + QStringLiteral(".ppd"))});
    }

    bool setAccepting(const QString &queue, bool accepting)
    {
        const QString tool = QStandardPaths::findExecutable(
            accepting ? QStringLiteral("cupsaccept") : QStringLiteral("cupsreject"), {"/usr/sbin", "/usr/bin"});
        return !tool.isEmpty() && run(tool, {queue});
    }

    QString outputDir(const QString &queue) const { return path(QStringLiteral("out/") + queue); }

    // The newest job of queue, or 0.
    int newestJob(const QString &queue) const
    {
        cups_job_t *jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
        int newest = 0;
        for (int i = 0; i < count; ++i)
            newest = qMax(newest, jobs[i].id);
        cupsFreeJobs(count, jobs);
        return newest;
    }

    // Every attribute of the job as text, once the job is done (at most a
    // minute); empty when the server does not know it.
    QHash<QString, QString> finishedJob(const QString &queue, int job) const
    {
        QHash<QString, QString> attributes;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) {
            attributes = jobAttributes(queue, job);
            const int state = attributes.value(QStringLiteral("job-state")).toInt();
            if (attributes.isEmpty() || state >= IPP_JSTATE_STOPPED)
                break;
            QTest::qWait(200);
        }
        return attributes;
    }

    // The PDF cups-pdf wrote for job.
    WrittenPdf writtenPdf(const QString &queue, int job) const
    {
        WrittenPdf pdf;
        const QStringList files = QDir(outputDir(queue)).entryList({QStringLiteral("*job_%1.pdf").arg(job)});
        if (files.isEmpty())
            return pdf;
        pdf.file = outputDir(queue) + QLatin1Char('/') + files.first();
        QProcess info;
        info.start(QStringLiteral("pdfinfo"),
                   {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("9999"), pdf.file});
        info.waitForFinished();
        const QString text = QString::fromUtf8(info.readAllStandardOutput());
        static const QRegularExpression size(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"));
        static const QRegularExpression rotation(QStringLiteral("Page\\s+\\d+ rot:\\s+(\\d+)"));
        QList<int> rotations;
        for (auto it = rotation.globalMatch(text); it.hasNext();)
            rotations << it.next().captured(1).toInt();
        int i = 0;
        for (auto it = size.globalMatch(text); it.hasNext(); ++i) {
            const auto match = it.next();
            QSizeF mm(match.captured(1).toDouble() / PointsPerMm, match.captured(2).toDouble() / PointsPerMm);
            if (rotations.value(i) % 180 == 90)
                mm.transpose();
            pdf.pages << mm;
        }
        return pdf;
    }

private:
    // A port of 127.0.0.1 nothing listens on, or 0.
    static quint16 freePort()
    {
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        quint16 port = 0;
        if (probe >= 0 && bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
            && getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        if (probe >= 0)
            close(probe);
        return port;
    }

    QString path(const QString &relative) const { return m_dir.path() + QLatin1Char('/') + relative; }

    void write(const QString &relative, const QByteArray &content) const
    {
        QFile file(path(relative));
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }

    QByteArray read(const QString &relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    bool run(const QString &program, const QStringList &arguments) const
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program,
                      QStringList{QStringLiteral("-h"), QStringLiteral("127.0.0.1:%1").arg(m_port)} + arguments);
        if (!process.waitForFinished(30000) || process.exitCode() != 0) {
            qWarning() << program << arguments << process.readAll();
            return false;
        }
        return true;
    }

    QHash<QString, QString> jobAttributes(const QString &queue, int job) const
    {
        ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        const QByteArray uri = QStringLiteral("ipp://127.0.0.1:%1/printers/%2").arg(m_port).arg(queue).toUtf8();
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
        QHash<QString, QString> attributes;
        ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
        for (ipp_attribute_t *attribute = ippFirstAttribute(response); attribute;
             attribute = ippNextAttribute(response)) {
            if (!ippGetName(attribute) || ippGetGroupTag(attribute) != IPP_TAG_JOB)
                continue;
            char value[1024];
            ippAttributeString(attribute, value, sizeof value);
            // Enumerations (job-state) as their numbers.
            const QString text = ippGetValueTag(attribute) == IPP_TAG_ENUM
                                     ? QString::number(ippGetInteger(attribute, 0))
                                     : QString::fromUtf8(value);
            attributes.insert(QString::fromUtf8(ippGetName(attribute)), text);
        }
        ippDelete(response);
        return attributes;
    }

    QTemporaryDir m_dir;
    QString m_cupsd;
    QString m_lpadmin;
    quint16 m_port = 0;
    QProcess m_process;
    QStringList m_confFiles;
    bool m_valid = false;
    QString m_why;
};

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
