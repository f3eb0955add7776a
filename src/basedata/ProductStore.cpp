#include "basedata/ProductStore.h"

#include "basedata/NameListStore.h"
#include "data/AdoHelper.h"
#include "receipt/Money.h"

#include <optional>

namespace {

// The price as the number to store, or nothing for a text the database
// must never see ("-", ".", pasted words, amounts out of range).
std::optional<QVariant> priceValue(const QString &price)
{
    const std::optional<Decimal> value = Decimal::parse(price);
    if (!value)
        return std::nullopt;
    return QVariant(value->toDouble());
}

// An ID that is not a whole number matches no row.
QVariant idValue(const QString &id)
{
    bool ok = false;
    const qlonglong value = id.trimmed().toLongLong(&ok);
    return ok ? QVariant(value) : QVariant(qlonglong(-1));
}

} // namespace

bool InsertProduct(const QString &code, const QString &name, const QString &unit, const QString &remark,
                   const QString &price)
{
    const std::optional<QVariant> value = priceValue(price);
    return value
        && ExecSql(QStringLiteral("insert into tb_Product (Code, Name, Unit, Price, Remark) values (?, ?, ?, ?, ?)"),
                   {code, name, unit, *value, remark});
}

bool UpdateProduct(const QString &id, const QString &code, const QString &name, const QString &unit,
                   const QString &price, const QString &remark)
{
    const std::optional<QVariant> value = priceValue(price);
    return value
        && ExecSql(QStringLiteral("update tb_Product set Code = ?, Name = ?, Unit = ?, Price = ?, Remark = ?"
                                  " where ID = ?"),
                   {code, name, unit, *value, remark, idValue(id)});
}

bool DeleteProduct(const QString &id)
{
    return DeleteRecord(QStringLiteral("tb_Product"), id);
}
