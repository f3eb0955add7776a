#pragma once

#include <QDialog>

class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class AutoHideMessage;
class RecordListModel;

// The base window of every list editor: an edit area with a name field, a
// message line that clears itself, the four buttons 增加 / 修改 / 删除 / 清空
// and the list grid. Created once with the main window as owner, shown
// modeless, hidden by Esc or closing; Enter presses 增加.
//
// A descendant builds its own fields into editLayout() and its list with
// setupList(), then calls FormCreate() at the end of its constructor (which
// translates the window), and overrides the handlers it needs.
class TfrmBaseForm : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBaseForm(QWidget *owner);

    QLabel *messageLine() const { return lblMsg; }
    AutoHideMessage *messageTimer() const { return tmrAutoHideMsg; }

    virtual void btnAddClick() {}
    virtual void btnUpdateClick() {}
    virtual void btnDeleteClick() {}
    virtual void btnCleanClick() {}
    // A click on a row of the list (0-based).
    virtual void sgListClick(int /*row*/) {}

protected:
    // Runs when the window is shown: descendants reload their lists here.
    virtual void FormShow() {}
    // Translation, the last step of every descendant's constructor.
    void FormCreate();

    // The list's columns: titles and widths (a width of -1 hides the column).
    void setupList(const QStringList &titles, const QList<int> &widths);
    QGridLayout *editLayout() const { return m_editLayout; }
    QHBoxLayout *buttonLayout() const { return m_buttonLayout; }

    // Writes a message into the message line.
    void showMessage(const QString &text);
    // Restarts the message line's five-second count (the first step of
    // 增加, 修改 and 删除).
    void restartMessageCount();
    // 修改 and 删除 on or off together.
    void setRowButtonsEnabled(bool enabled);

    void showEvent(QShowEvent *event) override;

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
    RecordListModel *listModel = nullptr;
    AutoHideMessage *tmrAutoHideMsg = nullptr;

    // The ID of the list row last clicked.
    QString FID;

private:
    QGridLayout *m_editLayout = nullptr;
    QHBoxLayout *m_buttonLayout = nullptr;
};
