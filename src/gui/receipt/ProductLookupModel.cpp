/*
 * Turns the rows a product text search returns into a flat six-column table: row number, code,
 * name, unit, price formatted as money, and remark. SearchProduct swaps the whole list inside one
 * model reset, and product(row) returns the stored row behind a view row.
 */
#include "gui/receipt/ProductLookupModel.h"

#include "core/base/Money.h"
#include "core/basedata/ProductStore.h"

ProductLookupModel::ProductLookupModel(QObject *parent)
    : TitledTableModel({QStringLiteral("序号"), QStringLiteral("助记码"), QStringLiteral("名称及规格"),
                        QStringLiteral("单位"), QStringLiteral("单价"), QStringLiteral("明细备注")},
                       parent)
{
}

bool ProductLookupModel::SearchProduct(const QString &text)
{
    const auto found = ProductStore::search(text);
    beginResetModel();
    m_products.clear();
    // A failed search leaves the list empty, but the reset still runs so views drop the old rows.
    if (found) {
        m_products.reserve(size_t(found->size()));
        for (const ProductRow &row : *found)
            m_products.push_back({row.code, row.name, row.unit, row.price, row.remark});
    }
    endResetModel();
    return found.has_value();
}

int ProductLookupModel::rowCount(const QModelIndex &parent) const
{
    // Rows exist only at the top level; any valid parent has none.
    return parent.isValid() ? 0 : int(m_products.size());
}

QVariant ProductLookupModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Product &p = m_products.at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case ColNumber:
            // The number comes from the position, not from the data: the 0-based row 2 shows 3.
            return index.row() + 1;
        case ColCode:
            return p.code;
        case ColName:
            return p.name;
        case ColUnit:
            return p.unit;
        case ColPrice:
            return formatMoney(p.price);
        case ColRemark:
            return p.remark;
        }
    }
    // Code and name align left, price right, and every other column is centred.
    if (role == Qt::TextAlignmentRole) {
        switch (index.column()) {
        case ColCode:
        case ColName:
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        case ColPrice:
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return QVariant::fromValue(Qt::AlignCenter);
        }
    }
    return {};
}
