/*
 * Undo-stack commands for the template designer. Each command writes a stored state, or moves
 * stored objects or a band, into m_document->page(), then announces the change. Property commands
 * copy only a band's or page's own fields and leave its objects and bands in place. Insert and
 * remove share one class each, with the remove flag swapping redo and undo. QUndoStack calls
 * mergeWith only between commands with the same id(); a merge keeps the first command's before and
 * takes the newest after, so a run of edits undoes in one step.
 */
#include "core/designer/TemplateCommands.h"

#include <algorithm>
#include <utility>

namespace {

// Plain pointers for the announcement; the shared_ptrs keep ownership.
QList<ReportObject *> raw(const std::vector<std::shared_ptr<ReportObject>> &objects)
{
    QList<ReportObject *> list;
    for (const auto &object : objects)
        list << object.get();
    return list;
}

// The band's own properties, leaving its objects where they are.
void assignBand(ReportBand &to, const ReportBand &from)
{
    // The objects are moved out and back around the assignment, so a stored state whose object
    // list was cleared cannot empty the live band.
    auto objects = std::move(to.objects);
    to = from;
    to.objects = std::move(objects);
}

void assignPage(ReportPage &to, const ReportPage &from)
{
    auto bands = std::move(to.bands);
    to = from;
    to.bands = std::move(bands);
}

} // namespace

ObjectsCommand::ObjectsCommand(TemplateDocument *document, std::vector<std::shared_ptr<ReportObject>> objects,
                               QList<ReportObject> before, QList<ReportObject> after, const QString &text, int mergeId)
    : QUndoCommand(text)
    , m_document(document)
    , m_objects(std::move(objects))
    , m_before(std::move(before))
    , m_after(std::move(after))
    , m_mergeId(mergeId)
{
}

void ObjectsCommand::redo() { apply(m_after); }
void ObjectsCommand::undo() { apply(m_before); }

// states must hold one entry per object, in the same order as m_objects.
void ObjectsCommand::apply(const QList<ReportObject> &states)
{
    for (size_t i = 0; i < m_objects.size(); ++i)
        *m_objects[i] = states.at(int(i));
    m_document->announceObjects(raw(m_objects));
}

bool ObjectsCommand::mergeWith(const QUndoCommand *other)
{
    const auto *next = static_cast<const ObjectsCommand *>(other);
    // Compares the shared_ptrs element by element: only the same objects in the same order merge.
    if (next->m_objects != m_objects)
        return false;
    // For example, three drags of one object become one step whose undo returns the object to
    // where it was before the first drag.
    m_after = next->m_after;
    return true;
}

BandCommand::BandCommand(TemplateDocument *document, int band, ReportBand before, ReportBand after, const QString &text,
                         int mergeId)
    : QUndoCommand(text)
    , m_document(document)
    , m_band(band)
    , m_before(std::move(before))
    , m_after(std::move(after))
    , m_mergeId(mergeId)
{
    // Only the band's own properties are kept, so the command holds no extra references to the
    // band's objects.
    m_before.objects.clear();
    m_after.objects.clear();
}

void BandCommand::redo() { apply(m_after); }
void BandCommand::undo() { apply(m_before); }

void BandCommand::apply(const ReportBand &state)
{
    assignBand(m_document->page().bands.at(size_t(m_band)), state);
    m_document->announceStructure();
}

bool BandCommand::mergeWith(const QUndoCommand *other)
{
    const auto *next = static_cast<const BandCommand *>(other);
    // Only edits of the same band index merge.
    if (next->m_band != m_band)
        return false;
    m_after = next->m_after;
    return true;
}

PageCommand::PageCommand(TemplateDocument *document, ReportPage before, ReportPage after, const QString &text,
                         int mergeId)
    : QUndoCommand(text)
    , m_document(document)
    , m_before(std::move(before))
    , m_after(std::move(after))
    , m_mergeId(mergeId)
{
    m_before.bands.clear();
    m_after.bands.clear();
}

