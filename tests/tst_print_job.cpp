/*
 * Prepares receipts with PrintJob::prepareReceipt and checks the laid-out pages without printing
 * them. Each test builds a TempProgram, fills its Data/Template folder through setUpTemplates,
 * stores a receipt through ReceiptStore, and then adjusts INI keys or the tb_PrintSetting row.
 * Only after that does it prepare, since preparation reads those settings. Results are read back
 * by object name: textsOnPages takes one text per page, textsOnPage takes every match on one page,
 * and repeated builds the label list expected when each part repeats the whole receipt.
 */
#include "core/base/Money.h"
#include "core/data/AdoHelper.h"
#include "core/print/PrintJob.h"
#include "core/print/PrintSettings.h"
#include "core/print/ProgramImages.h"
#include "core/print/TemplateList.h"
#include "core/receipt/ReceiptStore.h"
#include "core/settings/IniHelper.h"
#include "support/TestReceipts.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QtTest>

namespace {

const QString Reference = QStringLiteral("三等分（固定行数）");
// The delivered reference template from the source tree; the page counts, band counts and field
// texts checked below depend on its layout.
const QString ReferenceSource = QStringLiteral(QUILLORA_SOURCE_DIR "/Data/Template/三等分（固定行数）.fr3");

// Labels expected when the INI names no part labels. The delivered Config.ini gives them without
// the space, as the fresh-installation test shows.
const QString Lian1 = QStringLiteral("① 存根联");
const QString Lian2 = QStringLiteral("② 客户联");
const QString Lian3 = QStringLiteral("③ 财务联");

// Every part label, logo and QR code object of the contract in one header,
// and one row per line item.
const QByteArray PartsTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" name="三联">
  <page name="Page1" width="210" height="297" marginLeft="5" marginTop="5" marginRight="5" marginBottom="5">
    <band kind="pageHeader" name="Header" height="40">
      <text name="MMLIAN1" x="0" y="0" width="60" height="6"></text>
      <text name="mmLian2" x="60" y="0" width="60" height="6"></text>
      <text name="mmlian3" x="120" y="0" width="60" height="6"></text>
      <picture name="PicLogo1" x="0" y="10" width="20" height="20">@TEMPLATE_PICTURE@</picture>
      <picture name="picqrcode2" x="30" y="10" width="20" height="20">@TEMPLATE_PICTURE@</picture>
    </band>
    <band kind="masterData" name="Rows" height="7" dataset="d">
      <text name="Product" x="0" y="0" width="100" height="7">[d.dProduct]</text>
    </band>
  </page>
</report>)";

// A header only: a page without rows.
const QByteArray HeaderTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" name="header">
  <page name="Page1" width="210" height="297">
    <band kind="pageHeader" name="Header" height="10">
      <text name="mmReceiptNO" x="0" y="0" width="100" height="7">[d.mReceiptNO]</text>
    </band>
  </page>
</report>)";

// No object of the contract at all.
const QByteArray PlainTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" name="plain">
  <page name="Page1" width="210" height="297">
    <band kind="masterData" name="Rows" height="7" dataset="d">
      <text name="Product" x="0" y="0" width="100" height="7">[d.dProduct]</text>
    </band>
  </page>
</report>)";

// An 8 × 8 PNG in one colour, so the pixel at (4, 4) tells which image was printed.
QByteArray pngOf(const QColor &color)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The parse result is dereferenced without a check, so only literals that parse may be passed.
Decimal money(const char *text) { return *Decimal::parse(QString::fromLatin1(text)); }

// A receipt of that many lines: line i is "商品i", i pieces at 12.50.
// A receipt of that many lines: line i is "商品i", i pieces at 12.50,
// remark "行i".
TestReceipt receipt(const QString &number, int lines)
{
    TestReceipt r(number);
    r.date(QDateTime(QDate(2017, 5, 3), QTime(10, 20, 30))).parties().remark(QStringLiteral("备注"));
    // Line i has quantity i, so with 0 lines the receipt has a header and remark only.
    for (int i = 1; i <= lines; ++i)
        r.line(QStringLiteral("商品%1").arg(i), Decimal::fromInt(i), money("12.50"), QStringLiteral("个"),
               QStringLiteral("行%1").arg(i));
    return r;
}

