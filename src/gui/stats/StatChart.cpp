#include "gui/stats/StatChart.h"

#include "core/i18n/UiText.h"
#include "gui/stats/frmStatBase.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QHorizontalStackedBarSeries>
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

// Most labels an axis along the bottom shows; of more points every n-th
// is labelled, so the labels shown are whole and never overlap.
constexpr int MaxBottomLabels = 24;

QStringList labels(const ChartData &data, bool thinned)
{
    const int count = int(data.points.size());
    const int step = thinned ? (count + MaxBottomLabels - 1) / MaxBottomLabels : 1;
    QStringList texts;
    for (int i = 0; i < count; ++i) {
        // A category needs a name of its own: the unlabelled ones get
        // different numbers of zero-width spaces.
        texts << (i % step == 0 ? labelText(data.points[size_t(i)].label) : QString(i + 1, QChar(0x200B)));
    }
    return texts;
}

void addAxes(QChart *chart, QAbstractSeries *series, const ChartData &data, bool across)
{
    auto *categories = new QBarCategoryAxis;
    // Shortened labels ("20…") tell nothing; a label shown is shown whole.
    categories->setTruncateLabels(false);
    categories->append(labels(data, !across));
    // Many labels along the bottom only fit slanting.
    if (!across && data.points.size() > 8)
        categories->setLabelsAngle(-45);
    chart->addAxis(categories, across ? Qt::AlignLeft : Qt::AlignBottom);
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
    chart->addAxis(values, across ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(values);
}

// The points of a ranked chart from the top down: a bar chart lying across
// draws its first category at the bottom.
ChartData upsideDown(const ChartData &data)
{
    ChartData turned = data;
    std::reverse(turned.points.begin(), turned.points.end());
    return turned;
}

// Bars of one series cannot differ in colour, so every point is a set of
// its own, stacked on nothing: one coloured bar per category.
QAbstractSeries *barSeries(const ChartData &data, bool across)
{
    QAbstractBarSeries *series =
        across ? static_cast<QAbstractBarSeries *>(new QHorizontalStackedBarSeries) : new QStackedBarSeries;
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
    // A pie shows shares: the rest is a slice of its own.
    std::vector<ChartPoint> points = data.points;
    if (data.rest)
        points.push_back(*data.rest);
    const int count = int(points.size());
    double total = 0;
    for (const ChartPoint &p : points)
        total += std::max(0.0, p.value.toDouble());
    for (int i = 0; i < count; ++i) {
        const ChartPoint &p = points[size_t(i)];
        const double value = std::max(0.0, p.value.toDouble());
        QPieSlice *slice = series->append(labelText(p.label) + QStringLiteral(" ") + formatMoney(p.value), value);
        slice->setColor(pointColour(i, count));
        // The rest stands apart from the products, in grey.
        if (data.rest && i == count - 1) {
            slice->setColor(QColor(190, 190, 190));
            slice->setExploded(true);
        }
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
        break;
    }
    // Names ranked largest first read best on bars lying across.
    const bool across = style == TfrmStatBase::BarChart && data.ranked;
    const ChartData shown = across ? upsideDown(data) : data;
    if (!series)
        series = barSeries(shown, across);
    series->setName(SeriesName);
    chart->addSeries(series);
    if (style != TfrmStatBase::PieChart && !data.points.empty())
        addAxes(chart, series, shown, across);
    return chart;
}
