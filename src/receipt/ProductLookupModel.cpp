/*
 * Backs the product picker by searching tb_Product for a code or name containing the typed text.
 * The matches replace the whole row list in one model reset. Rows are then served as six display
 * columns, with the first column's number worked out from the row position rather than stored.
 */
#include "receipt/ProductLookupModel.h"

#include "data/AdoHelper.h"
#include "receipt/Money.h"

#include <QSqlQuery>

ProductLookupModel::ProductLookupModel(QObject *parent)
    : TitledTableModel({QStringLiteral("序号"), QStringLiteral("助记码"), QStringLiteral("名称及规格"),
                        QStringLiteral("单位"), QStringLiteral("单价"), QStringLiteral("明细备注")},
                       parent)
{
}

bool ProductLookupModel::SearchProduct(const QString &text)
{
    // Blank or whitespace-only text adds no condition, so every product is listed.
    const QString wanted = text.trimmed();
    QString sql = QStringLiteral("select Code, Name, Unit, Price, Remark from tb_Product");
    QVariantList params;
    if (!wanted.isEmpty()) {
        // The text is wrapped in % on both sides, so "ab" matches a code or name containing ab
        // anywhere.
        const QString pattern = QLatin1Char('%') + wanted + QLatin1Char('%');
        sql += QStringLiteral(" where Code like ? or Name like ?");
        params = {pattern, pattern};
    }
    // Newest products come first: a higher ID sorts earlier.
    sql += QStringLiteral(" order by ID desc");

    QSqlQuery query = GetQuery(sql, params);
    // The list is cleared even when the query failed, so a failed search shows an empty table.
    beginResetModel();
    m_products.clear();
    while (query.next()) {
        m_products.push_back({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                              formatMoney(query.value(3).toDouble()), query.value(4).toString()});
    }
    endResetModel();
    // False when the query could not run; the empty list above is then what the view shows.
    return query.isActive();
}

int ProductLookupModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_products.size());
}

QVariant ProductLookupModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Product &p = m_products.at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        // One-based position, so the first row shows 1.
        case ColNumber: return index.row() + 1;
        case ColCode: return p.code;
        case ColName: return p.name;
        case ColUnit: return p.unit;
        case ColPrice: return p.price;
        case ColRemark: return p.remark;
        }
    }
    if (role == Qt::TextAlignmentRole) {
        switch (index.column()) {
        case ColCode:
        case ColName: return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        case ColPrice: return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        // The number, unit and remark columns are centered.
        default: return QVariant::fromValue(Qt::AlignCenter);
        }
    }
    return {};
}
