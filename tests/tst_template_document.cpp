// The template being designed, without windows: the delivered templates
// survive a load and save untouched, what the engine does not know is kept,
// unreadable files are refused and never overwritten, saving is atomic,
// every edit is one undoable step.
#include "core/designer/TemplateDocument.h"
#include "core/print/PrintJob.h"
#include "core/receipt/ReceiptStore.h"
#include "core/report/ReportRenderer.h"
#include "core/report/ReportText.h"
#include "core/settings/IniHelper.h"
#include "support/TestReceipts.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QtTest>

namespace {

// The path ends with a slash, so file names can be appended directly, as in TemplateDir +
// "三等分（固定行数）.fr3".
const QString TemplateDir = QStringLiteral(QUILLORA_SOURCE_DIR "/Data/Template/");

// A file that cannot be opened reads as an empty array, the same as an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every page painted at 100 dpi, as PNG bytes.
QList<QByteArray> pagesAsPng(const QByteArray &xml)
{
    // A template that fails to load yields no pages; callers check for an empty list so that two
    // failures cannot compare equal.
    Report report;
    if (!report.loadXml(xml, TemplateDir))
        return {};
    // Fills the datasets d and s that the templates refer to; s has one row with the five listed
    // columns.
    report.setDataset("d", PrintJob::sampleReceipt());
    report.setDataset("s", ReportDataset({"id", "ReceiptTitle", "BottomRemark", "Logo", "QRCode"},
                                         {{1, "某某公司", "地址：某路 1 号", "", ""}}));
    // Sets the text of mmLian1 only when the template has that object; otherwise nothing is done.
    report.findObject("mmLian1") ? report.findObject("mmLian1")->setText("① 存根联") : void();
    // Pages exist only after prepare, so it must run before preparedPages.
    report.prepare();
    QList<QByteArray> pages;
    for (const PreparedPage &page : report.preparedPages()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // Each page is rendered at 100 dpi and stored as PNG bytes, so the comparison is byte for
        // byte, which means pixel for pixel.
        ReportRenderer::renderPage(page, 100).save(&buffer, "PNG");
        pages << png;
    }
    return pages;
}

// Holds attributes and elements the engine does not use, plus spellings such as marginLeft="5.0"
// and bold="TRUE". A load and save must reproduce all of it byte for byte, down to the trailing
// newline.
const QByteArray Unknowns = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" name="t" author="me">
  <script language="js">go();</script>
  <page width="100" height="50" orientation="portrait" marginLeft="5.0" marginTop="5" marginRight="5" marginBottom="5" fontFamily="宋体" fontSize="13" watermark="draft">
    <band kind="pageHeader" name="H" height="20" colour="red">
      <text name="A" x="1" y="2" width="30" height="5" barcode="qr" bold="TRUE">[d.mPayUnit]</text>
      <chart name="C" x="0" y="0">
        <series field="dNum"/>
      </chart>
      <text name="B" x="1" y="8" width="30" height="5">B</text>
    </band>
    <notes>keep me</notes>
  </page>
</report>
)";

// Builds a text object whose text equals its name, for inserting into a document.
std::shared_ptr<ReportObject> textObject(const QString &name, const QRectF &box)
{
    auto object = std::make_shared<ReportObject>();
    object->kind = ReportObjectKind::Text;
    object->name = name;
    object->box = box;
    object->text = name;
    return object;
}

} // namespace

class TestTemplateDocument : public QObject
{
    Q_OBJECT

private slots:
    // The fixed count of 9 makes a template added to or removed from the folder fail here until
    // the number is changed.
    void deliveredTemplatesSaveUnchanged_data()
    {
        QTest::addColumn<QString>("file");
        // Sorting by name keeps the row order the same on every run.
        const QFileInfoList files = QDir(TemplateDir).entryInfoList({"*.fr3"}, QDir::Files, QDir::Name);
        QCOMPARE(files.size(), 9);
        for (const QFileInfo &file : files)
            QTest::newRow(qPrintable(file.completeBaseName())) << file.absoluteFilePath();
    }
    void deliveredTemplatesSaveUnchanged()
    {
        QFETCH(QString, file);
        // Works on a copy in a temporary program folder, so the delivered template is never
        // written.
        TempProgram program(TempProgram::EmptyData);
        const QString copy = program.path("Data/Template/t.fr3");
        QVERIFY(QFile::copy(file, copy));
        TemplateDocument document;
        QCOMPARE(document.open(copy), TemplateDocument::Opened::Loaded);
        QString error;
        QVERIFY2(document.save(&error), qPrintable(error));
        const QByteArray original = fileBytes(file);
        // Opening and saving without edits must leave the copy identical to the delivered file.
        QCOMPARE(fileBytes(copy), original);

        // The pages prepared from the saved file are those of the original,
        // pixel for pixel.
        const QList<QByteArray> before = pagesAsPng(original);
        QVERIFY(!before.isEmpty());
        // Renders both the original and the saved bytes, so the check also covers content that the
        // byte comparison would pass only by chance.
        QCOMPARE(pagesAsPng(fileBytes(copy)), before);
    }

