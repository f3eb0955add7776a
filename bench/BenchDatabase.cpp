/*
 * Writes a benchmark database of products, paying parties and receipts with their lines, and reads
 * back what such a database holds. fill seeds one generator and draws every value from it in a
 * fixed order, so each draw added, removed or moved changes the data of every later row. pick and
 * uniform draw from the text tables below. randomLines and totalOf build the receipt lines and
 * their sum. execWith binds and runs the prepared inserts. readFilled rebuilds the Filled summary
 * from a database already written, and cacheFile names where such a database is kept.
 */
#include "BenchDatabase.h"

#include "core/data/AdoHelper.h"
#include "core/data/Database.h"
#include "core/receipt/ReceiptSearch.h"
#include "core/stats/KeptSums.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

namespace BenchDatabase {

namespace {
// One kind of product: code starts every product code of this kind, and maxYuan is the upper bound
// of its drawn price in whole units, turned into cents by multiplying by 100.
struct Item
{
    const char *code;
    const char *name;
    const char *unit;
    int maxYuan;
};

// There are 40 kinds, used in turn by product index modulo their count: product 45 takes Items[45
// % 40], the sixth kind.
const Item Items[] = {
    {"FYZ", "复印纸", "箱", 300},    {"DYJ", "打印机", "台", 3000},   {"XG", "硒鼓", "个", 800},
    {"MH", "墨盒", "个", 400},       {"QZB", "签字笔", "盒", 60},     {"BJB", "笔记本", "本", 30},
    {"WJJ", "文件夹", "个", 20},     {"DSJ", "订书机", "个", 50},     {"JSQ", "计算器", "台", 200},
    {"BGY", "办公椅", "把", 1200},   {"BGZ", "办公桌", "张", 2500},   {"WJG", "文件柜", "组", 1800},
    {"XSQ", "显示器", "台", 2000},   {"JP", "键盘", "个", 300},       {"SB", "鼠标", "个", 150},
    {"LYQ", "路由器", "台", 600},    {"TYY", "投影仪", "台", 3000},   {"BB", "白板", "块", 400},
    {"SZJ", "碎纸机", "台", 900},    {"DAH", "档案盒", "个", 15},     {"JS", "胶水", "瓶", 10},
    {"JD", "剪刀", "把", 20},        {"BLT", "便利贴", "本", 10},     {"YGB", "荧光笔", "支", 8},
    {"TZS", "桶装水", "桶", 30},     {"CY", "茶叶", "盒", 500},       {"ZB", "纸杯", "包", 25},
    {"LJD", "垃圾袋", "卷", 15},     {"XSY", "洗手液", "瓶", 40},     {"TB", "拖把", "把", 60},
    {"CXB", "插线板", "个", 120},    {"DC", "电池", "节", 5},         {"WX", "网线", "箱", 600},
    {"UP", "U盘", "个", 150},        {"YDYP", "移动硬盘", "个", 900}, {"KTWX", "空调维修", "次", 800},
    {"BJFW", "保洁服务", "次", 500}, {"KDF", "快递费", "件", 50},     {"HYSZJ", "会议室租金", "天", 2000},
    {"WYF", "物业费", "月", 3000},
};
const char *const Brands[] = {"得力", "晨光", "齐心", "惠普", "联想",   "佳能",     "爱普生", "罗技",
                              "华为", "小米", "公牛", "南孚", "心相印", "农夫山泉", "西湖",   "永辉"};
const char *const Specs[] = {"A4 70g", "A3 80g", "0.5mm 黑色", "大号", "小号",   "标准型", "加厚型", "白色",
                             "蓝色",   "500ml",  "1.5米",      "3米",  "经济型", "豪华型", "10只装"};
const char *const Cities[] = {"北京", "上海", "广州", "深圳", "杭州", "南京", "苏州", "成都",
                              "武汉", "西安", "长沙", "青岛", "厦门", "宁波", "合肥", "郑州"};
const char *const Cores[] = {"华信",   "宏达", "远航", "鑫源", "瑞丰", "博雅", "恒通", "金桥",
                             "新世纪", "东方", "天成", "盛世", "和泰", "明德", "安捷", "康达"};
const char *const Kinds[] = {"科技有限公司",     "商贸有限公司", "物业管理有限公司", "建筑工程有限公司",
                             "餐饮管理有限公司", "实验小学",     "人民医院",         "文化传媒有限公司"};
const char *const Roads[] = {"人民路", "解放路", "中山路", "建设大道", "滨江路", "文化街", "工业园路", "长江路"};
// Repeated entries weight the draw: pick is uniform over the 7 entries, so the first text comes up
// 3 times in 7 and the second 2 in 7.
const char *const PayTypes[] = {"现金", "现金", "现金", "微信", "微信", "支付宝", "转账"};
const char *const Accountants[] = {"王会计", "李敏", "陈静"};
const char *const Payees[] = {"张伟", "刘洋", "赵磊", "孙丽"};
// The empty entries make most draws give no remark: 6 in 10 here, and 8 in 11 for the line remarks
// below.
const char *const MainRemarks[] = {"", "", "", "", "", "", "预付款", "尾款", "押金", "已开发票"};
const char *const LineRemarks[] = {"", "", "", "", "", "", "", "", "赠品", "含税", "已验收"};

// The template takes Size from the array, so entries can be added to a table without other
// changes; the index is uniform over 0 to Size - 1.
template <size_t Size>
QString pick(const char *const (&texts)[Size], std::mt19937 &random)
{
    return QString::fromUtf8(texts[std::uniform_int_distribution<size_t>(0, Size - 1)(random)]);
}

// Both ends are included. Each call takes a draw from the generator it is given.
int uniform(std::mt19937 &random, int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); }

} // namespace

