// quillora-screenshots OUTPUT_DIR DATA_SOURCE_DIR
//
// Pictures of the real windows for the user guide. A shop is set up in a
// temporary program folder (the delivered templates, language files and
// settings from DATA_SOURCE_DIR, a new database with a little base data),
// the windows are opened through the main window's own menus and buttons,
// and each is grabbed into OUTPUT_DIR as a PNG. Run it offscreen
// (scripts/make-screenshots.sh) so the pictures follow the program.
#include "core/base/AppPaths.h"
#include "core/base/Clock.h"
#include "core/basedata/NameListStore.h"
#include "core/basedata/PayUnitStore.h"
#include "core/basedata/ProductStore.h"
#include "core/data/Database.h"
#include "core/data/Schema.h"
#include "core/i18n/UiText.h"
#include "core/receipt/ReceiptLinesModel.h"
#include "core/settings/IniHelper.h"
#include "core/users/Session.h"
#include "gui/main/frmLogin.h"
#include "gui/main/frmMain.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

namespace {

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

bool copyTree(const QString &from, const QString &to)
{
    const QDir source(from);
    if (!source.exists())
        return false;
    QDir().mkpath(to);
    const QFileInfoList entries = source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir() ? !copyTree(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

// Lets queued events (timers started on show, list refreshes) run.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

template <typename T>
T *child(QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    if (!found)
        err() << "no control " << name << Qt::endl;
    return found;
}

bool grab(QWidget *window, const QString &file)
{
    settle();
    const bool ok = window->grab().save(file);
    err() << (ok ? "wrote " : "could not write ") << file << Qt::endl;
    return ok;
}

// The window a menu item opened: the visible top-level one that was not
// there before.
QWidget *newTopLevel(const QSet<QWidget *> &before)
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        if (window->isVisible() && !before.contains(window))
            return window;
    return nullptr;
}

QSet<QWidget *> visibleTopLevels()
{
    QSet<QWidget *> visible;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        if (window->isVisible())
            visible.insert(window);
    return visible;
}

void addBaseData()
{
    const auto names = [](NameList list, const QStringList &values) {
        for (const QString &value : values)
            NameListStore::insert(list, value);
    };
    names(NameList::ProductUnit, {QStringLiteral("箱"), QStringLiteral("包"), QStringLiteral("个"),
                                  QStringLiteral("台"), QStringLiteral("次")});
    names(NameList::PayType,
          {QStringLiteral("银行转账"), QStringLiteral("支付宝"), QStringLiteral("微信"), QStringLiteral("现金")});
    names(NameList::Accountant, {QStringLiteral("王会计")});
    names(NameList::Payee, {QStringLiteral("李娜")});
    names(NameList::Remark, {QStringLiteral("货已当面点清"), QStringLiteral("款已付清")});

    const QList<ProductInput> products = {
        {QStringLiteral("P001"), QStringLiteral("复印纸 A4 70克"), QStringLiteral("箱"), QStringLiteral("165.00"), {}},
        {QStringLiteral("P002"),
         QStringLiteral("签字笔 0.5mm 黑色"),
         QStringLiteral("包"),
         QStringLiteral("18.50"),
         {}},
        {QStringLiteral("P003"), QStringLiteral("文件夹 A4 蓝色"), QStringLiteral("个"), QStringLiteral("6.80"), {}},
        {QStringLiteral("P004"), QStringLiteral("硒鼓 HP 88A"), QStringLiteral("个"), QStringLiteral("320.00"), {}},
        {QStringLiteral("P005"), QStringLiteral("打印机上门维修"), QStringLiteral("次"), QStringLiteral("150.00"), {}},
    };
    for (const ProductInput &product : products)
        ProductStore::insert(product);

    PayUnitStore::insert(QStringLiteral("北京晨光文化用品有限公司"), QStringLiteral("010-62345678"),
                         QStringLiteral("北京市海淀区中关村大街 27 号"));
    PayUnitStore::insert(QStringLiteral("上海明远会计师事务所"), QStringLiteral("021-58881234"),
                         QStringLiteral("上海市浦东新区世纪大道 100 号"));
}

struct Line
{
    QString product;
    QString unit;
    QString num;
    QString price;
};

// Writes a receipt on the entry page the way a clerk does: the paying
// party, then each line's cells.
void writeReceipt(QWidget *main, const QString &payUnit, const QList<Line> &lines)
{
    auto *payUnitBox = child<QComboBox>(main, "cbbPayUnit");
    auto *grid = child<QTableView>(main, "sgAdd");
    if (!payUnitBox || !grid)
        return;
    payUnitBox->setCurrentText(payUnit);
    payUnitBox->lineEdit()->editingFinished();
    QAbstractItemModel *model = grid->model();
    for (int row = 0; row < lines.size(); ++row) {
        const Line &line = lines[row];
        model->setData(model->index(row, ReceiptLinesModel::ColProduct), line.product);
        model->setData(model->index(row, ReceiptLinesModel::ColUnit), line.unit);
        model->setData(model->index(row, ReceiptLinesModel::ColNum), line.num);
        model->setData(model->index(row, ReceiptLinesModel::ColPrice), line.price);
    }
    settle();
}

void click(QWidget *main, const char *button)
{
    if (auto *found = child<QPushButton>(main, button))
        found->click();
    settle();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        err() << "usage: quillora-screenshots OUTPUT_DIR DATA_SOURCE_DIR" << Qt::endl;
        return 2;
    }
    const QString output = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    const QString dataSource = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(output);

    QTemporaryDir program;
    if (!program.isValid() || !copyTree(dataSource, program.path() + QStringLiteral("/Data"))) {
        err() << "cannot lay out a program folder from " << dataSource << Qt::endl;
        return 1;
    }
    QFile::remove(program.path() + QStringLiteral("/Data/Data.db"));
    AppPaths::setProgramDir(program.path());
    QString error;
    if (!Schema::createDatabaseFile(AppPaths::databaseFile(), &error)) {
        err() << "cannot create the database: " << error << Qt::endl;
        return 1;
    }
    Clock::setFixed(QDateTime(QDate(2026, 12, 8), QTime(10, 30, 0)));
    IniWriteString(QStringLiteral("Main"), QStringLiteral("LastUserName"), QStringLiteral("admin"));
    setCurrentLanguage(ReadCurrentLanguage());
    addBaseData();

    bool ok = true;
    {
        TfrmLogin login;
        login.show();
        // The login panel, not the whole backdrop around it.
        QWidget *panel = login.findChild<QWidget *>(QStringLiteral("spnlLoginUI"));
        ok &= grab(panel ? panel : &login, output + QStringLiteral("login.png"));
    }

    Session::CurrentUserName = QStringLiteral("admin");
    Session::CurrentRealName = QStringLiteral("管理员");
    Session::CurrentUserPower = Roles::PowerAdmin;

    TfrmMain main;
    main.resize(1180, 760);
    main.show();
    settle();

    // A few stored receipts for the list, the preview and the statistics.
    writeReceipt(
        &main, QStringLiteral("北京晨光文化用品有限公司"),
        {{QStringLiteral("复印纸 A4 70克"), QStringLiteral("箱"), QStringLiteral("10"), QStringLiteral("165.00")},
         {QStringLiteral("签字笔 0.5mm 黑色"), QStringLiteral("包"), QStringLiteral("6"), QStringLiteral("18.50")},
         {QStringLiteral("文件夹 A4 蓝色"), QStringLiteral("个"), QStringLiteral("20"), QStringLiteral("6.80")}});
    click(&main, "btnOnlyAdd");
    writeReceipt(
        &main, QStringLiteral("上海明远会计师事务所"),
        {{QStringLiteral("硒鼓 HP 88A"), QStringLiteral("个"), QStringLiteral("2"), QStringLiteral("320.00")},
         {QStringLiteral("打印机上门维修"), QStringLiteral("次"), QStringLiteral("1"), QStringLiteral("150.00")}});
    click(&main, "btnOnlyAdd");

    // The receipt being written, as the clerk sees it before storing.
    writeReceipt(
        &main, QStringLiteral("北京晨光文化用品有限公司"),
        {{QStringLiteral("复印纸 A4 70克"), QStringLiteral("箱"), QStringLiteral("5"), QStringLiteral("165.00")},
         {QStringLiteral("硒鼓 HP 88A"), QStringLiteral("个"), QStringLiteral("1"), QStringLiteral("320.00")}});
    ok &= grab(&main, output + QStringLiteral("receipt-entry.png"));
    click(&main, "btnClean");

    auto *pages = child<QTabWidget>(&main, "pgc1");
    if (pages)
        pages->setCurrentIndex(1);
    settle();
    if (auto *list = child<QTableView>(&main, "sgList"))
        list->selectRow(0);
    ok &= grab(&main, output + QStringLiteral("receipt-list.png"));

    {
        const QSet<QWidget *> before = visibleTopLevels();
        click(&main, "btnPreviewReceipt");
        if (QWidget *preview = newTopLevel(before)) {
            preview->resize(1000, 760);
            ok &= grab(preview, output + QStringLiteral("preview.png"));
            preview->close();
        } else {
            err() << "the preview did not open" << Qt::endl;
            ok = false;
        }
    }
    if (pages)
        pages->setCurrentIndex(0);

    // Windows opened from the menus, in the order the guide shows them.
    const QList<QPair<const char *, QString>> menuWindows = {
        {"mniProduct", QStringLiteral("products.png")},
        {"mniPayUnit", QStringLiteral("pay-units.png")},
        {"mniProductUnit", QStringLiteral("product-units.png")},
        {"mniReceiptNO", QStringLiteral("numbering.png")},
        {"mniPrintSetting", QStringLiteral("print-settings.png")},
        {"mniTemplate", QStringLiteral("templates.png")},
        {"mniUser", QStringLiteral("users.png")},
        {"mniBackup", QStringLiteral("backup.png")},
        {"mniRestore", QStringLiteral("restore.png")},
        {"mniStatReceipt", QStringLiteral("receipt-statistics.png")},
        {"mniTranslate", QStringLiteral("custom-texts.png")},
        {"mniSqlServer", QStringLiteral("remote-settings.png")},
    };
    for (const auto &[name, file] : menuWindows) {
        auto *action = main.findChild<QAction *>(QLatin1String(name));
        if (!action || !action->isEnabled()) {
            err() << "menu item " << name << " is missing or disabled" << Qt::endl;
            ok = false;
            continue;
        }
        const QSet<QWidget *> before = visibleTopLevels();
        action->trigger();
        settle();
        QWidget *window = newTopLevel(before);
        if (!window) {
            err() << "menu item " << name << " opened no window" << Qt::endl;
            ok = false;
            continue;
        }
        ok &= grab(window, output + file);
        window->close();
        settle();
    }
    ok &= grab(&main, output + QStringLiteral("main.png"));
    Database::close();
    return ok ? 0 : 1;
}
