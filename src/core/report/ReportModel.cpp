/*
 * Holds helpers of the template model: loading an object's image, switching page orientation,
 * finding a band by name, and turning band kinds into names and back through one table.
 */
#include "core/report/ReportModel.h"

#include <QFileInfo>

#include <utility>

bool ReportObject::loadImage(const QString &path)
{
    // The file is checked before loading; on any failure the object keeps its image, data and
    // path.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QImage loaded(path);
    if (loaded.isNull())
        return false;
    image = loaded;
    // The loaded file replaces any embedded data, and file records its path.
    embeddedData.clear();
    file = path;
    return true;
}

void ReportPage::setOrientation(QPageLayout::Orientation value)
{
    // Setting the same orientation again does nothing, so the paper sides are not swapped twice.
    if (value == orientation)
        return;
    orientation = value;
    // The paper sides swap: 210 × 297 becomes 297 × 210.
    std::swap(paperWidth, paperHeight);
}

const ReportBand *ReportPage::band(const QString &bandName) const
{
    for (const ReportBand &b : bands) {
        // Matches without regard to letter case; the first band of that name wins.
        if (b.name.compare(bandName, Qt::CaseInsensitive) == 0)
            return &b;
    }
    return nullptr;
}

namespace {
// One table serves both directions, so every name bandKindName gives is read back by
// bandKindFromName.
const std::pair<ReportBandKind, const char *> BandNames[] = {
    {ReportBandKind::ReportTitle, "reportTitle"},   {ReportBandKind::PageHeader, "pageHeader"},
    {ReportBandKind::MasterData, "masterData"},     {ReportBandKind::Child, "child"},
    {ReportBandKind::MasterFooter, "masterFooter"}, {ReportBandKind::PageFooter, "pageFooter"},
    {ReportBandKind::Summary, "summary"},
};
} // namespace

QString bandKindName(ReportBandKind kind)
{
    for (const auto &[k, name] : BandNames) {
        if (k == kind)
            return QString::fromLatin1(name);
    }
    // A kind that is not in the table gives an empty name.
    return {};
}

bool bandKindFromName(const QString &name, ReportBandKind *kind)
{
    for (const auto &[k, n] : BandNames) {
        // Names match without regard to letter case; on false, *kind is left untouched.
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) {
            *kind = k;
            return true;
        }
    }
    return false;
}
