// Printing onto pre-printed forms (套打): the form's own objects left out in
// data-only mode, each printer's calibration applied to paper and never to
// PDF files, the picture of the form never printed, continuous paper sent
// form by form at its corrected length, and the calibration sheet. Paper
// is a cups-pdf queue of a CUPS server of the test's own (as root; those
// cases skip elsewhere and fail under CI).
#include "core/audit/ReceiptBook.h"
#include "core/audit/ReceiptLogStore.h"
#include "core/designer/TemplateDocument.h"
#include "core/print/CalibrationSheet.h"
#include "core/print/FormPrinting.h"
#include "core/print/FormSettings.h"
#include "core/print/PrintJob.h"
#include "core/report/Report.h"
#include "core/report/ReportRenderer.h"
#include "core/settings/IniHelper.h"
#include "core/users/Session.h"
#include "gui/designer/DesignerScene.h"
#include "gui/designer/frmDesigner.h"
#include "gui/main/frmMain.h"
#include "gui/print/PrintOutput.h"
#include "gui/print/frmPreview.h"
#include "gui/print/frmPrintSetting.h"
#include "gui/receipt/ReceiptHistoryPage.h"
#include "gui/receipt/ReceiptListModel.h"
#include "gui/widgets/FileDialogs.h"
#include "support/CupsServer.h"
#include "support/PageChecks.h"
#include "support/TestReceipts.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

const QString FormTemplate = QStringLiteral("预印收据");
const QString FormQueue = QStringLiteral("receipt_forms");
const QString OtherQueue = QStringLiteral("office_a4");
const QSizeF FormPaper(241, 93);
const QPointF Margin(20, 5);
// In the page header: the form's printed box and the data put into it.
const QRectF FormBox(10, 20, 30, 8); // band coordinates
const QRectF DataBox(60, 30, 20, 10);

QByteArray pngOf(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A continuous form 241 x 93 mm: a black box of the form's own, a black
// box of data, the receipt number, and a black picture of the form under
// it all.
QByteArray formTemplate()
{
    QImage black(241, 93, QImage::Format_RGB32);
    black.fill(Qt::black);
    const auto box = [](const QRectF &r) {
        return QStringLiteral("x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"")
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height());
    };
    return QStringLiteral(
               "<report version=\"1\" name=\"form\">\n"
               "  <page width=\"241\" height=\"93\" orientation=\"landscape\" marginLeft=\"20\" marginTop=\"5\" "
               "marginRight=\"20\" marginBottom=\"5\" continuous=\"true\">\n"
               "    <background opacity=\"0.5\">%1</background>\n"
               "    <band kind=\"pageHeader\" name=\"Header\" height=\"60\">\n"
               "      <rectangle name=\"formBox\" %2 lineWidth=\"0\" fill=\"#000000\" printOnForm=\"false\"/>\n"
               "      <line name=\"formRule\" x1=\"0\" y1=\"50\" x2=\"200\" y2=\"50\" printOnForm=\"false\"/>\n"
               "      <rectangle name=\"dataBox\" %3 lineWidth=\"0\" fill=\"#000000\"/>\n"
               "      <text name=\"mmReceiptNO\" x=\"150\" y=\"2\" width=\"40\" height=\"6\">[d.mReceiptNO]</text>\n"
               "    </band>\n"
               "    <band kind=\"masterData\" name=\"Rows\" height=\"0\" dataset=\"d\"/>\n"
               "  </page>\n"
               "</report>\n")
        .arg(QString::fromLatin1(pngOf(black).toBase64()), box(FormBox), box(DataBox))
        .toUtf8();
}

QStringList itemNames(const PreparedPage &page)
{
    QStringList names;
    for (const PreparedItem &item : page.items)
        names << item.name;
    return names;
}

int printCount(const QString &number)
{
    std::optional<ReceiptLogStore::ReceiptState> state;
    if (!ReceiptLogStore::readState(number, &state))
        return -1;
    return state ? state->printCount : 0;
}

template <typename T>
T *child(QWidget &window, const char *name)
{
    T *found = window.findChild<T *>(QLatin1String(name));
    if (!found)
        qWarning("no %s", name);
    return found;
}

// The file dialog answers with one file.
class OneFile final : public FileDialogs
{
public:
    explicit OneFile(const QString &file)
        : m_file(file)
    {
        setFileDialogs(this);
    }
    ~OneFile() override { setFileDialogs(nullptr); }
    QString openFileName(QWidget *, const QString &, const QString &) override { return m_file; }

private:
    QString m_file;
};

// The print dialog accepted on a queue, or with a PDF file.
class ChosenPrinter final : public PrintDialogs
{
public:
    ChosenPrinter() { setPrintDialogs(this); }
    ~ChosenPrinter() override { setPrintDialogs(nullptr); }

    bool choosePrinter(QPrinter &printer, QWidget *) override
    {
        if (!pdfFile.isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdfFile);
        } else {
            printer.setPrinterName(queue);
        }
        return true;
    }
    QString choosePdfFile(const QString &, QWidget *) override { return pdfFile; }
    QStringList printerNames() override { return printers; }

    QStringList printers;
    QString queue;
    QString pdfFile;
};

