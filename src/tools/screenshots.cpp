// quillora-screenshots OUTPUT_DIR DATA_SOURCE_DIR [--desk NAME [--statistics]] [--dark] [--no-skin]
//
// Pictures of the real windows for the user guide. A shop is set up in a
// temporary program folder (the delivered templates, language files and
// settings from DATA_SOURCE_DIR, a new database with a little base data),
// the windows are opened through the main window's own menus and buttons,
// and each is grabbed into OUTPUT_DIR as a PNG. Run it offscreen
// (scripts/make-screenshots.sh) so the pictures follow the program.
//
// With --desk only the desk is taken, as it opens on the screen the program
// runs on: the main window with a receipt being written, into NAME.png, and
// with --statistics the receipt statistics after 统计, into
// NAME-statistics.png. --dark gives the desktop a dark palette first,
// --no-skin switches the skin off.
#include "core/audit/ReceiptBook.h"
#include "core/audit/ReceiptCode.h"
#include "core/base/AppPaths.h"
#include "core/base/Clock.h"
#include "core/basedata/NameListStore.h"
#include "core/basedata/PayUnitStore.h"
#include "core/basedata/ProductStore.h"
#include "core/data/Database.h"
#include "core/data/Schema.h"
#include "core/designer/TemplateDocument.h"
#include "core/i18n/UiText.h"
#include "core/print/FormPrinting.h"
#include "core/print/PrintJob.h"
#include "core/receipt/ReceiptLinesModel.h"
#include "core/receipt/ReceiptStore.h"
#include "core/remote/SecretStore.h"
#include "core/report/ReportRenderer.h"
#include "core/settings/IniHelper.h"
#include "core/users/Session.h"
#include "gui/designer/DesignerScene.h"
#include "gui/designer/frmDesigner.h"
#include "gui/main/frmLogin.h"
#include "gui/main/frmMain.h"
#include "gui/print/CalibrationPage.h"
#include "gui/print/PrintOutput.h"
#include "gui/receipt/ReceiptListModel.h"
#include "gui/remote/frmAdminCheck.h"
#include "gui/remote/frmSqlServer.h"
#include "gui/widgets/WindowPlacement.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

QTextStream &err()
{
    // A single stream, made on first use and shared by every helper. Each message ends with
    // Qt::endl, which flushes it at once.
    static QTextStream stream(stderr);
    return stream;
}

// Copies recursively and stops at the first failure, returning false. It also returns false when
// the source is missing. QFile::copy does not overwrite, so the target tree must not already hold
// the same files.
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
    // Several rounds let events posted while handling earlier events run as well. Work that takes
    // longer must be waited for separately, as takeDesk does for the statistics.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

template <typename T>
T *child(QObject *parent, const char *name)
{
    // Callers get nullptr when the control is missing; the miss is logged by name so a renamed
    // control shows up in the output.
    T *found = parent->findChild<T *>(QLatin1String(name));
    if (!found)
        err() << "no control " << name << Qt::endl;
    return found;
}

bool grab(QWidget *window, const QString &file)
{
    // Settling first lets pending layout and paint events reach the widget before grab renders it.
    settle();
    const bool ok = window->grab().save(file);
    err() << (ok ? "wrote " : "could not write ") << file << Qt::endl;
    return ok;
}

// The window a menu item opened: the visible top-level one that was not
// there before.
QWidget *newTopLevel(const QSet<QWidget *> &before)
{
    // Only the first new visible window is returned. If one action opens several, which one is
    // returned follows the order of topLevelWidgets.
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        if (window->isVisible() && !before.contains(window))
            return window;
    return nullptr;
}

// Grabs the dialog action opens and waits in (exec), after prepare has
// filled it in, and closes it.
bool grabModal(QAction *action, const QString &file, const std::function<void(QDialog *)> &prepare = {})
{
    // A missing action counts as a failed picture.
    if (!action)
        return false;
    bool ok = false;
    // The timer is armed before trigger because trigger does not return until the dialog's exec
    // ends. The timer fires inside the dialog's own event loop after 300 ms, grabs the dialog, and
    // reject ends exec. ok is therefore set before trigger returns.
    QTimer::singleShot(300, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            err() << "no dialog for " << file << Qt::endl;
            return;
        }
        if (prepare)
            prepare(dialog);
        ok = grab(dialog, file);
        // reject closes the dialog as a cancel, so whatever the dialog does on accept is not done.
        dialog->reject();
    });
    action->trigger();
    settle();
    return ok;
}

