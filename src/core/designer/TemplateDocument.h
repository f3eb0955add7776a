#pragma once

#include "core/report/Report.h"

#include <QObject>
#include <QUndoStack>

#include <functional>
#include <memory>

// A template open in the designer: the file it belongs to, its content and
// the undo stack every change goes through. Changes are made by commands
// (TemplateCommands.h) and announced by the signals, so the canvas and the
// property panel follow whatever changed them, undo and redo included.
// The designer edits the template's first page; further pages are kept.
class TemplateDocument : public QObject
{
    Q_OBJECT
public:
    enum class Opened {
        Loaded,
        Created,
        Unreadable
    };

    explicit TemplateDocument(QObject *parent = nullptr);

    // Opens path: an existing file is read whole or refused (Unreadable, the
    // reason in error, the document left empty and the file untouched); a
    // missing file gives a new template with the designer's defaults, saved
    // only when asked to.
    Opened open(const QString &path, QString *error = nullptr);
    // Writes the template to its file atomically; false with the reason in
    // error, the file as it was.
    bool save(QString *error = nullptr);

    QString path() const { return m_path; }
    bool isModified() const { return !m_undo.isClean(); }
    QUndoStack *undoStack() { return &m_undo; }
    Report &report() { return m_report; }
    const Report &report() const { return m_report; }
    ReportPage &page() { return m_report.page(0); }
    const ReportPage &page() const { return m_report.page(0); }

    // The band holding object and the object's position in it; -1 when the
    // object is not (any more) in the template.
    struct Place
    {
        int band = -1;
        int index = -1;
    };
    Place find(const ReportObject *object) const;
    std::shared_ptr<ReportObject> shared(const ReportObject *object) const;
    // A name no object or band of the template has yet: prefix + 1, 2, ...
    QString uniqueName(const QString &prefix) const;

    // One undoable step that changes objects: change is applied to each;
    // steps with the same mergeId (not -1) on the same objects merge into
    // one, as key-repeat nudges do.
    void editObjects(const QList<ReportObject *> &objects, const QString &text,
                     const std::function<void(ReportObject &)> &change, int mergeId = -1);
    // One undoable step for objects already changed (a finished drag), from
    // the states before.
    void commitObjects(const QList<ReportObject *> &objects, const QList<ReportObject> &before, const QString &text);
    // The same for a drag that ends over another band: the objects go to
    // that band, their positions shifted by offset into its coordinates;
    // one step.
    void commitObjectsToBand(const QList<ReportObject *> &objects, const QList<ReportObject> &before, int band,
                             const QPointF &offset, const QString &text);
    void editBand(int band, const QString &text, const std::function<void(ReportBand &)> &change, int mergeId = -1);
    void editPage(const QString &text, const std::function<void(ReportPage &)> &change, int mergeId = -1);
    // Adds objects at the end of a band (ownership shared with the template).
    void insertObjects(int band, const QList<std::shared_ptr<ReportObject>> &objects, const QString &text);
    void deleteObjects(const QList<ReportObject *> &objects, const QString &text);
    void insertBand(int index, const ReportBand &band, const QString &text);
    void removeBand(int index, const QString &text);

    // The ids of merging steps.
    enum MergeId {
        NudgeMerge = 1,
        ResizeMerge,
        PropertyMerge = 100
    };

    // Announcements, used by the commands.
    void announceObjects(const QList<ReportObject *> &objects) { emit objectsChanged(objects); }
    void announceStructure() { emit structureChanged(); }

    // The template a new file starts with: A4 in the orientation the print
    // settings give new templates, 10 mm margins,
    // "Arial" 13 px, a page header, a master data band over "d" and its
    // footer, no objects.
    static void makeNew(Report &report, const QString &name);

signals:
    // Objects changed in place (box, line, properties).
    void objectsChanged(const QList<ReportObject *> &objects);
    // Objects or bands came or went, or band or page properties changed.
    void structureChanged();

private:
    QString m_path;
    Report m_report;
    QUndoStack m_undo;
};
