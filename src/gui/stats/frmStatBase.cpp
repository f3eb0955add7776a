/*
 * Builds the condition panel that the receipt and sales statistics windows share, and runs a
 * statistics query from it. The constructor creates the controls and pairs each condition check
 * box with its inputs and settings key in m_conditions. It also wires the refresh pictures and the
 * 统计 button. A subclass then calls gridOrChart, layOut and LoadConditions in that order, because
 * LoadConditions needs the result stack. A run copies the inputs into m_runConditions and hands
 * them to the subclass's runStatistics; when the subclass shows the result through showSum, that
 * copy becomes m_shownConditions, which resultNotes describes in exports. The display style picks
 * the grid or chart page of the stack, and the chart is rebuilt from the subclass's chartData.
 */
#include "gui/stats/frmStatBase.h"

#include "core/base/Clock.h"
#include "core/i18n/UiText.h"
#include "core/messages/MessageBoxes.h"
#include "core/settings/IniHelper.h"
#include "core/stats/StatRunner.h"
#include "gui/stats/StatChart.h"
#include "gui/stats/StatModels.h"
#include "gui/widgets/ClickableImage.h"
#include "gui/widgets/ComboHelper.h"
#include "gui/widgets/Desktop.h"
#include "gui/widgets/FileDialogs.h"
#include "gui/widgets/NameComboFollower.h"
#include "gui/widgets/Named.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Settings section that holds the condition switches and the display style for both windows.
const QString Main = QStringLiteral("Main");

// Refresh picture placed beside a name list, using the style's standard reload icon; the
// constructor connects its click to reloading that list.
ClickableImage *refreshImage(const char *name, QWidget *parent)
{
    auto *image = named(new ClickableImage(parent->style()->standardIcon(QStyle::SP_BrowserReload), 16, parent), name);
    image->setToolTip(tx("刷新"));
    return image;
}

QDateEdit *dateEdit(const char *name, QWidget *parent)
{
    auto *edit = named(new QDateEdit(parent), name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setMinimumWidth(110);
    return edit;
}

// Sizes the box to about 12 characters rather than to its longest item, so a long entry does not
// widen the window; 150 pixels is still the floor.
QComboBox *listBox(const char *name, QWidget *parent)
{
    // Only the items can be chosen: no free typing.
    auto *box = named(new QComboBox(parent), name);
    box->setEditable(false);
    box->setMinimumWidth(150);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(12);
    return box;
}

// Puts widgets in a borderless horizontal strip with a trailing stretch, so a grid cell keeps them
// left-aligned at their natural widths instead of spreading them across the cell.
QWidget *row(QWidget *parent, std::initializer_list<QWidget *> widgets)
{
    auto *holder = new QWidget(parent);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (QWidget *w : widgets)
        layout->addWidget(w);
    layout->addStretch(1);
    return holder;
}

} // namespace

