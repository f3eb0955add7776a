#pragma once

#include "receipt/ReceiptListFilter.h"

#include "data/TitledTableModel.h"

#include <QDateTime>
#include <QStringList>

#include <vector>

// One stored receipt as the history list shows it.
//
// date holds the receipt's date and time as written on it, in a QDateTime
// of spec Qt::UTC: making 100,000 local times costs more than the whole
// rest of a refresh, and a wall-clock time needs no time zone (it is shown
// as stored, even in an hour that daylight saving skips). Compare it with
// dates of the list; to compare it with Clock::now(), take
// QDateTime(date.date(), date.time()).
struct ReceiptSummary
{
    qint64 id = 0;
    QString receiptNO;
    QDateTime date;          // invalid when the stored text is no date
    QString unreadableDate;  // the stored text, kept only when date is invalid
    qint64 totalCents = 0;
    QString payUnit;
    QString payUnitPhone;
    QString payUnitAddress;
    QString payType;
    QString accountant;
    QString payee;
    QString remark;
};

// The receipt history list: the stored receipts of one filter, the receipt
// added last first. Read-only; the rows change only through refresh(), which
// reads the database again. The row number shown in column 0 is the row's
// position in the last refresh.
class ReceiptListModel : public TitledTableModel
{
    Q_OBJECT
public:
    enum Column {
        ColNumber,
        ColReceiptNO,
        ColDate,
        ColTotalMoney,
        ColPayUnit,
        ColPayUnitPhone,
        ColPayUnitAddress,
        ColPayType,
        ColAccountant,
        ColPayee,
        ColRemark,
        ColumnCount
    };
    // The raw value of a cell for sorting: numbers as numbers (row number,
    // total in cents as qint64), the date as QDateTime (ReceiptSummary::date),
    // texts as texts.
    static constexpr int SortRole = Qt::UserRole;

    explicit ReceiptListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Reads the receipts of filter (the date range taken from Clock::today())
    // with one query and replaces all rows in one model reset. When the query
    // fails the error has been reported, the rows stay as they were and the
    // result is false.
    bool refresh(ReceiptListFilter filter);

    int count() const { return static_cast<int>(m_rows.size()); }
    // row must be in 0 .. count() - 1.
    const ReceiptSummary &receipt(int row) const { return m_rows[static_cast<size_t>(row)]; }
    // Empty for a row outside the list (no selection).
    QString receiptNO(int row) const;
    // Every listed number in list order.
    QStringList receiptNOs() const;

private:
    QVariant displayText(const ReceiptSummary &r, int row, int column) const;
    QVariant sortValue(const ReceiptSummary &r, int row, int column) const;

    std::vector<ReceiptSummary> m_rows;
};

// The date column's text: "yyyy-MM-dd hh:mm:ss", or just "yyyy-MM-dd" when
// the time is exactly midnight.
QString receiptDateText(const QDateTime &date);
