#pragma once

#include <QImage>
#include <QList>
#include <QSizeF>

// The rules of a paper form found in its picture (a template's background),
// in millimetres from the paper's top-left corner: the designer snaps
// fields to them as to the grid.
struct FormLines
{
    QList<double> across; // y of the horizontal rules
    QList<double> down; // x of the vertical rules

    // The rule of lines nearest to value within reach, else value.
    static double snapped(double value, const QList<double> &lines, double reach, bool *hit = nullptr);
};

// A horizontal rule is a row of ink at least 15 mm long, a vertical one a
// column at least 4 mm long (longer than a character is high); a thick
// rule counts once, at its middle.
FormLines findFormLines(const QImage &picture, const QSizeF &paperMm);
