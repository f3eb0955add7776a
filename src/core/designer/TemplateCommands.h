#pragma once

#include "core/designer/TemplateDocument.h"

#include <QUndoCommand>

#include <memory>
#include <vector>

// The undoable steps of the template designer. Objects are held by their
// shared pointer, so a step finds its objects wherever earlier steps put
// them; bands are addressed by index, which is what they were when the step
// was done, since undo and redo replay the steps in order.

// Objects from one state to another: moves, resizes, property edits.
class ObjectsCommand : public QUndoCommand
{
public:
    ObjectsCommand(TemplateDocument *document, std::vector<std::shared_ptr<ReportObject>> objects,
                   QList<ReportObject> before, QList<ReportObject> after, const QString &text, int mergeId);
    void redo() override;
    void undo() override;
    int id() const override { return m_mergeId; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    void apply(const QList<ReportObject> &states);

    TemplateDocument *m_document;
    std::vector<std::shared_ptr<ReportObject>> m_objects;
    QList<ReportObject> m_before;
    QList<ReportObject> m_after;
    int m_mergeId;
};

// A band's or the page's properties from one state to another; the objects
// and bands they hold stay as they are.
class BandCommand : public QUndoCommand
{
public:
    BandCommand(TemplateDocument *document, int band, ReportBand before, ReportBand after, const QString &text,
                int mergeId);
    void redo() override;
    void undo() override;
    int id() const override { return m_mergeId; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    void apply(const ReportBand &state);

    TemplateDocument *m_document;
    int m_band;
    ReportBand m_before;
    ReportBand m_after;
    int m_mergeId;
};

class PageCommand : public QUndoCommand
{
public:
    PageCommand(TemplateDocument *document, ReportPage before, ReportPage after, const QString &text, int mergeId);
    void redo() override;
    void undo() override;
    int id() const override { return m_mergeId; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    void apply(const ReportPage &state);

    TemplateDocument *m_document;
    ReportPage m_before;
    ReportPage m_after;
    int m_mergeId;
};

// Objects added to or removed from bands.
class InsertObjectsCommand : public QUndoCommand
{
public:
    // remove false: insert objects at the end of band; true: delete them
    // from wherever they are.
    InsertObjectsCommand(TemplateDocument *document, int band, std::vector<std::shared_ptr<ReportObject>> objects,
                         bool remove, const QString &text);
    void redo() override;
    void undo() override;

private:
    void insert();
    void take();

    TemplateDocument *m_document;
    int m_band;
    std::vector<std::shared_ptr<ReportObject>> m_objects;
    bool m_remove;
    // Where the objects stood, in ascending order, for putting them back.
    std::vector<std::pair<TemplateDocument::Place, std::shared_ptr<ReportObject>>> m_places;
};

// A band added or removed with everything on it.
class BandListCommand : public QUndoCommand
{
public:
    BandListCommand(TemplateDocument *document, int index, ReportBand band, bool remove, const QString &text);
    void redo() override;
    void undo() override;

private:
    void insert();
    void take();

    TemplateDocument *m_document;
    int m_index;
    ReportBand m_band;
    bool m_remove;
};
