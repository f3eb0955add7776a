/*
 * Holds one template open in the designer and turns each edit into an undo step. The edit methods
 * copy the affected objects, band or page, apply the change to the copy, compare before and after
 * with the same* helpers, and push a command onto m_undo only when something differs. Callers pass
 * raw object pointers, which find and shared turn into the template's own shared pointers, so
 * pointers no longer on the first page are dropped. open clears the stack and save marks it clean,
 * which is what isModified reads.
 */
#include "core/designer/TemplateDocument.h"

#include "core/designer/TemplateCommands.h"
#include "core/print/PrintSettings.h"

#include <QFileInfo>

#include <tuple>

namespace {

// Whether an edit changed anything: a field left without a change, or a
// choice picked again, is no step.
bool sameFont(const ReportFont &a, const ReportFont &b)
{
    return std::tie(a.family, a.pixelSize, a.bold, a.italic, a.underline, a.color)
           == std::tie(b.family, b.pixelSize, b.bold, b.italic, b.underline, b.color);
}

bool sameFrame(const ReportFrame &a, const ReportFrame &b)
{
    return std::tie(a.left, a.top, a.right, a.bottom, a.width, a.color)
           == std::tie(b.left, b.top, b.right, b.bottom, b.width, b.color);
}

// Images are compared by cacheKey, not by pixels, so a QImage copy sharing the same data counts as
// unchanged, while a separately loaded picture with identical pixels counts as a change.
bool sameObject(const ReportObject &a, const ReportObject &b)
{
    return std::tie(a.kind, a.name, a.box, a.line, a.text, a.format, a.alignment, a.wordWrap, a.autoWidth,
                    a.shrinkToFit, a.rotation, a.file, a.keepAspect, a.embedded, a.lineWidth, a.lineColor, a.fillColor,
                    a.printOnForm)
               == std::tie(b.kind, b.name, b.box, b.line, b.text, b.format, b.alignment, b.wordWrap, b.autoWidth,
                           b.shrinkToFit, b.rotation, b.file, b.keepAspect, b.embedded, b.lineWidth, b.lineColor,
                           b.fillColor, b.printOnForm)
           && sameFont(a.font, b.font) && sameFrame(a.frame, b.frame) && a.image.cacheKey() == b.image.cacheKey();
}

bool sameBand(const ReportBand &a, const ReportBand &b)
{
    return std::tie(a.kind, a.name, a.height, a.visible, a.dataset, a.keepTogether, a.maxRowsPerPage, a.fillRowsTo,
                    a.child)
           == std::tie(b.kind, b.name, b.height, b.visible, b.dataset, b.keepTogether, b.maxRowsPerPage, b.fillRowsTo,
                       b.child);
}

// Bands are not compared here, so an editPage change that touches only the bands yields no
// PageCommand.
bool samePage(const ReportPage &a, const ReportPage &b)
{
    return std::tie(a.name, a.paperWidth, a.paperHeight, a.orientation, a.margins, a.fontFamily, a.fontPixelSize,
                    a.continuous, a.background.opacity)
               == std::tie(b.name, b.paperWidth, b.paperHeight, b.orientation, b.margins, b.fontFamily, b.fontPixelSize,
                           b.continuous, b.background.opacity)
           && a.background.image.cacheKey() == b.background.image.cacheKey();
}

} // namespace

TemplateDocument::TemplateDocument(QObject *parent)
    : QObject(parent)
{
}

TemplateDocument::Opened TemplateDocument::open(const QString &path, QString *error)
{
    // The stack is cleared first so that no step recorded against the previous file can be undone
    // on the new content.
    m_undo.clear();
    m_path = path;
    m_report.clear();
    const QFileInfo file(path);
    // A missing file becomes a new template in memory only; nothing is written until save.
    if (!file.exists()) {
        makeNew(m_report, file.completeBaseName());
        emit structureChanged();
        return Opened::Created;
    }
    QString reason;
    if (!file.isFile()) {
        reason = QStringLiteral("not a file");
    } else if (!m_report.load(path, &reason)) {
        // load may fail without giving a reason, so a generic one is filled in.
        if (reason.isEmpty())
            reason = QStringLiteral("cannot be read");
    } else if (m_report.pageCount() == 0) {
        // page() reads page 0, so a file without pages is refused rather than opened.
        reason = QStringLiteral("the template has no page");
    } else {
        emit structureChanged();
        return Opened::Loaded;
    }
    // The report is cleared again so that a partly loaded file is not left behind; m_path keeps
    // the refused path.
    m_report.clear();
    if (error)
        *error = reason;
    emit structureChanged();
    return Opened::Unreadable;
}

