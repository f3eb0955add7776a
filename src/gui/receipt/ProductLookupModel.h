#pragma once

#include "core/base/Money.h"
#include "core/base/TitledTableModel.h"

#include <vector>

// The products found by the lookup that opens while a line's name is
// typed: every product whose code or name contains the text (taken
// literally, '%' and '_' included), newest first.
class ProductLookupModel : public TitledTableModel
{
    Q_OBJECT
public:
    enum Column {
        ColNumber,
        ColCode,
        ColName,
        ColUnit,
        ColPrice,
        ColRemark,
        ColumnCount
    };

    struct Product
    {
        QString code;
        QString name;
        QString unit;
        Decimal price;
        QString remark;
    };

    explicit ProductLookupModel(QObject *parent = nullptr);

    // Runs the search; false (and the list emptied) when it failed.
    bool SearchProduct(const QString &text);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const Product &product(int row) const { return m_products.at(row); }

private:
    std::vector<Product> m_products;
};