// The first page of a PDF at ten pixels a millimetre.
QImage firstPage(const QString &pdf, const QString &folder)
{
    const QString png = folder + QStringLiteral("page");
    QFile::remove(png + QStringLiteral(".png"));
    QProcess render;
    // Its warnings on the fonts Qt writes say nothing of the page.
    render.setStandardErrorFile(QProcess::nullDevice());
    render.start(QStringLiteral("pdftoppm"), {"-png", "-r", "254", "-f", "1", "-l", "1", "-singlefile", pdf, png});
    if (!render.waitForFinished(60000) || render.exitCode() != 0)
        return {};
    return QImage(png + QStringLiteral(".png"));
}

QRect pixels(const QRectF &mm)
{
    return QRect(qRound(mm.x() * 10), qRound(mm.y() * 10), qRound(mm.width() * 10), qRound(mm.height() * 10));
}

// Black inside mm (a pixel's slack aside), and white in a strip around it.
bool blockAt(const QImage &image, const QRectF &mm)
{
    const QRect block = pixels(mm);
    const QRect inside = block.adjusted(5, 5, -5, -5);
    return darkPixels(image, inside) == inside.width() * inside.height()
           && darkPixels(image, block.adjusted(-15, -15, 15, 15)) - darkPixels(image, block.adjusted(-5, -5, 5, 5))
                  == 0;
}

bool blankAt(const QImage &image, const QRectF &mm) { return darkPixels(image, pixels(mm)) == 0; }

} // namespace

class TestFormPrinting : public QObject
{
    Q_OBJECT

private:
    // A program with the form template and receipts R1…R10 stored.
    void setUpProgram()
    {
        m_program.reset();
        m_program = std::make_unique<TempProgram>();
        QVERIFY(m_program->isValid());
        m_program->writeFile(QStringLiteral("Data/Template/") + FormTemplate + QStringLiteral(".fr3"), formTemplate());
        QVERIFY(ReceiptBook::adoptIfPending().result);
        for (int i = 1; i <= 10; ++i)
            QVERIFY(ReceiptBook::store(Admin, TestReceipt(QStringLiteral("R%1").arg(i)).line("纸", "2", "12.50")));
    }

    PreparedPrint prepared(const QString &number)
    {
        const std::optional<PreparedPrint> print = PrintJob::prepareReceipt(number, FormTemplate);
        return print.value_or(PreparedPrint{});
    }

    bool needCups()
    {
        if (!m_server) {
            m_server = std::make_unique<CupsServer>();
            if (m_server->isValid()) {
                m_server->addQueue(FormQueue,
                                   ppd(QStringLiteral("Receipt forms"), {{QStringLiteral("A4"), {210, 297}}}, true));
                m_server->addQueue(OtherQueue,
                                   ppd(QStringLiteral("Office"), {{QStringLiteral("A4"), {210, 297}}}, true));
            }
        }
        if (m_server->isValid())
            return true;
        if (qgetenv("CI") == "true")
            qFatal("no CUPS server: %s", qPrintable(m_server->why()));
        return false;
    }

    const Actor Admin{QStringLiteral("admin"), Roles::PowerAdmin};
    std::unique_ptr<TempProgram> m_program;
    std::unique_ptr<CupsServer> m_server;

private slots:
    void cleanupTestCase()
    {
        m_server.reset();
        m_program.reset();
    }

    void init()
    {
        Session::CurrentUserName = QStringLiteral("admin");
        Session::CurrentRealName = QStringLiteral("管理员");
        Session::CurrentUserPower = Roles::PowerAdmin;
        setUpProgram();
    }

