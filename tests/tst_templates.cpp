/*
 * Loads each receipt template shipped in the source tree's Data/Template folder, binds two
 * datasets, prepares it and checks the prepared pages. receipt() and longestReceipt() build
 * dataset d with one row per receipt line, and every row repeats the receipt's own fields.
 * loadTemplate() binds d and a one-record dataset s after the file is loaded; tests that call
 * load() themselves bind their datasets before prepare(). templateNames() feeds the data-driven
 * tests, so every .fr3 file in the folder gets its own rows. The checks cover paper size and
 * orientation, page breaks and row counts, the named objects, the fields shown, and whether long
 * texts fit their boxes.
 */
#include "core/base/Money.h"
#include "core/receipt/ReceiptLinesModel.h"
#include "core/report/Report.h"
#include "core/report/ReportText.h"

#include <QtTest>

// The delivered receipt templates in Data/Template: each loads, prepares a
// receipt on its own paper without leaving the page, and carries the named
// objects the print job fills.

namespace {

const QString TemplateDir = QStringLiteral(QUILLORA_SOURCE_DIR "/Data/Template/");
// OneSheet and NoLines name the two templates that several tests treat differently: the one that
// stacks three parts on a sheet, and the one whose output stays on one page whatever the line
// count.
const QString OneSheet = QStringLiteral("A4纸张（一纸三联）");
const QString NoLines = QStringLiteral("三等分无明细");

// Rows are positional, so this order must match every row built below. The first eleven fields
// hold the receipt's own values, dIndex sits at 11, dProduct at 12, dPrice at 15 and dSubTotal at
// 16. dMoney9 to dMoney1 fill 17 to 25 and dRemark ends the row at 26, which makes 27 fields in
// all.
const QStringList ReceiptFields = {
    "mReceiptNO", "mReceiptDate", "mPayUnit",       "mPayUnitPhone", "mPayUnitAddress", "mPayType", "mAccountant",
    "mPayee",     "mTotalMoney",  "mTotalMoneyBig", "mRemark",       "dIndex",          "dProduct", "dProUnit",
    "dNum",       "dPrice",       "dSubTotal",      "dMoney9",       "dMoney8",         "dMoney7",  "dMoney6",
    "dMoney5",    "dMoney4",      "dMoney3",        "dMoney2",       "dMoney1",         "dRemark"};

// Dataset d of a receipt with that many lines; no lines gives the one record
// whose line fields are null, a negative count no record at all.
ReportDataset receipt(int lines)
{
    ReportDataset data(ReceiptFields, {});
    // The upper bound gives the three cases: 3 lines give qMax(3, 1), three rows; 0 lines give
    // qMax(0, 1), one row; -1 gives qMax(-1, 0), no row at all.
    for (int i = 1; i <= qMax(lines, lines < 0 ? 0 : 1); ++i) {
        // The eleven values fill the receipt's own fields and the rest are padded with null values
        // up to 27. Only when there is at least one line are the line's index, product and price
        // set.
        QVariantList row = {
            "SJ20240315007", QDateTime(QDate(2024, 3, 15), QTime(10, 20)), "某某公司", "", "", "现金", "张三", "李四",
            123456.78,       "壹拾贰万叁仟肆佰伍拾陆元柒角捌分",           "货款"};
        while (row.size() < ReceiptFields.size())
            row << QVariant();
        if (lines > 0) {
            row[11] = i;
            row[12] = QStringLiteral("商品%1").arg(i);
            row[15] = 10.0;
        }
        data.append(row);
    }
    return data;
}

// Returns false only when the file cannot be loaded. The datasets are bound after the load: d
// holds the receipt, and s holds one record with a title, a bottom remark and empty logo and QR
// code values.
bool loadTemplate(Report &report, const QString &name, int lines)
{
    if (!report.load(TemplateDir + name + ".fr3"))
        return false;
    report.setDataset("d", receipt(lines));
    report.setDataset("s", ReportDataset({"id", "ReceiptTitle", "BottomRemark", "Logo", "QRCode"},
                                         {{1, "某某公司", "地址：某路 1 号", "", ""}}));
    return true;
}

// Dataset d of a receipt of twelve lines that tries every box: 200
// characters wherever the clerk types text, the largest amounts in the
// digit boxes and in capitals.
ReportDataset longestReceipt(const Decimal &total)
{
    // Every field the clerk types gets 200 copies of one character followed by a fixed suffix.
    // That is long enough that any box without shrink-to-fit shows whether it cuts its text.
    const QString longText = QString(200, QChar(0x8D27)) + QStringLiteral("（规格 W-2000）");
    // The line amount comes from largestLineAmount, and its formatted text feeds the per-digit
    // fields below.
    const Decimal line = largestLineAmount();
    const QString lineText = formatMoney(line);
    ReportDataset data(ReceiptFields, {});
    for (int i = 1; i <= 12; ++i) {
        // The positions follow ReceiptFields. Positions 2 to 7 and 10 take the long text, 8 takes
        // the total and 9 its capitals from MoneyToBig, and 11 takes the line index. Positions 12
        // and 13 take long text, 14 and 15 take 9999.99 and 999.99, and 16 takes the line amount.
        QVariantList row = {"SJ20240315007",  QDateTime(QDate(2024, 12, 28), QTime(23, 59)),
                            longText,         longText,
                            longText,         longText,
                            longText,         longText,
                            total.toDouble(), MoneyToBig(total),
                            longText,         i,
                            longText,         longText,
                            9999.99,          999.99,
                            line.toDouble()};
        // The nine digit fields dMoney9 to dMoney1 take GetMoneyDigit of the formatted line amount
        // at positions 10, 9, 8, 7, 6, 5, 4, 2 and 1, in that order. dRemark then closes the row
        // with long text, giving the 27 values.
        for (int position : {10, 9, 8, 7, 6, 5, 4, 2, 1})
            row << GetMoneyDigit(lineText, position);
        row << longText;
        data.append(row);
    }
    return data;
}

// Maps a prepared item back to the template object of the same name, so that object's
// shrink-to-fit flag can be read.
const ReportObject *templateObject(const Report &report, const QString &name) { return report.findObject(name); }

// Lists files only, sorted by name. completeBaseName strips only the last suffix, so each name
// gives the file back once ".fr3" is appended.
QStringList templateNames()
{
    QStringList names;
    for (const QFileInfo &file : QDir(TemplateDir).entryInfoList({"*.fr3"}, QDir::Files, QDir::Name))
        names << file.completeBaseName();
    return names;
}

} // namespace

