#pragma once

#include <QString>

// Writes to the product list tb_Product. The price arrives as the text of
// the price field and is stored as a number; a text that is not a plain
// decimal number below 10^12 in magnitude is refused before anything is
// written (no error report, the write just fails). Each returns whether at
// least one row was affected; database errors are reported by the access
// layer.
bool InsertProduct(const QString &code, const QString &name, const QString &unit, const QString &remark,
                   const QString &price);
// Rewrites every column of the product with that ID.
bool UpdateProduct(const QString &id, const QString &code, const QString &name, const QString &unit,
                   const QString &price, const QString &remark);
bool DeleteProduct(const QString &id);