    // The template keeps what marks it for pre-printed forms, and a
    // template without those marks prints as before.
    void templateKeepsTheFormMarks()
    {
        Report report;
        QVERIFY(report.loadXml(formTemplate()));
        const ReportPage &page = report.page(0);
        QVERIFY(page.continuous);
        QCOMPARE(page.background.image.size(), QSize(241, 93));
        QCOMPARE(page.background.opacity, 0.5);
        QVERIFY(!report.findObject(QStringLiteral("formBox"))->printOnForm);
        QVERIFY(!report.findObject(QStringLiteral("formRule"))->printOnForm);
        QVERIFY(report.findObject(QStringLiteral("dataBox"))->printOnForm);
        // Saved and read again: the same file.
        const QByteArray saved = report.toXml();
        Report again;
        QVERIFY(again.loadXml(saved));
        QCOMPARE(again.toXml(), saved);
        QVERIFY(!again.findObject(QStringLiteral("formBox"))->printOnForm);
        QVERIFY(again.page(0).continuous);
        QCOMPARE(again.page(0).background.image.size(), QSize(241, 93));
        // Unset, it is no form and no form object.
        Report plain;
        QVERIFY(plain.loadXml("<report version=\"1\"><page><band kind=\"pageHeader\" height=\"10\">"
                              "<line x1=\"0\" y1=\"0\" x2=\"10\" y2=\"0\"/></band></page></report>"));
        QVERIFY(!plain.page(0).continuous);
        QVERIFY(plain.page(0).background.isNull());
        QVERIFY(plain.page(0).bands.front().objects.front()->printOnForm);
        QVERIFY(!plain.toXml().contains("printOnForm"));
        QVERIFY(!plain.toXml().contains("continuous"));
        QVERIFY(!plain.toXml().contains("background"));
    }

    // What leaves for the printer: in 套打 no object of the form, every
    // data object at its place plus the printer's offset; in 全打
    // everything; never the picture of the form.
    void pagesForThePrinter_data()
    {
        QTest::addColumn<bool>("dataOnly");
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QPointF>("offset");
        QTest::newRow("套打, calibrated printer") << true << FormQueue << QPointF(2.5, -1.5);
        QTest::newRow("套打, printer never calibrated") << true << OtherQueue << QPointF();
        QTest::newRow("全打, calibrated printer") << false << FormQueue << QPointF(2.5, -1.5);
        QTest::newRow("套打, PDF file") << true << QString() << QPointF();
    }
    void pagesForThePrinter()
    {
        QFETCH(bool, dataOnly);
        QFETCH(QString, printer);
        QFETCH(QPointF, offset);
        QVERIFY(WritePrinterCalibration(FormQueue, {QPointF(2.5, -1.5), 0}));
        QVERIFY(WriteTemplatePrintMode(FormTemplate, dataOnly ? PrintMode::DataOnly : PrintMode::Full));
        const PreparedPrint print = prepared(QStringLiteral("R1"));
        QCOMPARE(print.mode, dataOnly ? PrintMode::DataOnly : PrintMode::Full);
        QCOMPARE(print.pages.size(), 1);
        // The prepared pages hold everything, for the preview.
        QVERIFY(itemNames(print.pages.first()).contains(QStringLiteral("formBox")));
        QVERIFY(!print.pages.first().background.isNull());

        const PreparedReport sent =
            FormPrinting::pagesForOutput(print.pages, print.mode, ReadPrinterCalibration(printer));
        QCOMPARE(sent.size(), 1);
        const PreparedPage &page = sent.first();
        QVERIFY(page.background.isNull());
        QCOMPARE(page.size, FormPaper);
        const QStringList names = itemNames(page);
        QCOMPARE(names.contains(QStringLiteral("formBox")), !dataOnly);
        QCOMPARE(names.contains(QStringLiteral("formRule")), !dataOnly);
        for (const PreparedItem &item : page.items)
            QVERIFY2(!dataOnly || item.printOnForm, qPrintable(item.name));
        QCOMPARE(page.itemNamed(QStringLiteral("dataBox"))->box, DataBox.translated(Margin + offset));
        QCOMPARE(page.itemNamed(QStringLiteral("mmReceiptNO"))->box, QRectF(150, 2, 40, 6).translated(Margin + offset));
        QCOMPARE(page.itemNamed(QStringLiteral("mmReceiptNO"))->text, QStringLiteral("R1"));
        if (!dataOnly)
            QCOMPARE(page.itemNamed(QStringLiteral("formRule"))->line,
                     QLineF(0, 50, 200, 50).translated(Margin + offset));
    }