// The flags make a normal top-level window with minimize, maximize and close buttons;
// setModal(false) keeps other windows usable while it is open.
TfrmStatBase::TfrmStatBase(const QString &caption, const ControlNames &names, QWidget *owner)
    : QDialog(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                         | Qt::WindowCloseButtonHint)
{
    setWindowTitle(caption);
    setModal(false);
    resize(1100, 700);

    grpCondition = named(new QGroupBox(QStringLiteral("统计条件"), this), "grpCondition");
    QWidget *g = grpCondition;
    chkReceiptDate = named(new QCheckBox(QStringLiteral("开单日期"), g), "chkReceiptDate");
    // These names come from the subclass, because the two windows name these controls differently;
    // the remaining controls get fixed names.
    deBegin = dateEdit(names.begin, g);
    lblTo = named(new QLabel(QStringLiteral("至"), g), "lblTo");
    deEnd = dateEdit(names.end, g);
    chkReceiptNO = named(new QCheckBox(QStringLiteral("收据编号"), g), "chkReceiptNO");
    edtReceiptNO = named(new QLineEdit(g), "edtReceiptNO");
    edtReceiptNO->setMinimumWidth(150);
    chkPayUnit = named(new QCheckBox(QStringLiteral("交款单位"), g), "chkPayUnit");
    cbPayUnit = listBox(names.payUnit, g);
    cbPayUnit->setMinimumWidth(220);
    imgRefreshPayUnit = refreshImage("imgRefreshPayUnit", g);
    chkPayType = named(new QCheckBox(QStringLiteral("付款方式"), g), "chkPayType");
    cbPayType = listBox(names.payType, g);
    imgRefreshPayType = refreshImage("imgRefreshPayType", g);
    chkAccountant = named(new QCheckBox(QStringLiteral("会计"), g), "chkAccountant");
    cbAccountant = listBox(names.accountant, g);
    imgRefreshAccountant = refreshImage("imgRefreshAccountant", g);
    chkPayee = named(new QCheckBox(QStringLiteral("收款人"), g), "chkPayee");
    cbPayee = listBox(names.payee, g);
    imgRefreshPayee = refreshImage("imgRefreshPayee", g);
    chkProduct = named(new QCheckBox(QStringLiteral("产品"), g), "chkProduct");
    edtProduct = named(new QLineEdit(g), "edtProduct");
    edtProduct->setMinimumWidth(150);
    edtProduct->setPlaceholderText(tx("产品名称或其中几个字"));
    lblShowStyle = named(new QLabel(QStringLiteral("显示方式"), g), "lblShowStyle");
    cbShowStyle = listBox(names.showStyle, g);
    // The items must stay in ShowStyle order, because the current index is compared with Grid and
    // passed to buildStatChart as the chart style.
    cbShowStyle->addItems(
        {tx("数值显示"), tx("条型图表"), tx("饼型图表"), tx("折线图表"), tx("区域图表"), tx("点型图表")});
    btnStat = named(new QPushButton(QStringLiteral("统计"), g), "btnStat");
    btnExportExcel = named(new QPushButton(QStringLiteral("导出Excel"), g), "btnExportExcel");
    btnExportDoc = named(new QPushButton(QStringLiteral("导出Word"), g), "btnExportDoc");
    btnExportHtml = named(new QPushButton(QStringLiteral("导出Html"), g), "btnExportHtml");
    // Enter anywhere in the conditions runs the statistics.
    for (QPushButton *button : {btnExportExcel, btnExportDoc, btnExportHtml})
        button->setAutoDefault(false);
    btnStat->setDefault(true);

    // Two conditions a row, so the window fits a small or scaled screen.
    auto *fields = new QGridLayout(grpCondition);
    fields->setHorizontalSpacing(8);
    fields->addWidget(chkReceiptDate, 0, 0);
    fields->addWidget(row(g, {deBegin, lblTo, deEnd}), 0, 1);
    fields->addWidget(chkReceiptNO, 0, 2);
    fields->addWidget(row(g, {edtReceiptNO}), 0, 3);
    fields->addWidget(chkPayUnit, 1, 0);
    fields->addWidget(row(g, {cbPayUnit, imgRefreshPayUnit}), 1, 1);
    fields->addWidget(chkPayType, 1, 2);
    fields->addWidget(row(g, {cbPayType, imgRefreshPayType}), 1, 3);
    fields->addWidget(chkAccountant, 2, 0);
    fields->addWidget(row(g, {cbAccountant, imgRefreshAccountant}), 2, 1);
    fields->addWidget(chkPayee, 2, 2);
    fields->addWidget(row(g, {cbPayee, imgRefreshPayee}), 2, 3);
    fields->addWidget(chkProduct, 3, 0);
    fields->addWidget(row(g, {edtProduct}), 3, 1);
    fields->addWidget(lblShowStyle, 3, 2);
    fields->addWidget(row(g, {cbShowStyle}), 3, 3);
    // The buttons span all four columns of row 4; column 3 takes the spare width, so the inputs in
    // column 1 keep their size.
    fields->addWidget(row(g, {btnStat, btnExportExcel, btnExportDoc, btnExportHtml}), 4, 0, 1, 4);
    fields->setColumnStretch(3, 1);

    dbcht1 = named(new QChartView(this), "dbcht1");
    dbcht1->setRenderHint(QPainter::Antialiasing);
    // The chart stays empty until the first run; refreshChart swaps in a built one.
    dbcht1->setChart(buildStatChart(ChartData(), BarChart));
    lblSum = named(new QLabel(this), "lblSum");
    lblSum->setProperty("translate", false);
    lblSum->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Each entry ties a check box to the inputs it enables and to the settings key its state is
    // stored under. LoadConditions and conditionClick both walk this list, so a new condition
    // needs an entry here as well as a field in conditions().
    m_conditions = {
        {chkReceiptDate, {deBegin, deEnd}, QStringLiteral("StatReceiptDate")},
        {chkReceiptNO, {edtReceiptNO}, QStringLiteral("StatReceiptNO")},
        {chkPayUnit, {cbPayUnit}, QStringLiteral("StatPayUnit")},
        {chkPayType, {cbPayType}, QStringLiteral("StatPayType")},
        {chkAccountant, {cbAccountant}, QStringLiteral("StatAccount")},
        {chkPayee, {cbPayee}, QStringLiteral("StatPayee")},
        {chkProduct, {edtProduct}, QStringLiteral("StatProduct")},
    };
    // clicked fires only on user action, so the setChecked calls in LoadConditions do not write
    // the setting back.
    for (const Condition &condition : std::as_const(m_conditions))
        connect(condition.box, &QCheckBox::clicked, this, [this, condition] { conditionClick(condition); });

    // Table name and list for each refresh picture. The follower below uses the same pairs, and
    // LoadConditions uses them keyed by check box, so all three must agree.
    const QList<QPair<ClickableImage *, QPair<QString, QComboBox *>>> refreshers = {
        {imgRefreshPayUnit, {QStringLiteral("tb_PayUnit"), cbPayUnit}},
        {imgRefreshPayType, {QStringLiteral("tb_PayType"), cbPayType}},
        {imgRefreshAccountant, {QStringLiteral("tb_Accountant"), cbAccountant}},
        {imgRefreshPayee, {QStringLiteral("tb_Payee"), cbPayee}},
    };
    for (const auto &refresher : refreshers) {
        const QString table = refresher.second.first;
        QComboBox *combo = refresher.second.second;
        // Only the table name and the list pointer are captured, so a click reloads just that one
        // list.
        connect(refresher.first, &ClickableImage::clicked, this, [table, combo] { RefreshNameCombo(table, combo); });
    }
    // Base data changed meanwhile shows at once; the conditions chosen stay.
    auto *follower = new NameComboFollower(this);
    for (const auto &refresher : refreshers)
        follower->follow(refresher.second.first, refresher.second.second);

    connect(btnStat, &QPushButton::clicked, this, &TfrmStatBase::btnStatClick);
    // The runner reports failures to this class; the subclasses connect its result signals
    // themselves.
    m_runner = new StatRunner(this);
    connect(m_runner, &StatRunner::failed, this, &TfrmStatBase::showFailure);
}

