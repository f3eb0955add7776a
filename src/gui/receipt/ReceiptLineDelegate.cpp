/*
 * Supplies the cell editors of the receipt line grid and the key handling that lets them act as
 * part of the grid. createEditor picks an editor by column, and setEditorData and setModelData
 * move text between editor and model. eventFilter is installed on the product editor and on the
 * text field inside each drop-down, not on the quantity and price editors. In those filtered
 * editors, Left or Right at the text's edge goes to leaveAtTextEdge, which commits, closes the
 * editor and replays the key on the view. Up, Down, Return, Enter and Escape are first offered to
 * whoever listens to lookupKeyPressed.
 */
#include "gui/receipt/ReceiptLineDelegate.h"

#include "core/basedata/NameListStore.h"
#include "core/receipt/ReceiptLinesModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

// The editor is chosen by column; any column not named below, the product name included, gets a
// plain line edit.
QWidget *ReceiptLineDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                           const QModelIndex &index) const
{
    switch (index.column()) {
    case ReceiptLinesModel::ColUnit:
    case ReceiptLinesModel::ColRemark: {
        auto *combo = new QComboBox(parent);
        // Editable so a value missing from the list can be typed; NoInsert keeps typed text out of
        // the drop-down's items.
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        // Read afresh each time so new entries show at once.
        const auto names = NameListStore::names(index.column() == ReceiptLinesModel::ColUnit ? NameList::ProductUnit
                                                                                             : NameList::Remark,
                                                NameListStore::NameOrder::OldestFirst);
        // When the name list cannot be read, the drop-down starts empty and still takes typed
        // text.
        if (names)
            combo->addItems(*names);
        // Left and Right reach the delegate from the text field inside.
        combo->lineEdit()->installEventFilter(const_cast<ReceiptLineDelegate *>(this));
        return combo;
    }
    case ReceiptLinesModel::ColNum:
    case ReceiptLinesModel::ColPrice: {
        auto *edit = new QLineEdit(parent);
        edit->setProperty(EditedRowProperty, index.row());
        edit->setProperty(EditedColumnProperty, index.column());
        edit->setAlignment(index.column() == ReceiptLinesModel::ColPrice ? Qt::AlignRight : Qt::AlignCenter);
        // A minus only first, one point, digits.
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*\\.?[0-9]*")), edit));
        auto *self = const_cast<ReceiptLineDelegate *>(this);
        // Each edited keystroke commits the editor, so setModelData runs per character; textEdited
        // does not fire for setText, so setEditorData's writes back into the editor do not loop
        // here.
        connect(edit, &QLineEdit::textEdited, self, [self, edit] { emit self->commitData(edit); });
        return edit;
    }
    default: {
        auto *edit = new QLineEdit(parent);
        if (index.column() == ReceiptLinesModel::ColProduct) {
            connect(edit, &QLineEdit::textEdited, this, &ReceiptLineDelegate::productTextEdited);
            // Only the product editor gets the filter; the number editors get none, so arrows
            // inside them never leave the cell through leaveAtTextEdge.
            edit->installEventFilter(const_cast<ReceiptLineDelegate *>(this));
        }
        return edit;
    }
    }
}

void ReceiptLineDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // findText gives -1 for a value not in the list, which clears the selection; setEditText
        // then shows the stored text either way, e.g. a unit typed once that the name list lacks.
        combo->setCurrentIndex(combo->findText(text));
        combo->setEditText(text);
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        // Live commits must not move the cursor while typing.
        if (edit->text() != text)
            edit->setText(text);
    }
}

void ReceiptLineDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // An editable combo's currentText is its edit text, so a typed value not in the list is stored
    // as typed.
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        model->setData(index, combo->currentText());
    else if (auto *edit = qobject_cast<QLineEdit *>(editor))
        model->setData(index, edit->text());
}

// Left at the start or Right at the end of the text closes the editor and
// moves to the neighbouring cell, as the arrows do between cells.
bool ReceiptLineDelegate::leaveAtTextEdge(QObject *object, int key)
{
    auto *edit = qobject_cast<QLineEdit *>(object);
    // With a selection the arrow first collapses it, so the key stays with the text field.
    if (!edit || edit->hasSelectedText())
        return false;
    // Example: with the text "abc", Left leaves only at cursor position 0 and Right only at
    // position 3.
    const bool atEdge =
        key == Qt::Key_Left ? edit->cursorPosition() == 0 : edit->cursorPosition() == edit->text().size();
    if (!atEdge)
        return false;
    QWidget *editor = edit;
    // For a drop-down the key arrives at its inner line edit, but the view knows the combo as the
    // editor, so commit and close must name the combo.
    if (auto *combo = qobject_cast<QComboBox *>(edit->parentWidget()))
        editor = combo;
    // The editor's parent is the view's viewport and its grandparent the view; if that chain does
    // not end in an item view, the key is left to the text field.
    QWidget *viewport = editor->parentWidget();
    auto *view = viewport ? qobject_cast<QAbstractItemView *>(viewport->parentWidget()) : nullptr;
    if (!view)
        return false;
    // Commit comes before close so the typed value reaches the model before the editor goes away;
    // the synthesized key then moves the view's current cell as an arrow press there would.
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    QKeyEvent move(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    return true;
}

bool ReceiptLineDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Only unmodified arrows leave the cell; Shift+Left, for example, still extends the
        // selection in the text.
        if ((key == Qt::Key_Left || key == Qt::Key_Right)
            && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier && leaveAtTextEdge(object, key))
            return true;
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter
            || key == Qt::Key_Escape) {
            // handled starts false, so a key no receiver takes falls through to the base class,
            // which lets Escape close the editor and Enter commit it.
            bool handled = false;
            emit lookupKeyPressed(key, &handled);
            if (handled)
                return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
