/*
 * Drives the report engine end to end: it loads a template file or inline XML, binds named
 * datasets, prepares paged output, and then checks the prepared pages, the rendered images and the
 * saved XML. Helpers in the anonymous namespace build the receipt dataset "d", the settings
 * dataset "s", small templates and dark-pixel counters. Each test loads a template, binds its
 * datasets and only then calls prepare. Data-driven slots pair a _data function that adds rows
 * with a slot that reads them through QFETCH.
 */
#include "core/report/Report.h"
#include "core/report/ReportExpression.h"
#include "core/report/ReportRenderer.h"
#include "core/report/ReportText.h"

#include <QtTest>

namespace {

// The QUILLORA_SOURCE_DIR macro is a string literal that is concatenated at compile time, so the
// tests that load this path need the source tree present at run time.
const QString ReferenceTemplate = QStringLiteral(QUILLORA_SOURCE_DIR "/Data/Template/三等分（固定行数）.fr3");

// Column order matters: receipt() fills the first eleven columns by position and writes indices
// 11, 12 and 15 (dIndex, dProduct, dPrice) for line data, so reordering this list changes which
// fields those writes hit.
const QStringList ReceiptFields = {
    "mReceiptNO", "mReceiptDate", "mPayUnit",       "mPayUnitPhone", "mPayUnitAddress", "mPayType", "mAccountant",
    "mPayee",     "mTotalMoney",  "mTotalMoneyBig", "mRemark",       "dIndex",          "dProduct", "dProUnit",
    "dNum",       "dPrice",       "dSubTotal",      "dMoney9",       "dMoney8",         "dMoney7",  "dMoney6",
    "dMoney5",    "dMoney4",      "dMoney3",        "dMoney2",       "dMoney1",         "dRemark"};

// Dataset d of a receipt with that many lines; no lines gives the one
// record whose line fields are null.
ReportDataset receipt(int lines)
{
    // The dataset starts with no rows, and each loop pass appends one.
    ReportDataset data(ReceiptFields, {});
    // qMax makes zero or negative counts still yield one record: receipt(0) and receipt(-1) give
    // one row, while receipt(12) gives twelve.
    for (int i = 1; i <= qMax(lines, 1); ++i) {
        // The master fields are identical on every row; the mTotalMoney value 1234.5 is what
        // fixedRowsPerPage expects to see formatted on the last page.
        QVariantList row = {"NO20170503001",
                            QDateTime(QDate(2017, 5, 3), QTime(10, 20)),
                            "某某公司",
                            "",
                            "",
                            "现金",
                            "张三",
                            "李四",
                            1234.5,
                            "壹仟贰佰叁拾肆元伍角",
                            ""};
        // hasLine is false only for lines <= 0, and in that case every line field of the single
        // record stays null.
        const bool hasLine = lines > 0;
        // Pads the row with null QVariants up to the 27 columns, so that the indexed writes below
        // land inside the list.
        for (int f = row.size(); f < ReceiptFields.size(); ++f)
            row << QVariant();
        if (hasLine) {
            // dIndex counts from 1. dNum, dSubTotal and the dMoney columns stay null on every row.
            row[11] = i;
            row[12] = QStringLiteral("商品%1").arg(i);
            row[15] = 10.0;
        }
        data.append(row);
    }
    return data;
}

// One settings record. The title varies per test, and paintsTheTitle passes an empty one.
ReportDataset settings(const QString &title)
{
    return ReportDataset({"id", "ReceiptTitle", "BottomRemark", "Logo", "QRCode"},
                         {{1, title, "地址：某路 1 号", "", ""}});
}

// A report over the reference template with the receipt bound.
void loadReference(Report &report, int lines, const QString &title = QStringLiteral("某某公司收款收据"))
{
    // A failing QVERIFY returns only from this helper, so the calling test keeps running after a
    // failed load.
    QVERIFY(report.load(ReferenceTemplate));
    // The names "d" and "s" are the prefixes that template expressions such as [d.mReceiptNO]
    // refer to.
    report.setDataset("d", receipt(lines));
    report.setDataset("s", settings(title));
}

// A template whose rows flow: title 10 mm on the first page only, rows of 20 mm.
const QByteArray FlowTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1">
  <page width="210" height="110" marginLeft="0" marginTop="5" marginRight="0" marginBottom="5">
    <band kind="reportTitle" name="Title" height="10"><text name="Caption" x="0" y="0" width="100" height="10">标题</text></band>
    <band kind="masterData" name="Rows" height="20" dataset="d"><text name="Product" x="0" y="0" width="100" height="20">[d.dProduct]</text></band>
  </page>
</report>)";