    // Each printer keeps its own correction; one never calibrated has none.
    void offsetsArePerPrinter()
    {
        QVERIFY(WritePrinterCalibration(QStringLiteral("针式打印机"), {QPointF(1.5, -0.5), 0.35}));
        QVERIFY(WritePrinterCalibration(QStringLiteral("Office"), {QPointF(-2, 3.2), 0}));
        QCOMPARE(IniReadString(QStringLiteral("PrinterOffsets"), QStringLiteral("针式打印机"), QString()),
                 QStringLiteral("1.5,-0.5"));
        QCOMPARE(ReadPrinterCalibration(QStringLiteral("针式打印机")).offset, QPointF(1.5, -0.5));
        QCOMPARE(ReadPrinterCalibration(QStringLiteral("针式打印机")).lengthCorrection, 0.35);
        QCOMPARE(ReadPrinterCalibration(QStringLiteral("Office")).offset, QPointF(-2, 3.2));
        QVERIFY(ReadPrinterCalibration(QStringLiteral("新打印机")).isNull());
        QVERIFY(ReadPrinterCalibration(QString()).isNull());
        QVERIFY(WritePrinterCalibration(QStringLiteral("Office"), {QPointF(0.1, 0), 0}));
        QCOMPARE(ReadPrinterCalibration(QStringLiteral("针式打印机")).offset, QPointF(1.5, -0.5));
        QCOMPARE(ReadPrinterCalibration(QStringLiteral("Office")).offset, QPointF(0.1, 0));
        // Text that is no offset is none.
        QVERIFY(IniWriteString(QStringLiteral("PrinterOffsets"), QStringLiteral("Office"), QStringLiteral("abc")));
        QCOMPARE(ReadPrinterCalibration(QStringLiteral("Office")).offset, QPointF());
        // The print mode is the template's own.
        QVERIFY(WriteTemplatePrintMode(QStringLiteral("甲"), PrintMode::DataOnly));
        QCOMPARE(ReadTemplatePrintMode(QStringLiteral("甲")), PrintMode::DataOnly);
        QCOMPARE(ReadTemplatePrintMode(QStringLiteral("乙")), PrintMode::Full);
    }

    // The preview shows the picture of the form and, in 套打, the form's
    // objects faint; paper shows neither.
    void previewShowsTheFormFaint()
    {
        QVERIFY(WriteTemplatePrintMode(FormTemplate, PrintMode::DataOnly));
        const PreparedPrint print = prepared(QStringLiteral("R1"));
        const PreparedPage &page = print.pages.first();
        const QImage screen = ReportRenderer::renderPage(page, 254, {true, true});
        const QImage paper = ReportRenderer::renderPage(page, 254);
        const QPoint formAt = pixels(FormBox.translated(Margin)).center();
        const QPoint dataAt = pixels(DataBox.translated(Margin)).center();
        const QPoint emptyAt = pixels(QRectF(5, 80, 1, 1)).center();
        QCOMPARE(qGray(screen.pixel(dataAt)), 0);
        QVERIFY2(qGray(screen.pixel(formAt)) > 40 && qGray(screen.pixel(formAt)) < 200,
                 qPrintable(QString::number(qGray(screen.pixel(formAt)))));
        QVERIFY(qGray(screen.pixel(emptyAt)) > 100 && qGray(screen.pixel(emptyAt)) < 160);
        QCOMPARE(qGray(paper.pixel(emptyAt)), 255);
        QCOMPARE(qGray(paper.pixel(formAt)), 0);
    }