bool TemplateDocument::save(QString *error)
{
    if (!m_report.save(m_path, error))
        return false;
    // Cleaning the stack only after a successful write makes isModified false until the next
    // pushed step.
    m_undo.setClean();
    return true;
}

void TemplateDocument::makeNew(Report &report, const QString &name)
{
    report.clear();
    report.setName(name);
    ReportPage page;
    page.name = QStringLiteral("Page1");
    // The paper's orientation is the one the print settings give new
    // templates ("默认纸张方向").
    const bool portrait = LoadPrintLianSettings(windowLianLabels()).isPortrait;
    // Portrait gives 210 wide by 297 high; landscape swaps the two.
    page.paperWidth = portrait ? 210 : 297;
    page.paperHeight = portrait ? 297 : 210;
    page.orientation = portrait ? QPageLayout::Portrait : QPageLayout::Landscape;
    page.margins = QMarginsF(10, 10, 10, 10);
    page.fontFamily = QStringLiteral("Arial");
    page.fontPixelSize = 13;
    const auto band = [](ReportBandKind kind, const char *bandName, double height) {
        ReportBand b;
        b.kind = kind;
        b.name = QLatin1String(bandName);
        b.height = height;
        return b;
    };
    page.bands.push_back(band(ReportBandKind::PageHeader, "PageHeader1", 30));
    page.bands.push_back(band(ReportBandKind::MasterData, "MasterData1", 7));
    page.bands.push_back(band(ReportBandKind::MasterFooter, "Footer1", 20));
    report.pages().push_back(std::move(page));
}

// Only the first page is searched, band by band, so an object on a later page is reported as
// absent, as is any object when there are no pages.
TemplateDocument::Place TemplateDocument::find(const ReportObject *object) const
{
    if (m_report.pageCount() == 0)
        return {};
    const auto &bands = page().bands;
    for (size_t b = 0; b < bands.size(); ++b) {
        const auto &objects = bands[b].objects;
        for (size_t i = 0; i < objects.size(); ++i) {
            if (objects[i].get() == object)
                return {int(b), int(i)};
        }
    }
    return {};
}

// Returns the template's own pointer, so a command holds the very object the bands hold and
// follows it between bands.
std::shared_ptr<ReportObject> TemplateDocument::shared(const ReportObject *object) const
{
    const Place place = find(object);
    if (place.band < 0)
        return nullptr;
    return page().bands[size_t(place.band)].objects[size_t(place.index)];
}

// Counts up from 1 across all pages, comparing names without regard to case: with a band "text1"
// present, prefix "Text" gives "Text2". The loop ends because the template holds finitely many
// names.
QString TemplateDocument::uniqueName(const QString &prefix) const
{
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        bool taken = false;
        for (const ReportPage &p : m_report.pages()) {
            for (const ReportBand &band : p.bands) {
                taken = taken || band.name.compare(name, Qt::CaseInsensitive) == 0;
                for (const auto &object : band.objects)
                    taken = taken || object->name.compare(name, Qt::CaseInsensitive) == 0;
            }
        }
        if (!taken)
            return name;
    }
}

void TemplateDocument::editObjects(const QList<ReportObject *> &objects, const QString &text,
                                   const std::function<void(ReportObject &)> &change, int mergeId)
{
    // The change is applied to a copy in after; the live object changes only when the pushed
    // command's redo runs. Objects not in the template are skipped, and once one object differs,
    // every found object goes into the step.
    std::vector<std::shared_ptr<ReportObject>> held;
    QList<ReportObject> before;
    QList<ReportObject> after;
    bool changed = false;
    for (ReportObject *object : objects) {
        if (auto pointer = shared(object)) {
            held.push_back(pointer);
            before << *object;
            after << *object;
            change(after.last());
            changed = changed || !sameObject(before.last(), after.last());
        }
    }
    if (changed)
        m_undo.push(new ObjectsCommand(this, std::move(held), before, after, text, mergeId));
}

