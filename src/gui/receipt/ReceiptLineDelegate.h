#pragma once

#include <QStyledItemDelegate>

// The in-place editors of the receipt line grid: plain text for the name,
// drop-downs refilled from the database each time for unit and remark,
// decimal editors for quantity and price that hand every keystroke to the
// model, so the amount follows while the clerk types. Left at the start
// and Right at the end of an editor's text leave it for the next cell.
class ReceiptLineDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // The cell a quantity or price editor edits, kept on the editor: the
    // view may have moved on by the time it reports the editor closed.
    static constexpr const char *EditedRowProperty = "editedRow";
    static constexpr const char *EditedColumnProperty = "editedColumn";

    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

signals:
    // The name of a line is being typed (the product lookup follows it).
    void productTextEdited(const QString &text) const;
    // A key the lookup may handle was pressed in the name editor; the
    // receiver sets *handled when it used the key.
    void lookupKeyPressed(int key, bool *handled) const;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    bool leaveAtTextEdge(QObject *object, int key);
};