    // The calibration sheet: its crosshairs are where their captions say,
    // on the paper of the template.
    void calibrationSheetCrosshairs_data()
    {
        QTest::addColumn<QSizeF>("paper");
        QTest::newRow("continuous form 241 x 93") << QSizeF(241, 93);
        QTest::newRow("third of A4 218 x 130") << QSizeF(218, 130);
        QTest::newRow("A4") << QSizeF(210, 297);
    }
    void calibrationSheetCrosshairs()
    {
        QFETCH(QSizeF, paper);
        const PreparedPage sheet = CalibrationSheet::page(paper, false);
        QCOMPARE(sheet.size, paper);
        const QList<QPointF> crosses = CalibrationSheet::crossPositions(paper);
        QCOMPARE(crosses.size(), 5);
        const QString pdf = m_program->path(QStringLiteral("sheet.pdf"));
        QVERIFY(ReportRenderer::exportPdf({sheet}, pdf));
        const QImage image = firstPage(pdf, m_program->dir());
        QVERIFY(!image.isNull());
        for (int i = 0; i < crosses.size(); ++i) {
            const QPointF c = crosses.at(i);
            QVERIFY(QRectF(QPointF(), paper).adjusted(15, 15, -15, -15).contains(c));
            QList<QLineF> arms;
            for (const PreparedItem &item : sheet.items) {
                if (item.name == CalibrationSheet::crossName(i))
                    arms << item.line;
            }
            QCOMPARE(arms.size(), 2);
            QPointF meet;
            QCOMPARE(arms.at(0).intersects(arms.at(1), &meet), QLineF::BoundedIntersection);
            QCOMPARE(meet, c);
            QCOMPARE(sheet.itemNamed(CalibrationSheet::crossCaptionName(i))->text,
                     QStringLiteral("%1, %2 毫米").arg(c.x()).arg(c.y()));
            // On the PDF: ink at the centre and along the arms, none off them.
            const QPoint centre = pixels(QRectF(c, QSizeF())).topLeft();
            QVERIFY(qGray(image.pixel(centre)) < 128);
            QVERIFY(qGray(image.pixel(centre + QPoint(40, 0))) < 128);
            QVERIFY(qGray(image.pixel(centre + QPoint(0, -40))) < 128);
            QVERIFY(blankAt(image, QRectF(c + QPointF(-4, -4), QSizeF(2, 2))));
            QCOMPARE(CalibrationSheet::nearestCross(paper, c + QPointF(1.2, -0.7)), i);
        }
    }

    // 套打 on a calibrated printer: what reaches the paper holds the data
    // at their places plus the printer's offset, nothing of the form and
    // not its picture; a PDF file of the same stays true to the template.
    void dataOnlyOnPaperAndInPdf()
    {
        if (!needCups())
            QSKIP(qPrintable(QStringLiteral("no CUPS server: ") + m_server->why()));
        RecordingPrompter prompter;
        ChosenPrinter dialogs;
        const QPointF offset(3, 2);
        QVERIFY(WritePrinterCalibration(FormQueue, {offset, 0}));
        QVERIFY(WriteTemplatePrintMode(FormTemplate, PrintMode::DataOnly));
        const PreparedPrint print = prepared(QStringLiteral("R1"));

        dialogs.queue = FormQueue;
        QVERIFY2(PrintOutput::choosePrinterAndPrint(print, nullptr, QStringLiteral("R1")),
                 qPrintable(prompter.texts().join('\n')));
        const int job = m_server->newestJob(FormQueue);
        const QHash<QString, QString> attributes = m_server->finishedJob(FormQueue, job);
        QCOMPARE(attributes.value(QStringLiteral("job-state")).toInt(), int(IPP_JSTATE_COMPLETED));
        QCOMPARE(attributes.value(QStringLiteral("media")), QStringLiteral("Custom.241x93mm"));
        const WrittenPdf written = m_server->writtenPdf(FormQueue, job);
        QCOMPARE(written.pages.size(), 1);
        const QImage paper = firstPage(written.file, m_program->dir());
        QVERIFY(blockAt(paper, DataBox.translated(Margin + offset)));
        QVERIFY(blankAt(paper, FormBox.translated(Margin + offset).adjusted(-2, -2, 2, 2)));
        QVERIFY(blankAt(paper, QRectF(0, 48 + Margin.y(), 241, 4))); // the form's rule
        QVERIFY(blankAt(paper, QRectF(0, 70, 241, 23))); // the picture of the form

        // The PDF export of the preview: no offset, no form, no picture.
        dialogs.pdfFile = m_program->path(QStringLiteral("R1.pdf"));
        TfrmPreview preview(prepared(QStringLiteral("R1")));
        QVERIFY(preview.exportPdf());
        const QImage file = firstPage(dialogs.pdfFile, m_program->dir());
        // The paper of the template, to the point the PDF states it in.
        QVERIFY2(qAbs(file.width() - 2410) <= 3 && qAbs(file.height() - 930) <= 3,
                 qPrintable(QStringLiteral("%1x%2").arg(file.width()).arg(file.height())));
        QVERIFY(blockAt(file, DataBox.translated(Margin)));
        QVERIFY(blankAt(file, FormBox.translated(Margin).adjusted(-2, -2, 2, 2)));
        QVERIFY(blankAt(file, QRectF(0, 70, 241, 23)));
        // Both outputs were recorded.
        QCOMPARE(printCount(QStringLiteral("R1")), 2);

        // 全打 prints the form too, still shifted on that printer.
        QVERIFY(WriteTemplatePrintMode(FormTemplate, PrintMode::Full));
        dialogs.pdfFile.clear();
        QVERIFY(PrintOutput::choosePrinterAndPrint(prepared(QStringLiteral("R2")), nullptr));
        const int fullJob = m_server->newestJob(FormQueue);
        QVERIFY(fullJob > job);
        m_server->finishedJob(FormQueue, fullJob);
        const QImage full = firstPage(m_server->writtenPdf(FormQueue, fullJob).file, m_program->dir());
        QVERIFY(blockAt(full, FormBox.translated(Margin + offset)));
        QVERIFY(blockAt(full, DataBox.translated(Margin + offset)));
        QVERIFY(blankAt(full, QRectF(0, 70, 241, 23)));
    }

