#pragma once

#include "core/stats/StatChartData.h"
#include "core/stats/StatConditions.h"
#include "core/stats/TableExport.h"

#include <QDialog>

#include <optional>

class ClickableImage;
class QAbstractItemModel;
class QChartView;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class StatRunner;

// What the two statistics windows share: the condition group with its
// check boxes, inputs and refresh pictures, the display style, the "统计"
// and export buttons, the chart shown in place of the grid, the sum line
// and the settings the conditions are remembered under (shared by both
// windows). The windows name some controls differently; they pass their
// names in.
class TfrmStatBase : public QDialog
{
    Q_OBJECT
public:
    struct ControlNames
    {
        const char *begin;
        const char *end;
        const char *payUnit;
        const char *payType;
        const char *accountant;
        const char *payee;
        const char *showStyle;
    };

    // The display styles in item order; 0 shows the grid, the others a chart.
    enum ShowStyle {
        Grid,
        BarChart,
        PieChart,
        LineChart,
        AreaChart,
        PointChart
    };

    // Runs the statistics with the conditions switched on.
    void btnStatClick();
    // The conditions as the inputs give them now.
    StatConditions conditions() const;
    // Whether a statistics run is still going.
    bool isRunning() const;
    // Waits for the worker thread and delivers its result (tests).
    void waitForRun();

    // "window caption(统计时间yyyy年MM月dd日)", today from the clock.
    QString statTimeFileName() const;

signals:
    // A run's result (or its failure) has been shown.
    void resultShown();

protected:
    TfrmStatBase(const QString &caption, const ControlNames &names, QWidget *owner);

    // Lays out the condition group above result (which gets the rest).
    void layOut(QWidget *result);
    // The part of the result area that swaps the grid and the chart.
    QStackedWidget *gridOrChart(QTableView *grid);
    void LoadConditions();

    virtual void runStatistics(const StatConditions &conditions) = 0;
    // The chart of the result shown; nullopt before the first run.
    virtual std::optional<ChartData> chartData() const = 0;

    // Shows the chart of the current result when a chart style is chosen.
    void refreshChart();
    // Writes table to a file the user chooses; the outcome is reported and
    // the file offered to be opened. A Word document too large to be opened
    // in reasonable time is said first, Excel suggested.
    void exportGrid(ExportFormat format, const ExportTable &table, const QString &suggestedName);
    // What the grid shows: the period and the other conditions of the run
    // shown, and the time of the export.
    QStringList resultNotes() const;
    // A grid to export under the window's caption, its raw values read.
    ExportTable statTable(const QAbstractItemModel *model, const QList<int> &widths) const;
    static QString exportTimeNote();
    // Shows the sum line of a result just arrived; the result is the one
    // of the conditions the last run started with.
    void showSum(const QString &text);
    void showRunning();
    void showFailure(const QString &error);

    StatRunner *runner() const { return m_runner; }

    QGroupBox *grpCondition = nullptr;
    QCheckBox *chkReceiptDate = nullptr;
    QDateEdit *deBegin = nullptr;
    QLabel *lblTo = nullptr;
    QDateEdit *deEnd = nullptr;
    QCheckBox *chkReceiptNO = nullptr;
    QLineEdit *edtReceiptNO = nullptr;
    QCheckBox *chkPayUnit = nullptr;
    QComboBox *cbPayUnit = nullptr;
    ClickableImage *imgRefreshPayUnit = nullptr;
    QCheckBox *chkPayType = nullptr;
    QComboBox *cbPayType = nullptr;
    ClickableImage *imgRefreshPayType = nullptr;
    QCheckBox *chkAccountant = nullptr;
    QComboBox *cbAccountant = nullptr;
    ClickableImage *imgRefreshAccountant = nullptr;
    QCheckBox *chkPayee = nullptr;
    QCheckBox *chkProduct = nullptr;
    QLineEdit *edtProduct = nullptr;
    QComboBox *cbPayee = nullptr;
    ClickableImage *imgRefreshPayee = nullptr;
    QLabel *lblShowStyle = nullptr;
    QComboBox *cbShowStyle = nullptr;
    QPushButton *btnStat = nullptr;
    QPushButton *btnExportExcel = nullptr;
    QPushButton *btnExportDoc = nullptr;
    QPushButton *btnExportHtml = nullptr;

    QStackedWidget *m_resultStack = nullptr;
    QChartView *dbcht1 = nullptr;
    QLabel *lblSum = nullptr;

private:
    struct Condition
    {
        QCheckBox *box;
        QList<QWidget *> inputs;
        QString key;
    };

    void conditionClick(const Condition &condition);
    void cbShowStyleChange(int index);

    QList<Condition> m_conditions;
    StatRunner *m_runner = nullptr;
    // The conditions of the run going on, and of the result shown.
    StatConditions m_runConditions;
    std::optional<StatConditions> m_shownConditions;
};