    void unknownContentIsKept()
    {
        TempProgram program(TempProgram::EmptyData);
        const QString path = program.path("Data/Template/u.fr3");
        program.writeFile("Data/Template/u.fr3", Unknowns);
        TemplateDocument document;
        QCOMPARE(document.open(path), TemplateDocument::Opened::Loaded);
        // Saved right after opening, before any edit.
        QVERIFY(document.save());
        QCOMPARE(fileBytes(path), Unknowns);

        // Edited objects keep their unknown attributes; unknown elements stay
        // where they were among the known ones.
        ReportObject *a = document.report().findObject("A");
        // moveLeft(4) sets x to 4 and keeps the width, so the saved element must read x="4"
        // width="30" with its unknown attributes in place.
        document.editObjects({a}, "move", [](ReportObject &o) { o.box.moveLeft(4); });
        document.deleteObjects({document.report().findObject("B")}, "delete");
        QVERIFY(document.save());
        const QByteArray saved = fileBytes(path);
        QVERIFY(saved.contains(R"(<text name="A" x="4" y="2" width="30" height="5" barcode="qr" bold="TRUE">)"));
        QVERIFY(saved.contains(R"(<chart name="C" x="0" y="0">)"));
        QVERIFY(saved.contains(R"(<series field="dNum"/>)"));
        // The deleted object B is gone, while the chart and series around it remain.
        QVERIFY(!saved.contains(R"(name="B")"));
        QVERIFY(saved.contains(R"(marginLeft="5.0")"));
        QVERIFY(saved.contains(R"(watermark="draft")"));
        QVERIFY(saved.contains(R"(<script language="js">go();</script>)"));
        QVERIFY(saved.contains(R"(<notes>keep me</notes>)"));
        QVERIFY(saved.contains(R"(author="me")"));
        // The script element must stay before the page, where it was in the source.
        QVERIFY(saved.indexOf("<script") < saved.indexOf("<page"));

        // A property set back to its default is no longer written.
        document.editObjects({a}, "bold", [](ReportObject &o) { o.font.bold = false; });
        QVERIFY(document.save());
        QVERIFY(!fileBytes(path).contains("bold="));
    }

