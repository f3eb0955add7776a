/*
 * Turns each template page into prepared pages. prepareReportPages runs a fresh PagePreparer for
 * each template page, and all of them append to the same out. A PagePreparer keeps the vertical
 * position m_y, the height kept free for page footers, the rows on the current page and the
 * ReportContext that expressions read; output places a band at m_y and moves m_y down. startPage
 * finishes the previous page before opening a new one, and run finishes the last page itself.
 * Total-page markers are filled in only after all pages of a run are counted.
 */
#include "core/report/ReportEngine.h"

#include "core/report/ReportExpression.h"
#include "core/report/ReportText.h"

namespace {

// Fills in the page defaults of a template font.
ReportFont effectiveFont(const ReportFont &font, const ReportPage &page)
{
    // An empty family or a pixel size of zero or less takes the page default.
    ReportFont f = font;
    if (f.family.isEmpty())
        f.family = page.fontFamily;
    if (f.pixelSize <= 0)
        f.pixelSize = page.fontPixelSize;
    return f;
}

} // namespace

PreparedItem templateItem(const ReportObject &object, const ReportPage &page, const QPointF &origin)
{
    PreparedItem item;
    item.kind = object.kind;
    item.name = object.name;
    // Template coordinates are relative to the band's top-left corner; origin moves them onto the
    // paper.
    item.box = object.box.translated(origin);
    item.line = object.line.translated(origin);
    item.font = effectiveFont(object.font, page);
    item.alignment = object.alignment;
    item.frame = object.frame;
    item.wordWrap = object.wordWrap;
    item.rotation = object.rotation;
    item.printOnForm = object.printOnForm;
    item.text = object.text;
    item.image = object.image;
    item.keepAspect = object.keepAspect;
    item.lineWidth = object.lineWidth;
    item.lineColor = object.lineColor;
    item.fillColor = object.fillColor;
    return item;
}

namespace {

class PagePreparer
{
public:
    PagePreparer(const ReportPage &page, const QHash<QString, ReportDataset> &datasets, PreparedReport &out)
        : m_page(page)
        , m_out(out)
    {
        // The context keeps only a pointer, so datasets must outlive the preparer; here it lives
        // only for one call of run.
        m_context.datasets = &datasets;
    }

    void run()
    {
        // Only the first visible master data band is used.
        const ReportBand *master = nullptr;
        for (const ReportBand &band : m_page.bands) {
            if (band.kind == ReportBandKind::MasterData && band.visible) {
                master = &band;
                break;
            }
        }
        int records = 0;
        if (master) {
            // Lower-cased so that it equals the hash key and the dataset name compared in lookup.
            m_context.masterDataset = master->dataset.toLower();
            const auto it = m_context.datasets->constFind(m_context.masterDataset);
            records = it == m_context.datasets->constEnd() ? 0 : it->count();
            // A page with a master band but no records outputs nothing at all. A page without a
            // master band still gives one page of title, header, footer and summary bands.
            if (records == 0)
                return;
        }

        // out may already hold pages from earlier template pages or earlier prepare calls, so the
        // run's first page is remembered for counting.
        const int firstPage = int(m_out.size());
        startPage(true);
        if (master)
            outputMaster(*master, records);
        // All master footers come first, then all summary bands, each in template order; a new
        // page starts before any band that does not fit.
        for (const ReportBandKind kind : {ReportBandKind::MasterFooter, ReportBandKind::Summary}) {
            for (const ReportBand &band : m_page.bands) {
                if (band.kind == kind && band.visible) {
                    if (!fits(band.height))
                        startPage(false);
                    output(band);
                }
            }
        }
        finishPage();

        // If out held 3 pages before the run and 5 after it, every marker on the two new pages
        // reads "2".
        const QString total = QString::number(m_out.size() - firstPage);
        for (int i = firstPage; i < m_out.size(); ++i) {
            for (PreparedItem &item : m_out[i].items)
                item.text.replace(totalPagesMarker(), total);
        }
    }

private:
    void outputMaster(const ReportBand &master, int records)
    {
        for (int row = 0; row < records; ++row) {
            // A maxRowsPerPage of zero or less means no row limit.
            const bool pageFull = master.maxRowsPerPage > 0 && m_rowsOnPage >= master.maxRowsPerPage;
            // The m_rowsOnPage guard places a row that is too tall for an empty page on that page,
            // instead of leaving a page with no rows.
            if ((pageFull || !fits(master.height)) && m_rowsOnPage > 0)
                startPage(false);
            m_context.row = row;
            output(master);
            ++m_rowsOnPage;
        }
        // The child is found by name without regard to letter case; none when the name is empty or
        // no band has it.
        const ReportBand *child = master.child.isEmpty() ? nullptr : m_page.band(master.child);
        if (master.fillRowsTo <= 0 || !child || !child->visible)
            return;
        // With blankRow set, the master dataset's fields read as null in the child band (see
        // lookup).
        m_context.blankRow = true;
        // Filler rows never start a new page; they stop at fillRowsTo or when no more fit. With
        // fillRowsTo 10 and 7 rows on the last page, up to 3 blank rows follow.
        while (m_rowsOnPage < master.fillRowsTo && fits(child->height)) {
            output(*child);
            ++m_rowsOnPage;
        }
        m_context.blankRow = false;
    }

