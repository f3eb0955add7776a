/*
 * Maintains and checks the kept sum tables. The sales sums and receipt counts they should hold are
 * written as SQL over tb_ReceiptMain and tb_ReceiptDetail. One list of statements sets the paused
 * flag and empties the kept tables; another refills them from that SQL and clears the flag.
 * rebuild runs lock, pause and refill in one write transaction on a connection of its own.
 * firstDifference reads one snapshot and runs except queries both ways between each kept table and
 * its expected form, reporting the first row found.
 */
#include "core/stats/KeptSums.h"

#include "core/audit/ReceiptLogStore.h"
#include "core/base/Money.h"
#include "core/data/Database.h"
#include "core/data/OwnConnection.h"
#include "core/i18n/UiText.h"
#include "core/receipt/ReceiptStore.h"

#include <QSqlError>
#include <QSqlQuery>

#include <memory>

namespace KeptSums {

namespace {

// The order here must match the select list of expectedSales. The insert in refillStatements and
// the except queries pair columns by position, not by name.
const QString SaleColumns = QStringLiteral("Kind, Span, Product, ProUnit, Price, Num, Amount, Lines");

// The sales sums as the receipts and lines give them, in SaleColumns.
QString expectedSales(const SqlDialect &dialect)
{
    // Price, Num and SubTotal each go through the dialect's exactMillionths before being summed.
    // This one expression then serves both the refill insert and the comparison in
    // firstDifference, so the two produce alike values.
    const auto units = [&dialect](const char *column) { return dialect.exactMillionths(QLatin1String(column)); };
    // The cross join counts every line three times. Each copy has a different Kind, and its Span
    // is the first 10, 7 or 4 characters of ReceiptDate: the day, month and year buckets. A
    // receipt with no date gets an empty Span. Grouping by the first five columns merges lines
    // that share kind, span, product, unit and price.
    return QStringLiteral("select k.Kind as Kind, substr(coalesce(m.ReceiptDate, ''), 1, k.Kind) as Span,"
                          " coalesce(d.Product, '') as Product, coalesce(d.ProUnit, '') as ProUnit, %1 as Price,"
                          " sum(%2) as Num, sum(%3) as Amount, count(*) as Lines"
                          " from tb_ReceiptMain m join tb_ReceiptDetail d on %4"
                          " cross join (select 10 as Kind union all select 7 union all select 4) k"
                          " where %5 group by 1, 2, 3, 4, 5")
        .arg(units("d.Price"), units("d.Num"), units("d.SubTotal"),
             dialect.equalsIgnoringCase(QStringLiteral("d.ReceiptNO"), QStringLiteral("m.ReceiptNO")),
             ReceiptLogStore::voidedCondition(dialect, QStringLiteral("m.ReceiptNO"), false));
}

// Bucket is ID divided by IdsPerRun in whole numbers. If IdsPerRun were 1000, IDs 2000 to 2999
// would all count in bucket 2.
const QString ExpectedCounts =
    QStringLiteral("select ID / %1, count(*) from tb_ReceiptMain group by 1").arg(ReceiptStore::IdsPerRun);

// An empty Span comes from a receipt without a date. It is shown as a fixed text instead of a
// blank.
QString spanText(const QString &span) { return span.isEmpty() ? tx("（无日期）") : span; }

// A connection of its own to the program's database, its file or server.
std::unique_ptr<OwnConnection> ownConnection(OwnConnection::FileMode mode)
{
    // The server address is used when the program has one. Otherwise the database file is opened
    // in the given mode.
    if (const std::optional<ServerAddress> server = Database::server())
        return std::make_unique<OwnConnection>(*server);
    return std::make_unique<OwnConnection>(Database::filePath(), mode);
}

} // namespace

// The prefix test ignores case, so both tb_KeptSaleSum and the lowercase catalogue spelling used
// for the lock match.
bool isKeptTable(const QString &table) { return table.startsWith(QLatin1String("tb_kept"), Qt::CaseInsensitive); }

QStringList pauseStatements()
{
    // Deleting tb_KeptPaused before the insert leaves at most one flag row, even if an earlier
    // pause was never cleared. The flag is set before the kept tables are emptied.
    return {QStringLiteral("delete from tb_KeptPaused"),
            QStringLiteral("insert into tb_KeptPaused (Paused) values (1)"),
            QStringLiteral("delete from tb_KeptSaleSum"), QStringLiteral("delete from tb_KeptReceiptCount")};
}

QStringList refillStatements(const SqlDialect &dialect)
{
    // The counts are filled first, then the sales. Deleting the flag comes last, so the triggers
    // resume only once both tables hold a full pass.
    return {QStringLiteral("insert into tb_KeptReceiptCount (Bucket, Receipts) ") + ExpectedCounts,
            QStringLiteral("insert into tb_KeptSaleSum (") + SaleColumns + QStringLiteral(") ")
                + expectedSales(dialect),
            QStringLiteral("delete from tb_KeptPaused")};
}

bool rebuild()
{
    const std::unique_ptr<OwnConnection> connection = ownConnection(OwnConnection::FileMode::ReadWrite);
    if (!connection->isOpen())
        return false;
    const SqlDialect &dialect = connection->dialect();
    // The statements run in this order: begin, optional lock, pause, refill. commit comes only
    // after every one has succeeded.
    QStringList statements{dialect.beginWriteTransaction()};
    // Another desk must not store a receipt between the reading and the
    // filling. (Named as the server's catalogue spells them.)
    const QString lock = dialect.lockAgainstWriters(
        {QStringLiteral("tb_receiptmain"), QStringLiteral("tb_receiptdetail"), QStringLiteral("tb_receiptstate"),
         QStringLiteral("tb_keptsalesum"), QStringLiteral("tb_keptreceiptcount")});
    // An empty lock text means the dialect adds no lock statement, and the list goes on without
    // one.
    if (!lock.isEmpty())
        statements << lock;
    statements << pauseStatements() << refillStatements(dialect);
    for (const QString &sql : std::as_const(statements)) {
        // A failure leaves the transaction to be rolled back with the
        // connection: nothing changes.
        if (!connection->exec(sql))
            return false;
    }
    // The result of commit alone decides success once every statement has run.
    return connection->commit();
}

std::optional<QString> firstDifference(QString *error)
{
    const std::unique_ptr<OwnConnection> connection = ownConnection(OwnConnection::FileMode::ReadOnly);
    const SqlDialect &dialect = connection->dialect();
    // Every query reads the same moment.
    if (!connection->isOpen() || !connection->exec(dialect.beginReadSnapshot())) {
        *error = tx("无法读取合计数据。");
        return std::nullopt;
    }
    // Kept rows whose Lines or Receipts is 0 are left out of the comparison. A zero row that is
    // still stored is therefore no difference, since the expected side never produces one.
    const QString kept =
        QStringLiteral("select ") + SaleColumns + QStringLiteral(" from tb_KeptSaleSum where Lines <> 0");
    const QString expected = expectedSales(dialect);
    const QString keptCounts = QStringLiteral("select Bucket, Receipts from tb_KeptReceiptCount where Receipts <> 0");
    // Each direction of each table: a row one side has and the other not.
    const QString queries[] = {expected + QStringLiteral(" except ") + kept,
                               kept + QStringLiteral(" except ") + expected,
                               ExpectedCounts + QStringLiteral(" except ") + keptCounts,
                               keptCounts + QStringLiteral(" except ") + ExpectedCounts};
    for (int i = 0; i < 4; ++i) {
        QSqlQuery query(connection->db());
        query.setForwardOnly(true);
        // limit 1 is enough: only whether a row exists matters, plus the first one for the
        // message.
        if (!query.exec(queries[i] + QStringLiteral(" limit 1"))) {
            *error = tx("无法读取合计数据。");
            return std::nullopt;
        }
        if (!query.next())
            continue;
        // For the count queries, bucket b stands for IDs b times IdsPerRun through (b + 1) times
        // IdsPerRun minus 1.
        if (i >= 2) {
            const qint64 bucket = query.value(0).toLongLong();
            return tx("编号 %1 至 %2 的收据张数与合计不符。")
                .arg(bucket * ReceiptStore::IdsPerRun)
                .arg((bucket + 1) * ReceiptStore::IdsPerRun - 1);
        }
        // Columns follow SaleColumns: 1 is Span, 2 Product, 3 ProUnit, 6 Amount (in units for
        // Decimal::fromUnits) and 7 Lines. Whether i is 0 picks the phrase that says whose values
        // these are.
        const QString money = formatMoney(Decimal::fromUnits(query.value(6).toLongLong()));
        return tx("%1“%2”（%3）的销量合计与收据明细不符：%4 %5，%6 行。")
            .arg(spanText(query.value(1).toString()), query.value(2).toString(), query.value(3).toString(),
                 i == 0 ? tx("按明细应为") : tx("所存为"), money, query.value(7).toString());
    }
    // An empty text is returned when all four queries found no row, meaning the tables agree.
    return QString();
}

} // namespace KeptSums
