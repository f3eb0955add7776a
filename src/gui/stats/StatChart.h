#pragma once

#include "core/stats/StatChartData.h"

class QChart;

// A new chart of data in one of the chart display styles (bar, pie, line,
// area, point: TfrmStatBase::ShowStyle 1 to 5). One series titled
// "TotalMoney", every point in a colour of its own, the amounts on the
// value axis.
QChart *buildStatChart(const ChartData &data, int style);