// Installs the dialog's layout, so a subclass calls it once, after its result area is built.
void TfrmStatBase::layOut(QWidget *result)
{
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 8);
    page->addWidget(grpCondition);
    page->addWidget(result, 1);
}

// The grid is added first, so widget(0) is always the grid and the chart view is the other page;
// LoadConditions and cbShowStyleChange rely on that order.
QStackedWidget *TfrmStatBase::gridOrChart(QTableView *grid)
{
    m_resultStack = new QStackedWidget(this);
    m_resultStack->addWidget(grid);
    m_resultStack->addWidget(dbcht1);
    return m_resultStack;
}

void TfrmStatBase::LoadConditions()
{
    // A stored style outside the item range, say 9 with six items, falls back to 0, the grid.
    const int style = IniReadInteger(Main, QStringLiteral("StatShowStyle"), 0);
    cbShowStyle->setCurrentIndex(style >= 0 && style < cbShowStyle->count() ? style : 0);
    m_resultStack->setCurrentWidget(cbShowStyle->currentIndex() == Grid ? m_resultStack->widget(0) : dbcht1);

    const QDate today = Clock::today();
    // The dates are not stored: every load resets them to run from the first of this month to
    // today, e.g. from the 1st to the 17th when loaded on the 17th.
    deBegin->setDate(QDate(today.year(), today.month(), 1));
    deEnd->setDate(today);

    const QMap<QCheckBox *, QPair<QString, QComboBox *>> lists = {
        {chkPayUnit, {QStringLiteral("tb_PayUnit"), cbPayUnit}},
        {chkPayType, {QStringLiteral("tb_PayType"), cbPayType}},
        {chkAccountant, {QStringLiteral("tb_Accountant"), cbAccountant}},
        {chkPayee, {QStringLiteral("tb_Payee"), cbPayee}},
    };
    // On first use only the dates count: this month's receipts.
    for (const Condition &condition : std::as_const(m_conditions)) {
        // The inputs follow the box in either case, so a switch stored as off leaves its inputs
        // disabled.
        condition.box->setChecked(IniReadBool(Main, condition.key, condition.box == chkReceiptDate));
        for (QWidget *input : condition.inputs)
            input->setEnabled(condition.box->isChecked());
        // Only the four name lists are filled from their tables; the date, receipt number and
        // product inputs have nothing to load.
        if (lists.contains(condition.box))
            BindNameCombo(lists.value(condition.box).first, lists.value(condition.box).second);
    }
    // Connected only now: selecting the stored style while loading neither
    // stores it again nor touches the export buttons.
    connect(cbShowStyle, qOverload<int>(&QComboBox::currentIndexChanged), this, &TfrmStatBase::cbShowStyleChange,
            Qt::UniqueConnection);
}