// The objects are already changed, so the live state is the new one; before is indexed in parallel
// with objects and needs at least as many entries. Id -1 keeps this step from merging.
void TemplateDocument::commitObjects(const QList<ReportObject *> &objects, const QList<ReportObject> &before,
                                     const QString &text)
{
    std::vector<std::shared_ptr<ReportObject>> held;
    QList<ReportObject> was;
    QList<ReportObject> now;
    for (int i = 0; i < objects.size(); ++i) {
        if (auto pointer = shared(objects.at(i))) {
            held.push_back(pointer);
            was << before.at(i);
            now << *objects.at(i);
        }
    }
    if (!held.empty())
        m_undo.push(new ObjectsCommand(this, std::move(held), was, now, text, -1));
}

// The offset is applied before commitObjects so that the recorded new states already hold
// band-local positions. The macro makes three commands one undo entry: the state change, the
// removal from the old band (-1, wherever they are), then the insertion at the end of the target
// band.
void TemplateDocument::commitObjectsToBand(const QList<ReportObject *> &objects, const QList<ReportObject> &before,
                                           int band, const QPointF &offset, const QString &text)
{
    std::vector<std::shared_ptr<ReportObject>> held;
    for (ReportObject *object : objects) {
        object->box.translate(offset);
        object->line.translate(offset);
        if (auto pointer = shared(object))
            held.push_back(pointer);
    }
    m_undo.beginMacro(text);
    commitObjects(objects, before, text);
    m_undo.push(new InsertObjectsCommand(this, -1, held, true, text));
    m_undo.push(new InsertObjectsCommand(this, band, held, false, text));
    m_undo.endMacro();
}

void TemplateDocument::editBand(int band, const QString &text, const std::function<void(ReportBand &)> &change,
                                int mergeId)
{
    // An index outside the page's bands is ignored.
    if (band < 0 || size_t(band) >= page().bands.size())
        return;
    ReportBand before = page().bands[size_t(band)];
    ReportBand after = before;
    change(after);
    if (!sameBand(before, after))
        m_undo.push(new BandCommand(this, band, std::move(before), std::move(after), text, mergeId));
}

void TemplateDocument::editPage(const QString &text, const std::function<void(ReportPage &)> &change, int mergeId)
{
    // The whole page, bands included, is copied for the step.
    ReportPage before = page();
    ReportPage after = before;
    change(after);
    if (!samePage(before, after))
        m_undo.push(new PageCommand(this, std::move(before), std::move(after), text, mergeId));
}

void TemplateDocument::insertObjects(int band, const QList<std::shared_ptr<ReportObject>> &objects, const QString &text)
{
    // An invalid band or an empty list records nothing.
    if (band < 0 || size_t(band) >= page().bands.size() || objects.isEmpty())
        return;
    m_undo.push(new InsertObjectsCommand(this, band, {objects.begin(), objects.end()}, false, text));
}

void TemplateDocument::deleteObjects(const QList<ReportObject *> &objects, const QString &text)
{
    std::vector<std::shared_ptr<ReportObject>> held;
    for (ReportObject *object : objects) {
        if (auto pointer = shared(object))
            held.push_back(pointer);
    }
    if (!held.empty())
        m_undo.push(new InsertObjectsCommand(this, -1, std::move(held), true, text));
}

void TemplateDocument::insertBand(int index, const ReportBand &band, const QString &text)
{
    m_undo.push(new BandListCommand(this, index, band, false, text));
}

void TemplateDocument::removeBand(int index, const QString &text)
{
    if (index < 0 || size_t(index) >= page().bands.size())
        return;
    // The band is copied together with its objects, so undoing the removal can restore all of it.
    m_undo.push(new BandListCommand(this, index, page().bands[size_t(index)], true, text));
}
