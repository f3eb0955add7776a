#pragma once

#include "gui/stats/frmStatBase.h"

#include <memory>

class QGroupBox;
class QSplitter;
class ReceiptStatModel;
class StatLineModel;
struct ReceiptStatResult;

// The receipt statistics window "收据统计": the receipts that meet the
// conditions, newest first, with their count and total; the lines of the
// receipt current in the list (clicked or reached with the keys); exports
// of either list. Created once, modeless; Esc hides
// it and a later showing keeps what it held.
class TfrmStatReceipt : public TfrmStatBase
{
    Q_OBJECT
public:
    explicit TfrmStatReceipt(QWidget *owner = nullptr);

    ReceiptStatModel *receipts() const { return m_receipts; }
    StatLineModel *lines() const { return m_lines; }
    // The receipt whose lines are shown; empty before the first click.
    QString receiptNO() const { return FReceiptNO; }

    // Loads the lines of the receipt in the grid's current row (unless
    // they are shown already).
    void sgMainClick();
    void btnExportExcelClick();
    void btnExportDocClick();
    void btnExportHtmlClick();
    void btnExportDetailExcelClick();
    // "window caption(收据编号：number明细)".
    QString detailFileName() const;

protected:
    void runStatistics(const StatConditions &conditions) override;
    std::optional<ChartData> chartData() const override;

private:
    void InitGrid();
    void showReceipts(std::shared_ptr<const ReceiptStatResult> result);
    void exportReceipts(ExportFormat format);

    QGroupBox *gbResult = nullptr;
    QGroupBox *gbReceipt = nullptr;
    QTableView *sgMain = nullptr;
    QSplitter *spl1 = nullptr;
    QGroupBox *gbDetail = nullptr;
    QPushButton *btnExportDetailExcel = nullptr;
    QTableView *sgDetail = nullptr;

    ReceiptStatModel *m_receipts = nullptr;
    StatLineModel *m_lines = nullptr;
    QString FReceiptNO;
};
