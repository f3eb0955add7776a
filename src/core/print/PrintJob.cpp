#include "core/print/PrintJob.h"

#include "core/audit/ReceiptCode.h"
#include "core/base/AppPaths.h"
#include "core/base/Money.h"
#include "core/print/PrintMarks.h"
#include "core/print/PrintSettings.h"
#include "core/print/ProgramImages.h"
#include "core/print/ReceiptOutput.h"
#include "core/receipt/Receipt.h"
#include "core/receipt/ReceiptStore.h"
#include "core/report/Report.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QVariant>

namespace {

// Dataset d from a receipt, in the contract's kinds (numbers as numbers,
// the date as a date-time, a date text that is no date as it is): one
// record per line, a receipt without lines one record with its line fields
// null. The words are written from the total in the style chosen now, so
// a reprint matches the form in use (a total beyond the words' range keeps
// the stored ones); the digit boxes from each line's amount.
ReportDataset receiptDataset(const Receipt &receipt, MoneyBigStyle style)
{
    const ReceiptHeader &h = receipt.header;
    const QString words = MoneyToBig(h.total, style);
    const QVariant date =
        h.date.isValid() ? QVariant(QDateTime(h.date.date(), h.date.time())) : QVariant(h.unreadableDate());
    const QVariantList head = {
        h.receiptNO(), date,           h.payUnit(), h.payUnitPhone(),   h.payUnitAddress(),
        h.payType(),   h.accountant(), h.payee(),   h.total.toDouble(), words.isEmpty() ? h.totalBig() : words,
        h.remark()};
    ReportDataset data(PrintJob::receiptFieldNames(), {});
    if (receipt.lines.isEmpty()) {
        QVariantList row = head;
        while (row.size() < data.fields().size())
            row << QVariant();
        data.append(row);
    }
    int index = 0;
    for (const ReceiptLine &line : receipt.lines) {
        QVariantList row = head;
        row << ++index << line.product << line.unit << line.num.toDouble() << line.price.toDouble()
            << line.subTotal.toDouble();
        for (const QString &box : moneyDigitBoxes(line.subTotal))
            row << box;
        row << line.remark;
        data.append(row);
    }
    return data;
}

void loadPictures(Report &report, const QString &baseName, const QString &storedPath)
{
    const QImage image = ProgramImages::image(storedPath);
    if (image.isNull())
        return;
    for (int part = 1; part <= 3; ++part) {
        ReportObject *picture = report.findObject(baseName + QString::number(part));
        if (picture && picture->kind == ReportObjectKind::Picture)
            picture->setImage(image);
    }
}

void setLabel(Report &report, int part, const QString &text)
{
    ReportObject *label = report.findObject(QStringLiteral("mmLian") + QString::number(part));
    if (label && label->kind == ReportObjectKind::Text)
        label->setText(text);
}

void setAllLabels(Report &report, const QString &text)
{
    for (int part = 1; part <= 3; ++part)
        setLabel(report, part, text);
}

// A template with a label for part 2 or 3 holds several parts on one sheet.
bool sheetHoldsSeveralParts(const Report &report)
{
    return report.findObject(QStringLiteral("mmLian2")) || report.findObject(QStringLiteral("mmLian3"));
}

// The labels of the parts prepareParts() puts on the pages, for the record.
QString partNames(const Report &report, const PrintLianSettings &lian)
{
    QStringList parts;
    if (lian.isOnePaperOneLian && !sheetHoldsSeveralParts(report)) {
        parts << lian.lian1;
        if (lian.isLian2)
            parts << lian.lian2;
        if (lian.isLian3)
            parts << lian.lian3;
    } else {
        const QString labels[] = {lian.lian1, lian.lian2, lian.lian3};
        for (int part = 1; part <= 3; ++part) {
            if (part == 1 || report.findObject(QStringLiteral("mmLian") + QString::number(part)))
                parts << labels[part - 1];
        }
    }
    return parts.join(QStringLiteral("、"));
}

// Prepares every part the settings ask for with the template as it is now.
void prepareParts(Report &report, const PrintLianSettings &lian)
{
    // A sheet that holds several parts carries each at its own place, so
    // each label names the part at its place whatever the print mode: the
    // sheet is complete once. (Preparing it again per part would print
    // sheets whose every part bears the same label.)
    if (lian.isOnePaperOneLian && !sheetHoldsSeveralParts(report)) {
        setAllLabels(report, lian.lian1);
        report.prepare(false);
        if (lian.isLian2) {
            setAllLabels(report, lian.lian2);
            report.prepare(true);
        }
        if (lian.isLian3) {
            setAllLabels(report, lian.lian3);
            report.prepare(true);
        }
    } else {
        setLabel(report, 1, lian.lian1);
        setLabel(report, 2, lian.lian2);
        setLabel(report, 3, lian.lian3);
        report.prepare(false);
    }
}

// The print settings' title stands above the receipt's own "收 款 收 据";
// one that merely repeats it (the delivered title) prints
// nothing, so the title is never printed twice.
ReportDataset withoutRepeatedTitle(const RecordSet &record)
{
    QList<QVariantList> rows = record.rows;
    const int column = int(record.column(QStringLiteral("ReceiptTitle")));
    for (QVariantList &row : rows) {
        if (column >= 0 && column < row.size()) {
            QString title = row.at(column).toString();
            title.remove(QRegularExpression(QStringLiteral("\\s")));
            if (title == QStringLiteral("收款收据"))
                row[column] = QString();
        }
    }
    return ReportDataset(record.fields, rows);
}

// Fills the loaded template with the receipt (or, without a number, the
// made-up one) and prepares every part the settings ask for. With
// recorded, the pages' outputs are to be recorded.
std::optional<PreparedPrint> prepareLoaded(Report &report, const QString &receiptNO, bool recorded)
{
    const PrintLianSettings lian = LoadPrintLianSettings(printJobLianLabels());

    const std::optional<RecordSet> settingRecord = LoadPrintSettingRecord();
    if (!settingRecord)
        return std::nullopt;
    const ReportDataset settings = withoutRepeatedTitle(*settingRecord);
    report.setDataset(QStringLiteral("s"), settings);

    loadPictures(report, QStringLiteral("PicLogo"), settings.value(0, QStringLiteral("Logo")).toString());
    loadPictures(report, QStringLiteral("picQRCode"), settings.value(0, QStringLiteral("QRCode")).toString());

    ReportDataset receipt = PrintJob::sampleReceipt();
    std::optional<ReceiptCode::PrintMarks> marks;
    PreparedPrint print;
    if (!receiptNO.isEmpty()) {
        const std::optional<Receipt> stored = ReceiptStore::loadReceipt(receiptNO);
        if (!stored)
            return std::nullopt;
        receipt = stored->header.id != 0 ? receiptDataset(*stored, ReadMoneyBigStyle()) : ReportDataset();
        if (stored->header.id != 0) {
            marks = ReceiptCode::marksFor(receiptNO);
            if (!marks)
                return std::nullopt;
            if (recorded)
                print.receiptNO = stored->header.receiptNO();
        }
    }
    report.setDataset(QStringLiteral("d"), receipt);

    print.copies = ReadPrintCopies();

    // An unknown receipt number has no record: nothing to print, not even
    // the parts of a template that reads no rows.
    if (receipt.count() == 0)
        return print;

    // Every page goes on the paper its template declares, as it lies there:
    // the orientation belongs to the template's paper.
    prepareParts(report, lian);
    print.pages = report.preparedPages();
    print.parts = partNames(report, lian);
    if (marks) {
        const bool ownQrPicture = !settings.value(0, QStringLiteral("QRCode")).toString().trimmed().isEmpty();
        if (!marks->code.isEmpty() && ReadPrintReceiptCode(ownQrPicture))
            PrintMarks::addCode(print.pages, marks->code, marks->shortHash);
        if (marks->voided)
            PrintMarks::addVoidMark(print.pages);
        ReceiptOutput::markAsReprint(print, marks->printCount);
    }
    return print;
}

} // namespace