void TfrmStatBase::conditionClick(const Condition &condition)
{
    // Runs only on a user click. The inputs are enabled or disabled at once and the switch is
    // stored; if storing fails the user is told, but the change on screen stays.
    const bool on = condition.box->isChecked();
    for (QWidget *input : condition.inputs)
        input->setEnabled(on);
    if (!IniWriteBool(Main, condition.key, on))
        TellSettingNotStored();
}

void TfrmStatBase::cbShowStyleChange(int index)
{
    // A failed write is reported, but the new style still takes effect below.
    if (!IniWriteInteger(Main, QStringLiteral("StatShowStyle"), index))
        TellSettingNotStored();
    // The exports write the grid, which only the first style shows.
    for (QPushButton *button : {btnExportExcel, btnExportDoc, btnExportHtml})
        button->setEnabled(index == Grid);
    // Index 0 shows the grid page. For example, choosing 饼型图表 (index 2, PieChart) turns the
    // exports off, shows the chart view and has refreshChart rebuild the chart as a pie.
    m_resultStack->setCurrentWidget(index == Grid ? m_resultStack->widget(0) : dbcht1);
    refreshChart();
}

// A field is left unset when its box is off, and the product is also left unset when it holds only
// spaces; resultNotes lists unset fields as absent. List values are taken as their shown text.
StatConditions TfrmStatBase::conditions() const
{
    StatConditions c;
    if (chkReceiptDate->isChecked()) {
        c.begin = deBegin->date();
        c.end = deEnd->date();
    }
    if (chkReceiptNO->isChecked())
        c.receiptNO = edtReceiptNO->text().trimmed();
    if (chkPayUnit->isChecked())
        c.payUnit = cbPayUnit->currentText();
    if (chkPayType->isChecked())
        c.payType = cbPayType->currentText();
    if (chkAccountant->isChecked())
        c.accountant = cbAccountant->currentText();
    if (chkPayee->isChecked())
        c.payee = cbPayee->currentText();
    if (chkProduct->isChecked() && !edtProduct->text().trimmed().isEmpty())
        c.product = edtProduct->text().trimmed();
    return c;
}

void TfrmStatBase::btnStatClick()
{
    // The sum line reports a running query before the inputs are read. m_runConditions is the copy
    // that showSum later records for the shown result, so inputs edited during the run do not
    // change the notes of that result.
    showRunning();
    m_runConditions = conditions();
    runStatistics(m_runConditions);
}

bool TfrmStatBase::isRunning() const { return m_runner->isRunning(); }

void TfrmStatBase::waitForRun() { m_runner->waitForThreads(); }

void TfrmStatBase::refreshChart()
{
    // With the grid shown, no chart is built.
    if (cbShowStyle->currentIndex() == Grid)
        return;
    QChart *old = dbcht1->chart();
    // Before the first run chartData is empty, so an empty chart of the chosen style is shown.
    dbcht1->setChart(buildStatChart(chartData().value_or(ChartData()), cbShowStyle->currentIndex()));
    // setChart does not delete the chart it replaces, so the old chart is deleted only after the
    // new one is installed.
    delete old;
}

void TfrmStatBase::showSum(const QString &text)
{
    // Only here does the run's copy become the shown conditions, so a failed run leaves the notes
    // of the previous result in place.
    m_shownConditions = m_runConditions;
    lblSum->setText(text);
}

void TfrmStatBase::showRunning() { lblSum->setText(tx("正在统计…")); }

void TfrmStatBase::showFailure(const QString &error)
{
    lblSum->setText(tx("统计失败"));
    ShowErrorReport(QStringLiteral("btnStatClick"), QStringLiteral("SQLiteError"), error);
    // resultShown is emitted on failure too, so anything waiting for a run to end is released
    // either way.
    emit resultShown();
}

QString TfrmStatBase::statTimeFileName() const
{
    return windowTitle() + QStringLiteral("(统计时间") + Clock::today().toString(QStringLiteral("yyyy年MM月dd日"))
           + QLatin1Char(')');
}

