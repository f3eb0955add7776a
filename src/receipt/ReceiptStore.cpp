/*
 * Stores receipts as one tb_ReceiptMain row plus numbered tb_ReceiptDetail rows keyed by
 * ReceiptNO. Each insert, replace and delete runs inside a Transaction and returns false before
 * commit() at the first step that fails. Amounts are rounded to cents before they become doubles,
 * and each line's subtotal is also split into per-digit columns. Reads cover a receipt's lines, a
 * pay unit's contact, the newest number and the unit and remark name lists; plainNumberText trims
 * a money text for display.
 */
#include "receipt/ReceiptStore.h"

#include "data/AdoHelper.h"

#include <QSqlQuery>

namespace {

const QString InsertMain = QStringLiteral(
    "insert into tb_ReceiptMain (ReceiptNO, ReceiptDate, PayUnit, PayUnitPhone, PayUnitAddress,"
    " PayType, Accountant, Payee, TotalMoney, TotalMoneyBig, Remark)"
    " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

const QString InsertDetail = QStringLiteral(
    "insert into tb_ReceiptDetail ([index], ReceiptNO, Product, ProUnit, Price, Num, SubTotal, Remark,"
    " Money9, Money8, Money7, Money6, Money5, Money4, Money3, Money2, Money1)"
    " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// The digit boxes Money9 ... Money1 of an amount.
QVariantList digitBoxes(const QString &amountText)
{
    QVariantList boxes;
    // Nine positions for the nine columns Money9 to Money1; position 3 is never asked for.
    for (int position : {10, 9, 8, 7, 6, 5, 4, 2, 1})
        boxes << GetMoneyDigit(amountText, position);
    return boxes;
}

double stored(Decimal value)
{
    // Rounding first means every amount column receives the two-place value and not the raw
    // product of price and quantity.
    return value.roundedToCents().toDouble();
}

bool writeReceipt(const StoredReceipt &receipt)
{
    // The main row goes in first; a failing line stops the loop with later lines unwritten and no
    // commit.
    if (!InsertData(InsertMain,
                    {receipt.receiptNO, ReceiptStore::storedDateText(receipt.date), receipt.payUnit,
                     receipt.payUnitPhone, receipt.payUnitAddress, receipt.payType, receipt.accountant,
                     receipt.payee, stored(receipt.total), receipt.totalBig, receipt.remark}))
        return false;
    // Lines are numbered from 1 in list order; the bracketed [index] column name is quoted in the
    // statement.
    int index = 0;
    for (const StoredReceiptLine &line : receipt.lines) {
        // The digit boxes come from the subtotal's money text, not from the rounded double.
        const QString amountText = line.subTotal.toMoneyText();
        QVariantList values = {++index, receipt.receiptNO, line.product, line.unit, stored(line.price),
                               stored(line.num), stored(line.subTotal), line.remark};
        values += digitBoxes(amountText);
        if (!InsertData(InsertDetail, values))
            return false;
    }
    return true;
}

bool deleteOne(const QString &receiptNO)
{
    // A receipt without lines deletes no detail row; only errors count.
    const QSqlQuery main = GetQuery(QStringLiteral("delete from tb_ReceiptMain where ReceiptNO = ?"), {receiptNO});
    // A failed main delete skips the detail delete, so neither half runs alone when the first
    // fails.
    if (!main.isActive())
        return false;
    const QSqlQuery lines = GetQuery(QStringLiteral("delete from tb_ReceiptDetail where ReceiptNO = ?"), {receiptNO});
    return lines.isActive();
}

} // namespace

namespace ReceiptStore {

QString storedDateText(const QDateTime &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

std::optional<PayUnitContact> findPayUnit(const QString &name)
{
    QSqlQuery query = GetQuery(QStringLiteral("select Phone, Address from tb_PayUnit where Name = ?"), {name});
    // No matching row and a failed query both give nullopt; with duplicate names the first row
    // returned wins.
    if (!query.next())
        return std::nullopt;
    return PayUnitContact{query.value(0).toString(), query.value(1).toString()};
}

bool InsertPayUnit(const QString &name, const QString &phone, const QString &address)
{
    return InsertData(QStringLiteral("insert into tb_PayUnit (Name, Phone, Address) values (?, ?, ?)"),
                      {name, phone, address});
}

bool insertReceipt(const StoredReceipt &receipt, PayUnitPolicy payUnit)
{
    Transaction transaction;
    if (!transaction.active() || !writeReceipt(receipt))
        return false;
    // The pay unit is added only under AddWhenNew when its name is not yet in tb_PayUnit. A failed
    // add aborts the whole receipt before commit.
    if (payUnit == PayUnitPolicy::AddWhenNew && !NameExists(QStringLiteral("tb_PayUnit"), receipt.payUnit)
        && !InsertPayUnit(receipt.payUnit, receipt.payUnitPhone, receipt.payUnitAddress))
        return false;
    return transaction.commit();
}

bool replaceReceipt(const QString &oldNumber, const StoredReceipt &receipt)
{
    Transaction transaction;
    // The old receipt is deleted before the new one is written, so replacing a receipt under the
    // same number does not meet its own old rows.
    return transaction.active() && deleteOne(oldNumber) && writeReceipt(receipt) && transaction.commit();
}

bool deleteReceipts(const QStringList &receiptNOs)
{
    Transaction transaction;
    if (!transaction.active())
        return false;
    // The first receipt that fails to delete stops the loop before commit; an empty list commits a
    // transaction that deleted nothing.
    for (const QString &number : receiptNOs) {
        if (!deleteOne(number))
            return false;
    }
    return transaction.commit();
}

std::optional<QList<StoredReceiptLine>> loadLines(const QString &receiptNO)
{
    QSqlQuery query = GetQuery(QStringLiteral("select Product, ProUnit, Num, Price, SubTotal, Remark"
                                              " from tb_ReceiptDetail where ReceiptNO = ? order by ID asc"),
                               {receiptNO});
    // A failed query gives nullopt, while a receipt without lines gives an empty list.
    if (!query.isActive())
        return std::nullopt;
    QList<StoredReceiptLine> lines;
    while (query.next()) {
        lines.append({query.value(0).toString(), query.value(1).toString(),
                      Decimal::fromDouble(query.value(2).toDouble()),
                      Decimal::fromDouble(query.value(3).toDouble()),
                      Decimal::fromDouble(query.value(4).toDouble()), query.value(5).toString()});
    }
    return lines;
}

QString newestReceiptNO()
{
    // The receipt with the highest ID; empty text when the table is empty or the query fails.
    QSqlQuery query = GetQuery(QStringLiteral("select ReceiptNO from tb_ReceiptMain order by ID desc limit 1"));
    return query.next() ? query.value(0).toString() : QString();
}

} // namespace ReceiptStore

std::optional<QStringList> GetProductUnitNames()
{
    // No order clause, so names come in whatever order the database returns them.
    return GetStringList(QStringLiteral("select Name from tb_ProductUnit"));
}

std::optional<QStringList> GetRemarkNames()
{
    return GetStringList(QStringLiteral("select Name from tb_Remark"));
}

QString plainNumberText(Decimal value)
{
    // Trailing zeros after the point are dropped, then a bare point: "12.50" becomes "12.5" and
    // "3.00" becomes "3".
    QString text = value.roundedToCents().toMoneyText();
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}
