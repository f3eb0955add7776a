#pragma once

#include "gui/print/SearchFileHelper.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;
class TemplateDocument;

// The template list "设计打印模板": the templates of Data/Template in a
// grid; a double-click opens one in the template designer (modal), two
// buttons open the folder in the file browser and list it again. Created
// once, modeless; later showings keep the list as it was. Esc closes it.
class TfrmTemplate : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTemplate(QWidget *owner = nullptr);

    FileNameListModel *templates() const { return m_templates; }
    TemplateDocument *report() const { return frxRprt1; }

    // Opens the template of the current row in the designer and waits
    // until the designer is closed. A file that cannot be read is
    // reported and not opened.
    void sgDblClick();
    void btnOpenFolderClick();
    void btnRefreshClick();

    // The file of the current row: Data/Template/<name>.fr3; empty without
    // a current row.
    QString currentTemplatePath() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormCreate();
    void layOutColumns();

    QLabel *lbl4 = nullptr;
    QTableView *sg = nullptr;
    QPushButton *btnOpenFolder = nullptr;
    QPushButton *btnRefresh = nullptr;
    FileNameListModel *m_templates = nullptr;
    TemplateDocument *frxRprt1 = nullptr;
};
