/*
 * Builds the receipt statistics window on the shared base. A vertical splitter holds the receipt
 * list, stacked with the chart and with the sum line below, and the line list of the current
 * receipt. A run's result arrives through the runner's receiptsReady signal, fills the receipt
 * model and clears the lines. Moving to a receipt, by click or by key, loads its lines from
 * ReceiptStore into the line model. Both lists export through exportGrid with their shown column
 * widths: the receipt list in three formats with the run's notes, the line list to Excel only.
 */
#include "gui/stats/frmStatReceipt.h"

#include "core/i18n/UiText.h"
#include "core/receipt/ReceiptStore.h"
#include "core/stats/StatRunner.h"
#include "gui/i18n/LanguageHelper.h"
#include "gui/stats/StatModels.h"
#include "gui/widgets/GridLook.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The date column is wide enough for the time as well; up to 总金额 the
// columns fit the window's first size, so the amounts are seen whole.
const QList<int> MainWidths = {50, 130, 150, 150, 100, 120, 80, 70, 70, 110, 150};
// Line-list widths, applied by InitGrid from the first column on; any column past the end of a
// list keeps the view's default width.
const QList<int> DetailWidths = {50, 140, 250, 100, 100, 100, 100, 140};

// Set-up shared by both lists. Sorting is on, but the sort indicator is cleared, so no column
// shows as sorted at first.
QTableView *grid(const char *name, QAbstractItemModel *model, QWidget *parent)
{
    auto *view = new QTableView(parent);
    view->setObjectName(QLatin1String(name));
    view->setModel(model);
    applyListLook(view);
    view->setSortingEnabled(true);
    view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    return view;
}

// Reads the widths as they are now, so columns the user has resized are exported at their new
// width.
QList<int> widthsOf(const QTableView *view)
{
    QList<int> widths;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        widths << view->columnWidth(c);
    return widths;
}

} // namespace

// These object names differ from the sales window's; the base gives them to the matching controls.
TfrmStatReceipt::TfrmStatReceipt(QWidget *owner)
    : TfrmStatBase(QStringLiteral("收据统计"),
                   {"deBegein", "deEnd", "cbPayUnit", "cbPayType", "cbAccountant", "cbPayee", "cbShowStyle"}, owner)
{
    setObjectName(QStringLiteral("frmStatReceipt"));
    m_receipts = new ReceiptStatModel(this);
    m_lines = new StatLineModel(this);

    gbResult = new QGroupBox(QStringLiteral(" 统计结果"), this);
    gbResult->setObjectName(QStringLiteral("gbResult"));
    gbReceipt = new QGroupBox(QStringLiteral("收据信息"), gbResult);
    gbReceipt->setObjectName(QStringLiteral("gbReceipt"));
    sgMain = grid("sgMain", m_receipts, gbReceipt);
    auto *receiptLayout = new QVBoxLayout(gbReceipt);
    receiptLayout->setContentsMargins(4, 4, 4, 4);
    receiptLayout->addWidget(gridOrChart(sgMain), 1);
    receiptLayout->addWidget(lblSum);

    gbDetail = new QGroupBox(QStringLiteral("收据明细"), gbResult);
    gbDetail->setObjectName(QStringLiteral("gbDetail"));
    btnExportDetailExcel = new QPushButton(QStringLiteral("导出收据明细到Excel"), gbDetail);
    btnExportDetailExcel->setObjectName(QStringLiteral("btnExportDetailExcel"));
    btnExportDetailExcel->setAutoDefault(false);
    sgDetail = grid("sgDetail", m_lines, gbDetail);
    auto *detailLayout = new QVBoxLayout(gbDetail);
    detailLayout->setContentsMargins(4, 4, 4, 4);
    detailLayout->addWidget(btnExportDetailExcel);
    detailLayout->addWidget(sgDetail, 1);

    // Both lists may become low, so the window fits a small or scaled screen.
    for (QTableView *list : {sgMain, sgDetail})
        list->setMinimumHeight(48);
    // Neither part can collapse; extra height goes to the receipts (stretch 1), and 450 to 150 is
    // the starting split between the two parts.
    spl1 = new QSplitter(Qt::Vertical, gbResult);
    spl1->setObjectName(QStringLiteral("spl1"));
    spl1->addWidget(gbReceipt);
    spl1->addWidget(gbDetail);
    spl1->setChildrenCollapsible(false);
    spl1->setStretchFactor(0, 1);
    spl1->setSizes({450, 150});
    auto *resultLayout = new QVBoxLayout(gbResult);
    resultLayout->setContentsMargins(4, 4, 4, 4);
    resultLayout->addWidget(spl1);
    layOut(gbResult);

    // Both clicked and currentRowChanged call sgMainClick, often for the same row; its early
    // return keeps the lines from being read twice.
    connect(sgMain, &QTableView::clicked, this, &TfrmStatReceipt::sgMainClick);
    // The lines follow the current receipt, moved by the keys as well.
    connect(sgMain->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TfrmStatReceipt::sgMainClick);
    connect(btnExportExcel, &QPushButton::clicked, this, &TfrmStatReceipt::btnExportExcelClick);
    connect(btnExportDoc, &QPushButton::clicked, this, &TfrmStatReceipt::btnExportDocClick);
    connect(btnExportHtml, &QPushButton::clicked, this, &TfrmStatReceipt::btnExportHtmlClick);
    connect(btnExportDetailExcel, &QPushButton::clicked, this, &TfrmStatReceipt::btnExportDetailExcelClick);
    connect(runner(), &StatRunner::receiptsReady, this, &TfrmStatReceipt::showReceipts);

    // LoadConditions runs after gridOrChart above, because it switches the stack to the stored
    // style.
    InitGrid();
    LoadConditions();
    TranslateForm(this);
}

