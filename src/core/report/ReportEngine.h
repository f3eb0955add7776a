#pragma once

#include "core/report/PreparedReport.h"
#include "core/report/ReportDataset.h"
#include "core/report/ReportModel.h"

#include <QHash>

#include <vector>

// Lays the template's pages out over the datasets (keyed by lower-case
// name) and appends the pages to out, each template page in turn:
//
// - the report title bands head the first page of the run, the page header
//   bands every page, the page footer bands sit on the bottom margin;
// - the first visible master data band is output once per record of its
//   dataset; a new page starts before a band that does not fit and, with
//   maxRowsPerPage, before a row once the page holds that many rows;
// - with fillRowsTo, the master band's child is output as a blank row (its
//   expressions read nothing) until the last page's table holds that many
//   rows; then come the master footer and the summary bands;
// - a page whose master dataset is missing or empty is not output.
void prepareReportPages(const std::vector<ReportPage> &pages, const QHash<QString, ReportDataset> &datasets,
                        PreparedReport &out);

// The draw item of one template object as it stands, with the page's
// default font filled in and its box moved by origin (the band's top-left
// corner on the paper); the text is left as written, expressions and all.
// Preparing starts from it; the template designer paints it as it is.
PreparedItem templateItem(const ReportObject &object, const ReportPage &page, const QPointF &origin);
