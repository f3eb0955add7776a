/*
 * Finds the printed rules in a form's picture and lets the designer snap coordinates to them. The
 * picture is first reduced to about 8 pixels per mm. Each pixel row is marked when its longest
 * unbroken ink run reaches 15 mm, and each column when its run reaches 4 mm. Neighbouring marked
 * rows or columns merge into one rule at their centre.
 */
#include "core/designer/FormLines.h"

#include <cmath>

namespace {

constexpr double AcrossLength = 15; // mm
constexpr double DownLength = 4; // mm

// Only pixels more than half opaque and darker than mid grey count as ink, so faint shading and
// transparent areas break a run.
bool ink(QRgb pixel) { return qAlpha(pixel) > 128 && qGray(pixel) < 160; }

// The centres of the runs of neighbouring marked positions, in mm.
QList<double> centres(const QList<bool> &marked, double mmPerPixel)
{
    QList<double> lines;
    int start = -1;
    // The loop runs one step past the end so that a run reaching the last position is still
    // closed. For example, marked [F,T,T,T,F] gives start 1 and i 4, so the centre is 2.5 pixels
    // times mmPerPixel.
    for (int i = 0; i <= marked.size(); ++i) {
        const bool on = i < marked.size() && marked.at(i);
        if (on && start < 0)
            start = i;
        if (!on && start >= 0) {
            lines << ((start + i) / 2.0) * mmPerPixel;
            start = -1;
        }
    }
    return lines;
}

int longestRun(const QImage &image, int index, bool row)
{
    const int length = row ? image.width() : image.height();
    int longest = 0;
    int run = 0;
    for (int i = 0; i < length; ++i) {
        const QRgb pixel = row ? image.pixel(i, index) : image.pixel(index, i);
        // Any pixel that is not ink resets the run, so a dashed rule counts only its longest dash.
        run = ink(pixel) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

} // namespace

double FormLines::snapped(double value, const QList<double> &lines, double reach, bool *hit)
{
    bool found = false;
    double best = value;
    // The search starts at reach, so lines farther away are ignored, and each closer line narrows
    // it. With <=, a later line at an equal distance wins the tie.
    double distance = reach;
    for (const double line : lines) {
        if (std::abs(line - value) <= distance) {
            distance = std::abs(line - value);
            best = line;
            found = true;
        }
    }
    if (hit)
        *hit = found;
    // A tenth of a millimetre keeps the file's numbers short.
    return found ? std::round(best * 10) / 10 : value;
}

FormLines findFormLines(const QImage &picture, const QSizeF &paperMm)
{
    FormLines lines;
    // A null picture or a paper without size gives no rules.
    if (picture.isNull() || paperMm.isEmpty())
        return lines;
    // A picture of a few pixels a millimetre is enough to find rules.
    const QImage image = picture.width() > paperMm.width() * 8
                             ? picture.scaledToWidth(qRound(paperMm.width() * 8), Qt::SmoothTransformation)
                             : picture;
    // Each axis gets its own scale. For example, 210 mm paper with a 3000 px picture is reduced to
    // 1680 px, or 0.125 mm per pixel, so a horizontal rule needs a run of 120 pixels.
    const double mmPerPixelX = paperMm.width() / image.width();
    const double mmPerPixelY = paperMm.height() / image.height();
    QList<bool> rows(image.height());
    for (int y = 0; y < image.height(); ++y)
        rows[y] = longestRun(image, y, true) * mmPerPixelX >= AcrossLength;
    QList<bool> columns(image.width());
    for (int x = 0; x < image.width(); ++x)
        columns[x] = longestRun(image, x, false) * mmPerPixelY >= DownLength;
    // Rows are tested with the x scale because their runs are horizontal, but their centres are y
    // positions, hence the y scale here.
    lines.across = centres(rows, mmPerPixelY);
    lines.down = centres(columns, mmPerPixelX);
    return lines;
}
