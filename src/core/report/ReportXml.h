#pragma once

#include "core/report/ReportModel.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The template file format (".fr3"): UTF-8 XML, described in
// docs/templates.md. baseDir resolves relative picture file names.
// A file that is not XML, is cut off, is not a template or has another
// format version is refused with a reason in error. keep receives what the
// report element holds beyond its pages (see ReportXmlKeep).
bool readReportXml(const QByteArray &xml, const QString &baseDir, QString *reportName, std::vector<ReportPage> *pages,
                   QString *error = nullptr, ReportXmlKeep *keep = nullptr);
// Writes the template; what was read and is not known to the engine is
// written again as it was (see ReportXmlKeep).
QByteArray writeReportXml(const QString &reportName, const std::vector<ReportPage> &pages,
                          const ReportXmlKeep &keep = {});
