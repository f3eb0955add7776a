#pragma once

#include <QDialog>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

// Editing a text object's text: the text with its line breaks, and the
// fields of datasets "d" and "s" and the page numbers, inserted at the
// cursor with a double-click or "插入字段".
class TextEditDialog : public QDialog
{
    Q_OBJECT
public:
    TextEditDialog(const QString &text, QWidget *parent = nullptr);
    QString text() const;
    // Inserts the chosen field at the cursor.
    void insertField();

private:
    QPlainTextEdit *mmText = nullptr;
    QListWidget *lstFields = nullptr;
    QPushButton *btnInsertField = nullptr;
};
