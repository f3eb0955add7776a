#pragma once

#include <QString>

#include <functional>

class QWidget;

// The pages of the property panel are tables of rows. A row is a label and
// an editor (one control, or a few side by side) that shows a value of the
// selected object, band or page (the target) and writes a changed value
// back as one undoable step.

// How one value of a target is read and written. Steps of the same field
// on the same targets merge into one (typing a width digit by digit).
template <typename Target, typename Value>
struct PropertyBinding
{
    int field;
    Value (*get)(const Target &);
    void (*set)(Target &, Value);
};

template <typename Target>
struct PropertyEditor
{
    QWidget *widget = nullptr;
    // Shows the target's value; while it runs, the editor's own signals
    // change nothing. Empty for controls that show no value.
    std::function<void(const Target &)> show;
};

template <typename Target>
struct PropertyRow
{
    QString label;
    // Whether the row is shown for a target; for every one when null.
    bool (*shownFor)(const Target &) = nullptr;
    PropertyEditor<Target> editor;
};