// Counts pixels with gray below 128. QRect's right() and bottom() are inclusive, so both edge rows
// and columns are counted. The area must lie within the image.
int darkPixels(const QImage &image, const QRect &area)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    }
    return dark;
}

// One text object in a 60 x 40 mm box at (20, 20) of an empty page, with
// the attributes given.
QByteArray boxTemplate(const QString &text, const QString &attributes)
{
    // arg(attributes, text) fills %1 and %2 in a single pass, so a '%' inside the text is not
    // substituted again. The 40 mm box with fontSize 40 is what the shrink test compares pixelSize
    // against.
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1">
  <page width="100" height="100" marginLeft="0" marginTop="0" marginRight="0" marginBottom="0">
    <band kind="pageHeader" name="Header" height="100">
      <text name="Box" x="20" y="20" width="60" height="40" fontSize="40" %1>%2</text>
    </band>
  </page>
</report>)")
        .arg(attributes, text)
        .toUtf8();
}

// The dark pixels of image outside area.
int darkPixelsOutside(const QImage &image, const QRect &area)
{
    // Valid only because area lies inside image, which makes its count a subset of the whole-image
    // count.
    return darkPixels(image, image.rect()) - darkPixels(image, area);
}

} // namespace

// Each private slot is one test run by QTEST_MAIN, and a slot whose name ends in _data supplies
// the rows for the slot of the same name.
class TestReportEngine : public QObject
{
    Q_OBJECT

private slots:
    // The reference template holds eight rows per page and pads short pages with blank child
    // bands. For example, 9 lines give 8 data rows on page one, then 1 data row plus 7 blanks on
    // page two. No lines gives the single null record plus 7 blanks.
    void fixedRowsPerPage_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QList<int>>("masterRows");
        QTest::addColumn<QList<int>>("blankRows");
        QTest::newRow("twelve lines") << 12 << QList<int>{8, 4} << QList<int>{0, 4};
        QTest::newRow("exactly eight") << 8 << QList<int>{8} << QList<int>{0};
        QTest::newRow("nine lines") << 9 << QList<int>{8, 1} << QList<int>{0, 7};
        QTest::newRow("no lines") << 0 << QList<int>{1} << QList<int>{7};
    }
    void fixedRowsPerPage()
    {
        QFETCH(int, lines);
        QFETCH(QList<int>, masterRows);
        QFETCH(QList<int>, blankRows);
        Report report;
        loadReference(report, lines);
        report.prepare();
        const PreparedReport &pages = report.preparedPages();
        QCOMPARE(bandCountPerPage(pages, ReportBandKind::MasterData), masterRows);
        QCOMPARE(bandCountPerPage(pages, ReportBandKind::Child), blankRows);
        // The master footer is expected only on the last page, so the list is all zeros except its
        // final entry.
        QList<int> footers(pages.size(), 0);
        footers.last() = 1;
        QCOMPARE(bandCountPerPage(pages, ReportBandKind::MasterFooter), footers);
        // The receipt's header heads every page.
        QCOMPARE(bandCountPerPage(pages, ReportBandKind::PageHeader), QList<int>(pages.size(), 1));
        for (const PreparedPage &page : pages) {
            QCOMPARE(page.size, QSizeF(218, 130));
            // The last band must end by 125 mm on the 130 mm page; the 1e-9 allows for
            // floating-point rounding.
            QVERIFY(page.bands.last().rect.bottom() <= 125.0 + 1e-9);
            QCOMPARE(page.itemNamed("mmReceiptTitle")->text, QStringLiteral("某某公司收款收据"));
        }
        // 1234.5 comes out with two decimals behind the currency sign, and the date uses the
        // template's year-month-day pattern.
        QCOMPARE(pages.last().itemNamed("mmTotalMoney")->text, QStringLiteral("￥1234.50"));
        QCOMPARE(pages.first().itemNamed("mmReceiptDate")->text, QStringLiteral("2017 年 05 月 03 日"));
    }

    // With receipt(0), the line fields are null, and items bound to them must expand to empty
    // text.
    void blankRowsReadNoData()
    {
        Report report;
        loadReference(report, 0);
        report.prepare();
        for (const PreparedItem &item : report.preparedPages().first().items) {
            if (item.name == "mmPrice" || item.name == "mmProduct")
                QCOMPARE(item.text, QString());
        }
    }

    // FlowTemplate has 100 mm usable height (110 minus 5 + 5 margins). Page one holds the 10 mm
    // title and 4 rows of 20 mm (90 mm), since a fifth row would reach 110. Later pages hold 5
    // rows, so 10 lines give 4, 5 and 1.
    void rowsFlowWithoutRowLimit_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("one page") << 4 << QList<int>{4};
        QTest::newRow("three pages") << 10 << QList<int>{4, 5, 1};
        // -1 is a sentinel that binds a dataset with zero records, which receipt() cannot produce;
        // no records must give no pages at all.
        QTest::newRow("no records: no page") << -1 << QList<int>{};
    }
    void rowsFlowWithoutRowLimit()
    {
        QFETCH(int, lines);
        QFETCH(QList<int>, rows);
        Report report;
        QVERIFY(report.loadXml(FlowTemplate));
        // Bound as "D" while the template's band names "d", so the expected rows depend on dataset
        // names matching without regard to case.
        report.setDataset("D", lines < 0 ? ReportDataset(ReceiptFields, {}) : receipt(lines));
        report.prepare();
        QCOMPARE(bandCountPerPage(report.preparedPages(), ReportBandKind::MasterData), rows);
        // first() needs a non-empty list, hence the guard for the no-page row.
        if (!rows.isEmpty())
            QCOMPARE(bandCountPerPage(report.preparedPages(), ReportBandKind::ReportTitle).first(), 1);
    }

    // prepare(true) appends a new run after the pages already prepared. Twelve lines give two
    // pages per run, so three runs give six pages, each carrying the label text set just before
    // its prepare.
    void appendedRunsFollowInOrder()
    {
        Report report;
        loadReference(report, 12);
        ReportObject *label = report.findObject("MMLIAN1");
        QVERIFY(label);
        const QStringList parts = {"① 存根联", "② 客户联", "③ 财务联"};
        for (int i = 0; i < parts.size(); ++i) {
            label->setText(parts.at(i));
            // The first pass uses false so the run starts from an empty page list.
            report.prepare(i > 0);
        }
        QStringList labels;
        for (const PreparedPage &page : report.preparedPages())
            labels << page.itemNamed("mmLian1")->text;
        QCOMPARE(labels, QStringList({parts[0], parts[0], parts[1], parts[1], parts[2], parts[2]}));
        // Preparing without appending starts over.
        report.prepare(false);
        QCOMPARE(report.preparedPageCount(), 2);
    }

    // Landscape is set twice to show that repeating it does not swap the paper back; 210 x 110
    // becomes 110 x 210, and Portrait restores it.
    void landscapeSwapsThePaper()
    {
        Report report;
        QVERIFY(report.loadXml(FlowTemplate));
        report.setDataset("d", receipt(1));
        report.setOrientation(0, QPageLayout::Landscape);
        report.setOrientation(0, QPageLayout::Landscape);
        report.prepare();
        QCOMPARE(report.preparedPages().first().size, QSizeF(110, 210));
        QCOMPARE(report.preparedPages().first().orientation, QPageLayout::Landscape);
        report.setOrientation(0, QPageLayout::Portrait);
        report.prepare();
        QCOMPARE(report.preparedPages().first().size, QSizeF(210, 110));
    }

    // Names are looked up without regard to case. An absent object, an empty name, or a template
    // that failed to load must all give null.
    void objectsAreFoundWithoutRegardToCase_data()
    {
        QTest::addColumn<QString>("templateFile");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::newRow("logo") << ReferenceTemplate << "piclogo1" << true;
        QTest::newRow("label") << ReferenceTemplate << "MMLIAN1" << true;
        QTest::newRow("absent part") << ReferenceTemplate << "picQRCode2" << false;
        QTest::newRow("QR code") << ReferenceTemplate << "PICQRCODE1" << true;
        QTest::newRow("empty name") << ReferenceTemplate << "" << false;
        QTest::newRow("missing file") << "/nonexistent/x.fr3"
                                      << "PicLogo1" << false;
    }
    void objectsAreFoundWithoutRegardToCase()
    {
        QFETCH(QString, templateFile);
        QFETCH(QString, name);
        QFETCH(bool, found);
        Report report;
        // The result is not checked because the missing-file row expects the load to fail.
        report.load(templateFile);
        ReportObject *object = report.findObject(name);
        QCOMPARE(object != nullptr, found);
        if (object)
            QCOMPARE(object->name.toLower(), name.toLower());
    }

    // FlowTemplate has none of the objects the reference tests look up, and preparing must still
    // produce its single page.
    void templateWithoutNamedObjectsStillPrepares()
    {
        Report report;
        QVERIFY(report.loadXml(FlowTemplate));
        for (const char *name : {"PicLogo1", "picQRCode1", "mmLian1"})
            QVERIFY(!report.findObject(name));
        report.setDataset("d", receipt(2));
        report.prepare();
        QCOMPARE(report.preparedPageCount(), 1);
    }

    void missingTemplateGivesAnEmptyReport()
    {
        Report report;
        loadReference(report, 3);
        // A failed load after a successful one must leave no pages, so prepare yields nothing even
        // with the datasets still bound.
        QVERIFY(!report.load("/nonexistent/x.fr3"));
        QCOMPARE(report.pageCount(), 0);
        report.prepare();
        QCOMPARE(report.preparedPageCount(), 0);
    }

    // A failed loadImage, whether from a missing file or an empty path, returns false and leaves
    // the image set before it in place.
    void missingPictureFileKeepsTheTemplatesPicture()
    {
        Report report;
        loadReference(report, 1);
        ReportObject *logo = report.findObject("PicLogo1");
        QImage red(8, 4, QImage::Format_RGB32);
        red.fill(Qt::red);
        logo->setImage(red);
        QVERIFY(!logo->loadImage("/nonexistent/logo.png"));
        QVERIFY(!logo->loadImage(QString()));
        report.prepare();
        QCOMPARE(report.preparedPages().first().itemNamed(QStringLiteral("PicLogo1"))->image, red);
    }

    // "%2.2n" gives two decimals and no thousands separator. 1234567.125 ends in an exact binary
    // fraction, so the expected .13 shows ties round up rather than to even. Text that holds a
    // number or a date is parsed before formatting, and an empty format prints 2.0 as "2".
    void formatsValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two decimals") << QVariant(1234.5) << "%2.2n"
                                      << "1234.50";
        QTest::newRow("rounded, no separator") << QVariant(1234567.125) << "%2.2n"
                                               << "1234567.13";
        QTest::newRow("number as text") << QVariant("12") << "%2.2f"
                                        << "12.00";
        QTest::newRow("null") << QVariant() << "%2.2n"
                              << "";
        QTest::newRow("date") << QVariant(QDateTime(QDate(2017, 5, 3), QTime(9, 8))) << "yyyy 年 MM 月 dd 日"
                              << "2017 年 05 月 03 日";
        QTest::newRow("date as text") << QVariant("2017-12-31 23:59:00") << "yyyy 年 MM 月 dd 日"
                                      << "2017 年 12 月 31 日";
        QTest::newRow("plain number") << QVariant(2.0) << ""
                                      << "2";
    }
    void formatsValues()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(formatReportValue(value, format), expected);
    }

    void expandsExpressions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("field of d") << "NO.[d.mReceiptNO]"
                                    << "NO.NO20170503001";
        QTest::newRow("quoted field, any case") << "[D.\"mpayunit\"]"
                                                << "某某公司";
        QTest::newRow("settings row") << "[s.ReceiptTitle]!"
                                      << "收据!";
        QTest::newRow("unbound dataset") << "[x.y]"
                                         << "";
        QTest::newRow("not an expression") << "[1 2]"
                                           << "[1 2]";
        QTest::newRow("page") << "[Page#]"
                              << "2";
    }
    void expandsExpressions()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The context holds only a pointer to datasets, so the hash must outlive the
        // expandReportText call.
        QHash<QString, ReportDataset> datasets{{"d", receipt(3)}, {"s", settings("收据")}};
        ReportContext context;
        context.datasets = &datasets;
        context.masterDataset = "d";
        // Master fields are the same on every receipt row, so row 1 reads the same mReceiptNO as
        // row 0; page 2 is what [Page#] expands to.
        context.row = 1;
        context.page = 2;
        QCOMPARE(expandReportText(text, QString(), context), expected);
    }

    // Saves after prepare, reloads the XML, rebinds the same data and prepares again. The re-saved
    // XML must be identical and every prepared item must match; for images, only whether one is
    // present is compared.
    void referenceTemplateRoundTrips()
    {
        Report report;
        loadReference(report, 12);
        report.findObject("PicLogo1")->setImage(QImage(4, 4, QImage::Format_RGB32));
        report.prepare();
        const QByteArray saved = report.toXml();

        Report again;
        QVERIFY(again.loadXml(saved));
        again.setDataset("d", receipt(12));
        again.setDataset("s", settings("某某公司收款收据"));
        again.prepare();
        QCOMPARE(again.toXml(), saved);
        QCOMPARE(again.preparedPageCount(), report.preparedPageCount());
        for (int p = 0; p < report.preparedPageCount(); ++p) {
            const QList<PreparedItem> &a = report.preparedPages().at(p).items;
            const QList<PreparedItem> &b = again.preparedPages().at(p).items;
            QCOMPARE(b.size(), a.size());
            for (int i = 0; i < a.size(); ++i) {
                QCOMPARE(b[i].name, a[i].name);
                QCOMPARE(b[i].text, a[i].text);
                QCOMPARE(b[i].box, a[i].box);
                QCOMPARE(b[i].line, a[i].line);
                QCOMPARE(b[i].font.family, a[i].font.family);
                QCOMPARE(b[i].alignment, a[i].alignment);
                QCOMPARE(b[i].image.isNull(), a[i].image.isNull());
            }
        }
    }

    void paintsTheTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("inked");
        QTest::newRow("title") << "某某公司收款收据" << true;
        QTest::newRow("no title") << "" << false;
    }
    void paintsTheTitle()
    {
        QFETCH(QString, title);
        QFETCH(bool, inked);
        Report report;
        loadReference(report, 1, title);
        report.prepare();
        const PreparedPage &page = report.preparedPages().first();
        const double dpi = 150;
        const QImage image = ReportRenderer::renderPage(page, dpi);
        // Pixel size follows mm / 25.4 * dpi: 218 mm at 150 dpi is 1287.4, giving 1287, and 130 mm
        // is 767.7, giving 768.
        QCOMPARE(image.size(), QSize(qRound(218 / 25.4 * dpi), qRound(130 / 25.4 * dpi)));
        const QRectF box = page.itemNamed("mmReceiptTitle")->box;
        const double scale = dpi / 25.4;
        // Converts the title box from millimetres to pixels, truncating each corner.
        const QRect area(QPoint(int(box.left() * scale), int(box.top() * scale)),
                         QPoint(int(box.right() * scale), int(box.bottom() * scale)));
        // The threshold is above zero, so some dark pixels inside the area are tolerated when the
        // title is empty.
        QCOMPARE(darkPixels(image, area) > 200, inked);
    }

    // However long the text, nothing of it is drawn outside its box: the
    // page around the box stays white, in every direction the text may run.
    void textNeverLeavesItsBox_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::newRow("wrapping") << "";
        QTest::newRow("one line") << "wordWrap=\"false\"";
        QTest::newRow("centred, bottom") << "align=\"center\" valign=\"bottom\"";
        QTest::newRow("right, one line") << "align=\"right\" wordWrap=\"false\"";
        QTest::newRow("turned 90") << "rotation=\"90\"";
        QTest::newRow("turned 270") << "rotation=\"270\"";
        QTest::newRow("shrinking") << "shrinkToFit=\"true\"";
    }
    void textNeverLeavesItsBox()
    {
        QFETCH(QString, attributes);
        Report report;
        // Two hundred repeated characters plus "WWWW" overflow the box in every layout, so any
        // leak outside it would show as dark pixels.
        QVERIFY(report.loadXml(boxTemplate(QString(200, QChar(0x6536)) + QStringLiteral("WWWW"), attributes)));
        report.setDataset("d", receipt(1));
        report.prepare();
        const PreparedPage &page = report.preparedPages().first();
        const double dpi = 100;
        const QImage image = ReportRenderer::renderPage(page, dpi);
        const double scale = dpi / 25.4;
        const QRectF box = page.itemNamed("Box")->box;
        // A pixel of slack for antialiasing at the edges.
        const QRect area = QRectF(box.left() * scale, box.top() * scale, box.width() * scale, box.height() * scale)
                               .toAlignedRect()
                               .adjusted(-1, -1, 1, 1);
        // Checks that the text was actually drawn, so a blank render cannot pass the outside
        // check.
        QVERIFY(darkPixels(image, area) > 500);
        QCOMPARE(darkPixelsOutside(image, area), 0);
    }

    // shrinkToFit steps the font down until the text fits; past the
    // smallest size the rest is cut off at the box.
    void shrinkToFitStepsTheFontDown_data()
    {
        // Three characters fit at the template size of 40. Sixty need a smaller font. Two thousand
        // overflow even at ReportShrinkMinPixelSize, where the font must stop.
        QTest::addColumn<int>("characters");
        QTest::addColumn<bool>("shrunk");
        QTest::addColumn<bool>("fits");
        QTest::newRow("fits as it is") << 3 << false << true;
        QTest::newRow("fits smaller") << 60 << true << true;
        QTest::newRow("too long even at the smallest size") << 2000 << true << false;
    }
    void shrinkToFitStepsTheFontDown()
    {
        QFETCH(int, characters);
        QFETCH(bool, shrunk);
        QFETCH(bool, fits);
        Report report;
        QVERIFY(report.loadXml(boxTemplate(QString(characters, QChar(0x6536)), "shrinkToFit=\"true\"")));
        QVERIFY(report.findObject("Box")->shrinkToFit);
        report.setDataset("d", receipt(1));
        report.prepare();
        const PreparedItem &item = *report.preparedPages().first().itemNamed("Box");
        // This relies on the template's fontSize 40 arriving as a pixelSize of 40.
        QCOMPARE(item.font.pixelSize < 40, shrunk);
        QVERIFY(item.font.pixelSize >= ReportShrinkMinPixelSize);
        const ReportTextExtent extent =
            reportTextExtent(item.box, item.text, item.font, item.alignment, item.wordWrap, item.rotation);
        QCOMPARE(extent.fits, fits);
        if (fits) {
            QVERIFY(item.box.contains(extent.rect));
            // The largest size that fits: half a pixel more does not.
            if (shrunk) {
                ReportFont larger = item.font;
                larger.pixelSize += 0.5;
                QVERIFY(!reportTextExtent(item.box, item.text, larger, item.alignment, item.wordWrap, 0).fits);
            }
        } else {
            QCOMPARE(item.font.pixelSize, ReportShrinkMinPixelSize);
        }
        // The designer keeps the attribute when it saves.
        QVERIFY(report.toXml().contains("shrinkToFit=\"true\""));
        // The second half sets shrinkToFit in code rather than in XML and checks that toXml writes
        // it and loadXml reads it back.
        Report plain;
        QVERIFY(plain.loadXml(boxTemplate("x", QString())));
        QVERIFY(!plain.findObject("Box")->shrinkToFit);
        plain.findObject("Box")->shrinkToFit = true;
        Report again;
        QVERIFY(again.loadXml(plain.toXml()));
        QVERIFY(again.findObject("Box")->shrinkToFit);
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestReportEngine)
#include "tst_report_engine.moc"
