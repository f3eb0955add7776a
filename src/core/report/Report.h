#pragma once

#include "core/report/PreparedReport.h"
#include "core/report/ReportDataset.h"
#include "core/report/ReportModel.h"

#include <QHash>
#include <QPageLayout>
#include <QString>

#include <vector>

// A report: a template (pages of bands of objects), the datasets bound to it
// and the pages prepared from them. The print job loads a template, binds
// "d" and "s", fills the named objects, prepares once per part (appending
// after the first) and hands preparedPages() to the preview or the printer
// through ReportRenderer.
class Report
{
public:
    // Empties the template, the datasets and the prepared pages.
    void clear();

    // Replaces the template by a file's; a missing or unreadable file leaves
    // the report empty and gives false, without any message.
    bool load(const QString &path, QString *error = nullptr);
    bool loadXml(const QByteArray &xml, const QString &baseDir = {}, QString *error = nullptr);
    // Writes the template atomically: the file is replaced only once every
    // byte is written, so a full disk or a crash leaves the old file as it
    // was. False with a reason in error when it could not be written.
    bool save(const QString &path, QString *error = nullptr) const;
    // The template as the file holds it; what was read and is unknown to the
    // engine (elements, attributes) is written again as it was.
    QByteArray toXml() const;

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    // The template's pages, counted from 0. Every page is a report page (a
    // template has no separate data page).
    int pageCount() const { return int(m_pages.size()); }
    ReportPage &page(int index) { return m_pages.at(size_t(index)); }
    const ReportPage &page(int index) const { return m_pages.at(size_t(index)); }
    std::vector<ReportPage> &pages() { return m_pages; }
    const std::vector<ReportPage> &pages() const { return m_pages; }
    void setOrientation(int pageIndex, QPageLayout::Orientation orientation);

    // Binds a dataset under a name ("d", "s"), replacing one of that name;
    // names match without regard to letter case.
    void setDataset(const QString &name, const ReportDataset &data);
    void clearDatasets() { m_datasets.clear(); }

    // The object of that name on any page, found without regard to letter
    // case; nullptr when the template has none. The pointer stays valid
    // until the template is cleared or reloaded.
    ReportObject *findObject(const QString &name) const;

    // Lays the template out over the datasets with the objects as they are
    // now. append false replaces the pages prepared so far, true adds the
    // new pages after them.
    void prepare(bool append = false);
    const PreparedReport &preparedPages() const { return m_prepared; }
    int preparedPageCount() const { return int(m_prepared.size()); }

private:
    QString m_name;
    std::vector<ReportPage> m_pages;
    ReportXmlKeep m_keep;
    QHash<QString, ReportDataset> m_datasets; // keyed by lower-case name
    PreparedReport m_prepared;
};