    void embeddedAndLinkedPictures()
    {
        TempProgram program(TempProgram::EmptyData);
        // A 4×4 red dot is saved as logo.png beside the template for the linked picture.
        QImage dot(4, 4, QImage::Format_ARGB32);
        dot.fill(Qt::red);
        QVERIFY(dot.save(program.path("Data/Template/logo.png")));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // Encodes the same dot in memory with quality 0 for embedding as base64. The save must
        // keep these bytes as written and not re-encode them.
        dot.save(&buffer, "PNG", 0);
        // Base64 of a PNG that Qt would not write the same way again.
        const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1">
  <page width="100" height="50" orientation="portrait" marginLeft="5" marginTop="5" marginRight="5" marginBottom="5" fontFamily="宋体" fontSize="13">
    <band kind="pageHeader" name="H" height="20">
      <picture name="Linked" x="1" y="1" width="10" height="10" file="logo.png"/>
      <picture name="Embedded" x="20" y="1" width="10" height="10">)"
                               + png.toBase64() + R"(</picture>
    </band>
  </page>
</report>
)";
        program.writeFile("Data/Template/p.fr3", xml);
        TemplateDocument document;
        QCOMPARE(document.open(program.path("Data/Template/p.fr3")), TemplateDocument::Opened::Loaded);
        // The linked picture is found relative to the template folder, so its image is loaded.
        QVERIFY(!document.report().findObject("Linked")->image.isNull());
        QVERIFY(document.save());
        // After the save, both the embedded bytes and the file link are still exactly as in the
        // source.
        QCOMPARE(fileBytes(program.path("Data/Template/p.fr3")), xml);
    }

    void unreadableFilesAreRefusedAndKept_data()
    {
        QTest::addColumn<QByteArray>("content");
        // A delivered template cut in half gives the truncated row.
        const QByteArray good = fileBytes(TemplateDir + "三等分（固定行数）.fr3");
        QTest::newRow("not XML") << QByteArray("PK\x03\x04 binary rubbish");
        QTest::newRow("truncated") << good.left(good.size() / 2);
        // Only the report element's version changes. The declaration's version="1.0" does not
        // contain version="1" with the closing quote, so it stays as it is.
        QTest::newRow("unknown version") << QByteArray(Unknowns).replace(R"(version="1")", R"(version="2")");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("other root") << QByteArray("<?xml version=\"1.0\"?><html/>");
        QTest::newRow("no page") << QByteArray("<report version=\"1\"/>");
        // Only the band kind changes, to one the engine does not know.
        QTest::newRow("unknown band kind") << QByteArray(Unknowns).replace("pageHeader", "sideBar");
        // A second root element after a complete report.
        QTest::newRow("two roots") << QByteArray(Unknowns + "<report/>");
    }
    void unreadableFilesAreRefusedAndKept()
    {
        QFETCH(QByteArray, content);
        TempProgram program(TempProgram::EmptyData);
        const QString path = program.path("Data/Template/bad.fr3");
        program.writeFile("Data/Template/bad.fr3", content);
        TemplateDocument document;
        QString error;
        // Every one of these rows must be refused with an error text and no pages. The file must
        // then still hold exactly the bytes written.
        QCOMPARE(document.open(path, &error), TemplateDocument::Opened::Unreadable);
        QVERIFY(!error.isEmpty());
        QCOMPARE(document.report().pageCount(), 0);
        QCOMPARE(fileBytes(path), content);
    }

    // A new template's A4 lies as the print settings' "默认纸张方向" says.
    void missingFileStartsWithTheDefaults_data()
    {
        // An empty value means the isPortrait key is not written at all.
        QTest::addColumn<QString>("stored"); // isPortrait; empty: no key
        QTest::addColumn<QSizeF>("paper");
        QTest::addColumn<QPageLayout::Orientation>("orientation");
        // Without a setting the paper is portrait A4, 210×297 mm; "0" swaps it to 297×210
        // landscape.
        QTest::newRow("no setting") << "" << QSizeF(210, 297) << QPageLayout::Portrait;
        QTest::newRow("portrait") << "1" << QSizeF(210, 297) << QPageLayout::Portrait;
        QTest::newRow("landscape") << "0" << QSizeF(297, 210) << QPageLayout::Landscape;
    }
    void missingFileStartsWithTheDefaults()
    {
        QFETCH(QString, stored);
        TempProgram program(TempProgram::EmptyData);
        // Writes Main/isPortrait before the document is opened, so the new template picks it up.
        if (!stored.isEmpty())
            QVERIFY(IniWriteString("Main", "isPortrait", stored));
        const QString path = program.path("Data/Template/新模板.fr3");
        TemplateDocument document;
        // A missing file opens as a new template in memory; nothing is written until save.
        QCOMPARE(document.open(path), TemplateDocument::Opened::Created);
        QVERIFY(!QFile::exists(path));
        const ReportPage &page = document.page();
        QTEST(QSizeF(page.paperWidth, page.paperHeight), "paper");
        QTEST(page.orientation, "orientation");
        QCOMPARE(page.margins, QMarginsF(10, 10, 10, 10));
        QCOMPARE(page.fontFamily, QStringLiteral("Arial"));
        QCOMPARE(page.fontPixelSize, 13.0);
        // The family that reportFontFamily gives for "Arial" must be installed.
        QVERIFY(QFontDatabase::families().contains(reportFontFamily("Arial")));
        QCOMPARE(document.report().name(), QStringLiteral("新模板"));
        // The created template saves and reopens as Loaded with the same number of bands.
        QVERIFY(document.save());
        TemplateDocument again;
        QCOMPARE(again.open(path), TemplateDocument::Opened::Loaded);
        QCOMPARE(again.page().bands.size(), page.bands.size());
    }

    void aFailedSaveLeavesTheFileAsItWas()
    {
        TempProgram program(TempProgram::EmptyData);
        const QString path = program.path("Data/Template/s.fr3");
        program.writeFile("Data/Template/s.fr3", Unknowns);
        TemplateDocument document;
        QCOMPARE(document.open(path), TemplateDocument::Opened::Loaded);
        // The move makes the document modified before the save is tried.
        document.editObjects({document.report().findObject("A")}, "move", [](ReportObject &o) { o.box.moveTop(9); });
        // The folder vanishes under the open template: nothing can be written.
        QDir(program.path("Data/Template")).removeRecursively();
        QString error;
        // The save fails with an error text, keeps the document modified, and writes no file.
        QVERIFY(!document.save(&error));
        QVERIFY(!error.isEmpty());
        QVERIFY(document.isModified());
        QVERIFY(!QFile::exists(path));

        // A target that cannot be replaced keeps what it was, and no
        // temporary file is left beside it.
        QDir().mkpath(program.path("Data/Template/s.fr3"));
        QVERIFY(!document.save(&error));
        QVERIFY(QFileInfo(path).isDir());
        // The folder holds no files at all, so no temporary file is left behind.
        QCOMPARE(QDir(program.path("Data/Template")).entryList(QDir::Files), QStringList());
    }

    void everyEditIsOneUndoableStep()
    {
        TempProgram program(TempProgram::EmptyData);
        program.writeFile("Data/Template/e.fr3", Unknowns);
        TemplateDocument document;
        QCOMPARE(document.open(program.path("Data/Template/e.fr3")), TemplateDocument::Opened::Loaded);
        QUndoStack *undo = document.undoStack();
        ReportObject *a = document.report().findObject("A");
        const QRectF start = a->box;
        // Counts objectsChanged for the edits that follow.
        QSignalSpy changed(&document, &TemplateDocument::objectsChanged);

        // Repeated nudges merge into one step.
        for (int i = 0; i < 3; ++i)
            document.editObjects(
                {a}, "nudge", [](ReportObject &o) { o.box.translate(1, 0); }, TemplateDocument::NudgeMerge);
        QCOMPARE(undo->count(), 1);
        QCOMPARE(a->box, start.translated(3, 0));
        // A change to what is already there is no step.
        document.editObjects({a}, "same", [](ReportObject &o) { o.font.bold = true; });
        document.editBand(0, "same", [](ReportBand &b) { b.height = 20; });
        document.editPage("same", [](ReportPage &p) { p.paperWidth = 100; });
        QCOMPARE(undo->count(), 1);
        QVERIFY(document.isModified());
        // Three nudges and three unchanged edits together give three signals.
        QCOMPARE(changed.count(), 3);
        // Undoing the single merged step restores the start box and clears the modified state.
        undo->undo();
        QCOMPARE(a->box, start);
        QVERIFY(!document.isModified());

        // Insert, delete, band and page edits, undone in turn.
        const auto added = textObject(document.uniqueName("Memo"), QRectF(0, 0, 10, 5));
        QCOMPARE(added->name, QStringLiteral("Memo1"));
        document.insertObjects(0, {added}, "insert");
        // Band 0 holds A and B, so the insert makes 3 objects; the chart is not counted among
        // them.
        QCOMPARE(document.page().bands[0].objects.size(), size_t(3));
        document.deleteObjects({a}, "delete");
        // A deleted object is no longer found, and find reports band -1.
        QCOMPARE(document.find(a).band, -1);
        document.editBand(0, "height", [](ReportBand &b) { b.height = 33; });
        document.editPage("paper", [](ReportPage &p) { p.paperWidth = 150; });
        ReportBand extra;
        extra.kind = ReportBandKind::PageFooter;
        extra.name = document.uniqueName("PageFooter");
        document.insertBand(1, extra, "band");
        QCOMPARE(document.page().bands.size(), size_t(2));
        QCOMPARE(document.page().bands[0].height, 33.0);
        QCOMPARE(document.page().bands[0].objects.size(), size_t(2));
        QCOMPARE(document.page().paperWidth, 150.0);

        // After the remove only the footer is left. One undo brings band 0 back with its 2
        // objects.
        document.removeBand(0, "remove");
        QCOMPARE(document.page().bands.size(), size_t(1));
        undo->undo();
        QCOMPARE(document.page().bands[0].objects.size(), size_t(2));
        // These four undos reverse, in order, the band insert, the paper edit, the height edit and
        // the delete.
        for (int i = 0; i < 4; ++i)
            undo->undo();
        QCOMPARE(document.page().paperWidth, 100.0);
        QCOMPARE(document.page().bands[0].height, 20.0);
        QCOMPARE(document.find(a).index, 0);
        QCOMPARE(document.page().bands[0].objects.size(), size_t(3));
        // The last undo takes back the insert; the document is then as loaded and not modified.
        undo->undo();
        QCOMPARE(document.page().bands[0].objects.size(), size_t(2));
        QVERIFY(!document.isModified());
        QVERIFY(document.save());
        // After everything is undone, the save writes Unknowns byte for byte.
        QCOMPARE(fileBytes(document.path()), Unknowns);
    }

    void aDragIntoAnotherBandIsOneStep()
    {
        TempProgram program(TempProgram::EmptyData);
        program.writeFile("Data/Template/m.fr3", fileBytes(TemplateDir + "三等分（固定行数）.fr3"));
        TemplateDocument document;
        QCOMPARE(document.open(program.path("Data/Template/m.fr3")), TemplateDocument::Opened::Loaded);
        // In this delivered template Memo3 lies in band 3.
        ReportObject *remark = document.report().findObject("Memo3");
        QCOMPARE(document.find(remark).band, 3);
        const ReportObject before = *remark;
        // The drag moves the box up 20 in the footer's coordinates. commitObjectsToBand gets the
        // state before the drag, target band 0 and offset (0, 40), so the top ends at −20 + 40 =
        // 20 below where it was.
        remark->box.translate(0, -20); // dragged up, band coordinates of the footer
        document.commitObjectsToBand({remark}, {before}, 0, QPointF(0, 40), "move");
        QCOMPARE(document.find(remark).band, 0);
        QCOMPARE(remark->box.top(), before.box.top() + 20);
        // The move into another band is a single undo step, and undoing it restores both the band
        // and the box.
        QCOMPARE(document.undoStack()->count(), 1);
        document.undoStack()->undo();
        QCOMPARE(document.find(remark).band, 3);
        QCOMPARE(remark->box, before.box);
        QVERIFY(!document.isModified());
    }

    void previewUsesTheNewestReceiptOrTheSample()
    {
        // With no receipt stored yet, the prepared pages show the sample receipt's values.
        TempProgram program;
        const QByteArray xml = fileBytes(TemplateDir + "三等分（固定行数）.fr3");
        std::optional<PreparedPrint> print = PrintJob::prepareDesigned(xml, TemplateDir);
        QVERIFY(print);
        QVERIFY(!print->pages.isEmpty());
        QCOMPARE(print->pages.first().itemNamed("mmReceiptNO")->text, QStringLiteral("SJ000001"));
        QCOMPARE(print->pages.first().itemNamed("mmProduct")->text, QStringLiteral("办公用纸 A4"));
        QCOMPARE(print->pages.first().itemNamed("mmMaster5")->text, QStringLiteral("2"));

        // With receipts stored, the one stored last.
        for (const char *number : {"SJ-B", "SJ-A"}) {
            QVERIFY(ReceiptStore::insertReceipt(TestReceipt(QLatin1String(number))
                                                    .date(QDateTime(QDate(2024, 5, 1), QTime(9, 0)))
                                                    .line(QStringLiteral("纸"), "1", "5", QStringLiteral("箱"))));
        }
        print = PrintJob::prepareDesigned(xml, TemplateDir);
        QVERIFY(print && !print->pages.isEmpty());
        QCOMPARE(print->pages.first().itemNamed("mmReceiptNO")->text, QStringLiteral("SJ-A"));
        // The product comes from the stored receipt's line, not from the sample.
        QCOMPARE(print->pages.first().itemNamed("mmProduct")->text, QStringLiteral("纸"));
    }
};

QTEST_MAIN(TestTemplateDocument)
#include "tst_template_document.moc"