// The sequence is zero-padded to at least 7 digits, so 42 gives the prefix followed by 0000042;
// longer sequences keep all their digits.
QString receiptNumber(int sequence)
{
    return NumberPrefix + QStringLiteral("%1").arg(sequence, 7, 10, QLatin1Char('0'));
}

// The lines of one receipt, drawn from the product list.
QList<ReceiptLine> randomLines(int count, const std::vector<Product> &products, std::mt19937 &random)
{
    QList<ReceiptLine> lines;
    for (int i = 0; i < count; ++i) {
        // products must not be empty, since the index range is 0 to size - 1.
        const Product &p = products[size_t(uniform(random, 0, int(products.size()) - 1))];
        // Quantities from 0.5 to 20 in steps of a half.
        const Decimal num = Decimal::fromUnits(uniform(random, 1, 40) * Decimal::Unit / 2);
        // Each subtotal is rounded to cents here, so a receipt total is the sum of rounded line
        // amounts.
        lines.append({p.name, p.unit, num, p.price, (num * p.price).roundedToCents(), pick(LineRemarks, random)});
    }
    return lines;
}

Decimal totalOf(const QList<ReceiptLine> &lines)
{
    // An empty list returns the default-constructed Decimal.
    Decimal total;
    for (const ReceiptLine &line : lines)
        total += line.subTotal;
    return total;
}

