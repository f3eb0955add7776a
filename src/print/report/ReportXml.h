#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

#include "print/report/ReportModel.h"

// The template file format (".fr3"): UTF-8 XML, described in
// docs/templates.md. baseDir resolves relative picture file names.
bool readReportXml(const QByteArray &xml, const QString &baseDir, QString *reportName,
                   std::vector<ReportPage> *pages, QString *error = nullptr);
QByteArray writeReportXml(const QString &reportName, const std::vector<ReportPage> &pages);
