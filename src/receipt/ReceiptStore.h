#pragma once

#include "receipt/Money.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A receipt as it is stored: the header and its used lines in order.
struct StoredReceiptLine
{
    QString product;
    QString unit;
    Decimal num;
    Decimal price;
    Decimal subTotal;
    QString remark;
};

struct StoredReceipt
{
    QString receiptNO;
    QDateTime date;
    QString payUnit;
    QString payUnitPhone;
    QString payUnitAddress;
    QString payType;
    QString accountant;
    QString payee;
    Decimal total;
    QString totalBig;
    QString remark;
    QList<StoredReceiptLine> lines;
};

// Writing, replacing, reading and deleting receipts. Every write runs in
// one transaction: a receipt is stored whole or not at all.
namespace ReceiptStore {

enum class PayUnitPolicy { AddWhenNew, Leave };

// Stores a new receipt with its lines numbered 1, 2, 3 ...; with
// AddWhenNew a paying party not stored yet (by name, ignoring letter case)
// is added with the receipt's phone and address. False when anything
// failed; nothing is stored then.
bool insertReceipt(const StoredReceipt &receipt, PayUnitPolicy payUnit = PayUnitPolicy::AddWhenNew);

// Replaces the receipt stored under oldNumber by receipt, in one step.
bool replaceReceipt(const QString &oldNumber, const StoredReceipt &receipt);

// The lines of a stored receipt in the order they were written; nullopt
// when they cannot be read.
std::optional<QList<StoredReceiptLine>> loadLines(const QString &receiptNO);

// Deletes receipts with their lines, all or none.
bool deleteReceipts(const QStringList &receiptNOs);

struct PayUnitContact
{
    QString phone;
    QString address;
};

// The phone and address of the paying party stored under exactly this
// name; nullopt when there is none.
std::optional<PayUnitContact> findPayUnit(const QString &name);

// Adds a paying party; true when a row was added.
bool InsertPayUnit(const QString &name, const QString &phone, const QString &address);

// The number of the receipt stored last; empty when there is none or the
// list cannot be read.
QString newestReceiptNO();

// "yyyy-MM-dd hh:mm:ss", the form receipt dates are stored in.
QString storedDateText(const QDateTime &date);

} // namespace ReceiptStore

// The choices of the unit and remark drop-downs of the line grid, read
// afresh each time so new entries show at once; nullopt when unreadable.
std::optional<QStringList> GetProductUnitNames();
std::optional<QStringList> GetRemarkNames();

// A number written plainly: 3 for 3.00, 2.5 for 2.50.
QString plainNumberText(Decimal value);
