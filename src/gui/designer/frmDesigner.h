#pragma once

#include "core/report/ReportModel.h"

#include <QDialog>
#include <QImage>

class DesignerScene;
class DesignerView;
class PropertyPanel;
class QAction;
class QComboBox;
class QLabel;
class QToolBar;
class QToolButton;
class TemplateDocument;

// The template designer: the page on a canvas, toolbars to save, preview,
// undo, edit, insert objects and bands, align and zoom, and the property
// panel of the selection. It edits a TemplateDocument that is already open;
// closing it with unsaved changes asks to save, discard or cancel.
class TfrmDesigner : public QDialog
{
    Q_OBJECT
public:
    TfrmDesigner(TemplateDocument *document, QWidget *owner = nullptr);

    DesignerScene *scene() const { return m_scene; }
    DesignerView *view() const { return pbDesign; }

    // Saves to the template's file; false (reported) when it cannot be
    // written.
    bool actSaveClick();
    // The template as it is now, on the receipt stored last or made-up
    // data, in the preview window; nothing is saved.
    void actPreviewClick();
    void actInsertPictureClick();
    void actCopyClick();
    void actCutClick();
    void actPasteClick();
    void actDuplicateClick();
    void addBand(ReportBandKind kind);
    void actRemoveBandClick();
    // Lines the selection up with the first object selected.
    enum class Align {
        Left,
        Right,
        Top,
        Bottom,
        HCenter,
        VCenter,
        SameWidth,
        SameHeight
    };
    void align(Align how);
    void editText(ReportObject *object);
    // The picture of a file the user picks; null when cancelled or when the
    // file is no picture (after saying so).
    QImage askForPicture();
    void choosePicture(ReportObject *object);
    // Lays a picture of the paper form under the page.
    void chooseBackground();

    void done(int result) override;

private:
    QAction *addAction(QToolBar *bar, const char *name, const QString &text, const QKeySequence &shortcut = {},
                       const QString &tip = {});
    void updateCaption();
    void updateActions();
    // Pastes objects from template text (the clipboard's form) into the
    // current band, offset so they do not hide the originals.
    void pasteXml(const QByteArray &xml, const QPointF &offset);
    QByteArray selectionXml() const;

    TemplateDocument *m_document;
    DesignerScene *m_scene = nullptr;
    DesignerView *pbDesign = nullptr;
    PropertyPanel *m_properties = nullptr;
    QString m_caption;

    QToolBar *tbMain = nullptr;
    QToolBar *tbInsert = nullptr;
    QAction *actSave = nullptr;
    QAction *actPreview = nullptr;
    QAction *actUndo = nullptr;
    QAction *actRedo = nullptr;
    QAction *actCut = nullptr;
    QAction *actCopy = nullptr;
    QAction *actPaste = nullptr;
    QAction *actDuplicate = nullptr;
    QAction *actDelete = nullptr;
    QAction *actSelectAll = nullptr;
    QAction *actSnap = nullptr;
    QAction *actZoomIn = nullptr;
    QAction *actZoomOut = nullptr;
    QAction *actFitWidth = nullptr;
    QAction *actTrueSize = nullptr;
    QComboBox *cbbZoom = nullptr;
    QAction *actInsertText = nullptr;
    QAction *actInsertPicture = nullptr;
    QAction *actInsertLine = nullptr;
    QAction *actInsertRectangle = nullptr;
    QToolButton *btnAddBand = nullptr;
    QAction *actRemoveBand = nullptr;
    QList<QAction *> m_alignActions;
    QLabel *lblStatus = nullptr;
    QLabel *lblZoom = nullptr;
};
