#pragma once

#include "core/report/ReportModel.h"

#include <QWidget>

#include <functional>

class DesignerScene;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class TemplateDocument;

// The properties of what is selected on the canvas: one object (every
// attribute of its kind), else the current band, else the page. Every
// change is one undoable step and shows on the canvas at once; steps of
// the same field on the same objects merge (typing a width digit by digit
// is one step).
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

private:
    enum Field {
        FName,
        FLeft,
        FTop,
        FWidth,
        FHeight,
        FX1,
        FY1,
        FX2,
        FY2,
        FFontFamily,
        FFontSize,
        FBold,
        FItalic,
        FUnderline,
        FColor,
        FAlign,
        FVAlign,
        FFrame,
        FFrameWidth,
        FFrameColor,
        FFormat,
        FWordWrap,
        FAutoWidth,
        FShrinkToFit,
        FRotation,
        FKeepAspect,
        FLineWidth,
        FLineColor,
        FFill,
        FBand,
        FPage = FBand + 20
    };

    QWidget *buildObjectPage();
    QWidget *buildBandPage();
    QWidget *buildPagePage();
    QDoubleSpinBox *spin(const char *name, double minimum, double maximum, int decimals = 2);
    QToolButton *colorButton(const char *name);
    // Applies change to every selected object as one step.
    void editObjects(int field, const std::function<void(ReportObject &)> &change);
    void editBand(int field, const std::function<void(ReportBand &)> &change);
    void editPage(int field, const std::function<void(ReportPage &)> &change);
    void showObject(const ReportObject &object);
    void showBand(const ReportBand &band);
    void showPage(const ReportPage &page);
    void setRowVisible(QWidget *field, bool visible);
    bool chooseColor(QToolButton *button, QColor *color);

    TemplateDocument *m_document;
    DesignerScene *m_scene;
    bool m_showing = false;

    QLabel *lblSelection = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_objectPage = nullptr;
    QWidget *m_bandPage = nullptr;
    QWidget *m_pagePage = nullptr;
    QLabel *m_manyPage = nullptr;
    QFormLayout *m_objectForm = nullptr;

    // Objects
    QLineEdit *edtName = nullptr;
    QDoubleSpinBox *edtLeft = nullptr;
    QDoubleSpinBox *edtTop = nullptr;
    QDoubleSpinBox *edtWidth = nullptr;
    QDoubleSpinBox *edtHeight = nullptr;
    QDoubleSpinBox *edtX1 = nullptr;
    QDoubleSpinBox *edtY1 = nullptr;
    QDoubleSpinBox *edtX2 = nullptr;
    QDoubleSpinBox *edtY2 = nullptr;
    QLabel *lblText = nullptr;
    QToolButton *btnEditText = nullptr;
    QComboBox *cbbFontFamily = nullptr;
    QDoubleSpinBox *edtFontSize = nullptr;
    QCheckBox *chkBold = nullptr;
    QCheckBox *chkItalic = nullptr;
    QCheckBox *chkUnderline = nullptr;
    QToolButton *btnColor = nullptr;
    QComboBox *cbbAlign = nullptr;
    QComboBox *cbbVAlign = nullptr;
    QCheckBox *chkFrameLeft = nullptr;
    QCheckBox *chkFrameTop = nullptr;
    QCheckBox *chkFrameRight = nullptr;
    QCheckBox *chkFrameBottom = nullptr;
    QDoubleSpinBox *edtFrameWidth = nullptr;
    QToolButton *btnFrameColor = nullptr;
    QComboBox *cbbFormat = nullptr;
    QCheckBox *chkWordWrap = nullptr;
    QCheckBox *chkShrinkToFit = nullptr;
    QComboBox *cbbAutoWidth = nullptr;
    QComboBox *cbbRotation = nullptr;
    QLabel *lblPicture = nullptr;
    QToolButton *btnPicture = nullptr;
    QCheckBox *chkKeepAspect = nullptr;
    QDoubleSpinBox *edtLineWidth = nullptr;
    QToolButton *btnLineColor = nullptr;
    QCheckBox *chkFill = nullptr;
    QToolButton *btnFillColor = nullptr;
    QWidget *m_frameSides = nullptr;
    QWidget *m_fontStyle = nullptr;
    QWidget *m_textRow = nullptr;
    QWidget *m_pictureRow = nullptr;
    QWidget *m_fillRow = nullptr;

    // Band
    QLabel *lblBandKind = nullptr;
    QLineEdit *edtBandName = nullptr;
    QDoubleSpinBox *edtBandHeight = nullptr;
    QCheckBox *chkBandVisible = nullptr;
    QComboBox *cbbDataset = nullptr;
    QSpinBox *edtMaxRows = nullptr;
    QSpinBox *edtFillRows = nullptr;
    QComboBox *cbbChild = nullptr;
    QCheckBox *chkKeepTogether = nullptr;
    QFormLayout *m_bandForm = nullptr;

    // Page
    QComboBox *cbbPaper = nullptr;
    QDoubleSpinBox *edtPaperWidth = nullptr;
    QDoubleSpinBox *edtPaperHeight = nullptr;
    QComboBox *cbbOrientation = nullptr;
    QDoubleSpinBox *edtMarginLeft = nullptr;
    QDoubleSpinBox *edtMarginTop = nullptr;
    QDoubleSpinBox *edtMarginRight = nullptr;
    QDoubleSpinBox *edtMarginBottom = nullptr;
    QComboBox *cbbPageFont = nullptr;
    QDoubleSpinBox *edtPageFontSize = nullptr;
};
