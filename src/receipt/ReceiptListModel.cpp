#include "receipt/ReceiptListModel.h"

#include "data/AdoHelper.h"
#include "data/Clock.h"
#include "data/MessageBoxes.h"
#include "receipt/Money.h"

#include <QHash>
#include <QScopedValueRollback>
#include <QSqlError>

#include <algorithm>
#include <iterator>

namespace {

// Rows read at once when the view needs one, and blocks kept: enough for
// several screens and a jump back, little memory whatever the list's size.
constexpr int BlockSize = 200;
constexpr size_t MaxBlocks = 50;

// Column positions of the row query; rows are read by position, which is
// cheaper than a lookup by name for every field.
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

const QString RowSelect = QStringLiteral(
    "select ID, ReceiptNO, ReceiptDate, TotalMoney, PayUnit, PayUnitPhone, PayUnitAddress,"
    " PayType, Accountant, Payee, Remark from tb_ReceiptMain where ID in (");
const QString RangeCondition = QStringLiteral(" where ReceiptDate between ? and ?");
const QString ErrorFunction = QStringLiteral("RefreshReceiptList");
const QString ErrorKind = QStringLiteral("QSqlError");

// The stored column each list column sorts by. Column names in statements
// come only from this table.
const char *const SortColumns[] = {nullptr, "ReceiptNO", "ReceiptDate", "TotalMoney", "PayUnit",
                                   "PayUnitPhone", "PayUnitAddress", "PayType", "Accountant", "Payee",
                                   "Remark"};
static_assert(std::size(SortColumns) == ReceiptListModel::ColumnCount);

// The stored values keep their own order: TotalMoney is a number,
// ReceiptDate is written "yyyy-MM-dd hh:mm:ss" and so sorts
// chronologically as text, ReceiptNO ignores the case of A-Z as its unique
// index does (which then serves the sort), other texts compare by
// character code.
QString orderClause(int column, Qt::SortOrder order)
{
    const bool descending = order == Qt::DescendingOrder;
    if (column < 0 || column >= ReceiptListModel::ColumnCount || !SortColumns[column]) {
        // The list's own order: the receipt added last first. The row
        // numbers are positions in it, so their descending order reverses it.
        return column == ReceiptListModel::ColNumber && descending ? QStringLiteral(" order by ID")
                                                                   : QStringLiteral(" order by ID desc");
    }
    return QStringLiteral(" order by %1 %2, ID desc")
        .arg(QLatin1String(SortColumns[column]), descending ? QLatin1String("desc") : QLatin1String("asc"));
}

QString placeholders(size_t count)
{
    QString text;
    text.reserve(int(count) * 3);
    for (size_t i = 0; i < count; ++i)
        text += i == 0 ? QLatin1String("?") : QLatin1String(", ?");
    return text;
}

// Reads "yyyy-MM-dd hh:mm:ss" (the form the program writes) or
// "yyyy-MM-dd" as a wall-clock time in UTC (see ReceiptSummary); other
// texts go through the ISO reader.
QDateTime readDate(const QString &text)
{
    const bool withTime = text.size() == 19 && text.at(10) == QLatin1Char(' ');
    if (withTime || text.size() == 10) {
        const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        const QTime time = withTime ? QTime::fromString(text.mid(11), QStringLiteral("hh:mm:ss")) : QTime(0, 0);
        return date.isValid() && time.isValid() ? QDateTime(date, time, Qt::UTC) : QDateTime();
    }
    const QDateTime iso = QDateTime::fromString(text, Qt::ISODate);
    return iso.isValid() ? QDateTime(iso.date(), iso.time(), Qt::UTC) : QDateTime();
}

void readSummary(const QSqlQuery &query, ReceiptSummary &r)
{
    r.id = query.value(QId).toLongLong();
    r.receiptNO = query.value(QReceiptNO).toString();
    QString dateText = query.value(QReceiptDate).toString();
    r.date = readDate(dateText);
    if (!r.date.isValid())
        r.unreadableDate = std::move(dateText);
    r.totalCents = Decimal::fromDouble(query.value(QTotalMoney).toDouble()).cents();
    r.payUnit = query.value(QPayUnit).toString();
    r.payUnitPhone = query.value(QPayUnitPhone).toString();
    r.payUnitAddress = query.value(QPayUnitAddress).toString();
    r.payType = query.value(QPayType).toString();
    r.accountant = query.value(QAccountant).toString();
    r.payee = query.value(QPayee).toString();
    r.remark = query.value(QRemark).toString();
}

// next() also ends on an error while stepping (a locked or damaged file);
// the rows read up to there must not pass for all of them.
bool steppedToEnd(const QSqlQuery &query)
{
    if (!query.lastError().isValid())
        return true;
    ShowErrorReport(ErrorFunction, ErrorKind, query.lastError().text());
    return false;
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
    switch (role) {
    case Qt::DisplayRole:
        // The row number needs no stored value.
        if (index.column() == ColNumber)
            return QString::number(index.row() + 1);
        return displayText(*summaryAt(index.row()), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columnAlignment(index.column()));
    default:
        return {};
    }
}

QString ReceiptListModel::displayText(const ReceiptSummary &r, int column) const
{
    if (r.id == 0)
        return QString();
    switch (column) {
    case ColReceiptNO:
        return r.receiptNO;
    case ColDate:
        return r.date.isValid() ? receiptDateText(r.date) : r.unreadableDate;
    case ColTotalMoney:
        return formatMoney(Decimal::fromCents(r.totalCents));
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
        return QString();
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
    std::optional<std::vector<qint64>> ids = readIds(range, -1, Qt::AscendingOrder);
    if (!ids)
        return false;
    m_range = range;
    m_refreshed = true;
    replaceIds(*ids);
    return true;
}

void ReceiptListModel::sort(int column, Qt::SortOrder order)
{
    // Nothing is listed before the first refresh (a view sorts when it is
    // given the model).
    if (!m_refreshed)
        return;
    std::optional<std::vector<qint64>> ids = readIds(m_range, column, order);
    if (ids)
        replaceIds(*ids);
}

std::optional<std::vector<qint64>> ReceiptListModel::readIds(const std::optional<DateRange> &range, int column,
                                                             Qt::SortOrder order) const
{
    QString sql = QStringLiteral("select ID from tb_ReceiptMain");
    QVariantList params;
    if (range) {
        sql += RangeCondition;
        params << range->from << range->to;
    }
    sql += orderClause(column, order);

    const QScopedValueRollback<bool> querying(m_querying, true);
    QSqlQuery query = GetQuery(sql, params);
    if (!query.isActive())
        return std::nullopt;
    std::vector<qint64> ids;
    while (query.next())
        ids.push_back(query.value(0).toLongLong());
    if (!steppedToEnd(query))
        return std::nullopt;
    return ids;
}

void ReceiptListModel::replaceIds(std::vector<qint64> &ids)
{
    beginResetModel();
    m_ids.swap(ids);
    m_blocks.clear();
    m_readFailed = false;
    endResetModel();
}

const ReceiptSummary *ReceiptListModel::summaryAt(int row) const
{
    if (row < 0 || row >= count())
        return nullptr;
    static const ReceiptSummary none;
    const Block &block = blockAt(row / BlockSize);
    const size_t offset = size_t(row % BlockSize);
    return offset < block.rows.size() ? &block.rows[offset] : &none;
}

const ReceiptListModel::Block &ReceiptListModel::blockAt(int blockIndex) const
{
    auto found = m_blocks.find(blockIndex);
    if (found == m_blocks.end()) {
        static const Block unread;
        if (m_querying)
            return unread;
        if (m_blocks.size() >= MaxBlocks) {
            m_blocks.erase(std::min_element(m_blocks.begin(), m_blocks.end(), [](const auto &a, const auto &b) {
                return a.second.lastUse < b.second.lastUse;
            }));
        }
        found = m_blocks.emplace(blockIndex, readBlock(blockIndex)).first;
    }
    found->second.lastUse = ++m_useCount;
    return found->second;
}

ReceiptListModel::Block ReceiptListModel::readBlock(int blockIndex) const
{
    const size_t first = size_t(blockIndex) * BlockSize;
    const size_t size = std::min(size_t(BlockSize), m_ids.size() - first);
    Block block;
    block.rows.resize(size);
    if (m_readFailed)
        return block;

    QVariantList params;
    params.reserve(qsizetype(size));
    QHash<qint64, size_t> positions;
    positions.reserve(qsizetype(size));
    for (size_t i = 0; i < size; ++i) {
        params << m_ids[first + i];
        positions.insert(m_ids[first + i], i);
    }

    const QScopedValueRollback<bool> querying(m_querying, true);
    QSqlQuery query = GetQuery(RowSelect + placeholders(size) + QLatin1Char(')'), params);
    if (!query.isActive()) {
        m_readFailed = true;
        return block;
    }
    // Rows come in the table's order; a receipt deleted since the IDs were
    // read is missing and keeps its empty summary.
    while (query.next()) {
        const auto at = positions.constFind(query.value(QId).toLongLong());
        if (at != positions.cend())
            readSummary(query, block.rows[*at]);
    }
    if (!steppedToEnd(query)) {
        m_readFailed = true;
        block.rows.assign(size, ReceiptSummary());
    }
    return block;
}

ReceiptSummary ReceiptListModel::receipt(int row) const
{
    const ReceiptSummary *r = summaryAt(row);
    return r ? *r : ReceiptSummary();
}

QString ReceiptListModel::receiptNO(int row) const
{
    const ReceiptSummary *r = summaryAt(row);
    return r ? r->receiptNO : QString();
}

QStringList ReceiptListModel::receiptNOs() const
{
    if (m_ids.empty())
        return {};
    // The numbers of the listed range by ID, put into list order by the
    // listed IDs: one query, and receipts stored since the refresh stay out.
    QString sql = QStringLiteral("select ID, ReceiptNO from tb_ReceiptMain");
    QVariantList params;
    if (m_range) {
        sql += RangeCondition;
        params << m_range->from << m_range->to;
    }
    sql += QStringLiteral(" order by ID");

    const QScopedValueRollback<bool> querying(m_querying, true);
    QSqlQuery query = GetQuery(sql, params);
    if (!query.isActive())
        return {};
    std::vector<std::pair<qint64, QString>> stored;
    while (query.next())
        stored.emplace_back(query.value(0).toLongLong(), query.value(1).toString());
    if (!steppedToEnd(query))
        return {};

    QStringList numbers;
    numbers.reserve(count());
    for (const qint64 id : m_ids) {
        const auto at = std::lower_bound(stored.cbegin(), stored.cend(), id,
                                         [](const auto &entry, qint64 value) { return entry.first < value; });
        if (at != stored.cend() && at->first == id)
            numbers << at->second;
    }
    return numbers;
}