// The text of the named object on every page (one entry per page).
QStringList textsOnPages(const PreparedReport &pages, const QString &name)
{
    QStringList texts;
    for (const PreparedPage &page : pages) {
        const PreparedItem *item = page.itemNamed(name);
        texts << (item ? item->text : QStringLiteral("<none>"));
    }
    return texts;
}

// The texts of every item of that name on one page, top to bottom.
QStringList textsOnPage(const PreparedPage &page, const QString &name)
{
    QStringList texts;
    for (const PreparedItem &item : page.items) {
        if (item.name == name)
            texts << item.text;
    }
    return texts;
}

QStringList repeated(const QStringList &labels, int times)
{
    // Each label is repeated times over before the next; for example ({a, b}, 2) gives a, a, b, b,
    // matching parts that each fill two pages in turn.
    QStringList out;
    for (const QString &label : labels) {
        for (int i = 0; i < times; ++i)
            out << label;
    }
    return out;
}

void setLian(bool onePerSheet, bool lian2, bool lian3)
{
    // The first switch chooses one part per sheet; isLian2 and isLian3 add parts 2 and 3, and part
    // 1 is always printed.
    IniWriteBool(QStringLiteral("Main"), QStringLiteral("isOnePaperOneLian"), onePerSheet);
    IniWriteBool(QStringLiteral("Main"), QStringLiteral("isLian2"), lian2);
    IniWriteBool(QStringLiteral("Main"), QStringLiteral("isLian3"), lian3);
}

} // namespace

class TestPrintJob : public QObject
{
    Q_OBJECT

private:
    // A program with the reference template and the parts and plain test
    // templates, the template pictures red.
    void setUpTemplates(TempProgram &program)
    {
        // Setup is checked with QVERIFY, so a failure returns only from this helper and the test
        // goes on to fail at its later checks.
        QVERIFY(program.isValid());
        QVERIFY(QFile::copy(ReferenceSource, program.path("Data/Template/" + Reference + ".fr3")));
        QByteArray parts = PartsTemplate;
        // The placeholder becomes base64 PNG data, so both pictures of the 三联 template print red
        // unless a setting replaces them.
        parts.replace("@TEMPLATE_PICTURE@", pngOf(Qt::red).toBase64());
        program.writeFile(QStringLiteral("Data/Template/三联.fr3"), parts);
        program.writeFile(QStringLiteral("Data/Template/plain.fr3"), PlainTemplate);
        program.writeFile(QStringLiteral("Data/Template/header.fr3"), HeaderTemplate);
    }

    PreparedPrint prepared(const QString &number, const QString &templateName)
    {
        // A failed preparation logs a warning and yields an empty PreparedPrint, so tests fail on
        // page counts instead of dereferencing nothing.
        const std::optional<PreparedPrint> print = PrintJob::prepareReceipt(number, templateName);
        if (!print)
            qWarning("prepareReceipt gave nothing");
        return print.value_or(PreparedPrint{});
    }

private slots:
    void twelveLinesFillTwoPagesInLineOrder()
    {
        TempProgram program;
        setUpTemplates(program);
        RecordingPrompter prompter;
        QVERIFY(ReceiptStore::insertReceipt(receipt(QStringLiteral("NO001"), 12)));
        const PreparedPrint print = prepared(QStringLiteral("NO001"), Reference);
        // Twelve lines need two pages on the reference template, and the line order must run on
        // across the page break.
        QCOMPARE(print.pages.size(), 2);
        QStringList products = textsOnPage(print.pages.at(0), QStringLiteral("mmProduct"));
        products += textsOnPage(print.pages.at(1), QStringLiteral("mmProduct"));
        QStringList expected;
        for (int i = 1; i <= 12; ++i)
            expected << QStringLiteral("商品%1").arg(i);
        QCOMPARE(products, expected);
        // The Child band counts here (4) and on the empty receipt (7 beside one MasterData band)
        // pin the reference template's fixed row layout.
        QCOMPARE(print.pages.at(1).bandCount(ReportBandKind::Child), 4);
        QCOMPARE(textsOnPages(print.pages, QStringLiteral("mmReceiptNO")), QStringList({"NO001", "NO001"}));
        // The delivered title repeats the form's own "收 款 收 据": printed once.
        QCOMPARE(textsOnPages(print.pages, QStringLiteral("mmReceiptTitle")), QStringList({"", ""}));
        QVERIFY(prompter.messages.isEmpty());
    }