    // Ten receipts on continuous paper: one job, one form each, every form
    // as long as the printer's correction makes it, every receipt's print
    // recorded.
    void tenReceiptsMakeOneContinuousRun()
    {
        if (!needCups())
            QSKIP(qPrintable(QStringLiteral("no CUPS server: ") + m_server->why()));
        RecordingPrompter prompter;
        ChosenPrinter dialogs;
        dialogs.queue = FormQueue;
        QVERIFY(WritePrinterCalibration(FormQueue, {QPointF(0, 0), 0.5}));
        QVERIFY(WriteTemplatePrintMode(FormTemplate, PrintMode::DataOnly));
        QList<PreparedPrint> prints;
        for (int i = 1; i <= 10; ++i)
            prints << prepared(QStringLiteral("R%1").arg(i));
        const int before = m_server->newestJob(FormQueue);
        QVERIFY2(PrintOutput::choosePrinterAndPrint(prints, nullptr, QStringLiteral("R1")),
                 qPrintable(prompter.texts().join('\n')));
        const int job = m_server->newestJob(FormQueue);
        QCOMPARE(m_server->newestJob(FormQueue) - before, 1);
        const QHash<QString, QString> attributes = m_server->finishedJob(FormQueue, job);
        QCOMPARE(attributes.value(QStringLiteral("job-state")).toInt(), int(IPP_JSTATE_COMPLETED));
        QCOMPARE(attributes.value(QStringLiteral("media")), QStringLiteral("Custom.241x93.5mm"));
        const WrittenPdf written = m_server->writtenPdf(FormQueue, job);
        QCOMPARE(written.pages.size(), 10);
        for (const QSizeF &page : written.pages)
            QVERIFY2(qAbs(page.width() - 241) < 0.2 && qAbs(page.height() - 93.5) < 0.2,
                     qPrintable(sizesText(written.pages)));
        for (int i = 1; i <= 10; ++i)
            QCOMPARE(printCount(QStringLiteral("R%1").arg(i)), 1);
        QVERIFY(prompter.messages.isEmpty());
    }