    void startPage(bool first)
    {
        // The previous page gets its footers before the new page is appended.
        if (!first)
            finishPage();
        PreparedPage page;
        page.size = QSizeF(m_page.paperWidth, m_page.paperHeight);
        page.orientation = m_page.orientation;
        page.continuous = m_page.continuous;
        page.background = m_page.background.image;
        page.backgroundOpacity = m_page.background.opacity;
        m_out.append(page);
        // Page numbers count from 1 within each run and feed [Page#].
        m_context.page = ++m_pagesInRun;
        m_rowsOnPage = 0;
        m_y = m_page.margins.top();
        // The height of all visible page footers is kept free at the bottom of every page.
        m_footerHeight = 0;
        for (const ReportBand &band : m_page.bands) {
            if (band.kind == ReportBandKind::PageFooter && band.visible)
                m_footerHeight += band.height;
        }
        for (const ReportBandKind kind : {ReportBandKind::ReportTitle, ReportBandKind::PageHeader}) {
            // The report title heads only the first page of the run; the page headers follow it on
            // every page.
            if (kind == ReportBandKind::ReportTitle && !first)
                continue;
            for (const ReportBand &band : m_page.bands) {
                if (band.kind == kind && band.visible)
                    output(band);
            }
        }
    }

    void finishPage()
    {
        // Footers are stacked in template order so that the last one ends on the bottom margin.
        m_y = m_page.paperHeight - m_page.margins.bottom() - m_footerHeight;
        for (const ReportBand &band : m_page.bands) {
            if (band.kind == ReportBandKind::PageFooter && band.visible)
                output(band);
        }
    }

    bool fits(double height) const
    {
        // The 1e-6 lets a band whose bottom lands exactly on the limit still fit despite rounding
        // in the summed doubles.
        return m_y + height <= m_page.paperHeight - m_page.margins.bottom() - m_footerHeight + 1e-6;
    }

    void output(const ReportBand &band)
    {
        // Always writes onto the last page, so a page must have been started first.
        PreparedPage &page = m_out.last();
        const QPointF origin(m_page.margins.left(), m_y);
        // The band's rectangle spans the printable width, starting at the left margin and m_y.
        page.bands.append({band.name, band.kind, QRectF(origin, QSizeF(m_page.printableWidth(), band.height))});
        for (const auto &object : band.objects)
            page.items.append(prepareItem(*object, origin));
        m_y += band.height;
    }

    PreparedItem prepareItem(const ReportObject &object, const QPointF &origin) const
    {
        PreparedItem item = templateItem(object, m_page, origin);
        if (object.kind == ReportObjectKind::Text) {
            item.text = expandReportText(object.text, object.format, m_context);
            // autoWidth applies only to unrotated text. Center keeps the box's centre: a box at x
            // 10 and width 40 has its centre at 30, so a text 20 wide gets the box at left 20,
            // width 20.
            if (object.autoWidth != ReportAutoWidth::None && object.rotation == 0) {
                const double width = reportTextWidth(item.text, item.font);
                if (object.autoWidth == ReportAutoWidth::Center)
                    item.box.moveLeft(item.box.center().x() - width / 2);
                item.box.setWidth(width);
            }
            // Settled here, not when painting, so that screen, PDF and paper
            // draw the same size.
            if (object.shrinkToFit)
                item.font.pixelSize =
                    reportShrunkPixelSize(item.box, item.text, item.font, item.alignment, item.wordWrap, item.rotation);
        }
        return item;
    }

    const ReportPage &m_page;
    PreparedReport &m_out;
    ReportContext m_context;
    // Pages started in this run, which gives [Page#].
    int m_pagesInRun = 0;
    int m_rowsOnPage = 0;
    // Top of the next band, in mm from the paper's top edge.
    double m_y = 0;
    double m_footerHeight = 0;
};

} // namespace

void prepareReportPages(const std::vector<ReportPage> &pages, const QHash<QString, ReportDataset> &datasets,
                        PreparedReport &out)
{
    // Each template page is its own run, with its own page numbers and total.
    for (const ReportPage &page : pages)
        PagePreparer(page, datasets, out).run();
}
