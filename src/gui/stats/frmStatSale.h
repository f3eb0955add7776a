#pragma once

#include "gui/stats/frmStatBase.h"

#include <memory>

class QGroupBox;
class SaleStatModel;
struct SaleStatResult;

// The sales statistics window "销量统计": the products sold on the receipts
// that meet the conditions, one row per name, unit and price, largest
// amount first, with their total; exports of the list. Created once,
// modeless; Esc hides it.
class TfrmStatSale : public TfrmStatBase
{
    Q_OBJECT
public:
    explicit TfrmStatSale(QWidget *owner = nullptr);

    SaleStatModel *sales() const { return m_sales; }

    void btnExportExcelClick();
    void btnExportDocClick();
    void btnExportHtmlClick();

protected:
    void runStatistics(const StatConditions &conditions) override;
    std::optional<ChartData> chartData() const override;

private:
    void InitGrid();
    void showSales(std::shared_ptr<const SaleStatResult> result);
    void exportSales(ExportFormat format);

    QGroupBox *gbResult = nullptr;
    QTableView *sg1 = nullptr;
    SaleStatModel *m_sales = nullptr;
};
