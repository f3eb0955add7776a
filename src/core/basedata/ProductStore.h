#pragma once

#include "core/base/Money.h"
#include "core/data/DbResult.h"

#include <QList>
#include <QString>

#include <optional>

// The products of tb_Product with code, unit, price and remark. All SQL on
// that table is here.
struct ProductRow
{
    qint64 id = 0;
    QString code;
    QString name;
    QString unit;
    Decimal price;
    QString remark;
};

// A product as the editor's fields hold it. The price arrives as typed
// text; a text that is not a plain decimal number below 10^12 in magnitude
// is refused before anything is written (no error report, the write just
// fails).
struct ProductInput
{
    QString code;
    QString name;
    QString unit;
    QString price;
    QString remark;
};

namespace ProductStore {

// Every product, newest first; nullopt (after the error report) when unreadable.
std::optional<QList<ProductRow>> load();
// The products whose code or name contains text (taken literally, '%' and
// '_' included), newest first; every product for an empty text.
std::optional<QList<ProductRow>> search(const QString &text);

// Whether a product has this name, ignoring the letter case of A-Z.
bool exists(const QString &name);

// Storing a product also adds its unit and remark to the lists of product
// units and remarks when they are new there (trimmed, ignoring the letter
// case of A-Z), in the same transaction, so the receipt grid offers them.
// Every write that changes rows tells BaseDataChanges.
DbResult insert(const ProductInput &product);
// Rewrites every column of the product with that ID.
DbResult update(qint64 id, const ProductInput &product);
DbResult remove(qint64 id);

} // namespace ProductStore
