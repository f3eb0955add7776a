#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;
class TranslationsModel;

// The custom text editor "自定义文字": every entry of the current language
// file, its default text beside its custom text. The custom text is edited
// in place (the editor opens as soon as its cell is entered, Enter moves on
// to the next entry) and every finished edit is written to the file at
// once; a double-click on the number or the default text restores the
// default. Modeless; Esc hides it.
class TfrmTranslate : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTranslate(QWidget *owner);

    TranslationsModel *model() const { return m_model; }

    void LoadTranslations();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void InitGrid();
    void sgDblClick(const QModelIndex &index);
    // Goes on from row to the custom text of the next entry.
    void moveToNextEntry(int row);

    QLabel *lbl1 = nullptr;
    QLabel *lblFile = nullptr;
    QPushButton *btnRefresh = nullptr;
    QTableView *sg = nullptr;
    TranslationsModel *m_model = nullptr;
};
