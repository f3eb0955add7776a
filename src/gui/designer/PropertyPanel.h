#pragma once

#include "core/report/ReportModel.h"
#include "gui/designer/PropertyRows.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class DesignerScene;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class TemplateDocument;

// The properties of what is selected on the canvas: one object (every
// attribute of its kind), else the current band, else the page. Every
// change is one undoable step and shows on the canvas at once; steps of
// the same field on the same objects merge (typing a width digit by digit
// is one step). Each page is a table of rows (PropertyRows.h): what the
// panel shows and edits is read from those tables.
class PropertyPanel : public QWidget
{
    Q_OBJECT
public:
    PropertyPanel(TemplateDocument *document, DesignerScene *scene, QWidget *parent = nullptr);

    // Shows the values of the selection again.
    void refresh();

signals:
    void textEditRequested(ReportObject *object);
    void pictureRequested(ReportObject *object);
    // The page's background picture is to be chosen.
    void backgroundRequested();

private:
    using ObjectRows = std::vector<PropertyRow<ReportObject>>;
    using BandRows = std::vector<PropertyRow<ReportBand>>;
    using PageRows = std::vector<PropertyRow<ReportPage>>;

    ObjectRows objectRows();
    BandRows bandRows();
    PageRows pageRows();
    // A page of the panel laid out from rows.
    template <typename Target>
    QWidget *buildPage(const std::vector<PropertyRow<Target>> &rows, QFormLayout **form);

    // Editors bound to a value of the target.
    template <typename Target>
    PropertyEditor<Target> number(QDoubleSpinBox *box, PropertyBinding<Target, double> binding);
    template <typename Target>
    PropertyEditor<Target> count(QSpinBox *box, PropertyBinding<Target, int> binding);
    template <typename Target>
    PropertyEditor<Target> check(QCheckBox *box, PropertyBinding<Target, bool> binding);
    // By item index.
    template <typename Target>
    PropertyEditor<Target> choice(QComboBox *box, PropertyBinding<Target, int> binding);
    // By item text, or the text typed into an editable one.
    template <typename Target>
    PropertyEditor<Target> text(QComboBox *box, PropertyBinding<Target, QString> binding);
    PropertyEditor<ReportObject> color(QToolButton *button, PropertyBinding<ReportObject, QColor> binding);

    // The editors that check a value before they write it, or write
    // several values at once.
    PropertyEditor<ReportObject> nameEditor();
    PropertyEditor<ReportObject> textEditor();
    PropertyEditor<ReportObject> frameEditor();
    PropertyEditor<ReportObject> pictureEditor();
    PropertyEditor<ReportBand> bandKindEditor();
    PropertyEditor<ReportBand> bandNameEditor();
    PropertyEditor<ReportBand> childBandEditor();
    PropertyEditor<ReportPage> paperEditor();
    PropertyEditor<ReportPage> pageFontEditor();
    PropertyEditor<ReportPage> backgroundEditor();
    PropertyEditor<ReportPage> backgroundOpacityEditor();

    QDoubleSpinBox *spin(const char *name, double minimum, double maximum, int decimals = 2);
    QSpinBox *rowCountBox(const char *name, const QString &none);
    QComboBox *combo(const char *name, const QStringList &items);
    QComboBox *editableCombo(const char *name, const QStringList &items);
    QCheckBox *checkBox(const char *name, const QString &text);
    QToolButton *colorButton(const char *name);
    std::optional<QColor> chooseColor(const QToolButton *button);

    // Each applies change as one step to what is selected.
    void edit(int field, const std::function<void(ReportObject &)> &change);
    void edit(int field, const std::function<void(ReportBand &)> &change);
    void edit(int field, const std::function<void(ReportPage &)> &change);

    TemplateDocument *m_document;
    DesignerScene *m_scene;
    bool m_showing = false;

    QLabel *lblSelection = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_objectPage = nullptr;
    QWidget *m_bandPage = nullptr;
    QWidget *m_pagePage = nullptr;
    QLabel *m_manyPage = nullptr;

    ObjectRows m_objectRows;
    BandRows m_bandRows;
    PageRows m_pageRows;
    QFormLayout *m_objectForm = nullptr;
    QFormLayout *m_bandForm = nullptr;
    QFormLayout *m_pageForm = nullptr;
};
