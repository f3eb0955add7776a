// Times the receipt desk's everyday operations on databases of 1,000, 10,000
// and 100,000 receipts: storing a receipt as "新增" does, refreshing the
// history list, opening a receipt and the product lookup.
//
// Usage: bench_receipts [largest N]   (e.g. "bench_receipts 10000" for a quick run)

#include "BenchSupport.h"
#include "data/AdoHelper.h"
#include "data/AppPaths.h"
#include "data/Clock.h"
#include "data/Database.h"
#include "data/IniHelper.h"
#include "data/MessageBoxes.h"
#include "data/Schema.h"
#include "receipt/Money.h"
#include "receipt/ProductLookupModel.h"
#include "receipt/ReceiptLinesModel.h"
#include "receipt/ReceiptListModel.h"
#include "receipt/ReceiptNumbering.h"
#include "receipt/ReceiptStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <vector>

namespace {

constexpr int Repetitions = 11;
constexpr int ProductCount = 10000;
constexpr int PayUnitCount = 300;
const QDateTime Now(QDate(2026, 12, 12), QTime(16, 0));
const QString NumberPrefix = QStringLiteral("SJ");
const QString TypicalSearch = QStringLiteral("复印纸");

// Any message box during a run means an operation failed.
struct Item
{
    const char *code;
    const char *name;
    const char *unit;
    int maxYuan;
};

const Item Items[] = {
    {"FYZ", "复印纸", "箱", 300},     {"DYJ", "打印机", "台", 3000},   {"XG", "硒鼓", "个", 800},
    {"MH", "墨盒", "个", 400},        {"QZB", "签字笔", "盒", 60},     {"BJB", "笔记本", "本", 30},
    {"WJJ", "文件夹", "个", 20},      {"DSJ", "订书机", "个", 50},     {"JSQ", "计算器", "台", 200},
    {"BGY", "办公椅", "把", 1200},    {"BGZ", "办公桌", "张", 2500},   {"WJG", "文件柜", "组", 1800},
    {"XSQ", "显示器", "台", 2000},    {"JP", "键盘", "个", 300},       {"SB", "鼠标", "个", 150},
    {"LYQ", "路由器", "台", 600},     {"TYY", "投影仪", "台", 3000},   {"BB", "白板", "块", 400},
    {"SZJ", "碎纸机", "台", 900},     {"DAH", "档案盒", "个", 15},     {"JS", "胶水", "瓶", 10},
    {"JD", "剪刀", "把", 20},         {"BLT", "便利贴", "本", 10},     {"YGB", "荧光笔", "支", 8},
    {"TZS", "桶装水", "桶", 30},      {"CY", "茶叶", "盒", 500},       {"ZB", "纸杯", "包", 25},
    {"LJD", "垃圾袋", "卷", 15},      {"XSY", "洗手液", "瓶", 40},     {"TB", "拖把", "把", 60},
    {"CXB", "插线板", "个", 120},     {"DC", "电池", "节", 5},         {"WX", "网线", "箱", 600},
    {"UP", "U盘", "个", 150},         {"YDYP", "移动硬盘", "个", 900}, {"KTWX", "空调维修", "次", 800},
    {"BJFW", "保洁服务", "次", 500},  {"KDF", "快递费", "件", 50},     {"HYSZJ", "会议室租金", "天", 2000},
    {"WYF", "物业费", "月", 3000},
};
const char *const Brands[] = {"得力", "晨光", "齐心", "惠普", "联想", "佳能", "爱普生", "罗技",
                              "华为", "小米", "公牛", "南孚", "心相印", "农夫山泉", "西湖", "永辉"};
const char *const Specs[] = {"A4 70g", "A3 80g", "0.5mm 黑色", "大号", "小号", "标准型", "加厚型",
                             "白色", "蓝色", "500ml", "1.5米", "3米", "经济型", "豪华型", "10只装"};
const char *const Cities[] = {"北京", "上海", "广州", "深圳", "杭州", "南京", "苏州", "成都",
                              "武汉", "西安", "长沙", "青岛", "厦门", "宁波", "合肥", "郑州"};
const char *const Cores[] = {"华信", "宏达", "远航", "鑫源", "瑞丰", "博雅", "恒通", "金桥",
                             "新世纪", "东方", "天成", "盛世", "和泰", "明德", "安捷", "康达"};
const char *const Kinds[] = {"科技有限公司", "商贸有限公司", "物业管理有限公司", "建筑工程有限公司",
                             "餐饮管理有限公司", "实验小学", "人民医院", "文化传媒有限公司"};
const char *const Roads[] = {"人民路", "解放路", "中山路", "建设大道", "滨江路", "文化街", "工业园路", "长江路"};
const char *const PayTypes[] = {"现金", "现金", "现金", "微信", "微信", "支付宝", "转账"};
const char *const Accountants[] = {"王会计", "李敏", "陈静"};
const char *const Payees[] = {"张伟", "刘洋", "赵磊", "孙丽"};
const char *const MainRemarks[] = {"", "", "", "", "", "", "预付款", "尾款", "押金", "已开发票"};
const char *const LineRemarks[] = {"", "", "", "", "", "", "", "", "赠品", "含税", "已验收"};

template<size_t Size>
QString pick(const char *const (&texts)[Size], std::mt19937 &random)
{
    return QString::fromUtf8(texts[std::uniform_int_distribution<size_t>(0, Size - 1)(random)]);
}

int uniform(std::mt19937 &random, int from, int to)
{
    return std::uniform_int_distribution<int>(from, to)(random);
}

QString receiptNumber(int sequence)
{
    return NumberPrefix + QStringLiteral("%1").arg(sequence, 7, 10, QLatin1Char('0'));
}

struct PayUnit
{
    QString name, phone, address;
};

struct Product
{
    QString name, unit;
    Decimal price;
};

// The lines of one receipt, drawn from the product list.
QList<StoredReceiptLine> randomLines(int count, const std::vector<Product> &products, std::mt19937 &random)
{
    QList<StoredReceiptLine> lines;
    for (int i = 0; i < count; ++i) {
        const Product &p = products[size_t(uniform(random, 0, int(products.size()) - 1))];
        // Quantities from 0.5 to 20 in steps of a half.
        const Decimal num = Decimal::fromUnits(uniform(random, 1, 40) * Decimal::Unit / 2);
        lines.append({p.name, p.unit, num, p.price, (num * p.price).roundedToCents(), pick(LineRemarks, random)});
    }
    return lines;
}

Decimal totalOf(const QList<StoredReceiptLine> &lines)
{
    Decimal total;
    for (const StoredReceiptLine &line : lines)
        total += line.subTotal;
    return total;
}

// What the fill leaves for the timed operations.
struct Filled
{
    std::vector<Product> products;
    std::vector<PayUnit> payUnits;
    QString middleReceiptNO;
    qint64 lineCount = 0;
};

// Binds values in order and runs the statement. As in the access layer, a
// null text is stored as an empty one, never as SQL NULL.
bool execWith(QSqlQuery &query, const QVariantList &values)
{
    for (int c = 0; c < values.size(); ++c) {
        const QVariant &v = values[c];
        const bool nullText = v.typeId() == QMetaType::QString && v.toString().isNull();
        query.bindValue(c, nullText ? QVariant(QStringLiteral("")) : v);
    }
    if (query.exec())
        return true;
    std::fprintf(stderr, "fill failed: %s\n", qPrintable(query.lastError().text()));
    return false;
}

// Writes the products, paying parties and n receipts (dated over the last
// two years, oldest first, as they would have been added) in one
// transaction. The receipt in the middle gets the full fifty lines.
std::optional<Filled> fill(int n)
{
    std::mt19937 random(20261212);
    Filled f;
    Transaction transaction;
    if (!transaction.active())
        return std::nullopt;
    QSqlDatabase db = Database::connection();

    QSqlQuery product(db);
    product.prepare(QStringLiteral("insert into tb_Product (Code, Name, Unit, Price, Remark) values (?, ?, ?, ?, ?)"));
    for (int i = 0; i < ProductCount; ++i) {
        const Item &item = Items[size_t(i) % std::size(Items)];
        const Product p{pick(Brands, random) + QString::fromUtf8(item.name) + QLatin1Char(' ') + pick(Specs, random),
                        QString::fromUtf8(item.unit), Decimal::fromCents(uniform(random, 100, item.maxYuan * 100))};
        const QVariantList values = {QString::fromLatin1(item.code) + QString::number(i).rightJustified(4, u'0'),
                                     p.name, p.unit, p.price.toDouble(), pick(LineRemarks, random)};
        if (!execWith(product, values))
            return std::nullopt;
        f.products.push_back(p);
    }

    QSqlQuery payUnit(db);
    payUnit.prepare(QStringLiteral("insert into tb_PayUnit (Name, Phone, Address) values (?, ?, ?)"));
    for (int i = 0; i < PayUnitCount; ++i) {
        const QString city = pick(Cities, random);
        const PayUnit u{city + pick(Cores, random) + pick(Kinds, random),
                        QStringLiteral("13%1").arg(uniform(random, 0, 999999999), 9, 10, QLatin1Char('0')),
                        city + QStringLiteral("市") + pick(Roads, random) + QString::number(uniform(random, 1, 999))
                            + QStringLiteral("号")};
        if (!execWith(payUnit, {u.name, u.phone, u.address}))
            return std::nullopt;
        f.payUnits.push_back(u);
    }

    // Days back from today, oldest first; office hours before "now".
    std::vector<int> daysBack(static_cast<size_t>(n));
    for (int &d : daysBack)
        d = uniform(random, 0, 729);
    std::sort(daysBack.rbegin(), daysBack.rend());
    // The desk writes a few receipts every day: the newest are today's.
    std::fill(daysBack.end() - std::max(5, n / 730), daysBack.end(), 0);

    QSqlQuery main(db);
    main.prepare(QStringLiteral("insert into tb_ReceiptMain (ReceiptNO, ReceiptDate, PayUnit, PayUnitPhone,"
                                " PayUnitAddress, PayType, Accountant, Payee, TotalMoney, TotalMoneyBig, Remark)"
                                " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery detail(db);
    detail.prepare(QStringLiteral("insert into tb_ReceiptDetail ([index], ReceiptNO, Product, ProUnit, Price, Num,"
                                  " SubTotal, Remark, Money9, Money8, Money7, Money6, Money5, Money4, Money3,"
                                  " Money2, Money1) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 1; i <= n; ++i) {
        const QString number = receiptNumber(i);
        const bool middle = i == n / 2;
        if (middle)
            f.middleReceiptNO = number;
        const QList<StoredReceiptLine> lines = randomLines(middle ? 50 : uniform(random, 1, 50), f.products, random);
        const Decimal total = totalOf(lines);
        const PayUnit &u = f.payUnits[size_t(uniform(random, 0, PayUnitCount - 1))];
        const QDateTime date(Now.date().addDays(-daysBack[size_t(i - 1)]),
                             QTime(uniform(random, 8, 15), uniform(random, 0, 59), uniform(random, 0, 59)));
        const QVariantList header = {number, ReceiptStore::storedDateText(date), u.name, u.phone, u.address,
                                     pick(PayTypes, random), pick(Accountants, random), pick(Payees, random),
                                     total.toDouble(), MoneyToBig(total), pick(MainRemarks, random)};
        if (!execWith(main, header))
            return std::nullopt;
        int index = 0;
        for (const StoredReceiptLine &line : lines) {
            const QString amount = line.subTotal.toMoneyText();
            QVariantList values = {++index, number, line.product, line.unit, line.price.toDouble(),
                                   line.num.toDouble(), line.subTotal.toDouble(), line.remark};
            for (int position : {10, 9, 8, 7, 6, 5, 4, 2, 1})
                values << GetMoneyDigit(amount, position);
            if (!execWith(detail, values))
                return std::nullopt;
        }
        f.lineCount += lines.size();
    }
    product.finish();
    payUnit.finish();
    main.finish();
    detail.finish();
    if (!transaction.commit())
        return std::nullopt;
    return f;
}

struct Result
{
    int n;
    QString operation;
    qint64 rows;
    double medianMs;
    double firstMs;
    double targetMs;
};

// The first run happens on a freshly opened connection, like the first
// action after the program starts; it doubles as the warm-up. The median of
// the following runs is the steady figure. op returns the rows it produced,
// or -1 when it failed.
Result measure(int n, const QString &operation, double targetMs, const std::function<qint64()> &op)
{
    Database::close();
    QElapsedTimer timer;
    timer.start();
    const qint64 rows = op();
    const double first = elapsedMs(timer);
    if (rows < 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(operation));
        std::exit(1);
    }
    std::vector<double> times;
    for (int i = 0; i < Repetitions; ++i) {
        timer.restart();
        op();
        times.push_back(elapsedMs(timer));
    }
    const Result r{n, operation, rows, median(times), first, targetMs};
    std::printf("  %-28s %8lld rows %10.2f ms median %10.2f ms first\n", qPrintable(r.operation),
                static_cast<long long>(r.rows), r.medianMs, r.firstMs);
    std::fflush(stdout);
    return r;
}

void runSize(int n, std::vector<Result> &results)
{
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir(dir.path()).mkpath(QStringLiteral("Data"))) {
        std::fprintf(stderr, "no temporary folder\n");
        std::exit(1);
    }
    AppPaths::setProgramDir(dir.path());
    Database::setFilePath(QString());
    QString error;
    if (!Schema::createDatabaseFile(AppPaths::databaseFile(), &error)) {
        std::fprintf(stderr, "cannot create the database: %s\n", qPrintable(error));
        std::exit(1);
    }
    // The numbering scheme of a desk that has written n receipts.
    ReceiptNumbering::storeReceiptNOScheme(NumberPrefix, false, receiptNumber(n + 1).mid(NumberPrefix.size()));

    QElapsedTimer timer;
    timer.start();
    const std::optional<Filled> filled = fill(n);
    if (!filled) {
        std::fprintf(stderr, "fill failed\n");
        std::exit(1);
    }
    const double fillSeconds = elapsedMs(timer) / 1000;
    Database::close();
    std::printf("N = %d: %lld lines, filled in %.1f s, database %.1f MB\n", n,
                static_cast<long long>(filled->lineCount), fillSeconds,
                double(QFileInfo(AppPaths::databaseFile()).size()) / (1024 * 1024));

    const std::pair<ReceiptListFilter, QString> filters[] = {{ReceiptListFilter::All, QStringLiteral("All")},
                                                             {ReceiptListFilter::Today, QStringLiteral("Today")},
                                                             {ReceiptListFilter::ThisMonth, QStringLiteral("ThisMonth")}};
    for (const auto &[filter, name] : filters) {
        ReceiptListModel list;
        results.push_back(measure(n, QStringLiteral("list refresh ") + name, 300, [&]() -> qint64 {
            return list.refresh(filter) ? list.count() : -1;
        }));
    }
    {
        // A refresh and the rows a screen shows, plus one jump into the
        // middle: the blocks the list reads as the grid scrolls.
        ReceiptListModel list;
        results.push_back(measure(n, QStringLiteral("list refresh + rows shown"), 300, [&]() -> qint64 {
            if (!list.refresh(ReceiptListFilter::All))
                return -1;
            qint64 shown = 0;
            const int middle = list.count() / 2;
            for (const int first : {0, middle})
                for (int row = first; row < first + 40 && row < list.count(); ++row, ++shown)
                    list.data(list.index(row, ReceiptListModel::ColPayUnit));
            return shown;
        }));
    }

    // Opening: the lines read and written into the grid, as a double click
    // in the list does.
    ReceiptLinesModel grid;
    results.push_back(measure(n, QStringLiteral("open receipt"), 20, [&]() -> qint64 {
        const auto lines = ReceiptStore::loadLines(filled->middleReceiptNO);
        if (!lines)
            return -1;
        grid.clearAll();
        int row = 0;
        for (const StoredReceiptLine &line : *lines) {
            if (row >= ReceiptLinesModel::LineCount)
                break;
            grid.setLine(row++, {line.product, line.unit, plainNumberText(line.num), line.price.toMoneyText(),
                                 line.subTotal.toMoneyText(), line.remark});
        }
        return lines->size();
    }));

    ProductLookupModel lookup;
    results.push_back(measure(n, QStringLiteral("lookup \"") + TypicalSearch + QLatin1Char('"'), 50, [&]() -> qint64 {
        return lookup.SearchProduct(TypicalSearch) ? lookup.rowCount() : -1;
    }));
    results.push_back(measure(n, QStringLiteral("lookup \"\" (all)"), 50, [&]() -> qint64 {
        return lookup.SearchProduct(QString()) ? lookup.rowCount() : -1;
    }));

    // 新增: the receipt number shown in the form, planned, stored with the
    // paying-party check, the sequence advanced and the next number shown.
    std::mt19937 random(7);
    StoredReceipt receipt;
    receipt.date = Clock::now();
    const PayUnit &u = filled->payUnits.front();
    receipt.payUnit = u.name;
    receipt.payUnitPhone = u.phone;
    receipt.payUnitAddress = u.address;
    receipt.payType = QStringLiteral("现金");
    receipt.accountant = QStringLiteral("王会计");
    receipt.payee = QStringLiteral("张伟");
    receipt.lines = randomLines(50, filled->products, random);
    receipt.total = totalOf(receipt.lines);
    receipt.totalBig = MoneyToBig(receipt.total);
    QString shownNumber = ReceiptNumbering::GetNewReceiptNO();
    results.push_back(measure(n, QStringLiteral("store 50-line receipt"), 20, [&]() -> qint64 {
        const auto plan = ReceiptNumbering::planNewReceiptNumber(shownNumber);
        if (!plan)
            return -1;
        receipt.receiptNO = plan->receiptNO;
        if (!ReceiptStore::insertReceipt(receipt) || !ReceiptNumbering::IncReceiptNOBeginNum(*plan))
            return -1;
        shownNumber = ReceiptNumbering::GetNewReceiptNO();
        return receipt.lines.size();
    }));
    results.push_back(measure(n, QStringLiteral("  of it: number check"), 0, [&]() -> qint64 {
        return ReceiptStore::ReceiptNOExists(shownNumber) ? 1 : 0;
    }));

    Database::close();
    AppPaths::setProgramDir(QString());
}

void printTable(const std::vector<Result> &results)
{
    std::printf("\n| N | operation | rows | median ms | first ms | target at 100,000 |\n|---:|---|---:|---:|---:|---|\n");
    for (const Result &r : results) {
        QString target = QStringLiteral("-");
        if (r.targetMs > 0) {
            target = QStringLiteral("< %1 ms").arg(r.targetMs);
            if (r.n == 100000) {
                target += r.medianMs < r.targetMs ? QStringLiteral(" met") : QStringLiteral(" **MISSED**");
                if (r.firstMs >= r.targetMs)
                    target += QStringLiteral(" (first run over)");
            }
        }
        std::printf("| %d | %s | %lld | %.2f | %.2f | %s |\n", r.n, qPrintable(r.operation.trimmed()),
                    static_cast<long long>(r.rows), r.medianMs, r.firstMs, qPrintable(target));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const std::optional<int> largestArgument =
        numberArgument(argc, argv, 100000, 1000, "bench_receipts [largest N, at least 1000]");
    if (!largestArgument)
        return 2;
    const int largest = *largestArgument;
    Clock::setFixed(Now);
    CountingPrompter prompter;

    std::vector<Result> results;
    for (int n : {1000, 10000, 100000}) {
        if (n <= largest)
            runSize(n, results);
    }
    printTable(results);
    std::printf("\nTargets (100,000 receipts, 2 cores): store < 20 ms, list refresh < 300 ms, open < 20 ms,"
                " lookup < 50 ms. Medians of %d runs after a first run on a fresh connection.\n",
                Repetitions);
    setPrompter(nullptr);
    if (prompter.count > 0) {
        std::fprintf(stderr, "%d message(s) shown: something failed\n", prompter.count);
        return 1;
    }
    return 0;
}