    // The designer marks an object as the form's own, the paper as
    // continuous, lays a picture of the form under the page, and snaps to
    // its rules; all of it is saved.
    void designerMarksTheForm()
    {
        RecordingPrompter prompter;
        // A form picture of 241 x 93 px (a pixel a millimetre) with one rule
        // down at x 50 and one across at y 30.
        QImage form(241, 93, QImage::Format_RGB32);
        form.fill(Qt::white);
        for (int y = 10; y < 60; ++y)
            form.setPixel(50, y, qRgb(0, 0, 0));
        for (int x = 20; x < 200; ++x)
            form.setPixel(x, 30, qRgb(200, 0, 0));
        const QString picture = m_program->path(QStringLiteral("form.png"));
        QVERIFY(form.save(picture));
        OneFile files(picture);

        const QString path = m_program->path(QStringLiteral("Data/Template/") + FormTemplate + QStringLiteral(".fr3"));
        TemplateDocument document;
        QCOMPARE(document.open(path), TemplateDocument::Opened::Loaded);
        TfrmDesigner designer(&document);
        designer.show();
        auto *scene = designer.findChild<DesignerScene *>();
        QVERIFY(scene);
        scene->setSelection({document.report().findObject(QStringLiteral("dataBox"))});
        auto *printOnForm = child<QCheckBox>(designer, "chkPrintOnForm");
        QVERIFY(printOnForm && printOnForm->isVisible());
        QVERIFY(!printOnForm->isChecked());
        printOnForm->click();
        QVERIFY(!document.report().findObject(QStringLiteral("dataBox"))->printOnForm);
        scene->setSelection({document.report().findObject(QStringLiteral("formBox"))});
        QVERIFY(printOnForm->isChecked());

        // The page: nothing selected, no band current.
        scene->setSelection({});
        scene->setCurrentBand(-1);
        auto *continuous = child<QCheckBox>(designer, "chkContinuous");
        QVERIFY(continuous && continuous->isVisible() && continuous->isChecked());
        continuous->click();
        QVERIFY(!document.page().continuous);
        child<QToolButton>(designer, "btnClearBackground")->click();
        QVERIFY(document.page().background.isNull());
        child<QToolButton>(designer, "btnBackground")->click();
        QCOMPARE(document.page().background.image.size(), form.size());
        child<QSlider>(designer, "sldBackgroundOpacity")->setValue(80);
        QCOMPARE(document.page().background.opacity, 0.8);

        // Snapping: to the form's rule within a millimetre, else to the grid.
        // The header band starts at the top margin, 5 mm down the paper.
        QCOMPARE(scene->snapX(50.5 - 20 + 0.6, true), 30.5);
        QCOMPARE(scene->snapX(40.3, true), 40.0);
        QCOMPARE(scene->snapX(40.3, false), 40.3);
        QCOMPARE(scene->snapY(30.5 - 5 - 0.7, 0, true), 25.5);
        QCOMPARE(scene->snapY(12.4, 0, true), 12.0);

        QString error;
        QVERIFY2(document.save(&error), qPrintable(error));
        Report saved;
        QVERIFY(saved.load(path));
        QVERIFY(!saved.findObject(QStringLiteral("dataBox"))->printOnForm);
        QVERIFY(!saved.findObject(QStringLiteral("formBox"))->printOnForm);
        QVERIFY(!saved.page(0).continuous);
        QCOMPARE(saved.page(0).background.image.size(), form.size());
        QCOMPARE(saved.page(0).background.opacity, 0.8);
        QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.texts().join('\n')));
    }

    // The print settings: each template's print mode; each printer's
    // calibration, typed in or clicked on the picture of the sheet.
    void printSettingsKeepModeAndCalibration()
    {
        RecordingPrompter prompter;
        ChosenPrinter dialogs;
        dialogs.printers = {QStringLiteral("针式打印机"), QStringLiteral("Office")};
        TfrmPrintSetting window;
        auto *templates = child<QComboBox>(window, "cbbFormTemplate");
        QVERIFY(templates && templates->findText(FormTemplate) >= 0);
        templates->setCurrentText(FormTemplate);
        QVERIFY(child<QRadioButton>(window, "rbtnPrintFull")->isChecked());
        child<QRadioButton>(window, "rbtnPrintDataOnly")->setChecked(true);
        child<QPushButton>(window, "btnSavePrintMode")->click();
        QCOMPARE(ReadTemplatePrintMode(FormTemplate), PrintMode::DataOnly);

        auto *printers = child<QComboBox>(window, "cbbCalibratePrinter");
        QCOMPARE(printers->count(), 2);
        printers->setCurrentText(QStringLiteral("针式打印机"));
        child<QComboBox>(window, "cbbCalibrateTemplate")->setCurrentText(FormTemplate);
        child<QDoubleSpinBox>(window, "spnLandedX")->setValue(1.5);
        child<QDoubleSpinBox>(window, "spnLandedY")->setValue(-0.5);
        child<QDoubleSpinBox>(window, "spnLengthCorrection")->setValue(0.25);
        child<QPushButton>(window, "btnSaveCalibration")->click();
        // What landed to the right is shifted back to the left.
        const PrinterCalibration stored = ReadPrinterCalibration(QStringLiteral("针式打印机"));
        QCOMPARE(stored.offset, QPointF(-1.5, 0.5));
        QCOMPARE(stored.lengthCorrection, 0.25);
        QVERIFY(ReadPrinterCalibration(QStringLiteral("Office")).isNull());
        printers->setCurrentText(QStringLiteral("Office"));
        QCOMPARE(child<QDoubleSpinBox>(window, "spnLandedX")->value(), 0.0);
        printers->setCurrentText(QStringLiteral("针式打印机"));
        QCOMPARE(child<QDoubleSpinBox>(window, "spnLandedX")->value(), 1.5);

        // A click 2 mm right of and 1 mm above the middle crosshair.
        auto *sheet = child<QLabel>(window, "imgCalibrationSheet");
        const QPointF middle = CalibrationSheet::crossPositions(FormPaper).at(2);
        const double pixelsPerMm = sheet->width() / FormPaper.width();
        QTest::mouseClick(sheet, Qt::LeftButton, {}, ((middle + QPointF(2, -1)) * pixelsPerMm).toPoint());
        QVERIFY(qAbs(child<QDoubleSpinBox>(window, "spnLandedX")->value() - 2) <= 0.5);
        QVERIFY(qAbs(child<QDoubleSpinBox>(window, "spnLandedY")->value() + 1) <= 0.5);
        QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.texts().join('\n')));
    }

    // The list's 打印 with several receipts selected: one job of them in
    // the list's order, each recorded; one selected prints as before.
    void theListPrintsTheSelectedReceipts()
    {
        RecordingPrompter prompter;
        ChosenPrinter dialogs;
        QVERIFY(WriteTemplatePrintMode(FormTemplate, PrintMode::DataOnly));
        TfrmMain window;
        window.show();
        child<QComboBox>(window, "cbbTemplate")->setCurrentText(FormTemplate);
        auto *list = child<QTableView>(window, "sgList");
        QVERIFY(list->model()->rowCount() >= 10);
        list->selectRow(0);
        for (int row : {2, 3})
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QStringList chosen;
        for (int row : {0, 2, 3})
            chosen << list->model()->index(row, ReceiptListModel::ColReceiptNO).data().toString();
        dialogs.pdfFile = m_program->path(QStringLiteral("run.pdf"));
        child<QPushButton>(window, "btnPrintReceipt")->click();
        QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.texts().join('\n')));
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {dialogs.pdfFile});
        QVERIFY(info.waitForFinished());
        QVERIFY2(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+3\\b")),
                 "three pages");
        for (const QString &number : chosen)
            QCOMPARE(printCount(number), 1);

        list->selectRow(1);
        const QString one = list->model()->index(1, ReceiptListModel::ColReceiptNO).data().toString();
        dialogs.pdfFile = m_program->path(QStringLiteral("one.pdf"));
        child<QPushButton>(window, "btnPrintReceipt")->click();
        QCOMPARE(printCount(one), 1);
        QCOMPARE(printCount(chosen.first()), 1);
    }

    // The calibration sheet prints as it is: no offset of the printer being
    // calibrated.
    void calibrationSheetPrintsUncorrected()
    {
        if (!needCups())
            QSKIP(qPrintable(QStringLiteral("no CUPS server: ") + m_server->why()));
        RecordingPrompter prompter;
        QVERIFY(WritePrinterCalibration(FormQueue, {QPointF(4, 4), 0.5}));
        PreparedPrint sheet;
        sheet.pages << CalibrationSheet::page(FormPaper, true);
        QVERIFY2(PrintOutput::printOn(FormQueue, sheet, nullptr), qPrintable(prompter.texts().join('\n')));
        const int job = m_server->newestJob(FormQueue);
        const QHash<QString, QString> attributes = m_server->finishedJob(FormQueue, job);
        QCOMPARE(attributes.value(QStringLiteral("media")), QStringLiteral("Custom.241x93mm"));
        const QImage paper = firstPage(m_server->writtenPdf(FormQueue, job).file, m_program->dir());
        for (const QPointF &c : CalibrationSheet::crossPositions(FormPaper)) {
            const QPoint centre = pixels(QRectF(c, QSizeF())).topLeft();
            QVERIFY(qGray(paper.pixel(centre)) < 128);
            QVERIFY(blankAt(paper, QRectF(c + QPointF(-4, -4), QSizeF(2, 2))));
        }
    }
};

QTEST_MAIN(TestFormPrinting)
#include "tst_form_printing.moc"