QString TfrmStatBase::exportTimeNote()
{
    // Uses Clock::now, so the note follows the application clock just as the file name does.
    return tx("导出时间：%1").arg(Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

ExportTable TfrmStatBase::statTable(const QAbstractItemModel *model, const QList<int> &widths) const
{
    // Fills the parts both windows share; the caller adds notes and totals and may replace the
    // title. rawValueRole names the model role that gives unformatted values.
    ExportTable table;
    table.title = windowTitle();
    table.model = model;
    table.widths = widths;
    table.rawValueRole = StatTableModel::RawValueRole;
    return table;
}

QStringList TfrmStatBase::resultNotes() const
{
    QStringList notes;
    // Before any result has been shown, only the export time is listed.
    if (m_shownConditions) {
        const StatConditions &c = *m_shownConditions;
        // The period is printed only when both dates are set; conditions() sets them together, so
        // otherwise all dates are meant.
        notes << (c.begin && c.end ? tx("统计期间：%1 至 %2")
                                         .arg(c.begin->toString(QStringLiteral("yyyy-MM-dd")),
                                              c.end->toString(QStringLiteral("yyyy-MM-dd")))
                                   : tx("统计期间：全部日期"));
        QStringList others;
        if (c.receiptNO)
            others << tx("收据编号包含“%1”").arg(*c.receiptNO);
        if (c.product)
            others << tx("产品包含“%1”").arg(*c.product);
        const QList<QPair<QString, std::optional<QString>>> names = {{tx("交款单位"), c.payUnit},
                                                                     {tx("付款方式"), c.payType},
                                                                     {tx("会计"), c.accountant},
                                                                     {tx("收款人"), c.payee}};
        for (const auto &[label, value] : names) {
            if (value)
                others << label + QStringLiteral("：") + *value;
        }
        // For example, with only 会计 on and set to X, the line reads 其他条件：会计：X; with nothing on, it
        // reads 其他条件：无.
        notes << tx("其他条件：%1").arg(others.isEmpty() ? tx("无") : others.join(QStringLiteral("；")));
    }
    notes << exportTimeNote();
    return notes;
}

void TfrmStatBase::exportGrid(ExportFormat format, const ExportTable &table, const QString &suggestedName)
{
    // LibreOffice took three minutes to open a Word table of 3,000 rows; a
    // workbook of a million rows opens at once.
    constexpr int WordRowLimit = 1000;
    const int rows = table.model->rowCount();
    // For example, 1,200 rows asks first, with No as the default, while 1,000 rows does not; Excel
    // and Html exports never ask.
    if (format == ExportFormat::Word && rows > WordRowLimit
        && !ShowConfirmDefaultNo(tx("要导出的表格有 %1 行，这样大的Word文档打开很慢，甚至打不开。").arg(rows)
                                 + QStringLiteral("\r") + tx("建议改用“导出Excel”。仍要导出Word吗？")))
        return;
    const QString extension = exportExtension(format);
    QString file = fileDialogs().saveFileName(this, suggestedName, extension, exportFilter(format));
    // An empty name means the dialog was cancelled, so nothing is written.
    if (file.isEmpty())
        return;
    // A name typed without a suffix gets the format's extension; a name with any suffix is kept as
    // typed, e.g. report.txt stays report.txt.
    if (QFileInfo(file).suffix().isEmpty())
        file += QLatin1Char('.') + extension;

    // Long exports show their progress and can be stopped; the window
    // keeps painting meanwhile.
    QProgressDialog progress(tx("正在导出…"), tx("取消"), 0, rows, this);
    // Window-modal, so only this window is blocked. The dialog appears only if the export takes
    // more than 400 ms. autoClose is off, so reaching the maximum does not close the dialog before
    // the outcome is handled.
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);
    progress.setAutoClose(false);
    // The callback reports the rows done and returns false once Cancel is pressed, which stops
    // exportTable; the second count is not used.
    const ExportOutcome outcome = exportTable(format, table, file, [&progress](int done, int) {
        progress.setValue(done);
        return !progress.wasCanceled();
    });
    progress.close();
    if (outcome.ok) {
        // Nothing else shows where the file went; it is usually wanted at once.
        if (ShowConfirm(tx("导出成功！") + QStringLiteral("\r") + QDir::toNativeSeparators(file) + QStringLiteral("\r")
                        + tx("是否现在打开？")))
            Desktop::openFile(file);
    } else if (!outcome.cancelled) {
        ShowError(tx("导出失败：%1").arg(outcome.error));
    }
}
