#include "receipt/ReceiptListModel.h"

#include "data/AdoHelper.h"
#include "data/Clock.h"
#include "data/MessageBoxes.h"
#include "receipt/Money.h"

#include <QSqlError>

#include <iterator>

namespace {

// Column positions of the list query; rows are read by position because a
// lookup by name for every field of 100,000 rows is measurable.
enum QueryColumn {
    QId,
    QReceiptNO,
    QReceiptDate,
    QTotalMoney,
    QPayUnit,
    QPayUnitPhone,
    QPayUnitAddress,
    QPayType,
    QAccountant,
    QPayee,
    QRemark
};

const QString ListSelect = QStringLiteral(
    "select ID, ReceiptNO, ReceiptDate, TotalMoney, PayUnit, PayUnitPhone, PayUnitAddress,"
    " PayType, Accountant, Payee, Remark from tb_ReceiptMain");
const QString RangeCondition = QStringLiteral(" where ReceiptDate between ? and ?");
const QString ListOrder = QStringLiteral(" order by ID desc");

// The value of the digits text[pos, pos + count), or -1 when one is not a
// digit.
int digitsAt(const QString &text, int pos, int count)
{
    int value = 0;
    for (int i = pos; i < pos + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// Reads "yyyy-MM-dd hh:mm:ss" (the form the program writes) or
// "yyyy-MM-dd" by hand, as a wall-clock time in UTC (see ReceiptSummary):
// QDateTime::fromString with a format, or a local time, costs more than
// everything else a row needs. Other texts go through the ISO reader.
QDateTime readDate(const QString &text)
{
    const bool full = text.size() == 19 && text.at(10) == QLatin1Char(' ')
        && text.at(13) == QLatin1Char(':') && text.at(16) == QLatin1Char(':');
    if ((full || text.size() == 10) && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-')) {
        const int year = digitsAt(text, 0, 4);
        const int month = digitsAt(text, 5, 2);
        const int day = digitsAt(text, 8, 2);
        const int hour = full ? digitsAt(text, 11, 2) : 0;
        const int minute = full ? digitsAt(text, 14, 2) : 0;
        const int second = full ? digitsAt(text, 17, 2) : 0;
        if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
            return QDateTime();
        const QDate date(year, month, day);
        const QTime time(hour, minute, second);
        if (!date.isValid() || !time.isValid())
            return QDateTime();
        return QDateTime(date, time, Qt::UTC);
    }
    const QDateTime iso = QDateTime::fromString(text, Qt::ISODate);
    return iso.isValid() ? QDateTime(iso.date(), iso.time(), Qt::UTC) : QDateTime();
}

// The texts after the total, in query order. Their values repeat (a few
// pay types, accountants and payees, the same pay unit with its phone and
// address), so rows share one copy of a recent value instead of keeping
// 100,000 copies: that is most of the list's memory, and allocating it most
// of the time a first refresh takes.
constexpr QString ReceiptSummary::*SharedTexts[] = {
    &ReceiptSummary::payUnit, &ReceiptSummary::payUnitPhone, &ReceiptSummary::payUnitAddress,
    &ReceiptSummary::payType, &ReceiptSummary::accountant, &ReceiptSummary::payee,
    &ReceiptSummary::remark};
constexpr int SharedTextCount = int(std::size(SharedTexts));
static_assert(QRemark - QPayUnit + 1 == SharedTextCount);

// The last few distinct values of one column.
class RecentTexts
{
public:
    QString shared(QString text)
    {
        for (const QString &recent : m_recent) {
            if (recent == text)
                return recent;
        }
        m_next = (m_next + 1) % int(std::size(m_recent));
        m_recent[m_next] = text;
        return text;
    }

private:
    QString m_recent[4];
    int m_next = 0;
};

struct TextSharing
{
    RecentTexts columns[SharedTextCount];
};

// IDs are never handed out twice, so the newest receipt's ID bounds the
// number of all receipts; reserving that at once spares the regrowth of the
// vector (each copy touches fresh memory). Date ranges list few receipts.
size_t initialCapacity(qint64 newestId, bool allReceipts)
{
    constexpr qint64 Limit = 1 << 20;
    return allReceipts ? size_t(qBound<qint64>(1, newestId, Limit)) : 256;
}

Qt::Alignment columnAlignment(int column)
{
    return column == ReceiptListModel::ColTotalMoney ? (Qt::AlignRight | Qt::AlignVCenter)
                                                     : Qt::Alignment(Qt::AlignCenter);
}

} // namespace

QString receiptDateText(const QDateTime &date)
{
    if (date.time() == QTime(0, 0))
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    return date.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

ReceiptListModel::ReceiptListModel(QObject *parent)
    : TitledTableModel({QStringLiteral("序号"), QStringLiteral("收据单号"), QStringLiteral("收据日期"),
                        QStringLiteral("总金额"), QStringLiteral("交款单位"), QStringLiteral("联系方式"),
                        QStringLiteral("详细地址"), QStringLiteral("付款方式"), QStringLiteral("会计"),
                        QStringLiteral("收款人"), QStringLiteral("收据备注")},
                       parent)
{
}

int ReceiptListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ReceiptListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ReceiptSummary &r = m_rows[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return displayText(r, index.row(), index.column());
    case SortRole:
        return sortValue(r, index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columnAlignment(index.column()));
    default:
        return {};
    }
}

QVariant ReceiptListModel::displayText(const ReceiptSummary &r, int row, int column) const
{
    switch (column) {
    case ColNumber:
        return QString::number(row + 1);
    case ColDate:
        return r.date.isValid() ? receiptDateText(r.date) : r.unreadableDate;
    case ColTotalMoney:
        return formatMoney(Decimal::fromCents(r.totalCents));
    default:
        return sortValue(r, row, column);
    }
}

QVariant ReceiptListModel::sortValue(const ReceiptSummary &r, int row, int column) const
{
    switch (column) {
    case ColNumber:
        return row + 1;
    case ColReceiptNO:
        return r.receiptNO;
    case ColDate:
        return r.date;
    case ColTotalMoney:
        return r.totalCents;
    case ColPayUnit:
        return r.payUnit;
    case ColPayUnitPhone:
        return r.payUnitPhone;
    case ColPayUnitAddress:
        return r.payUnitAddress;
    case ColPayType:
        return r.payType;
    case ColAccountant:
        return r.accountant;
    case ColPayee:
        return r.payee;
    case ColRemark:
        return r.remark;
    default:
        return {};
    }
}

Qt::ItemFlags ReceiptListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool ReceiptListModel::refresh(ReceiptListFilter filter)
{
    const std::optional<DateRange> range = dateRangeFor(filter, Clock::today());
    QString sql = ListSelect;
    QVariantList params;
    if (range) {
        sql += RangeCondition;
        params << range->from << range->to;
    }
    sql += ListOrder;

    QSqlQuery query = GetQuery(sql, params);
    if (!query.isActive())
        return false;

    std::vector<ReceiptSummary> rows;
    TextSharing sharing;
    while (query.next()) {
        ReceiptSummary r;
        r.id = query.value(QId).toLongLong();
        if (rows.empty())
            rows.reserve(initialCapacity(r.id, !range));
        r.receiptNO = query.value(QReceiptNO).toString();
        QString dateText = query.value(QReceiptDate).toString();
        r.date = readDate(dateText);
        if (!r.date.isValid())
            r.unreadableDate = std::move(dateText);
        r.totalCents = Decimal::fromDouble(query.value(QTotalMoney).toDouble()).cents();
        for (int i = 0; i < SharedTextCount; ++i)
            r.*SharedTexts[i] = sharing.columns[i].shared(query.value(QPayUnit + i).toString());
        rows.push_back(std::move(r));
    }
    // next() also ends on an error while stepping (a locked or damaged
    // file); half a list must not replace the one shown.
    if (query.lastError().isValid()) {
        ShowErrorReport(QStringLiteral("RefreshReceiptList"), QStringLiteral("QSqlError"),
                        query.lastError().text());
        return false;
    }
    if (rows.capacity() > 2 * rows.size() + 64)
        rows.shrink_to_fit();

    beginResetModel();
    m_rows.swap(rows);
    endResetModel();
    return true;
}

QString ReceiptListModel::receiptNO(int row) const
{
    if (row < 0 || row >= count())
        return QString();
    return m_rows[static_cast<size_t>(row)].receiptNO;
}

QStringList ReceiptListModel::receiptNOs() const
{
    QStringList numbers;
    numbers.reserve(count());
    for (const ReceiptSummary &r : m_rows)
        numbers << r.receiptNO;
    return numbers;
}
