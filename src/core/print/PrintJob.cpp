#include "core/print/PrintJob.h"

#include "core/base/AppPaths.h"
#include "core/base/Money.h"
#include "core/print/PrintSettings.h"
#include "core/print/ProgramImages.h"
#include "core/receipt/ReceiptStore.h"
#include "core/report/Report.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QVariant>

namespace {

enum class FieldKind {
    Text,
    Number,
    Integer,
    DateTime
};

FieldKind receiptFieldKind(const QString &field)
{
    static const QStringList numbers = {QStringLiteral("mTotalMoney"), QStringLiteral("dNum"), QStringLiteral("dPrice"),
                                        QStringLiteral("dSubTotal")};
    if (numbers.contains(field, Qt::CaseInsensitive))
        return FieldKind::Number;
    if (field.compare(QStringLiteral("dIndex"), Qt::CaseInsensitive) == 0)
        return FieldKind::Integer;
    if (field.compare(QStringLiteral("mReceiptDate"), Qt::CaseInsensitive) == 0)
        return FieldKind::DateTime;
    return FieldKind::Text;
}

// Dates are stored as text; the template's date formats need a date-time.
// A text that is no date stays text, so it still prints as it is.
QVariant asDateTime(const QVariant &value)
{
    if (value.isNull())
        return value;
    const QString text = value.toString().trimmed();
    QDateTime when = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!when.isValid())
        when = QDateTime::fromString(text, Qt::ISODate);
    return when.isValid() ? QVariant(when) : value;
}

QVariant typed(const QVariant &value, FieldKind kind)
{
    if (value.isNull())
        return value;
    bool ok = false;
    switch (kind) {
    case FieldKind::Number: {
        const double number = value.toDouble(&ok);
        return ok ? QVariant(number) : value;
    }
    case FieldKind::Integer: {
        const qlonglong number = value.toLongLong(&ok);
        return ok ? QVariant(number) : value;
    }
    case FieldKind::DateTime:
        return asDateTime(value);
    case FieldKind::Text:
        break;
    }
    return value.toString();
}

// Dataset d with the contract's kinds: numbers as numbers, the date as a
// date-time.
ReportDataset receiptDataset(const RecordSet &records)
{
    QList<FieldKind> kinds;
    for (const QString &field : records.fields)
        kinds << receiptFieldKind(field);
    const qsizetype totalColumn = records.fields.indexOf(QStringLiteral("mTotalMoney"));
    const qsizetype wordsColumn = records.fields.indexOf(QStringLiteral("mTotalMoneyBig"));
    const MoneyBigStyle style = ReadMoneyBigStyle();
    ReportDataset data(records.fields, {});
    for (const QVariantList &record : records.rows) {
        QVariantList row;
        row.reserve(record.size());
        for (int i = 0; i < record.size(); ++i)
            row << typed(record.at(i), kinds.value(i, FieldKind::Text));
        // The words are written from the stored total in the style chosen
        // now, so a reprint matches the form in use; a total that cannot be
        // read keeps the stored words.
        if (totalColumn >= 0 && wordsColumn >= 0) {
            bool isNumber = false;
            const double total = record.at(totalColumn).toDouble(&isNumber);
            const QString words = isNumber ? MoneyToBig(Decimal::fromDouble(total), style) : QString();
            if (!words.isEmpty())
                row[wordsColumn] = words;
        }
        data.append(row);
    }
    return data;
}

void loadPictures(Report &report, const QString &baseName, const QString &storedPath)
{
    // Pictures kept in the program folder are stored relative to it.
    const QString path = ProgramImages::resolve(storedPath);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    for (int part = 1; part <= 3; ++part) {
        ReportObject *picture = report.findObject(baseName + QString::number(part));
        if (picture && picture->kind == ReportObjectKind::Picture)
            picture->loadImage(path);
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
    const int column = int(record.fields.indexOf(QStringLiteral("ReceiptTitle")));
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
// made-up one) and prepares every part the settings ask for.
std::optional<PreparedPrint> prepareLoaded(Report &report, const QString &receiptNO)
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
    if (!receiptNO.isEmpty()) {
        const std::optional<RecordSet> records = ReceiptStore::readPrintRecords(receiptNO);
        if (!records)
            return std::nullopt;
        receipt = receiptDataset(*records);
    }
    report.setDataset(QStringLiteral("d"), receipt);

    PreparedPrint print;
    print.copies = ReadPrintCopies();

    // An unknown receipt number has no record: nothing to print, not even
    // the parts of a template that reads no rows.
    if (receipt.count() == 0)
        return print;

    // Every page goes on the paper its template declares, as it lies there:
    // the orientation belongs to the template's paper.
    prepareParts(report, lian);
    print.pages = report.preparedPages();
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
    if (receiptNO.isEmpty())
        return PreparedPrint{{}, ReadPrintCopies(), {}};
    return prepareLoaded(report, receiptNO);
}

std::optional<PreparedPrint> prepareDesigned(const QByteArray &templateXml, const QString &baseDir)
{
    Report report;
    report.loadXml(templateXml, baseDir);
    return prepareLoaded(report, ReceiptStore::newestReceiptNO());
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
    const QStringList fields = receiptFieldNames();
    struct Line
    {
        const char *product;
        const char *unit;
        double num;
        double price;
    };
    const Line lines[] = {{"办公用纸 A4", "箱", 2, 120}, {"签字笔 0.5mm", "盒", 5, 18.5}, {"文件夹", "个", 10, 6.8}};
    double total = 0;
    for (const Line &line : lines)
        total += line.num * line.price;
    const MoneyBigStyle style = ReadMoneyBigStyle();
    ReportDataset data(fields, {});
    int index = 0;
    for (const Line &line : lines) {
        const double amount = line.num * line.price;
        QVariantList row = {QStringLiteral("SJ000001"),
                            QDateTime(QDate(2024, 3, 15), QTime(10, 30)),
                            QStringLiteral("示例单位"),
                            QStringLiteral("010-12345678"),
                            QStringLiteral("示例路 1 号"),
                            QStringLiteral("现金"),
                            QStringLiteral("会计"),
                            QStringLiteral("收款人"),
                            total,
                            MoneyToBig(Decimal::fromDouble(total), style),
                            QStringLiteral("示例收据"),
                            ++index,
                            QString::fromUtf8(line.product),
                            QString::fromUtf8(line.unit),
                            line.num,
                            line.price,
                            amount};
        // Digit boxes 百万 … 分 of "240.00": position 3 is the point.
        const QString amountText = formatMoney(amount);
        for (int position : {10, 9, 8, 7, 6, 5, 4, 2, 1})
            row << GetMoneyDigit(amountText, position);
        row << QString();
        data.append(row);
    }
    return data;
}

} // namespace PrintJob