class TestTemplates : public QObject
{
    Q_OBJECT

private slots:
    // Each of these templates must be in the folder; a missing one is named in the failure
    // message.
    void theDropDownsTemplatesAreDelivered()
    {
        const QStringList names = templateNames();
        for (const char *name :
             {"三等分（固定行数）", "三等分（自适应行数）", "二等分（固定行数）", "二等分（自适应行数）",
              "A4纸张（固定行数）", "A4纸张（自适应行数）", "三等分无明细", "A4纸张（一纸三联）"})
            QVERIFY2(names.contains(QString::fromUtf8(name)), name);
    }

    // Each template runs three times: with three lines, with no lines (a single record whose line
    // fields are null) and with thirty lines.
    void preparesOnItsPaper_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("lines");
        for (const QString &name : templateNames()) {
            for (const int lines : {3, 0, 30})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2 lines").arg(name).arg(lines))) << name << lines;
        }
    }
    void preparesOnItsPaper()
    {
        QFETCH(QString, name);
        QFETCH(int, lines);
        Report report;
        QString error;
        // The first load passes its error text as the failure message. loadTemplate then loads the
        // file again and binds the datasets.
        QVERIFY2(report.load(TemplateDir + name + ".fr3", &error), qPrintable(error));
        QVERIFY(loadTemplate(report, name, lines));
        QCOMPARE(report.pageCount(), 1);
        const ReportPage &paper = report.page(0);
        report.prepare();
        const PreparedReport &pages = report.preparedPages();
        QVERIFY(!pages.isEmpty());
        const QRectF sheet(0, 0, paper.paperWidth, paper.paperHeight);
        // The bottom limit is the paper height less the bottom margin, plus 1e-6 so that a band
        // ending exactly on the margin passes despite floating-point rounding.
        const double bottom = paper.paperHeight - paper.margins.bottom() + 1e-6;
        for (const PreparedPage &page : pages) {
            QCOMPARE(page.size, sheet.size());
            for (const PreparedBand &band : page.bands)
                QVERIFY2(band.rect.bottom() <= bottom, qPrintable(band.name));
            // Nothing is drawn off the paper, whatever band it rides on.
            const QRectF inside = sheet.adjusted(-1e-6, -1e-6, 1e-6, 1e-6);
            // A line is checked by its two end points and every other item by its whole box, each
            // against the sheet grown by 1e-6 on every side.
            for (const PreparedItem &item : page.items) {
                const bool onPaper = item.kind == ReportObjectKind::Line
                                         ? inside.contains(item.line.p1()) && inside.contains(item.line.p2())
                                         : inside.contains(item.box);
                QVERIFY2(onPaper, qPrintable(item.name));
            }
            QCOMPARE(page.itemNamed("mmReceiptNO")->text, QStringLiteral("SJ20240315007"));
            QCOMPARE(page.itemNamed("mmReceiptTitle")->text, QStringLiteral("某某公司"));
        }
        // The totals close the receipt once, on its last page.
        const QList<int> footers = bandCountPerPage(pages, ReportBandKind::MasterFooter);
        if (name != NoLines) {
            QCOMPARE(footers.count(1), 1);
            QCOMPARE(footers.last(), 1);
            QCOMPARE(pages.last().itemNamed("mmTotalMoney")->text, QStringLiteral("￥123456.78"));
            // Rows come in order and no page is left with the totals alone.
            int rows = 0;
            for (const int n : bandCountPerPage(pages, ReportBandKind::MasterData)) {
                QVERIFY(n > 0);
                rows += n;
            }
            // With no lines, the one null record still makes a data band, hence qMax(lines, 1): 0
            // lines expect 1 row and 30 lines expect 30.
            QCOMPARE(rows, qMax(lines, 1));
            // Each page says which it is, so a first page never looks whole.
            for (int i = 0; i < pages.size(); ++i) {
                const PreparedItem *pageNo = pages.at(i).itemNamed("mmPageNo");
                QVERIFY(pageNo);
                QCOMPARE(pageNo->text, QStringLiteral("第 %1 页 / 共 %2 页").arg(i + 1).arg(pages.size()));
            }
        } else {
            // The template without line rows prints everything, the total included, on one page.
            QCOMPARE(pages.size(), 1);
            QCOMPARE(pages.first().itemNamed("mmTotalMoney")->text, QStringLiteral("￥123456.78"));
        }
    }

    // The number of rows each fixed template shows per page, counting data bands and the blank
    // Child bands that pad a page.
    void fixedTemplatesFillTheirRows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("rowsPerPage");
        QTest::newRow("third of A4") << "三等分（固定行数）" << 8;
        QTest::newRow("half of A4") << "二等分（固定行数）" << 11;
        QTest::newRow("A4") << "A4纸张（固定行数）" << 25;
        QTest::newRow("three parts on A4") << OneSheet << 6;
    }
    void fixedTemplatesFillTheirRows()
    {
        QFETCH(QString, name);
        QFETCH(int, rowsPerPage);
        // The three cases are three lines, a page filled exactly, and one line over, which must
        // spill onto a second page.
        for (const int lines : {3, rowsPerPage, rowsPerPage + 1}) {
            Report report;
            QVERIFY(loadTemplate(report, name, lines));
            report.prepare();
            const PreparedReport &pages = report.preparedPages();
            QCOMPARE(pages.size(), lines > rowsPerPage ? 2 : 1);
            // Every page, the last included, holds rowsPerPage rows of data or padding.
            for (const PreparedPage &page : pages)
                QCOMPARE(page.bandCount(ReportBandKind::MasterData) + page.bandCount(ReportBandKind::Child),
                         rowsPerPage);
            // The padding on the last page is (rowsPerPage - lines % rowsPerPage) % rowsPerPage.
            // With 8 per page, 3 lines leave 5 blank rows, 8 lines leave (8 - 0) % 8 = 0, and 9
            // lines leave 7 on the second page.
            QCOMPARE(pages.last().bandCount(ReportBandKind::Child), (rowsPerPage - lines % rowsPerPage) % rowsPerPage);
        }
    }

    // The expected data rows per page for the adaptive forms: 20 lines at 8 per page give 8, 8 and
    // 4, and 26 lines at 25 per page give 25 and 1.
    void adaptiveTemplatesAddNoBlankRows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QList<int>>("rows");
        const QString third = QStringLiteral("三等分（自适应行数）");
        const QString half = QStringLiteral("二等分（自适应行数）");
        const QString a4 = QStringLiteral("A4纸张（自适应行数）");
        QTest::newRow("third, 3 lines") << third << 3 << QList<int>{3};
        QTest::newRow("third, 20 lines") << third << 20 << QList<int>{8, 8, 4};
        QTest::newRow("half, 11 lines") << half << 11 << QList<int>{11};
        QTest::newRow("half, 30 lines") << half << 30 << QList<int>{11, 11, 8};
        QTest::newRow("A4, 26 lines") << a4 << 26 << QList<int>{25, 1};
    }
    void adaptiveTemplatesAddNoBlankRows()
    {
        QFETCH(QString, name);
        QFETCH(int, lines);
        QFETCH(QList<int>, rows);
        Report report;
        QVERIFY(loadTemplate(report, name, lines));
        report.prepare();
        QCOMPARE(bandCountPerPage(report.preparedPages(), ReportBandKind::MasterData), rows);
        // No page of an adaptive form may carry a Child band, since those are the padding rows.
        QCOMPARE(bandCountPerPage(report.preparedPages(), ReportBandKind::Child), QList<int>(rows.size(), 0));
    }

    // OneSheet must carry a logo, a QR code and a part label for each of its three parts; every
    // other template carries only the first of each.
    void carriesTheNamedObjects_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("present");
        const QStringList onePart = {"PicLogo1", "picQRCode1", "mmLian1"};
        for (const QString &name : templateNames()) {
            if (name == OneSheet) {
                QTest::newRow(qPrintable(name))
                    << name << QStringList{"PicLogo1",   "PicLogo2", "PicLogo3", "picQRCode1", "picQRCode2",
                                           "picQRCode3", "mmLian1",  "mmLian2",  "mmLian3"};
            } else {
                QTest::newRow(qPrintable(name)) << name << onePart;
            }
        }
    }
    void carriesTheNamedObjects()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, present);
        Report report;
        QVERIFY(loadTemplate(report, name, 1));
        // Each of the nine possible names is checked both ways, so a template other than OneSheet
        // fails if it carries, for example, PicLogo2. A found object must be text for the mmLian
        // labels and a picture otherwise.
        for (const char *prefix : {"PicLogo", "picQRCode", "mmLian"}) {
            for (int part = 1; part <= 3; ++part) {
                const QString object = QLatin1String(prefix) + QString::number(part);
                const ReportObject *found = report.findObject(object);
                QVERIFY2((found != nullptr) == present.contains(object), qPrintable(object));
                if (found) {
                    const ReportObjectKind kind =
                        prefix == QLatin1String("mmLian") ? ReportObjectKind::Text : ReportObjectKind::Picture;
                    QVERIFY2(found->kind == kind, qPrintable(object));
                }
            }
        }
    }

    void declaresTheOrientationOfItsPaper_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name : templateNames())
            QTest::newRow(qPrintable(name)) << name;
    }
    void declaresTheOrientationOfItsPaper()
    {
        QFETCH(QString, name);
        Report report;
        QVERIFY(report.load(TemplateDir + name + ".fr3"));
        const ReportPage &page = report.page(0);
        // The paper counts as landscape only when it is wider than tall, so a square sheet is
        // expected to be portrait.
        QCOMPARE(page.orientation, page.paperWidth > page.paperHeight ? QPageLayout::Landscape : QPageLayout::Portrait);
    }

    // What the clerk writes reaches every form: the paying party's phone
    // and address, the receipt remark; the long ones shrink to fit.
    void showsEveryFieldOfTheReceipt_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name : templateNames())
            QTest::newRow(qPrintable(name)) << name;
    }
    void showsEveryFieldOfTheReceipt()
    {
        QFETCH(QString, name);
        Report report;
        QVERIFY(report.load(TemplateDir + name + ".fr3"));
        QStringList shown;
        QStringList notShrinking;
        // Only the design page's text objects are scanned, not the prepared pages, so this checks
        // the template's own texts.
        for (const ReportBand &band : report.page(0).bands) {
            for (const auto &object : band.objects) {
                if (object->kind != ReportObjectKind::Text)
                    continue;
                for (const char *field : {"mPayUnitPhone", "mPayUnitAddress", "mRemark", "mTotalMoneyBig", "dProduct",
                                          "dRemark", "BottomRemark"}) {
                    // A field counts as shown when a text contains ".field]", as in
                    // "[d.mPayUnitPhone]". The same pattern also finds BottomRemark, which comes
                    // from dataset s.
                    if (!object->text.contains(QStringLiteral(".%1]").arg(QLatin1String(field))))
                        continue;
                    shown << QLatin1String(field);
                    // Every text showing one of these fields must shrink to fit; the names of
                    // those that do not are collected for the failure message.
                    if (!object->shrinkToFit)
                        notShrinking << object->name;
                }
            }
        }
        QStringList wanted = {"mPayUnitPhone", "mPayUnitAddress", "mRemark", "mTotalMoneyBig", "BottomRemark"};
        // The template without line rows is not required to show the line fields dProduct and
        // dRemark.
        if (name != NoLines)
            wanted << "dProduct"
                   << "dRemark";
        for (const QString &field : wanted)
            QVERIFY2(shown.contains(field), qPrintable(field));
        QVERIFY2(notShrinking.isEmpty(), qPrintable(notShrinking.join(' ')));
    }

    // The geometry of the prepared pages with the longest texts and the
    // largest amounts: every object lies inside the 5 mm that printers
    // leave, every text is drawn inside its box (whole, or, past the
    // smallest shrunk size, cut off at the box), and the amounts are
    // always whole.
    void longTextsStayInsideTheirBoxes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("total");
        for (const QString &name : templateNames()) {
            // Fifty lines of the largest line amount, and the largest
            // amount the capitals can write.
            QTest::newRow(qPrintable(name + ", largest total")) << name << "499999999.50";
            QTest::newRow(qPrintable(name + ", largest amount")) << name << "999999999999.99";
        }
    }
    void longTextsStayInsideTheirBoxes()
    {
        QFETCH(QString, name);
        QFETCH(QString, total);
        Report report;
        QVERIFY(report.load(TemplateDir + name + ".fr3"));
        report.setDataset("d", longestReceipt(*Decimal::parse(total)));
        // Dataset s gets an 80-character title and a 300-character bottom remark, so those boxes
        // are tested as well.
        report.setDataset("s", ReportDataset({"id", "ReceiptTitle", "BottomRemark", "Logo", "QRCode"},
                                             {{1, QString(80, QChar(0x53F8)), QString(300, QChar(0x5740)), "", ""}}));
        // Part labels, where a template has them, get a long text too; a template without a given
        // label simply skips it.
        for (int part = 1; part <= 3; ++part) {
            if (ReportObject *label = report.findObject(QStringLiteral("mmLian%1").arg(part)))
                label->setText(QStringLiteral("③财务联财务联财务联财务联"));
        }
        report.prepare();
        QVERIFY(!report.preparedPages().isEmpty());
        for (const PreparedPage &page : report.preparedPages()) {
            // The printable rectangle is the page inset by 5 on each side, relaxed by 1e-6 for
            // rounding.
            const QRectF printable = QRectF(QPointF(), page.size).adjusted(5 - 1e-6, 5 - 1e-6, -5 + 1e-6, -5 + 1e-6);
            for (const PreparedItem &item : page.items) {
                const bool inside = item.kind == ReportObjectKind::Line
                                        ? printable.contains(item.line.p1()) && printable.contains(item.line.p2())
                                        : printable.contains(item.box);
                QVERIFY2(inside, qPrintable(item.name));
                if (item.kind != ReportObjectKind::Text || item.text.isEmpty())
                    continue;
                // reportTextExtent lays the text out in the item's box with the item's font,
                // alignment, wrapping and rotation. It reports whether the text fits and the
                // rectangle the text covers.
                const ReportTextExtent extent =
                    reportTextExtent(item.box, item.text, item.font, item.alignment, item.wordWrap, item.rotation);
                const ReportObject *object = templateObject(report, item.name);
                QVERIFY(object);
                // Matching on prefixes also catches the suffixed copies, such as mmTotalMoney_2,
                // on the sheet with three parts.
                if (item.name.startsWith("mmTotalMoney") || item.name.startsWith("mmMaster")
                    || item.name.startsWith("mmReceiptNO") || item.name.startsWith("mmReceiptDate")
                    || item.name.startsWith("mmPrice") || item.name.startsWith("mmNum")) {
                    // Figures are never cut off.
                    QVERIFY2(extent.fits, qPrintable(item.name + ": " + item.text));
                } else if (!extent.fits) {
                    // Only a text that shrinks as far as it may is cut off at its box.
                    QVERIFY2(object->shrinkToFit, qPrintable(item.name + " spills out: " + item.text.left(20)));
                    // A text that is cut off must have reached ReportShrinkMinPixelSize, so
                    // shrinking ran out before cutting began.
                    QCOMPARE(item.font.pixelSize, ReportShrinkMinPixelSize);
                }
                // A text that fits must lie within its box, with 0.01 allowed for rounding.
                if (extent.fits)
                    QVERIFY2(item.box.adjusted(-0.01, -0.01, 0.01, 0.01).contains(extent.rect), qPrintable(item.name));
            }
        }
    }

    void oneSheetStacksTheThreeParts()
    {
        Report report;
        QVERIFY(loadTemplate(report, OneSheet, 3));
        const QStringList labels = {"① 存根联", "② 客户联", "③ 财务联"};
        for (int part = 1; part <= 3; ++part)
            report.findObject(QStringLiteral("mmLian%1").arg(part))->setText(labels.at(part - 1));
        report.prepare();
        QCOMPARE(report.preparedPageCount(), 1);
        const PreparedPage &page = report.preparedPages().first();
        double previousTop = -1;
        for (int part = 1; part <= 3; ++part) {
            const PreparedItem *label = page.itemNamed(QStringLiteral("mmLian%1").arg(part));
            QCOMPARE(label->text, labels.at(part - 1));
            // Each part lies in its own third of the sheet and shows the same receipt.
            QVERIFY(label->box.top() >= (part - 1) * 297.0 / 3);
            QVERIFY(label->box.top() > previousTop);
            previousTop = label->box.top();
            // The first part's objects keep their plain names; the copies in parts 2 and 3 end in
            // _2 and _3.
            const QString suffix = part == 1 ? QString() : QStringLiteral("_%1").arg(part);
            QCOMPARE(page.itemNamed("mmTotalMoney" + suffix)->text, QStringLiteral("￥123456.78"));
            // Each part's total must end above the end of its third: below 99, 198 and 297.
            QVERIFY(page.itemNamed("mmTotalMoney" + suffix)->box.bottom() < part * 297.0 / 3);
        }
    }

    void noLinesTemplateShowsTheReceiptOnce_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("pages");
        QTest::newRow("no lines") << 0 << 1;
        QTest::newRow("one line") << 1 << 1;
        QTest::newRow("forty lines") << 40 << 1;
        QTest::newRow("no record") << -1 << 0;
    }
    void noLinesTemplateShowsTheReceiptOnce()
    {
        QFETCH(int, lines);
        QFETCH(int, pages);
        Report report;
        QVERIFY(loadTemplate(report, NoLines, lines));
        report.prepare();
        QCOMPARE(report.preparedPageCount(), pages);
        // With no page there is nothing more to inspect.
        if (pages == 0)
            return;
        const PreparedPage &page = report.preparedPages().first();
        QCOMPARE(page.bandCount(ReportBandKind::PageHeader), 1);
        // Each of these receipt fields appears exactly once on the page, even with forty lines
        // bound.
        for (const char *name : {"mmTotalMoney", "mmPayUnit", "mmTotalMoneyBig", "mmRemark"})
            QCOMPARE(std::count_if(page.items.cbegin(), page.items.cend(),
                                   [name](const PreparedItem &item) { return item.name == QLatin1String(name); }),
                     1);
    }
};

// QTEST_MAIN creates the application object and runs every private slot as a test.
QTEST_MAIN(TestTemplates)
#include "tst_templates.moc"
