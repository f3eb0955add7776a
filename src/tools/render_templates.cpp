// Renders every report template of a Data folder to PDF with a made-up
// receipt that tries the forms: twelve lines, a long product name and
// remarks, the paying party's phone and address, a logo and a QR code.
// scripts/render-templates.sh runs it and turns the pages into pictures to
// look at.
#include "core/base/AppPaths.h"
#include "core/base/Money.h"
#include "core/data/AdoHelper.h"
#include "core/data/Database.h"
#include "core/data/Schema.h"
#include "core/print/PrintJob.h"
#include "core/print/TemplateList.h"
#include "core/receipt/ReceiptStore.h"
#include "core/report/ReportRenderer.h"
#include "core/settings/IniHelper.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

QImage logoImage()
{
    // Format_ARGB32 filled with transparent keeps everything outside the square and the text
    // see-through, so a template that draws the logo over its own background shows that background
    // around it.
    QImage image(400, 100, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x1f, 0x5f, 0xa8));
    painter.setPen(Qt::NoPen);
    // The left 100 × 100 pixels hold the rounded square. The text then goes in the 285-pixel band
    // from x = 115 to the right edge, centred vertically in the 100-pixel height.
    painter.drawRoundedRect(QRectF(0, 0, 100, 100), 18, 18);
    painter.setPen(QColor(0x1f, 0x5f, 0xa8));
    QFont font;
    font.setPixelSize(48);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(115, 0, 285, 100), Qt::AlignVCenter, QStringLiteral("某某商贸"));
    return image;
}

// Looks like a QR code: three finder squares and a fixed pattern of modules.
QImage qrImage()
{
    // 25 modules of 8 pixels each give a 200 × 200 picture.
    constexpr int Modules = 25;
    QImage image(Modules * 8, Modules * 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // A fixed seed gives the same module pattern on every run, so the rendered pages look the same
    // each time.
    QRandomGenerator random(14);
    for (int y = 0; y < Modules; ++y) {
        for (int x = 0; x < Modules; ++x) {
            // bounded(2) yields 0 or 1, so each module is black about half the time.
            if (random.bounded(2))
                painter.fillRect(x * 8, y * 8, 8, 8, Qt::black);
        }
    }
    // Each finder square is 7 modules (56 px) and is painted over the random modules: black 7 × 7,
    // then white 5 × 5 inset by one module, then black 3 × 3 inset by two. Modules - 7 = 18, so
    // the right and bottom squares start at pixel 144 and end exactly at 200.
    for (const QPoint corner : {QPoint(0, 0), QPoint(Modules - 7, 0), QPoint(0, Modules - 7)}) {
        painter.fillRect(corner.x() * 8, corner.y() * 8, 56, 56, Qt::black);
        painter.fillRect(corner.x() * 8 + 8, corner.y() * 8 + 8, 40, 40, Qt::white);
        painter.fillRect(corner.x() * 8 + 16, corner.y() * 8 + 16, 24, 24, Qt::black);
    }
    return image;
}

// Builds the one receipt that every template renders. Its number must stay equal to the one main
// passes to PrintJob::prepareReceipt, or nothing is found to print.
Receipt sampleReceipt()
{
    Receipt r;
    ReceiptHeader &h = r.header;
    h.setReceiptNO(QStringLiteral("SJ20241228012"));
    h.date = QDateTime(QDate(2024, 12, 28), QTime(15, 42, 10));
    h.setPayUnit(QStringLiteral("上海某某建筑装饰工程有限公司第三分公司"));
    h.setPayUnitPhone(QStringLiteral("021-5888 6666 转 8012"));
    h.setPayUnitAddress(QStringLiteral("上海市浦东新区张江高科技园区碧波路 690 号 3 号楼 502 室"));
    h.setPayType(QStringLiteral("银行转账"));
    h.setAccountant(QStringLiteral("王会计"));
    h.setPayee(QStringLiteral("李出纳"));
    h.setRemark(
        QStringLiteral("本收据含第四季度办公用品及耗材全部款项，发票已于十二月二十日随货寄出，请注意查收并核对明细。"));
    // The first product name is very long to test wrapping in the product column. The other eleven
    // are short.
    const char *products[] = {"超白复印纸 A4 70g 500张/包 5包/箱 整箱发货 含运费 节假日不休息 送货上门 安装调试",
                              "中性笔 0.5mm 黑",
                              "文件夹",
                              "订书机",
                              "订书钉",
                              "长尾夹 32mm",
                              "便利贴",
                              "白板笔",
                              "计算器",
                              "档案盒",
                              "打印机硒鼓",
                              "信封"};
    for (int i = 0; i < 12; ++i) {
        ReceiptLine line;
        line.product = QString::fromUtf8(products[i]);
        line.unit = QStringLiteral("箱");
        // Quantities run from 1 to 12, all at 1234.50. For example, the twelfth line is 12 ×
        // 1234.50 = 14814.00.
        line.num = Decimal::fromInt(i + 1);
        line.price = *Decimal::parse(QStringLiteral("1234.50"));
        // Each subtotal is rounded to cents before it is added, so the total equals the sum of the
        // printed subtotals: 1234.50 × (1 + … + 12) = 1234.50 × 78 = 96291.00.
        line.subTotal = (line.num * line.price).roundedToCents();
        line.remark = i == 0 ? QStringLiteral("加急，当日送达，需开具增值税专用发票") : QString();
        h.total += line.subTotal;
        r.lines << line;
    }
    // The amount in words is set only after the loop, once the total is complete.
    h.setTotalBig(MoneyToBig(h.total));
    return r;
}

} // namespace