void PageCommand::redo() { apply(m_after); }
void PageCommand::undo() { apply(m_before); }

void PageCommand::apply(const ReportPage &state)
{
    assignPage(m_document->page(), state);
    m_document->announceStructure();
}

bool PageCommand::mergeWith(const QUndoCommand *other)
{
    // There is only one page, so any page command with the same id merges without a check.
    m_after = static_cast<const PageCommand *>(other)->m_after;
    return true;
}

InsertObjectsCommand::InsertObjectsCommand(TemplateDocument *document, int band,
                                           std::vector<std::shared_ptr<ReportObject>> objects, bool remove,
                                           const QString &text)
    : QUndoCommand(text)
    , m_document(document)
    , m_band(band)
    , m_objects(std::move(objects))
    , m_remove(remove)
{
}

void InsertObjectsCommand::redo() { m_remove ? take() : insert(); }
void InsertObjectsCommand::undo() { m_remove ? insert() : take(); }

void InsertObjectsCommand::insert()
{
    std::vector<ReportBand> &bands = m_document->page().bands;
    // With no recorded places, as on a first insert, the objects are appended to m_band in the
    // given order. After a remove's take, each object goes back to the band and index it came
    // from.
    if (m_places.empty()) {
        for (const auto &object : m_objects)
            bands.at(size_t(m_band)).objects.push_back(object);
    } else {
        for (const auto &[place, object] : m_places) {
            auto &objects = bands.at(size_t(place.band)).objects;
            // The index is clamped to the list end so that an insertion past the end appends.
            objects.insert(objects.begin() + std::min<size_t>(size_t(place.index), objects.size()), object);
        }
        // Cleared so that the next take records the places afresh.
        m_places.clear();
    }
    m_document->announceStructure();
}

void InsertObjectsCommand::take()
{
    m_places.clear();
    for (const auto &object : m_objects) {
        // A band below 0 means the object is no longer on the page, so it is skipped.
        const TemplateDocument::Place place = m_document->find(object.get());
        if (place.band >= 0)
            m_places.push_back({place, object});
    }
    // Put back in ascending order, so every index is right when it is used.
    std::sort(m_places.begin(), m_places.end(), [](const auto &a, const auto &b) {
        return std::pair(a.first.band, a.first.index) < std::pair(b.first.band, b.first.index);
    });
    std::vector<ReportBand> &bands = m_document->page().bands;
    // Erasing from the last place backwards keeps earlier indexes valid. For places (0,2) and
    // (0,5), erasing 2 first would shift 5 to 4.
    for (auto it = m_places.rbegin(); it != m_places.rend(); ++it) {
        auto &objects = bands.at(size_t(it->first.band)).objects;
        objects.erase(objects.begin() + it->first.index);
    }
    // An insert's undo forgets the places, so its redo appends to m_band again; a remove keeps
    // them for its undo.
    if (!m_remove)
        m_places.clear();
    m_document->announceStructure();
}

BandListCommand::BandListCommand(TemplateDocument *document, int index, ReportBand band, bool remove,
                                 const QString &text)
    : QUndoCommand(text)
    , m_document(document)
    , m_index(index)
    , m_band(std::move(band))
    , m_remove(remove)
{
}

void BandListCommand::redo() { m_remove ? take() : insert(); }
void BandListCommand::undo() { m_remove ? insert() : take(); }

void BandListCommand::insert()
{
    auto &bands = m_document->page().bands;
    bands.insert(bands.begin() + std::min<size_t>(size_t(m_index), bands.size()), m_band);
    m_document->announceStructure();
}

void BandListCommand::take()
{
    auto &bands = m_document->page().bands;
    // The band is copied out before the erase, with its objects, so that the matching insert puts
    // back the band as it was at that moment.
    m_band = bands.at(size_t(m_index));
    bands.erase(bands.begin() + m_index);
    m_document->announceStructure();
}