    // The print settings' title is the company's, above the form's own
    // "收 款 收 据"; one that only repeats that text prints nothing.
    void titlePrintsOnce_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("printed");
        QTest::newRow("delivered") << "收 款 收 据"
                                   << "";
        QTest::newRow("without spaces") << "收款收据"
                                        << "";
        // Blanks are ignored when comparing with the form's title, so spaced and unspaced forms of
        // it all print empty.
        QTest::newRow("other spacing") << " 收  款 收 据 "
                                       << "";
        QTest::newRow("company") << "某某有限公司"
                                 << "某某有限公司";
        // Containing the form's title is not enough; only text that is that title and nothing else
        // is dropped.
        QTest::newRow("company receipt") << "某某公司收款收据"
                                         << "某某公司收款收据";
        QTest::newRow("empty") << ""
                               << "";
    }
    void titlePrintsOnce()
    {
        QFETCH(QString, stored);
        QFETCH(QString, printed);
        TempProgram program;
        setUpTemplates(program);
        QVERIFY(ReceiptStore::insertReceipt(receipt(QStringLiteral("NO011"), 1)));
        // Written after the receipt is stored and before preparing, which reads the title from row
        // id 1.
        QVERIFY(RunWrite(QStringLiteral("update tb_PrintSetting set ReceiptTitle = ? where id = 1"), {stored}));
        const PreparedPrint print = prepared(QStringLiteral("NO011"), Reference);
        QCOMPARE(print.pages.size(), 1);
        const PreparedPage &page = print.pages.first();
        QCOMPARE(page.itemNamed(QStringLiteral("mmReceiptTitle"))->text, printed);
        QCOMPARE(page.itemNamed(QStringLiteral("Memo2"))->text, QStringLiteral("收 款 收 据"));
        // The company's title stands above the form's title.
        QVERIFY(page.itemNamed(QStringLiteral("mmReceiptTitle"))->box.bottom()
                <= page.itemNamed(QStringLiteral("Memo2"))->box.top() + 1e-6);
    }

    // A fresh program folder as delivered: its settings choose the reference
    // template, and the first receipt previews its three parts labelled
    // ①②③ on the template's own paper, without a word about orientation.
    void freshInstallationPrintsTheReferenceTemplate()
    {
        TempProgram program;
        QVERIFY(program.isValid());
        // Config.ini and every .fr3 file are copied from the source tree's Data folder, as
        // delivered.
        QVERIFY(QFile::copy(QStringLiteral(QUILLORA_SOURCE_DIR "/Data/Config.ini"),
                            program.path(QStringLiteral("Data/Config.ini"))));
        for (const QFileInfo &file :
             QDir(QStringLiteral(QUILLORA_SOURCE_DIR "/Data/Template")).entryInfoList({"*.fr3"}, QDir::Files))
            QVERIFY(QFile::copy(file.filePath(), program.path("Data/Template/" + file.fileName())));
        QVERIFY(ReceiptStore::insertReceipt(receipt(QStringLiteral("NO012"), 3)));

        const QStringList names = templateNames();
        // The first listed template is not the reference, so the choice must come from the stored
        // name and index, not from the list's first entry.
        QCOMPARE(names.first(), QStringLiteral("A4纸张（一纸三联）"));
        const int chosen = chosenTemplateIndex(names, IniReadString("Main", "ReceiptTemplateName", QString()),
                                               IniReadInteger("Main", "ReceiptTemplateIndex", -1));
        QCOMPARE(names.value(chosen), Reference);
        // The stored position agrees with the name for older versions.
        QCOMPARE(IniReadInteger("Main", "ReceiptTemplateIndex", -1), chosen);

        const PreparedPrint print = prepared(QStringLiteral("NO012"), names.value(chosen));
        // Labels from the delivered Config.ini, one part per page.
        QCOMPARE(textsOnPages(print.pages, QStringLiteral("mmLian1")), QStringList({"①存根联", "②客户联", "③财务联"}));
        for (const PreparedPage &page : print.pages) {
            // 218 × 130 is wider than it is long, so each page is landscape on the template's own
            // paper.
            QCOMPARE(page.size, QSizeF(218, 130));
            QCOMPARE(page.orientation, QPageLayout::Landscape);
        }
    }

    // The receipt's values as the reference template shows them: the date
    // in the template's date format, amounts with two decimals, the digit
    // boxes and the capital total.
    void receiptFieldsReachTheTemplate()
    {
        TempProgram program;
        setUpTemplates(program);
        const Receipt r =
            receipt(QStringLiteral("NO002"), 0)
                .line(QStringLiteral("复印纸"), "2", "617.28", QStringLiteral("箱"), QStringLiteral("加急"));
        QCOMPARE(r.header.total, money("1234.56"));
        QVERIFY(ReceiptStore::insertReceipt(r));

        const PreparedPrint print = prepared(QStringLiteral("NO002"), Reference);
        QCOMPARE(print.pages.size(), 1);
        const PreparedPage &page = print.pages.first();
        const auto text = [&page](const char *name) { return page.itemNamed(QString::fromLatin1(name))->text; };
        // The date is written with a zero-padded month and day and blanks around each unit.
        QCOMPARE(text("mmReceiptDate"), QStringLiteral("2017 年 05 月 03 日"));
        QCOMPARE(text("mmPayUnit"), QStringLiteral("某某公司"));
        QCOMPARE(text("mmPrice"), QStringLiteral("617.28"));
        QCOMPARE(text("mmNum"), QStringLiteral("2"));
        QCOMPARE(text("mmProUnit"), QStringLiteral("箱"));
        QCOMPARE(text("mmTotalMoney"), QStringLiteral("￥1234.56"));
        QCOMPARE(text("mmTotalMoneyBig"), QStringLiteral("壹仟贰佰叁拾肆元伍角陆分"));
        QStringList boxes;
        // mmMaster9 down to mmMaster1 each hold one character, right-aligned. For 1234.56 that is
        // ￥ and six digits with no decimal point, and the two highest boxes stay empty.
        for (int digit = 9; digit >= 1; --digit)
            boxes << page.itemNamed(QStringLiteral("mmMaster%1").arg(digit))->text;
        QCOMPARE(boxes, QStringList({"", "", "￥", "1", "2", "3", "4", "5", "6"}));
        QCOMPARE(text("Memo1"), QStringLiteral("加急"));
        QCOMPARE(text("mmPayType"), QStringLiteral("现金"));
    }

    void receiptWithoutLinesGivesOneEmptyRecord()
    {
        TempProgram program;
        setUpTemplates(program);
        QVERIFY(ReceiptStore::insertReceipt(receipt(QStringLiteral("NO003"), 0)));
        const PreparedPrint print = prepared(QStringLiteral("NO003"), Reference);
        QCOMPARE(print.pages.size(), 1);
        const PreparedPage &page = print.pages.first();
        // An empty receipt still yields one blank master record, so the page prints with the
        // header fields filled and the row fields empty.
        QCOMPARE(page.bandCount(ReportBandKind::MasterData), 1);
        QCOMPARE(page.bandCount(ReportBandKind::Child), 7);
        QCOMPARE(page.itemNamed(QStringLiteral("mmReceiptNO"))->text, QStringLiteral("NO003"));
        QCOMPARE(page.itemNamed(QStringLiteral("mmProduct"))->text, QString());
        QCOMPARE(page.itemNamed(QStringLiteral("mmPrice"))->text, QString());
        QCOMPARE(page.itemNamed(QStringLiteral("mmMaster1"))->text, QString());
    }

    void onePartPerSheet_data()
    {
        QTest::addColumn<bool>("lian2");
        QTest::addColumn<bool>("lian3");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("part 1 only") << false << false << QStringList{Lian1};
        QTest::newRow("parts 1 and 2") << true << false << QStringList{Lian1, Lian2};
        QTest::newRow("parts 1 and 3") << false << true << QStringList{Lian1, Lian3};
        QTest::newRow("all three") << true << true << QStringList{Lian1, Lian2, Lian3};
    }
    void onePartPerSheet()
    {
        QFETCH(bool, lian2);
        QFETCH(bool, lian3);
        QFETCH(QStringList, labels);
        TempProgram program;
        setUpTemplates(program);
        QVERIFY(ReceiptStore::insertReceipt(receipt(QStringLiteral("NO004"), 12)));
        // One part per sheet: with the part 2 and 3 flags from the row, two pages per part.
        setLian(true, lian2, lian3);
        const PreparedPrint print = prepared(QStringLiteral("NO004"), Reference);
        // Each part is the complete receipt: two pages of twelve lines.
        QCOMPARE(textsOnPages(print.pages, QStringLiteral("mmLian1")), repeated(labels, 2));
        QCOMPARE(textsOnPages(print.pages, QStringLiteral("mmProduct")).first(), QStringLiteral("商品1"));
    }

    // A template that holds its parts side by side on one sheet labels
    // each part by its place in either print mode; the sheet is complete
    // once, so it is not repeated per part with every label the same.
    void sheetOfPartsLabelsEachPartByItsPlace()
    {
        TempProgram program;
        setUpTemplates(program);
        QVERIFY(ReceiptStore::insertReceipt(receipt(QStringLiteral("NO005"), 1)));
        // Part 2 is switched off, yet its label still shows, because a sheet of parts is printed
        // once with every place labelled.
        setLian(true, false, true);
        IniWriteString(QStringLiteral("Main"), QStringLiteral("Lian1"), QStringLiteral("甲联"));
        IniWriteString(QStringLiteral("Main"), QStringLiteral("Lian2"), QStringLiteral("乙联"));
        IniWriteString(QStringLiteral("Main"), QStringLiteral("Lian3"), QStringLiteral("丙联"));
        const PreparedPrint print = prepared(QStringLiteral("NO005"), QStringLiteral("三联"));
        QCOMPARE(print.pages.size(), 1);
        // Object names match regardless of letter case: MMLIAN1, mmLian2 and mmlian3 each take
        // their part's label from the INI.
        QCOMPARE(textsOnPages(print.pages, QStringLiteral("MMLIAN1")), QStringList({"甲联"}));
        QCOMPARE(textsOnPages(print.pages, QStringLiteral("mmLian2")), QStringList({"乙联"}));
        QCOMPARE(textsOnPages(print.pages, QStringLiteral("mmlian3")), QStringList({"丙联"}));
    }

    void allPartsOnOneSheet_data()
    {
        QTest::addColumn<bool>("lian2");
        QTest::addColumn<bool>("lian3");
        QTest::newRow("flags off") << false << false;
        QTest::newRow("only part 3") << false << true;
        // In every flag combination the sheet shows all three default labels and each line once.
        QTest::newRow("flags on") << true << true;
    }
    void allPartsOnOneSheet()
    {
        QFETCH(bool, lian2);
        QFETCH(bool, lian3);
        TempProgram program;
        setUpTemplates(program);
        QVERIFY(ReceiptStore::insertReceipt(receipt(QStringLiteral("NO006"), 3)));
        setLian(false, lian2, lian3);
        const PreparedPrint print = prepared(QStringLiteral("NO006"), QStringLiteral("三联"));
        QCOMPARE(print.pages.size(), 1);
        const PreparedPage &page = print.pages.first();
        QCOMPARE(page.itemNamed(QStringLiteral("MMLIAN1"))->text, Lian1);
        QCOMPARE(page.itemNamed(QStringLiteral("mmLian2"))->text, Lian2);
        QCOMPARE(page.itemNamed(QStringLiteral("mmlian3"))->text, Lian3);
        QCOMPARE(textsOnPage(page, QStringLiteral("Product")), QStringList({"商品1", "商品2", "商品3"}));
    }

    void copies_data()
    {
        QTest::addColumn<QString>("stored"); // "<missing>": no key
        QTest::addColumn<int>("copies");
        QTest::newRow("three") << "3" << 3;
        // A missing or non-numeric value falls back to one copy.
        QTest::newRow("missing") << "<missing>" << 1;
        QTest::newRow("not a number") << "abc" << 1;
        // Passed on as they are; the printer side prints at least one.
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("negative") << "-2" << -2;
    }
    void copies()
    {
        QFETCH(QString, stored);
        QFETCH(int, copies);
        TempProgram program;
        setUpTemplates(program);
        QVERIFY(ReceiptStore::insertReceipt(receipt(QStringLiteral("NO007"), 3)));
        setLian(true, true, true);
        if (stored != QLatin1String("<missing>"))
            IniWriteString(QStringLiteral("Main"), QStringLiteral("PrintCopies"), stored);
        const PreparedPrint print = prepared(QStringLiteral("NO007"), Reference);
        QCOMPARE(print.copies, copies);
        // The three-part set is one page per part; copies repeat the set.
        QCOMPARE(print.pages.size(), 3);
        // For example, 3 copies of the 3-page set give 9 sheets.
        if (copies == 3)
            QCOMPARE(print.pages.size() * print.copies, 9);
    }

    // Every page lies on its template's paper as designed, whatever the
    // print settings' "默认纸张方向" (which only new templates start with).
    void orientationIsTheTemplates_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<bool>("portrait");
        QTest::addColumn<QPageLayout::Orientation>("orientation");
        QTest::addColumn<QSizeF>("paper");
        QTest::newRow("wide form, setting landscape")
            << Reference << false << QPageLayout::Landscape << QSizeF(218, 130);
        // The isPortrait setting does not turn an existing template: the reference stays landscape
        // even when portrait is set.
        QTest::newRow("wide form, setting portrait") << Reference << true << QPageLayout::Landscape << QSizeF(218, 130);
        QTest::newRow("A4 form, setting landscape") << "plain" << false << QPageLayout::Portrait << QSizeF(210, 297);
        QTest::newRow("A4 form, setting portrait") << "plain" << true << QPageLayout::Portrait << QSizeF(210, 297);
    }
    void orientationIsTheTemplates()
    {
        QFETCH(QString, templateName);
        QFETCH(bool, portrait);
        QFETCH(QPageLayout::Orientation, orientation);
        QFETCH(QSizeF, paper);
        TempProgram program;
        setUpTemplates(program);
        QVERIFY(ReceiptStore::insertReceipt(receipt(QStringLiteral("NO008"), 12)));
        setLian(true, true, false);
        IniWriteBool(QStringLiteral("Main"), QStringLiteral("isPortrait"), portrait);
        const PreparedPrint print = prepared(QStringLiteral("NO008"), templateName);
        QVERIFY(print.pages.size() >= 2);
        for (const PreparedPage &page : print.pages) {
            QCOMPARE(page.orientation, orientation);
            QCOMPARE(page.size, paper);
            for (const PreparedItem &item : page.items) {
                // Every item except lines must lie inside the page's paper, so no object is cut
                // off by the turn.
                if (item.kind != ReportObjectKind::Line)
                    QVERIFY2(QRectF(QPointF(), page.size).contains(item.box), qPrintable(item.name));
            }
        }
    }

    void templateWithoutContractObjectsPrepares()
    {
        TempProgram program;
        setUpTemplates(program);
        RecordingPrompter prompter;
        QVERIFY(ReceiptStore::insertReceipt(receipt(QStringLiteral("NO009"), 2)));
        setLian(true, true, true);
        program.writeFile(QStringLiteral("logo.png"), pngOf(Qt::blue));
        // Both picture settings point at a real file, yet the plain template has no picture
        // objects, and preparation must go ahead without a prompt.
        QVERIFY(ExecSql(QStringLiteral("update tb_PrintSetting set Logo = ?, QRCode = ? where id = 1"),
                        {program.path("logo.png"), program.path("logo.png")}));
        const PreparedPrint print = prepared(QStringLiteral("NO009"), QStringLiteral("plain"));
        // All three parts, one per sheet, and two lines fit on one page each: three pages.
        QCOMPARE(print.pages.size(), 3);
        for (const PreparedPage &page : print.pages)
            QCOMPARE(textsOnPage(page, QStringLiteral("Product")), QStringList({"商品1", "商品2"}));
        QVERIFY(prompter.messages.isEmpty());
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("path"); // below the program folder; "" = none stored
        QTest::addColumn<bool>("writeFile");
        QTest::addColumn<QColor>("shown");
        QTest::newRow("existing file replaces") << "pics/中文 logo.png" << true << QColor(Qt::blue);
        QTest::newRow("relative to the program folder") << "relative:Data/Images/logo.png" << true << QColor(Qt::blue);
        // A stored path to a file that does not exist leaves the template's own red picture.
        QTest::newRow("missing file keeps") << "pics/gone.png" << false << QColor(Qt::red);
        QTest::newRow("empty path keeps") << "" << false << QColor(Qt::red);
    }
    void pictures()
    {
        QFETCH(QString, path);
        QFETCH(bool, writeFile);
        QFETCH(QColor, shown);
        TempProgram program;
        setUpTemplates(program);
        QVERIFY(ReceiptStore::insertReceipt(receipt(QStringLiteral("NO010"), 1)));
        // "relative:" stores the path as it is, relative to the program
        // folder; the others are stored absolute, as older settings hold them.
        const bool relative = path.startsWith(QLatin1String("relative:"));
        if (relative)
            path = path.mid(9);
        if (writeFile)
            program.writeFile(path, pngOf(Qt::blue));
        // Empty stays empty and a relative path stays relative; any other path is made absolute
        // under the program folder.
        const QString stored = path.isEmpty() || relative ? path : program.path(path);
        QVERIFY(
            ExecSql(QStringLiteral("update tb_PrintSetting set Logo = ?, QRCode = ? where id = 1"), {stored, stored}));
        const PreparedPrint print = prepared(QStringLiteral("NO010"), QStringLiteral("三联"));
        QCOMPARE(print.pages.size(), 1);
        for (const QString name : {"PicLogo1", "picqrcode2"}) {
            const PreparedItem *picture = print.pages.first().itemNamed(name);
            QVERIFY(picture);
            QVERIFY(!picture->image.isNull());
            // The centre pixel shows whether the blue file or the template's red picture was used.
            QCOMPARE(picture->image.pixelColor(4, 4), shown);
        }
    }

    // A chosen picture is kept in the program folder: the receipt still
    // prints it when the file it was chosen from is gone.
    void keptPictureOutlivesItsSource()
    {
        TempProgram program;
        setUpTemplates(program);
        QVERIFY(ReceiptStore::insertReceipt(receipt(QStringLiteral("NO011"), 1)));
        QTemporaryDir elsewhere;
        const QString source = elsewhere.filePath(QStringLiteral("标志.png"));
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pngOf(Qt::blue));
        file.close();

        // keep copies the file into the program folder and gives back a relative path, and that
        // path is what gets saved.
        const ProgramImages::Kept kept = ProgramImages::keep(source);
        QVERIFY2(kept.ok(), qPrintable(kept.error));
        QVERIFY(QDir::isRelativePath(kept.storedPath));
        QVERIFY(SavePrintBaseSettings({kept.storedPath, kept.storedPath, QString(), QString()}).ok);
        // With the source deleted, only the kept copy can supply the blue picture.
        QVERIFY(QFile::remove(source));

        const PreparedPrint print = prepared(QStringLiteral("NO011"), QStringLiteral("三联"));
        QCOMPARE(print.pages.size(), 1);
        for (const QString name : {"PicLogo1", "picqrcode2"}) {
            const PreparedItem *picture = print.pages.first().itemNamed(name);
            QVERIFY(picture);
            QCOMPARE(picture->image.pixelColor(4, 4), QColor(Qt::blue));
        }
    }

    // The words on the print follow the chosen style, also for a receipt
    // stored while the other style was chosen.
    void capitalWordsFollowTheStyle_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("words");
        // Boxed names every unit, zeros included; the standard style gives 壹仟元整 for 1000.
        QTest::newRow("boxed") << int(MoneyBigStyle::Boxed) << QStringLiteral("壹仟零佰零拾零元零角零分");
        QTest::newRow("standard") << int(MoneyBigStyle::Standard) << QStringLiteral("壹仟元整");
    }
    void capitalWordsFollowTheStyle()
    {
        QFETCH(int, style);
        TempProgram program;
        setUpTemplates(program);
        Receipt r = receipt(QStringLiteral("NO012"), 0).line(QStringLiteral("复印纸"), "1", "1000");
        // The stored capital text uses the other style, so the print must derive its words from
        // the total and the current style, not from the stored text.
        r.header.setTotalBig(MoneyToBig(r.header.total, style == int(MoneyBigStyle::Boxed) ? MoneyBigStyle::Standard
                                                                                           : MoneyBigStyle::Boxed));
        QVERIFY(ReceiptStore::insertReceipt(r));
        // The style is written after the receipt is stored, as a setting changed later.
        QVERIFY(WriteMoneyBigStyle(MoneyBigStyle(style)));

        const PreparedPrint print = prepared(QStringLiteral("NO012"), Reference);
        QCOMPARE(print.pages.size(), 1);
        QTEST(print.pages.first().itemNamed(QStringLiteral("mmTotalMoneyBig"))->text, "words");
    }

    void missingTemplateGivesNoPagesSilently()
    {
        TempProgram program;
        setUpTemplates(program);
        RecordingPrompter prompter;
        QVERIFY(ReceiptStore::insertReceipt(receipt(QStringLiteral("NO011"), 2)));
        // An unknown name and an empty name both give a result with no pages and no prompt.
        for (const QString &name : {QStringLiteral("不存在"), QString()}) {
            const std::optional<PreparedPrint> print = PrintJob::prepareReceipt(QStringLiteral("NO011"), name);
            QVERIFY(print);
            QVERIFY(print->pages.isEmpty());
        }
        QVERIFY(prompter.messages.isEmpty());
    }

    void unreadableTemplateSaysSo()
    {
        TempProgram program;
        setUpTemplates(program);
        QVERIFY(ReceiptStore::insertReceipt(receipt(QStringLiteral("NO011"), 2)));
        // A file with the .fr3 suffix whose content is not a template.
        program.writeFile(QStringLiteral("Data/Template/坏模板.fr3"), "not a template at all");
        const std::optional<PreparedPrint> print =
            PrintJob::prepareReceipt(QStringLiteral("NO011"), QStringLiteral("坏模板"));
        QVERIFY(print);
        QVERIFY(print->pages.isEmpty());
        // Unlike a missing template, an unreadable one reports an error that starts with its full
        // path.
        QVERIFY2(print->templateError.startsWith(program.path(QStringLiteral("Data/Template/坏模板.fr3"))),
                 qPrintable(print->templateError));
    }

    void receiptNumberIsBound_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<int>("pages");
        // Quotes and a comment marker in the number must be matched literally, as one bound value.
        QTest::newRow("quotes") << "NO'1\"; --"
                                << "NO'1\"; --" << 1;
        // The lookup ignores letter case, and the page shows the number as it was stored.
        QTest::newRow("another letter case") << "no-a1"
                                             << "NO-A1" << 1;
        // An always-true condition written into the number must match no receipt and give no page.
        QTest::newRow("unknown number") << "NO012"
                                        << "NO' or '1'='1" << 0;
    }
    void receiptNumberIsBound()
    {
        QFETCH(QString, stored);
        QFETCH(QString, asked);
        QFETCH(int, pages);
        TempProgram program;
        setUpTemplates(program);
        RecordingPrompter prompter;
        QVERIFY(ReceiptStore::insertReceipt(receipt(stored, 2)));
        // A template without rows would print its page even for no record:
        // an unknown receipt must give no page with it either.
        for (const QString &templateName : {Reference, QStringLiteral("header")}) {
            const PreparedPrint print = prepared(asked, templateName);
            QCOMPARE(print.pages.size(), pages);
            if (pages > 0)
                QCOMPARE(print.pages.first().itemNamed(QStringLiteral("mmReceiptNO"))->text, stored);
        }
        QVERIFY(prompter.messages.isEmpty());
    }
};

QTEST_MAIN(TestPrintJob)
#include "tst_print_job.moc"