QSet<QWidget *> visibleTopLevels()
{
    // This snapshot is taken before an action is triggered and compared afterwards by newTopLevel.
    QSet<QWidget *> visible;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        if (window->isVisible())
            visible.insert(window);
    return visible;
}

void addBaseData()
{
    // Adds each value to the given list, in the order given.
    const auto names = [](NameList list, const QStringList &values) {
        for (const QString &value : values)
            NameListStore::insert(list, value);
    };
    // The units, products and paying parties added here are the same names that writeReceipt later
    // types, so the entry grid and the lists find them.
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
    // These are object names on the main window. When either control is missing, nothing is
    // written and the miss has already been logged.
    auto *payUnitBox = child<QComboBox>(main, "cbbPayUnit");
    auto *grid = child<QTableView>(main, "sgAdd");
    if (!payUnitBox || !grid)
        return;
    payUnitBox->setCurrentText(payUnit);
    // editingFinished is emitted by hand because setCurrentText alone does not emit it. Whatever
    // the window does when the clerk leaves the field then runs, just as it does on screen.
    payUnitBox->lineEdit()->editingFinished();
    QAbstractItemModel *model = grid->model();
    for (int row = 0; row < lines.size(); ++row) {
        const Line &line = lines[row];
        // Cells are set through the view's model, so the model's own parsing and recalculation run
        // as they do for typed input. Rows are filled from 0, one per Line.
        model->setData(model->index(row, ReceiptLinesModel::ColProduct), line.product);
        model->setData(model->index(row, ReceiptLinesModel::ColUnit), line.unit);
        model->setData(model->index(row, ReceiptLinesModel::ColNum), line.num);
        model->setData(model->index(row, ReceiptLinesModel::ColPrice), line.price);
    }
    settle();
}

void click(QWidget *main, const char *button)
{
    // Settling after the click lets the click's results, such as a stored receipt or a cleared
    // page, reach the window before the next step.
    if (auto *found = child<QPushButton>(main, button))
        found->click();
    settle();
}