void TfrmStatReceipt::InitGrid()
{
    for (int c = 0; c < MainWidths.size(); ++c)
        sgMain->setColumnWidth(c, MainWidths.at(c));
    for (int c = 0; c < DetailWidths.size(); ++c)
        sgDetail->setColumnWidth(c, DetailWidths.at(c));
}

void TfrmStatReceipt::runStatistics(const StatConditions &conditions) { runner()->runReceipts(conditions); }

void TfrmStatReceipt::showReceipts(std::shared_ptr<const ReceiptStatResult> result)
{
    // The sort arrow is cleared before the new rows go in.
    sgMain->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_receipts->setResult(result);
    // The lines shown belonged to the previous list.
    FReceiptNO.clear();
    m_lines->setLines(QString(), {});
    // For example, 12 receipts read 共 12 张收据，合计 ￥ followed by formatMoney's text for the sum.
    QString sum = tx("共 %1 张收据，合计 ￥%2").arg(result->rows.size()).arg(formatMoney(result->sum));
    // Voided receipts are left out of the sum and counted apart.
    if (result->voided > 0)
        sum += tx("；") + tx("作废 %1 张").arg(result->voided);
    // showSum comes before refreshChart and the signal, so the notes and the chart already match
    // the new result when listeners react.
    showSum(sum);
    refreshChart();
    emit resultShown();
}

std::optional<ChartData> TfrmStatReceipt::chartData() const
{
    if (!m_receipts->result())
        return std::nullopt;
    return receiptChartData(*m_receipts->result());
}

void TfrmStatReceipt::sgMainClick()
{
    // The early return also needs rowCount above 0, so a receipt with no lines is queried again on
    // each click.
    const std::optional<ReceiptHeader> receipt = m_receipts->receiptAt(sgMain->currentIndex().row());
    const QString number = receipt ? receipt->receiptNO() : QString();
    // A click on the row whose lines are shown reads nothing again.
    if (receipt && number == FReceiptNO && m_lines->rowCount() > 0)
        return;
    FReceiptNO = number;
    // On a failed query the line grid keeps what it showed (the error has
    // been reported).
    if (auto lines = ReceiptStore::loadLines(FReceiptNO)) {
        sgDetail->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        m_lines->setLines(FReceiptNO, std::move(*lines));
    }
}

void TfrmStatReceipt::exportReceipts(ExportFormat format)
{
    ExportTable table = statTable(m_receipts, widthsOf(sgMain));
    table.notes = resultNotes();
    // Totals are added only once a result exists; before the first run the export carries just the
    // time note.
    if (const auto result = m_receipts->result()) {
        table.totalLabel = tx("合计：共 %1 张收据").arg(result->rows.size());
        table.totals.insert(ReceiptStatModel::ColTotalMoney, result->sum);
    }
    exportGrid(format, table, statTimeFileName());
}

void TfrmStatReceipt::btnExportExcelClick() { exportReceipts(ExportFormat::Excel); }

void TfrmStatReceipt::btnExportDocClick() { exportReceipts(ExportFormat::Word); }

void TfrmStatReceipt::btnExportHtmlClick() { exportReceipts(ExportFormat::Html); }

QString TfrmStatReceipt::detailFileName() const
{
    return windowTitle() + QStringLiteral("(收据编号：") + FReceiptNO + QStringLiteral("明细)");
}

void TfrmStatReceipt::btnExportDetailExcelClick()
{
    // Exports the lines of FReceiptNO, the receipt whose lines are shown; the title and file name
    // carry its number, and the total is the line model's sum under the subtotal column.
    ExportTable table = statTable(m_lines, widthsOf(sgDetail));
    table.title = detailFileName();
    table.notes = QStringList{tx("收据编号：%1").arg(FReceiptNO), exportTimeNote()};
    table.totalLabel = tx("合计：共 %1 行").arg(m_lines->rowCount());
    table.totals.insert(StatLineModel::ColSubTotal, m_lines->sum());
    exportGrid(ExportFormat::Excel, table, detailFileName());
}
