#pragma once

#include "core/base/TitledTableModel.h"
#include "core/stats/StatStore.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QThread;

// The grids of the statistics windows: read-only models over a result.
//
// Besides the shown text every cell has its raw value under RawValueRole:
// numbers as double, dates as QDateTime, texts as QString (the row number
// as an int). A click on a column title sorts by these raw values, so
// amounts sort as numbers and dates chronologically; the row number shown
// in column 0 is the position in the current order, and sorting by it
// gives the result's own order (reversed when descending). The exports
// write the cells in the shown order. A large result sorts off the
// window's thread.
class StatTableModel : public TitledTableModel
{
    Q_OBJECT
public:
    enum Role {
        RawValueRole = Qt::UserRole + 1
    };
    // A result of more rows sorts on a worker thread: the grid keeps its
    // order, and answers, until the new order is ready.
    static constexpr int BackgroundSortRows = 20000;

    StatTableModel(const QStringList &titles, const QList<int> &alignments, QObject *parent = nullptr);
    // Waits for a sort still running.
    ~StatTableModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    bool isSorting() const { return m_sorting; }

    // The row of the result shown at a grid row; -1 outside.
    int resultRow(int row) const;

signals:
    // The order the last sort asked for is shown.
    void sorted();

protected:
    using OrderTask = std::function<std::vector<int>()>;

    virtual int resultCount() const = 0;
    // Columns from 1 on; column 0 is the row number.
    virtual QString text(int resultRow, int column) const = 0;
    virtual QVariant rawValue(int resultRow, int column) const = 0;
    // What orders the result's rows by column (from 1). It may run on a
    // worker thread, so it must read only what it holds itself, never the
    // model. By default the keys are read here, from rawValue().
    virtual OrderTask orderTask(int column, Qt::SortOrder order) const;
    // Call between beginResetModel() and endResetModel() when the result
    // changes: the result's own order again.
    void resetOrder();

private:
    void showOrder(std::vector<int> order);

    QList<int> m_alignments;
    std::vector<int> m_order;
    quint64 m_sortRun = 0; // a sort's order is shown only while it is the last
    bool m_sorting = false;
    std::vector<QPointer<QThread>> m_sortThreads;
};

// The receipt grid: 序号 收据编号 开单日期 交款单位 联系方式 详细地址 付款方式 会计
// 收款人 总金额 收据备注.
class ReceiptStatModel : public StatTableModel
{
    Q_OBJECT
public:
    enum Column {
        ColNumber,
        ColReceiptNO,
        ColDate,
        ColPayUnit,
        ColPayUnitPhone,
        ColPayUnitAddress,
        ColPayType,
        ColAccountant,
        ColPayee,
        ColTotalMoney,
        ColRemark,
        ColumnCount
    };

    explicit ReceiptStatModel(QObject *parent = nullptr);

    void setResult(std::shared_ptr<const ReceiptStatResult> result);
    std::shared_ptr<const ReceiptStatResult> result() const { return m_result; }
    // The receipt shown at a grid row; nothing outside.
    std::optional<ReceiptHeader> receiptAt(int row) const;

protected:
    int resultCount() const override;
    QString text(int resultRow, int column) const override;
    QVariant rawValue(int resultRow, int column) const override;
    OrderTask orderTask(int column, Qt::SortOrder order) const override;

private:
    std::shared_ptr<const ReceiptStatResult> m_result;
};

// The sales grid: 序号 产品名称 产品单位 数量 单价 金额.
class SaleStatModel : public StatTableModel
{
    Q_OBJECT
public:
    enum Column {
        ColNumber,
        ColProduct,
        ColUnit,
        ColNum,
        ColPrice,
        ColAmount,
        ColumnCount
    };

    explicit SaleStatModel(QObject *parent = nullptr);

    void setResult(std::shared_ptr<const SaleStatResult> result);
    std::shared_ptr<const SaleStatResult> result() const { return m_result; }

protected:
    int resultCount() const override;
    QString text(int resultRow, int column) const override;
    QVariant rawValue(int resultRow, int column) const override;

private:
    std::shared_ptr<const SaleStatResult> m_result;
};

// The line grid of one receipt: 序号 收据编号 产品名称 单位 数量 单价 金额 明细备注.
class StatLineModel : public StatTableModel
{
    Q_OBJECT
public:
    enum Column {
        ColNumber,
        ColReceiptNO,
        ColProduct,
        ColUnit,
        ColNum,
        ColPrice,
        ColSubTotal,
        ColRemark,
        ColumnCount
    };

    explicit StatLineModel(QObject *parent = nullptr);

    // The lines of the receipt numbered receiptNO.
    void setLines(const QString &receiptNO, QList<ReceiptLine> lines);
    // The lines' amounts added up.
    Decimal sum() const;

protected:
    int resultCount() const override;
    QString text(int resultRow, int column) const override;
    QVariant rawValue(int resultRow, int column) const override;

private:
    QString m_receiptNO;
    QList<ReceiptLine> m_lines;
};
