#pragma once

#include "core/data/DbResult.h"

#include <QDialog>
#include <QRect>

class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class AutoHideMessage;
class RecordListModelBase;

// The base window of every list editor: an edit area with a name field, a
// message line that clears itself, the four buttons 增加 / 修改 / 删除 / 清空
// and the list grid. Created once with the main window as owner, shown
// modeless, hidden by Esc or closing; Enter presses 增加.
//
// A descendant builds its own fields into editLayout() and its list with
// setupList(), then calls FormCreate() at the end of its constructor (which
// translates the window), and overrides the handlers it needs. 增加, 修改
// and 删除 end in finishWrite(), which reloads through LoadList() and
// empties the fields through ClearInput().
class TfrmBaseForm : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBaseForm(QWidget *owner);

    QLabel *messageLine() const { return lblMsg; }
    AutoHideMessage *messageTimer() const { return tmrAutoHideMsg; }

    virtual void btnAddClick() { }
    virtual void btnUpdateClick() { }
    virtual void btnDeleteClick() { }
    virtual void btnCleanClick() { }
    // A click on a row of the list (0-based).
    virtual void sgListClick(int /*row*/) { }

protected:
    // Runs when the window is shown: descendants reload their lists here.
    virtual void FormShow() { }
    // Translation, the last step of every descendant's constructor.
    void FormCreate();

    // What 修改 and 删除 do after a successful change.
    enum class RowButtonsAfterChange {
        Disable,
        Keep
    };
    enum class EditAction {
        Add,
        Update,
        Delete
    };

    // Shows model in the list with these column widths (-1 hides a column).
    void setupList(RecordListModelBase *model, const QList<int> &widths);
    // Reloads the list from the database.
    virtual void LoadList() = 0;
    // Empties the edit fields.
    virtual void ClearInput() = 0;
    void setRowButtonsAfterChange(RowButtonsAfterChange after) { m_afterChange = after; }
    // The common end of 增加, 修改 and 删除: the message line tells how it
    // went (after the database's own report, when it gave one); a success
    // reloads the list, empties the fields and, after 修改 and 删除, switches
    // the row buttons off unless told to keep them. Returns result.ok.
    bool finishWrite(EditAction action, const DbResult &result);
    QGridLayout *editLayout() const { return m_editLayout; }
    QHBoxLayout *buttonLayout() const { return m_buttonLayout; }
    // Puts widget at the right of the fields and buttons, inside the edit area.
    void addSideWidget(QWidget *widget);

    // The list follows every change of table (BaseDataChanges) while the
    // window is shown; a hidden window reloads when it is shown again.
    void followTable(const QString &table);

    // Asks before 删除 removes the row called name; true to go on.
    bool confirmDelete(const QString &name) const;
    // Writes a message into the message line.
    void showMessage(const QString &text);
    // Restarts the message line's five-second count (the first step of
    // 增加, 修改 and 删除).
    void restartMessageCount();
    // 修改 and 删除 on or off together.
    void setRowButtonsEnabled(bool enabled);

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

    QGroupBox *grpCtrl = nullptr;
    QLabel *lblName = nullptr;
    QLineEdit *edtName = nullptr;
    QLabel *lblMsg = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnUpdate = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnClean = nullptr;
    QGroupBox *gbList = nullptr;
    QTableView *sgList = nullptr;
    RecordListModelBase *listModel = nullptr;
    AutoHideMessage *tmrAutoHideMsg = nullptr;

    // The ID of the list row last clicked (0: none).
    qint64 FID = 0;

private:
    void setTabOrderByReading();

    bool m_placed = false;
    QRect m_lastGeometry;
    RowButtonsAfterChange m_afterChange = RowButtonsAfterChange::Disable;
    QGridLayout *m_editLayout = nullptr;
    QHBoxLayout *m_buttonLayout = nullptr;
    QHBoxLayout *m_editArea = nullptr;
};
