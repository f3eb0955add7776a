/*
 * Holds a report template, the datasets bound to it and the pages prepared from them. load and
 * loadXml fill the template through readReportXml, and save writes toXml through AtomicFile.
 * prepare passes the template and the datasets to prepareReportPages, which appends its pages to
 * m_prepared.
 */
#include "core/report/Report.h"

#include "core/base/AtomicFile.h"
#include "core/report/ReportEngine.h"
#include "core/report/ReportXml.h"

#include <QFile>
#include <QFileInfo>

// m_keep is reset as well, so unknown XML kept from an earlier file is not written back.
void Report::clear()
{
    m_name.clear();
    m_pages.clear();
    m_keep = {};
    m_datasets.clear();
    m_prepared.clear();
}

bool Report::load(const QString &path, QString *error)
{
    // The template is emptied before the file is opened, so a failed open leaves the report empty;
    // the datasets and prepared pages stay.
    m_name.clear();
    m_pages.clear();
    m_keep = {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return loadXml(file.readAll(), QFileInfo(path).absolutePath(), error);
}

bool Report::loadXml(const QByteArray &xml, const QString &baseDir, QString *error)
{
    // m_keep is reset first, so only the unknown parts of this XML are kept for toXml.
    m_keep = {};
    return readReportXml(xml, baseDir, &m_name, &m_pages, error, &m_keep);
}

bool Report::save(const QString &path, QString *error) const
{
    const AtomicFile::Result saved = AtomicFile::write(path, toXml());
    // error is written only on failure and only when a pointer was given.
    if (!saved && error)
        *error = saved.reason;
    return saved.ok;
}

QByteArray Report::toXml() const { return writeReportXml(m_name, m_pages, m_keep); }

void Report::setOrientation(int pageIndex, QPageLayout::Orientation orientation)
{
    // An index outside the template's pages is ignored.
    if (pageIndex >= 0 && pageIndex < pageCount())
        m_pages[size_t(pageIndex)].setOrientation(orientation);
}

// The key is lower-cased to match the lower-cased names that the engine and the expressions look
// up.
void Report::setDataset(const QString &name, const ReportDataset &data) { m_datasets.insert(name.toLower(), data); }

ReportObject *Report::findObject(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    for (const ReportPage &page : m_pages) {
        for (const ReportBand &band : page.bands) {
            for (const auto &object : band.objects) {
                // When names repeat, the first match in page, band, object order wins.
                if (object->name.compare(name, Qt::CaseInsensitive) == 0)
                    return object.get();
            }
        }
    }
    return nullptr;
}

void Report::prepare(bool append)
{
    // Appending keeps the pages of earlier prepare calls, so several parts can follow one another.
    if (!append)
        m_prepared.clear();
    prepareReportPages(m_pages, m_datasets, m_prepared);
}
