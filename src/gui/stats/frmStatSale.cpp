/*
 * Builds the sales statistics window on the shared base: one product grid stacked with the chart,
 * with the sum line beneath. A run goes to the runner's runSales, and its salesReady result fills
 * the model, the sum line and the chart. Exports take the grid with its current column widths, the
 * run's notes and a totals row for the amount column.
 */
#include "gui/stats/frmStatSale.h"

#include "core/i18n/UiText.h"
#include "core/stats/StatRunner.h"
#include "gui/i18n/LanguageHelper.h"
#include "gui/stats/StatModels.h"
#include "gui/widgets/GridLook.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Column widths from the first column on; InitGrid applies as many as the list holds, and later
// columns keep the default width.
const QList<int> Widths = {50, 350, 150, 150, 150, 150};

} // namespace

// These object names differ from the receipt window's; the base gives them to the matching
// controls.
TfrmStatSale::TfrmStatSale(QWidget *owner)
    : TfrmStatBase(QStringLiteral("销量统计"),
                   {"edtBegein", "edtEnd", "cbbPayUnit", "cbbPayType", "cbbAccountant", "cbbPayee", "cbbShowStyle"},
                   owner)
{
    setObjectName(QStringLiteral("frmStatSale"));
    m_sales = new SaleStatModel(this);

    gbResult = new QGroupBox(QStringLiteral("统计结果"), this);
    gbResult->setObjectName(QStringLiteral("gbResult"));
    sg1 = new QTableView(gbResult);
    sg1->setObjectName(QStringLiteral("sg1"));
    sg1->setModel(m_sales);
    applyListLook(sg1);
    // Sorting is on, but the indicator is cleared, so no column shows as sorted until a header is
    // clicked.
    sg1->setSortingEnabled(true);
    sg1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    auto *resultLayout = new QVBoxLayout(gbResult);
    resultLayout->setContentsMargins(4, 4, 4, 4);
    resultLayout->addWidget(gridOrChart(sg1), 1);
    resultLayout->addWidget(lblSum);
    layOut(gbResult);

    connect(btnExportExcel, &QPushButton::clicked, this, &TfrmStatSale::btnExportExcelClick);
    connect(btnExportDoc, &QPushButton::clicked, this, &TfrmStatSale::btnExportDocClick);
    connect(btnExportHtml, &QPushButton::clicked, this, &TfrmStatSale::btnExportHtmlClick);
    connect(runner(), &StatRunner::salesReady, this, &TfrmStatSale::showSales);

    InitGrid();
    // LoadConditions runs after gridOrChart above, because it switches the stack to the stored
    // style.
    LoadConditions();
    TranslateForm(this);
}

void TfrmStatSale::InitGrid()
{
    for (int c = 0; c < Widths.size(); ++c)
        sg1->setColumnWidth(c, Widths.at(c));
}

void TfrmStatSale::runStatistics(const StatConditions &conditions) { runner()->runSales(conditions); }

void TfrmStatSale::showSales(std::shared_ptr<const SaleStatResult> result)
{
    // The sort arrow is cleared before the new rows go in.
    sg1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_sales->setResult(result);
    // For example, 8 products read 共 8 种产品，合计 ￥ followed by formatMoney's text for the sum.
    showSum(tx("共 %1 种产品，合计 ￥%2").arg(result->rows.size()).arg(formatMoney(result->sum)));
    refreshChart();
    emit resultShown();
}

std::optional<ChartData> TfrmStatSale::chartData() const
{
    if (!m_sales->result())
        return std::nullopt;
    return saleChartData(*m_sales->result());
}

void TfrmStatSale::exportSales(ExportFormat format)
{
    // One width per model column, read from the view as it is now, so the user's resizing carries
    // into the export.
    QList<int> widths;
    for (int c = 0; c < m_sales->columnCount(); ++c)
        widths << sg1->columnWidth(c);
    ExportTable table = statTable(m_sales, widths);
    table.notes = resultNotes();
    // Totals are added only once a result exists; before the first run the export carries just the
    // time note.
    if (const auto result = m_sales->result()) {
        table.totalLabel = tx("合计：共 %1 种产品").arg(result->rows.size());
        table.totals.insert(SaleStatModel::ColAmount, result->sum);
    }
    exportGrid(format, table, statTimeFileName());
}

void TfrmStatSale::btnExportExcelClick() { exportSales(ExportFormat::Excel); }

void TfrmStatSale::btnExportDocClick() { exportSales(ExportFormat::Word); }

void TfrmStatSale::btnExportHtmlClick() { exportSales(ExportFormat::Html); }
