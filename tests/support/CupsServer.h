/*
 * Gives printing tests a CUPS server of their own and a way to inspect what came out of it. ppd
 * builds a driver description for a list of papers. A test builds a CupsServer, checks isValid
 * (why tells what is missing), adds queues with such a PPD and prints. It then takes newestJob,
 * finishedJob and writtenPdf in that order. Every queue file and the server itself go away when
 * the object is destroyed.
 */
#pragma once

// A CUPS server of a test's own with cups-pdf queues: what a job reached the
// printer with is read back from the print system (the job's IPP
// attributes) and from the PDF the queue writes (pdfinfo, pdftoppm).
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <csignal>
#include <cups/cups.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

// 72 points per inch over 25.4 mm per inch; for example, 210 mm becomes 595.28 points.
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
inline QByteArray ppd(const QString &model, const QList<Paper> &papers, bool customSizes)
{
    // Fixed header lines; HWMargins 0 and the full-page ImageableArea below leave no unprintable
    // border.
    QByteArray text = "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
                      "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"QTEST.PPD\"\n"
                      "*Manufacturer: \"Test\"\n*Product: \"(Test)\"\n*PSVersion: \"(3010.000) 0\"\n"
                      "*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n*FileSystem: False\n"
                      "*Throughput: \"1\"\n*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n";
    text += "*ModelName: \"" + model.toLatin1() + "\"\n*ShortNickName: \"" + model.toLatin1() + "\"\n*NickName: \""
            + model.toLatin1() + "\"\n*HWMargins: 0 0 0 0\n";
    // Millimetres to "width height" in points with two decimals, e.g. {148, 210} gives "419.53
    // 595.28".
    const auto points = [](const QSizeF &mm) {
        return QByteArray::number(mm.width() * PointsPerMm, 'f', 2) + ' '
               + QByteArray::number(mm.height() * PointsPerMm, 'f', 2);
    };
    if (customSizes) {
        // Custom sizes may run from 36 to 100000 points on each side, with no offsets.
        text += "*VariablePaperSize: True\n*MaxMediaWidth: 100000\n*MaxMediaHeight: 100000\n"
                "*NonUIOrderDependency: 100 AnySetup *CustomPageSize\n"
                "*CustomPageSize True: \"pop pop pop <</PageSize [ 5 -2 roll ] /ImagingBBox null>>setpagedevice\"\n"
                "*End\n*ParamCustomPageSize Width: 1 points 36 100000\n"
                "*ParamCustomPageSize Height: 2 points 36 100000\n*ParamCustomPageSize Orientation: 3 int 0 3\n"
                "*ParamCustomPageSize WidthOffset: 4 points 0 0\n*ParamCustomPageSize HeightOffset: 5 points 0 0\n";
    }
    // papers must not be empty; the first paper becomes the default of every group.
    const QByteArray first = papers.first().name.toLatin1();
    // PageSize and PageRegion get the same choices, each invoking setpagedevice with that paper's
    // size.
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
    // Full path of the PDF, empty when none was found.
    QString file;
    // One entry per page in document order, in millimetres after rotation.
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
        // cupsd and lpadmin are looked for only in the listed folders, not on PATH; pdfinfo below
        // is looked for on PATH.
        m_cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {"/usr/sbin", "/sbin", "/usr/local/sbin"});
        m_lpadmin = QStandardPaths::findExecutable(QStringLiteral("lpadmin"), {"/usr/sbin", "/usr/bin"});
        // Each check that fails sets m_why and returns, leaving m_valid false.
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
        // Folders the two configuration files below point at, plus out for the PDFs.
        for (const char *folder : {"spool/tmp", "cache", "state", "log", "out"})
            QDir().mkpath(path(QLatin1String(folder)));
        m_port = freePort();
        if (m_port == 0) {
            m_why = QStringLiteral("no free port");
            return;
        }
        // Listens only on the loopback port. MaxJobs 0 sets no limit on jobs, and
        // PreserveJobHistory keeps finished jobs so finishedJob can still read them.
        write(QStringLiteral("cupsd.conf"),
              QStringLiteral("LogLevel info\nListen 127.0.0.1:%1\nBrowsing No\nWebInterface No\n"
                             "DefaultAuthType None\nMaxJobs 0\nPreserveJobHistory Yes\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                  .arg(m_port)
                  .toUtf8());
        // Every path of the server's state, spool, cache and logs lies inside the temporary
        // folder.
        write(QStringLiteral("cups-files.conf"),
              QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/spool/tmp\nCacheDir %1/cache\n"
                             "StateDir %1/state\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                             "PageLog %1/log/page_log\nSystemGroup root\n")
                  .arg(m_dir.path())
                  .toUtf8());
        const QByteArray server = "127.0.0.1:" + QByteArray::number(m_port);
        // Set before cupsd starts, so lpadmin and the CUPS calls that use CUPS_HTTP_DEFAULT reach
        // this server.
        qputenv("CUPS_SERVER", server);
        m_process.setProgram(m_cupsd);
        // -f keeps cupsd in the foreground, so m_process tracks the server itself.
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
        // Up to 20 seconds, trying every 100 ms with a 200 ms connect timeout; the loop ends early
        // if cupsd exits, and only a connection that succeeds sets m_valid.
        while (waited.elapsed() < 20000 && m_process.state() == QProcess::Running) {
            if (http_t *http =
                    httpConnect2("127.0.0.1", m_port, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 200, nullptr)) {
                httpClose(http);
                m_valid = true;
                return;
            }
            QTest::qWait(100);
        }
        // The error log is attached so a failed start shows cupsd's own reason.
        m_why = QStringLiteral("cupsd does not answer: ") + QString::fromUtf8(read(QStringLiteral("log/error_log")));
    }

    // Conf files in /etc/cups go first because the temporary folder does not hold them. cupsd gets
    // 10 seconds after SIGTERM before it is killed. m_dir is the first member, so it is removed
    // last, after the server is gone.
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
        // The process ID in the device name keeps parallel test runs from sharing a conf file.
        const QString device = QStringLiteral("quillora-test-%1-%2").arg(getpid()).arg(queue);
        const QString conf = QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(device);
        QDir().mkpath(outputDir(queue));
        QFile file(conf);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        // Out and AnonDirName both point at the queue's output folder, and cups-pdf's log goes to
        // the server's log folder.
        file.write(QStringLiteral("Out %1\nAnonDirName %1\nLabel 2\nGrp root\nLog %2\n")
                       .arg(outputDir(queue), path(QStringLiteral("log")))
                       .toUtf8());
        file.close();
        // Recorded before lpadmin runs, so the destructor removes it even when adding the queue
        // fails.
        m_confFiles << conf;
        write(queue + QStringLiteral(".ppd"), ppdText);
        // -E enables the queue and makes it accept jobs, and the device URI names the conf file
        // written above.
        return run(m_lpadmin, {"-p", queue, "-E", "-v", QStringLiteral("cups-pdf:/") + device, "-P",
                               path(queue + QStringLiteral(".ppd"))});
    }

    bool setAccepting(const QString &queue, bool accepting)
    {
        // False when the tool is missing or exits with an error.
        const QString tool = QStandardPaths::findExecutable(
            accepting ? QStringLiteral("cupsaccept") : QStringLiteral("cupsreject"), {"/usr/sbin", "/usr/bin"});
        return !tool.isEmpty() && run(tool, {queue});
    }

    QString outputDir(const QString &queue) const { return path(QStringLiteral("out/") + queue); }

    // The newest job of queue, or 0.
    int newestJob(const QString &queue) const
    {
        cups_job_t *jobs = nullptr;
        // Jobs in every state are counted, so a finished job is still found; the highest ID is the
        // newest.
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
        // The first file whose name ends in job_<id>.pdf; with none, an empty WrittenPdf comes
        // back.
        const QStringList files = QDir(outputDir(queue)).entryList({QStringLiteral("*job_%1.pdf").arg(job)});
        if (files.isEmpty())
            return pdf;
        pdf.file = outputDir(queue) + QLatin1Char('/') + files.first();
        QProcess info;
        // Pages 1 to 9999 make pdfinfo print a size line and a rotation line for every page.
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
            // A missing rotation counts as 0. Example: 595.28 x 841.89 pts with rot 90 gives 297 x
            // 210 mm.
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
        // Binding to port 0 lets the kernel pick a free loopback port, which getsockname then
        // reads.
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        quint16 port = 0;
        if (probe >= 0 && bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
            && getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        // The probe socket is closed so cupsd can bind the port.
        if (probe >= 0)
            close(probe);
        return port;
    }

    // Every relative path lives under the temporary folder.
    QString path(const QString &relative) const { return m_dir.path() + QLatin1Char('/') + relative; }

    void write(const QString &relative, const QByteArray &content) const
    {
        // A file that cannot be opened is silently not written.
        QFile file(path(relative));
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }

    QByteArray read(const QString &relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // -h always points the tool at this server, whatever CUPS_SERVER says. A tool that runs over
    // 30 seconds or exits non-zero returns false after its merged output is logged.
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
        // cupsDoRequest frees the request, so only the response is deleted below.
        ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        const QByteArray uri = QStringLiteral("ipp://127.0.0.1:%1/printers/%2").arg(m_port).arg(queue).toUtf8();
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
        QHash<QString, QString> attributes;
        ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
        for (ipp_attribute_t *attribute = ippFirstAttribute(response); attribute;
             attribute = ippNextAttribute(response)) {
            // Only named attributes of the job group are kept; the operation group is skipped.
            if (!ippGetName(attribute) || ippGetGroupTag(attribute) != IPP_TAG_JOB)
                continue;
            char value[1024];
            // Values longer than the 1024-byte buffer are cut short.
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

    // Declared first so it is destroyed after the process has stopped.
    QTemporaryDir m_dir;
    QString m_cupsd;
    QString m_lpadmin;
    quint16 m_port = 0;
    QProcess m_process;
    QStringList m_confFiles;
    // True only once cupsd has answered on m_port.
    bool m_valid = false;
    // Why the server is unusable; empty while m_valid is true.
    QString m_why;
};