namespace PrintJob {

std::optional<PreparedPrint> prepareReceipt(const QString &receiptNO, const QString &templateName)
{
    Report report;
    // A missing template is not reported: the report stays empty and
    // prepares no pages. One that is there but unreadable is.
    const QString templatePath = AppPaths::templateDir() + templateName + QStringLiteral(".fr3");
    QString loadError;
    if (!report.load(templatePath, &loadError) && QFileInfo::exists(templatePath)) {
        PreparedPrint unreadable;
        unreadable.templateError = templatePath + QStringLiteral("\r") + loadError;
        return unreadable;
    }
    if (receiptNO.isEmpty()) {
        PreparedPrint none;
        none.copies = ReadPrintCopies();
        return none;
    }
    std::optional<PreparedPrint> print = prepareLoaded(report, receiptNO, true);
    if (print)
        print->mode = ReadTemplatePrintMode(templateName);
    return print;
}

std::optional<PreparedPrint> prepareDesigned(const QByteArray &templateXml, const QString &baseDir,
                                             const QString &templateName)
{
    Report report;
    report.loadXml(templateXml, baseDir);
    std::optional<PreparedPrint> print = prepareLoaded(report, ReceiptStore::newestReceiptNO(), false);
    if (print)
        print->mode = ReadTemplatePrintMode(templateName);
    return print;
}

QStringList receiptFieldNames()
{
    return {"mReceiptNO",  "mReceiptDate", "mPayUnit",    "mPayUnitPhone",  "mPayUnitAddress", "mPayType",
            "mAccountant", "mPayee",       "mTotalMoney", "mTotalMoneyBig", "mRemark",         "dIndex",
            "dProduct",    "dProUnit",     "dNum",        "dPrice",         "dSubTotal",       "dMoney9",
            "dMoney8",     "dMoney7",      "dMoney6",     "dMoney5",        "dMoney4",         "dMoney3",
            "dMoney2",     "dMoney1",      "dRemark"};
}

QStringList settingsFieldNames() { return {"id", "Logo", "QRCode", "ReceiptTitle", "BottomRemark"}; }

ReportDataset sampleReceipt()
{
    Receipt sample;
    ReceiptHeader &h = sample.header;
    h.setReceiptNO(QStringLiteral("SJ000001"));
    h.date = QDateTime(QDate(2024, 3, 15), QTime(10, 30));
    h.setPayUnit(QStringLiteral("示例单位"));
    h.setPayUnitPhone(QStringLiteral("010-12345678"));
    h.setPayUnitAddress(QStringLiteral("示例路 1 号"));
    h.setPayType(QStringLiteral("现金"));
    h.setAccountant(QStringLiteral("会计"));
    h.setPayee(QStringLiteral("收款人"));
    h.setRemark(QStringLiteral("示例收据"));
    const auto line = [](const char *product, const char *unit, qint64 num, qint64 priceCents) {
        const Decimal quantity = Decimal::fromCents(num * 100);
        const Decimal price = Decimal::fromCents(priceCents);
        return ReceiptLine{QString::fromUtf8(product),
                           QString::fromUtf8(unit),
                           quantity,
                           price,
                           (quantity * price).roundedToCents(),
                           QString()};
    };
    sample.lines = {line("办公用纸 A4", "箱", 2, 12000), line("签字笔 0.5mm", "盒", 5, 1850),
                    line("文件夹", "个", 10, 680)};
    for (const ReceiptLine &l : std::as_const(sample.lines))
        h.total += l.subTotal;
    return receiptDataset(sample, ReadMoneyBigStyle());
}

} // namespace PrintJob