// Binds values in order and runs the statement. As in the access layer, a
// null text is stored as an empty one, never as SQL NULL.
static bool execWith(QSqlQuery &query, const QVariantList &values)
{
    for (int c = 0; c < values.size(); ++c) {
        const QVariant &v = values[c];
        // Indexes are bound by position, from 0, in the order of the statement's placeholders.
        const bool nullText = v.typeId() == QMetaType::QString && v.toString().isNull();
        query.bindValue(c, nullText ? QVariant(QStringLiteral("")) : v);
    }
    // The same prepared statement is run again with new bindings on each call, so it is prepared
    // once per table.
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
    // The seed is fixed, so a given n always writes the same data. randomLines draws from this
    // same generator, so the order of calls below decides every value.
    std::mt19937 random(20261212);
    Filled f;
    // Every early return below leaves before commit is reached.
    Transaction transaction;
    if (!transaction.active())
        return std::nullopt;
    QSqlDatabase db = Database::connection();
    // Filled in bulk, as a restore does: the kept sums wait and are made
    // in one pass at the end.
    const auto runAll = [&db](const QStringList &statements) {
        QSqlQuery query(db);
        for (const QString &sql : statements) {
            if (!query.exec(sql)) {
                std::fprintf(stderr, "fill failed: %s\n", qPrintable(query.lastError().text()));
                return false;
            }
        }
        return true;
    };
    // The kept sums are paused first and rebuilt by the refill statements at the end, inside the
    // same transaction.
    if (!runAll(KeptSums::pauseStatements()))
        return std::nullopt;

    QSqlQuery product(db);
    product.prepare(QStringLiteral("insert into tb_Product (Code, Name, Unit, Price, Remark) values (?, ?, ?, ?, ?)"));
    for (int i = 0; i < ProductCount; ++i) {
        // Product codes join the kind's code and the index padded to 4 digits: i = 7 uses Items[7]
        // and gets DSJ0007. The index keeps each code distinct, and 4 digits cover ProductCount.
        const Item &item = Items[size_t(i) % std::size(Items)];
        const Product p{pick(Brands, random) + QString::fromUtf8(item.name) + QLatin1Char(' ') + pick(Specs, random),
                        QString::fromUtf8(item.unit), Decimal::fromCents(uniform(random, 100, item.maxYuan * 100))};
        // The price goes to the database as a double, while the Decimal stays in f.products for
        // the lines drawn later.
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
        // The phone is "13" and 9 zero-padded digits, always 11 characters.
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
    // Sorting through reverse iterators orders the values from most to fewest days back, so
    // receipt 1 is the oldest.
    std::sort(daysBack.rbegin(), daysBack.rend());
    // The desk writes a few receipts every day: the newest are today's.
    std::fill(daysBack.end() - std::max(5, n / 730), daysBack.end(), 0);

    QSqlQuery main(db);
    main.prepare(QStringLiteral("insert into tb_ReceiptMain (ReceiptNO, ReceiptDate, PayUnit, PayUnitPhone,"
                                " PayUnitAddress, PayType, Accountant, Payee, TotalMoney, TotalMoneyBig, Remark,"
                                " SearchText) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery detail(db);
    detail.prepare(QStringLiteral("insert into tb_ReceiptDetail (\"index\", ReceiptNO, Product, ProUnit, Price, Num,"
                                  " SubTotal, Remark, Money9, Money8, Money7, Money6, Money5, Money4, Money3,"
                                  " Money2, Money1) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Numbering starts at 1. The middle receipt is n / 2, so n = 1000 gives receipt 500.
    for (int i = 1; i <= n; ++i) {
        const QString number = receiptNumber(i);
        const bool middle = i == n / 2;
        if (middle)
            f.middleReceiptNO = number;
        // The middle receipt draws no line count, which shifts every later draw by one compared
        // with a receipt that does.
        const QList<ReceiptLine> lines = randomLines(middle ? 50 : uniform(random, 1, 50), f.products, random);
        const Decimal total = totalOf(lines);
        const PayUnit &u = f.payUnits[size_t(uniform(random, 0, PayUnitCount - 1))];
        const QDateTime date(Now.date().addDays(-daysBack[size_t(i - 1)]),
                             QTime(uniform(random, 8, 15), uniform(random, 0, 59), uniform(random, 0, 59)));
        const QString payType = pick(PayTypes, random);
        const QString accountant = pick(Accountants, random);
        const QString payee = pick(Payees, random);
        const QString remark = pick(MainRemarks, random);
        // The text the receipt is found by, as the store writes it.
        Receipt found;
        found.header.setReceiptNO(number);
        found.header.setPayUnit(u.name);
        found.header.setRemark(remark);
        found.header.total = total;
        found.lines = lines;
        // The order must match the column list of the main insert.
        const QVariantList header = {number,           ReceiptStore::storedDateText(date),
                                     u.name,           u.phone,
                                     u.address,        payType,
                                     accountant,       payee,
                                     total.toDouble(), MoneyToBig(total),
                                     remark,           ReceiptSearch::searchText(found)};
        if (!execWith(main, header))
            return std::nullopt;
        // Line indexes restart at 1 in each receipt.
        int index = 0;
        for (const ReceiptLine &line : lines) {
            const QString amount = line.subTotal.toMoneyText();
            QVariantList values = {++index,
                                   number,
                                   line.product,
                                   line.unit,
                                   line.price.toDouble(),
                                   line.num.toDouble(),
                                   line.subTotal.toDouble(),
                                   line.remark};
            // Nine positions for the nine Money columns, in column order, giving 8 + 9 = 17 values
            // for the 17 placeholders.
            for (int position : {10, 9, 8, 7, 6, 5, 4, 2, 1})
                values << GetMoneyDigit(amount, position);
            if (!execWith(detail, values))
                return std::nullopt;
        }
        f.lineCount += lines.size();
    }
    // The prepared queries are finished before the refill statements and the commit run on the
    // same connection.
    product.finish();
    payUnit.finish();
    main.finish();
    detail.finish();
    // The kept sums are rebuilt in the dialect of the open database. A failure there or in the
    // commit returns nullopt, with no Filled.
    if (!runAll(KeptSums::refillStatements(Database::dialect())) || !transaction.commit())
        return std::nullopt;
    return f;
}

std::optional<Filled> readFilled(int n)
{
    Filled f;
    // The middle number is recomputed from n, so n must be the value given to fill.
    f.middleReceiptNO = receiptNumber(n / 2);
    QSqlQuery products = GetQuery(QStringLiteral("select Name, Unit, Price from tb_Product order by ID"));
    while (products.next())
        f.products.push_back(
            {products.value(0).toString(), products.value(1).toString(), storedDecimal(products.value(2))});
    QSqlQuery payUnits = GetQuery(QStringLiteral("select Name, Phone, Address from tb_PayUnit order by ID"));
    while (payUnits.next())
        f.payUnits.push_back(
            {payUnits.value(0).toString(), payUnits.value(1).toString(), payUnits.value(2).toString()});
    QSqlQuery lines = GetQuery(QStringLiteral("select count(*) from tb_ReceiptDetail"));
    // The result is rejected when the count gives no row or no products or paying parties were
    // read, so an empty database yields nullopt.
    if (!lines.next() || f.products.empty() || f.payUnits.empty())
        return std::nullopt;
    // The count covers every line now in the table, including any stored after fill.
    f.lineCount = lines.value(0).toLongLong();
    return f;
}

QString cacheFile(int n)
{
    // The environment variable wins. Otherwise the folder is under the home folder, and n =
    // 1000000 gives receipts-1000000.db inside it.
    QString folder = qEnvironmentVariable("QUILLORA_BENCH_CACHE");
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.cache/quillora-bench");
    return folder + QStringLiteral("/receipts-%1.db").arg(n);
}

} // namespace BenchDatabase