// A dark desktop, as a dark desktop theme gives it.
QPalette darkDesktopPalette()
{
    // The QPalette constructor derives the other roles from the button and window colours. The
    // text roles are then set explicitly to a light grey so text reads on the dark base.
    QPalette palette(QColor(0x35, 0x35, 0x35), QColor(0x2b, 0x2b, 0x2b));
    palette.setColor(QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
    palette.setColor(QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
    palette.setColor(QPalette::ButtonText, QColor(0xe6, 0xe6, 0xe6));
    palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    palette.setColor(QPalette::AlternateBase, QColor(0x2a, 0x2a, 0x2a));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    return palette;
}

void logIn()
{
    // Sets the session directly in place of a real login. Administrator power is used because the
    // menu loop in main counts a disabled item as a failure.
    Session::CurrentUserName = QStringLiteral("admin");
    Session::CurrentRealName = QStringLiteral("管理员");
    Session::CurrentUserPower = Roles::PowerAdmin;
}

// The main window as it opens, with a receipt being written, and (with
// statistics) the receipt statistics after 统计.
bool takeDesk(const QString &name, bool statistics)
{
    // The session is set before TfrmMain is built, so the window is constructed for a logged-in
    // administrator.
    logIn();
    TfrmMain main;
    main.show();
    settle();
    writeReceipt(
        &main, QStringLiteral("北京晨光文化用品有限公司"),
        {{QStringLiteral("复印纸 A4 70克"), QStringLiteral("箱"), QStringLiteral("10"), QStringLiteral("165.00")},
         {QStringLiteral("签字笔 0.5mm 黑色"), QStringLiteral("包"), QStringLiteral("6"), QStringLiteral("18.50")}});
    // The first receipt is stored so the statistics have something to count. The second one is
    // only written, so it shows on the entry page while the desk is grabbed.
    click(&main, "btnOnlyAdd");
    writeReceipt(
        &main, QStringLiteral("上海明远会计师事务所"),
        {{QStringLiteral("硒鼓 HP 88A"), QStringLiteral("个"), QStringLiteral("2"), QStringLiteral("320.00")}});
    bool ok = grab(&main, name + QStringLiteral(".png"));
    if (!statistics) {
        // Closes the database before main returns and the temporary folder goes away.
        Database::close();
        return ok;
    }
    const QSet<QWidget *> before = visibleTopLevels();
    if (auto *action = main.findChild<QAction *>(QStringLiteral("mniStatReceipt")))
        action->trigger();
    settle();
    if (QWidget *statistics = newTopLevel(before)) {
        if (auto *run = child<QPushButton>(statistics, "btnStat"))
            run->click();
        // 50 rounds of settling with 20 ms sleeps give the statistics about a second to finish
        // before the grab.
        for (int i = 0; i < 50; ++i) {
            settle();
            QThread::msleep(20);
        }
        // The desk picture's result is kept; the statistics result is combined with it.
        ok &= grab(statistics, name + QStringLiteral("-statistics.png"));
    }
    Database::close();
    return ok;
}

// The desktop's keyring as most desktops have it, kept in memory here: the
// pictures must not depend on the computer that makes them.
class ShownSecretStore final : public SecretStore
{
public:
    Outcome read(const QString &key, QString *secret) override
    {
        // The secret is filled in only when the key is found; on NotFound it is left as it was.
        if (!m_secrets.contains(key))
            return Outcome::NotFound;
        *secret = m_secrets.value(key);
        return Outcome::Done;
    }
    Outcome write(const QString &key, const QString &secret) override
    {
        // Writing an existing key replaces its secret.
        m_secrets.insert(key, secret);
        return Outcome::Done;
    }
    Outcome remove(const QString &key) override
    {
        // Removing an unknown key still reports Done.
        m_secrets.remove(key);
        return Outcome::Done;
    }

private:
    QHash<QString, QString> m_secrets;
};

// The shared-database windows of the guide's walk-through: the settings
// filled in for a shop's server, a test that meets no server (the plain
// line with 详细信息), and the administrator check of an upload.
bool remoteWindows(QWidget *main, const QString &output)
{
    // The store is static so the pointer handed to setSecretStore stays valid while it is
    // installed. It is uninstalled at the end of the function.
    static ShownSecretStore keyring;
    setSecretStore(&keyring);
    auto *action = main->findChild<QAction *>(QStringLiteral("mniSqlServer"));
    if (!action) {
        err() << "menu item mniSqlServer is missing" << Qt::endl;
        return false;
    }
    action->trigger();
    settle();
    auto *window = main->findChild<TfrmSqlServer *>(QStringLiteral("frmSqlServer"));
    if (!window) {
        err() << "远程连接 did not open" << Qt::endl;
        return false;
    }
    // The port is left empty for the settings picture; the test further on sets its own host and
    // port.
    const QList<QPair<const char *, QString>> values = {{"edDataSource", QStringLiteral("192.168.1.10")},
                                                        {"edtPort", QString()},
                                                        {"edDatabase", QStringLiteral("quillora")},
                                                        {"edUserID", QStringLiteral("quillora")},
                                                        {"edPassword", QStringLiteral("Shop-2026!")}};
    for (const auto &[name, value] : values)
        if (auto *edit = window->findChild<QLineEdit *>(QLatin1String(name)))
            edit->setText(value);
    if (auto *useRemote = window->findChild<QCheckBox *>(QStringLiteral("chkUseRemote")))
        useRemote->setChecked(true);
    // Saving before the grab shows the settings as they are once stored, with the password kept in
    // the in-memory keyring.
    click(window, "btnSave");
    settle();
    bool ok = grab(window, output + QStringLiteral("remote-settings.png"));

    // No server listens on port 1 of this computer: refused at once.
    if (auto *host = window->findChild<QLineEdit *>(QStringLiteral("edDataSource")))
        host->setText(QStringLiteral("127.0.0.1"));
    if (auto *port = window->findChild<QLineEdit *>(QStringLiteral("edtPort")))
        port->setText(QStringLiteral("1"));
    QEventLoop wait;
    // Either the test result or the 15-second timer ends the wait. Both use wait as their context,
    // so they are disconnected when wait is destroyed.
    QObject::connect(window, &TfrmSqlServer::connectionTested, &wait, &QEventLoop::quit);
    QTimer::singleShot(15000, &wait, &QEventLoop::quit);
    click(window, "btnTest");
    // exec runs only while a test is still running. If the test had already finished during the
    // click, its signal would have been missed and exec would wait the full 15 seconds.
    if (window->isTesting())
        wait.exec();
    settle();
    ok &= grab(window, output + QStringLiteral("remote-test-refused.png"));
    window->close();

    // The check window is parented to the main window, shown without exec, grabbed, and closed.
    TfrmAdminCheck check(main);
    check.show();
    settle();
    ok &= grab(&check, output + QStringLiteral("admin-check.png"));
    check.close();
    setSecretStore(nullptr);
    return ok;
}

// What the record adds: the versions of a changed receipt, the question
// why a receipt is voided, and a printed receipt's code checked.
bool recordWindows(TfrmMain *main, const QString &output)
{
    // At least two stored receipts are needed: row 0 is changed and row 1's code is checked. main
    // stores two before calling this.
    auto *list = child<QTableView>(main, "sgList");
    if (!list || list->model()->rowCount() < 2)
        return false;
    const QString changedNO = list->model()->index(0, ReceiptListModel::ColReceiptNO).data().toString();
    const QString checkedNO = list->model()->index(1, ReceiptListModel::ColReceiptNO).data().toString();
    std::optional<Receipt> changed = ReceiptStore::loadReceipt(changedNO);
    if (!changed || changed->lines.size() < 2)
        return false;
    // The repair was dearer than first written.
    ReceiptLine &repair = changed->lines[1];
    repair.price = Decimal::fromInt(180);
    repair.subTotal = repair.price * repair.num;
    repair.remark = QStringLiteral("含配件");
    changed->header.total = repair.subTotal + changed->lines[0].subTotal;
    changed->header.setTotalBig(MoneyToBig(changed->header.total));
    // The change is stored through ReceiptBook as the session's actor, which gives the versions
    // window something to show.
    if (!ReceiptBook::change(Session::actor(), changedNO, *changed))
        return false;

    // Row 0, the receipt just changed, is selected before the versions and void dialogs open.
    list->selectRow(0);
    bool ok = grabModal(child<QAction>(main, "mnReceiptVersions"), output + QStringLiteral("versions.png"),
                        [](QDialog *dialog) { dialog->resize(760, 520); });
    ok &= grabModal(child<QAction>(main, "mnVoidReceipt"), output + QStringLiteral("void-receipt.png"),
                    [](QDialog *dialog) {
                        if (auto *reason = dialog->findChild<QComboBox *>(QStringLiteral("cbbVoidReason")))
                            reason->setEditText(QStringLiteral("客户退货，已退款"));
                    });
    // The code is taken from the stored receipt before the verify dialog opens. If there is no
    // code, this counts as a failure, but the dialog is still grabbed with an empty field.
    const std::optional<ReceiptCode::PrintMarks> marks = ReceiptCode::marksFor(checkedNO);
    ok &= marks && !marks->code.isEmpty();
    ok &= grabModal(child<QAction>(main, "mniVerifyReceipt"), output + QStringLiteral("verify-receipt.png"),
                    [&](QDialog *dialog) {
                        dialog->resize(620, 300);
                        if (auto *code = dialog->findChild<QLineEdit *>(QStringLiteral("edtReceiptCode")))
                            code->setText(marks ? marks->code : QString());
                        if (auto *verify = dialog->findChild<QPushButton *>(QStringLiteral("btnVerifyReceipt")))
                            verify->click();
                    });
    return ok;
}

// The printer the calibration page shows: the machine that takes the
// pictures has none.
class FormPrinterDialogs final : public PrintDialogs
{
public:
    // Only the list of printer names is replaced; everything else comes from PrintDialogs.
    QStringList printerNames() override { return {QStringLiteral("EPSON LQ-630K")}; }
};

// Printing on pre-printed forms: the print mode and the calibration in the
// print settings, the delivered form template in the designer with the
// picture of its form, the 套打 preview, and the form as it comes out of
// the printer.
bool formPrintingWindows(TfrmMain *main, const QString &output)
{
    // The name must match an .fr3 file in the template folder and the entries of the combo boxes
    // below.
    const QString formTemplate = QStringLiteral("连续纸241×93（套打）");
    static FormPrinterDialogs printers;
    // Installed for the whole function and removed at its end.
    setPrintDialogs(&printers);
    bool ok = true;
    {
        const QSet<QWidget *> before = visibleTopLevels();
        child<QAction>(main, "mniPrintSetting")->trigger();
        settle();
        QWidget *window = newTopLevel(before);
        // A window that failed to open leaves all three as nullptr, and the function gives up.
        auto *tabs = window ? child<QTabWidget>(window, "pcPrintSetting") : nullptr;
        auto *templates = window ? child<QComboBox>(window, "cbbFormTemplate") : nullptr;
        auto *calibration = window ? child<CalibrationPage>(window, "tsCalibrate") : nullptr;
        if (!tabs || !templates || !calibration)
            return false;
        templates->setCurrentText(formTemplate);
        // The data-only print mode is chosen and saved before the settings picture is grabbed.
        child<QRadioButton>(window, "rbtnPrintDataOnly")->setChecked(true);
        child<QPushButton>(window, "btnSavePrintMode")->click();
        tabs->setCurrentIndex(2);
        settle();
        ok &= grab(window, output + QStringLiteral("print-settings-form.png"));
        calibration->reload();
        child<QComboBox>(window, "cbbCalibrateTemplate")->setCurrentText(formTemplate);
        child<QDoubleSpinBox>(window, "spnLandedX")->setValue(1.5);
        child<QDoubleSpinBox>(window, "spnLandedY")->setValue(-0.8);
        child<QDoubleSpinBox>(window, "spnLengthCorrection")->setValue(0.2);
        tabs->setCurrentIndex(3);
        settle();
        ok &= grab(window, output + QStringLiteral("print-settings-calibrate.png"));
        tabs->setCurrentIndex(1);
        window->close();
        settle();
    }
    {
        // The document is declared before the designer, so it is destroyed after the designer that
        // uses it.
        TemplateDocument document;
        if (document.open(AppPaths::templateDir() + formTemplate + QStringLiteral(".fr3"))
            != TemplateDocument::Opened::Loaded)
            return false;
        TfrmDesigner designer(&document, main);
        designer.resize(1280, 760);
        designer.show();
        settle();
        // Selecting one object makes the picture show its selection and properties.
        if (auto *scene = designer.findChild<DesignerScene *>())
            scene->setSelection({document.report().findObject(QStringLiteral("mmPayUnitCaption"))});
        settle();
        ok &= grab(&designer, output + QStringLiteral("designer-form.png"));
        designer.close();
    }
    auto *list = child<QTableView>(main, "sgList");
    auto *templates = child<QComboBox>(main, "cbbTemplate");
    // findText returns -1 when the template is not listed; that and a missing list end the
    // function.
    const int templateIndex = templates ? templates->findText(formTemplate) : -1;
    if (!list || templateIndex < 0)
        return false;
    // The template chosen on the main window is remembered and put back at the end, so the later
    // windows see it unchanged.
    const int chosen = templates->currentIndex();
    templates->setCurrentIndex(templateIndex);
    list->selectRow(0);
    {
        const QSet<QWidget *> before = visibleTopLevels();
        click(main, "btnPreviewReceipt");
        if (QWidget *preview = newTopLevel(before)) {
            preview->resize(1000, 520);
            settle();
            ok &= grab(preview, output + QStringLiteral("preview-form.png"));
            preview->close();
        } else {
            ok = false;
        }
    }
    // The form as it leaves the printer: the data printed onto the picture
    // of the paper form.
    const QString number = list->model()->index(0, ReceiptListModel::ColReceiptNO).data().toString();
    // Prepares the first listed receipt with the form template directly, without the preview
    // window.
    if (const std::optional<PreparedPrint> print = PrintJob::prepareReceipt(number, formTemplate);
        print && !print->pages.isEmpty()) {
        const PreparedPage &page = print->pages.first();
        constexpr double Dpi = 150;
        // Page sizes are in millimetres: dividing by 25.4 gives inches, and multiplying by 150
        // gives pixels. A page 210 mm wide, for example, becomes 210 / 25.4 × 150 ≈ 1240 pixels.
        QImage form =
            page.background.scaled(qRound(page.size.width() / 25.4 * Dpi), qRound(page.size.height() / 25.4 * Dpi),
                                   Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&form);
        // pagesForOutput with the receipt's print mode gives the page as it is sent to the
        // printer, painted over the scaled form picture.
        const PreparedPage printed = FormPrinting::pagesForOutput({page}, print->mode, {}).first();
        // Painting into the whole image rectangle maps the page onto the scaled background.
        ReportRenderer::paintPage(painter, printed, QRectF(QPointF(), QSizeF(form.size())));
        painter.end();
        ok &= form.save(output + QStringLiteral("form-printed.png"));
    } else {
        ok = false;
    }
    templates->setCurrentIndex(chosen);
    setPrintDialogs(nullptr);
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    // QApplication rather than QGuiApplication, because the program opens real widget windows.
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 3) {
        err() << "usage: quillora-screenshots OUTPUT_DIR DATA_SOURCE_DIR [--desk NAME [--statistics]] [--dark]"
                 " [--no-skin]"
              << Qt::endl;
        return 2;
    }
    // indexOf returns -1 when --desk is absent, and index 0 is the program itself, hence > 0. When
    // --desk is the last argument, value returns an empty string and the full run is taken.
    const qsizetype deskAt = arguments.indexOf(QStringLiteral("--desk"));
    const QString desk = deskAt > 0 ? arguments.value(deskAt + 1) : QString();
    // The palette is set before any widget is made, so every window picks it up.
    if (arguments.contains(QStringLiteral("--dark")))
        QApplication::setPalette(darkDesktopPalette());
    WindowPlacement::install();
    const QString output = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    const QString dataSource = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(output);

    QTemporaryDir program;
    // A failed copy of any file from the source stops the run.
    if (!program.isValid() || !copyTree(dataSource, program.path() + QStringLiteral("/Data"))) {
        err() << "cannot lay out a program folder from " << dataSource << Qt::endl;
        return 1;
    }
    // Any database copied from the source is removed, so a fresh one is created below.
    QFile::remove(program.path() + QStringLiteral("/Data/Data.db"));
    AppPaths::setProgramDir(program.path());
    QString error;
    if (!Schema::createDatabaseFile(AppPaths::databaseFile(), &error)) {
        err() << "cannot create the database: " << error << Qt::endl;
        return 1;
    }
    // A fixed clock makes the dates shown in the pictures the same on every run.
    Clock::setFixed(QDateTime(QDate(2026, 12, 8), QTime(10, 30, 0)));
    // The user name is stored in the settings for the login window to show.
    IniWriteString(QStringLiteral("Main"), QStringLiteral("LastUserName"), QStringLiteral("admin"));
    setCurrentLanguage(ReadCurrentLanguage());
    // The skin setting is written before any window reads it.
    if (arguments.contains(QStringLiteral("--no-skin")))
        IniWriteBool(QStringLiteral("Main"), QStringLiteral("ActiveSkin"), false);
    // The base data is added for both the desk run and the full run.
    addBaseData();

    bool ok = true;
    // A desk run ends here with takeDesk's result.
    if (!desk.isEmpty())
        return takeDesk(output + desk, arguments.contains(QStringLiteral("--statistics"))) ? 0 : 1;
    {
        // The login window lives only in this block and is gone before the main window opens.
        TfrmLogin login;
        login.show();
        // The login panel, not the whole backdrop around it.
        QWidget *panel = login.findChild<QWidget *>(QStringLiteral("spnlLoginUI"));
        ok &= grab(panel ? panel : &login, output + QStringLiteral("login.png"));
    }

    // No login is performed through the window, so the session is set directly.
    logIn();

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
    // Each btnOnlyAdd stores the receipt just written, giving the list the two receipts that
    // recordWindows needs.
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
    // Clearing the entry page after the grab keeps the third receipt from being stored.
    click(&main, "btnClean");

    // Tab 1 holds the receipt list. Tab 0 is brought back after the record windows.
    auto *pages = child<QTabWidget>(&main, "pgc1");
    if (pages)
        pages->setCurrentIndex(1);
    settle();
    // Row 0 is selected so the preview shows that receipt.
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
    ok &= recordWindows(&main, output);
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
    };
    // Each window is opened, grabbed and closed in turn. A failure is logged and the loop goes on.
    for (const auto &[name, file] : menuWindows) {
        auto *action = main.findChild<QAction *>(QLatin1String(name));
        // A disabled item counts as a failure, as does a missing one.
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
    ok &= formPrintingWindows(&main, output);
    ok &= remoteWindows(&main, output);
    // The main window is grabbed last, after all the other windows have closed.
    ok &= grab(&main, output + QStringLiteral("main.png"));
    if (QWidget *status = main.findChild<QWidget *>(QStringLiteral("stat1")))
        ok &= grab(status, output + QStringLiteral("status-bar.png"));
    // Closes the database before the temporary program folder is removed.
    Database::close();
    return ok ? 0 : 1;
}