int main(int argc, char *argv[])
{
    // A QGuiApplication rather than a core one, because drawing text and images with QPainter
    // needs the GUI side of Qt.
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        err << "usage: quillora-render-templates <Data folder> <output folder>\n";
        return 2;
    }
    // The trailing slash lets file names be appended directly to both folders.
    const QString source = QDir(args.at(1)).absolutePath() + QLatin1Char('/');
    const QString output = QDir(args.at(2)).absolutePath() + QLatin1Char('/');
    // The program folder is temporary and is removed when main returns. The Data folder given is
    // only read: its .fr3 templates and Config.ini are copied in, and the database is created
    // fresh.
    QTemporaryDir program;
    if (!program.isValid() || !QDir().mkpath(program.filePath(QStringLiteral("Data/Template")))
        || !QDir().mkpath(output)) {
        err << "cannot create the folders\n";
        return 1;
    }
    for (const QString &file : QDir(source + QStringLiteral("Template")).entryList({"*.fr3"}, QDir::Files))
        QFile::copy(source + QStringLiteral("Template/") + file,
                    program.filePath(QStringLiteral("Data/Template/") + file));
    QFile::copy(source + QStringLiteral("Config.ini"), program.filePath(QStringLiteral("Data/Config.ini")));
    // AppPaths must point at the temporary folder before the database is created or any setting is
    // written, so that every later path lookup lands there.
    AppPaths::setProgramDir(program.path());
    Database::setFilePath(QString());
    QString error;
    if (!Schema::createDatabaseFile(AppPaths::databaseFile(), &error)) {
        err << "cannot create the database: " << error << "\n";
        return 1;
    }
    // One part per sheet keeps the pages few; the three-part sheet shows
    // its three parts all the same.
    IniWriteBool(QStringLiteral("Main"), QStringLiteral("isLian2"), false);
    IniWriteBool(QStringLiteral("Main"), QStringLiteral("isLian3"), false);

    const QString logo = program.filePath(QStringLiteral("logo.png"));
    const QString qr = program.filePath(QStringLiteral("qr.png"));
    logoImage().save(logo);
    qrImage().save(qr);
    const QString bottom =
        QStringLiteral("地址：上海市徐汇区漕溪北路 88 号圣爱大厦 12 楼　电话：021-6468 8888　传真：021-6468 8899\n"
                       "开户行：中国工商银行上海市漕河泾开发区支行　账号：1001 2345 6789 0123 456");
    // Points the print settings of row id 1 at the logo and QR pictures just saved, and sets the
    // title and bottom text that the templates print. It runs before the receipt is stored, and a
    // failure in either ends the run.
    if (!RunWrite(QStringLiteral("update tb_PrintSetting set Logo = ?, QRCode = ?, ReceiptTitle = ?, BottomRemark = ? "
                                 "where id = 1"),
                  {logo, qr, QStringLiteral("上海某某商贸有限公司"), bottom})
        || !ReceiptStore::insertReceipt(sampleReceipt())) {
        err << "cannot store the receipt\n";
        return 1;
    }

    // A template that fails is counted and the loop goes on, so every template is tried. Any
    // failure makes the exit code 1.
    int failures = 0;
    for (const QString &name : templateNames()) {
        const std::optional<PreparedPrint> print = PrintJob::prepareReceipt(QStringLiteral("SJ20241228012"), name);
        const QString pdf = output + name + QStringLiteral(".pdf");
        // There are three ways to fail: nothing prepared, no pages, or the PDF export failing.
        // templateError is printed only when a preparation exists to carry it.
        if (!print || print->pages.isEmpty() || !ReportRenderer::exportPdf(print->pages, pdf)) {
            err << name << ": not rendered " << (print ? print->templateError : QString()) << "\n";
            ++failures;
            continue;
        }
        QTextStream(stdout) << pdf << ": " << print->pages.size() << " pages\n";
    }
    // The database is closed before the temporary folder is removed at return.
    Database::close();
    return failures == 0 ? 0 : 1;
}
