#include "gui/stats/StatChart.h"

#include "core/i18n/UiText.h"
#include "gui/stats/frmStatBase.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>

namespace {

const QString SeriesName = QStringLiteral("TotalMoney");

// Evenly spread hues, so neighbouring points never look alike.
QColor pointColour(int index, int count)
{
    const int hue = int(360.0 * index / std::max(1, count) + 200) % 360;
    return QColor::fromHsv(hue, index % 2 ? 170 : 210, index % 3 ? 200 : 170);
}

// Chart labels are drawn as rich text: a product named "<b>" must show as
// written.
QString labelText(const QString &label) { return label.toHtmlEscaped(); }

QStringList labels(const ChartData &data)
{
    QStringList texts;
    for (const ChartPoint &p : data.points)
        texts << labelText(p.label);
    return texts;
}

void addAxes(QChart *chart, QAbstractSeries *series, const ChartData &data)
{
    auto *categories = new QBarCategoryAxis;
    categories->append(labels(data));
    // Many labels only fit standing upright.
    if (data.points.size() > 8)
        categories->setLabelsAngle(-60);
    chart->addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);

    auto *values = new QValueAxis;
    double top = 0;
    double bottom = 0;
    for (const ChartPoint &p : data.points) {
        top = std::max(top, p.value.toDouble());
        bottom = std::min(bottom, p.value.toDouble());
    }
    values->setRange(bottom, top > bottom ? top * 1.05 : bottom + 1);
    values->applyNiceNumbers();
    values->setLabelFormat(QStringLiteral("%.2f"));
    values->setTitleText(tx("金额"));
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
}

// Bars of one series cannot differ in colour, so every point is a set of
// its own, stacked on nothing: one coloured bar per category.
QAbstractSeries *barSeries(const ChartData &data)
{
    auto *series = new QStackedBarSeries;
    const int count = int(data.points.size());
    for (int i = 0; i < count; ++i) {
        auto *set = new QBarSet(labelText(data.points[size_t(i)].label));
        for (int j = 0; j < count; ++j)
            *set << (i == j ? data.points[size_t(i)].value.toDouble() : 0.0);
        set->setColor(pointColour(i, count));
        set->setBorderColor(pointColour(i, count).darker(130));
        series->append(set);
    }
    series->setBarWidth(0.7);
    return series;
}

QAbstractSeries *pieSeries(const ChartData &data)
{
    auto *series = new QPieSeries;
    const int count = int(data.points.size());
    double total = 0;
    for (const ChartPoint &p : data.points)
        total += std::max(0.0, p.value.toDouble());
    for (int i = 0; i < count; ++i) {
        const ChartPoint &p = data.points[size_t(i)];
        const double value = std::max(0.0, p.value.toDouble());
        QPieSlice *slice = series->append(labelText(p.label) + QStringLiteral(" ") + formatMoney(p.value), value);
        slice->setColor(pointColour(i, count));
        // Labels of thin slices would only overlap.
        slice->setLabelVisible(total > 0 && value / total >= 0.02);
    }
    series->setPieSize(0.65);
    return series;
}

// Points of a line, area or point chart, each in its own colour.
QXYSeries *fillPoints(QXYSeries *series, const ChartData &data)
{
    const int count = int(data.points.size());
    for (int i = 0; i < count; ++i)
        series->append(i, data.points[size_t(i)].value.toDouble());
    for (int i = 0; i < count; ++i)
        series->setPointConfiguration(i, QXYSeries::PointConfiguration::Color, pointColour(i, count));
    return series;
}

} // namespace

QChart *buildStatChart(const ChartData &data, int style)
{
    auto *chart = new QChart;
    chart->setTitle(labelText(data.title));
    QFont titleFont = chart->titleFont();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 1);
    chart->setTitleFont(titleFont);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);

    QAbstractSeries *series = nullptr;
    switch (style) {
    case TfrmStatBase::PieChart:
        series = pieSeries(data);
        break;
    case TfrmStatBase::LineChart: {
        auto *line = static_cast<QLineSeries *>(fillPoints(new QLineSeries, data));
        line->setPointsVisible(true);
        line->setMarkerSize(8);
        series = line;
        break;
    }
    case TfrmStatBase::AreaChart: {
        auto *upper = static_cast<QLineSeries *>(fillPoints(new QLineSeries, data));
        upper->setPointsVisible(true);
        auto *area = new QAreaSeries(upper);
        area->setColor(QColor(0, 128, 128, 120));
        area->setBorderColor(QColor(0, 100, 100));
        area->setPointsVisible(true);
        series = area;
        break;
    }
    case TfrmStatBase::PointChart: {
        auto *points = static_cast<QScatterSeries *>(fillPoints(new QScatterSeries, data));
        points->setMarkerSize(12);
        series = points;
        break;
    }
    default:
        series = barSeries(data);
        break;
    }
    series->setName(SeriesName);
    chart->addSeries(series);
    if (style != TfrmStatBase::PieChart && !data.points.empty())
        addAxes(chart, series, data);
    return chart;
}
