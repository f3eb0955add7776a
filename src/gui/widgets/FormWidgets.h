#pragma once

#include <QString>

#include <initializer_list>

class ClickableImage;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

// The small pieces the program's forms are built of, named for the tests
// and alike in every window.

// A field's caption, right-aligned before its field.
QLabel *fieldLabel(const char *name, const QString &text, QWidget *parent);
// The small "刷新" picture beside a drop-down that reads its list again.
ClickableImage *refreshImage(const char *name, QWidget *parent);
// A field and the small pictures or boxes that sit to its right; the first
// widget takes the spare width.
QWidget *fieldRow(QWidget *parent, std::initializer_list<QWidget *> widgets);
// A drop-down of at least 150 pixels; an editable one keeps what is typed
// out of its list.
QComboBox *fieldComboBox(const char *name, bool editable, QWidget *parent);
// A text field of at least 150 pixels.
QLineEdit *fieldLineEdit(const char *name, QWidget *parent);
