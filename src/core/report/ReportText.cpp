/*
 * Lays out, measures and draws template text in a fixed unit of 1/100 mm with unhinted fonts, so
 * measuring and drawing give the same line breaks on every device. reportFontFamily maps a
 * template family onto an installed one, and reportLayoutFont builds the layout font from it.
 * layOutInFrame is shared by reportTextExtent, which measures, and drawReportText, which paints.
 * reportShrunkPixelSize searches font sizes by calling reportTextExtent and caches its answers per
 * thread.
 */
#include "core/report/ReportText.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Layout units per millimetre; the painter is scaled by the inverse when drawing.
constexpr double UnitsPerMm = 100;
// Template font sizes are pixels at 96 per inch, so one pixel is about 0.2646 mm.
constexpr double MmPerPixel = 25.4 / 96;

// Gives the first candidate that is installed, compared case-insensitively, in the list's order of
// preference; otherwise fallback.
QString firstInstalled(const QStringList &candidates, const QString &fallback)
{
    const QStringList installed = QFontDatabase::families();
    for (const QString &family : candidates) {
        if (installed.contains(family, Qt::CaseInsensitive))
            return family;
    }
    return fallback;
}

// QTextLayout breaks lines at QChar::LineSeparator, not at newline characters; CRLF is replaced
// first so the pair becomes one break, not two.
QString lineText(QString text)
{
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
}

// Lays out text in width (layout units); returns the height used.
double layOut(QTextLayout &layout, double width, Qt::Alignment alignment, bool wordWrap)
{
    QTextOption option;
    option.setAlignment(alignment & Qt::AlignHorizontal_Mask);
    // With wrapping, lines break at words, or inside a word too long for the line; without it,
    // only at the separators put in by lineText.
    option.setWrapMode(wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::ManualWrap);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A box narrower than its padding gives a negative width, which is clamped to zero.
        line.setLineWidth(std::max(width, 0.0));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

} // namespace

QString reportFontFamily(const QString &templateFamily)
{
    // Resolved once per template family string exactly as given (before trimming) and kept for the
    // life of the process, so fonts installed later are not seen.
    static QHash<QString, QString> resolved;
    const auto it = resolved.constFind(templateFamily);
    if (it != resolved.constEnd())
        return *it;

    QString family = templateFamily.trimmed();
    // The leading '@' marks a vertical form; the face itself is looked up.
    if (family.startsWith(QLatin1Char('@')))
        family.remove(0, 1);
    static const QStringList songFaces = {QStringLiteral("宋体"),    QStringLiteral("新宋体"), QStringLiteral("SimSun"),
                                          QStringLiteral("NSimSun"), QStringLiteral("仿宋"),   QStringLiteral("楷体")};
    static const QStringList heiFaces = {QStringLiteral("黑体"), QStringLiteral("SimHei"), QStringLiteral("微软雅黑"),
                                         QStringLiteral("Microsoft YaHei")};
    static const QStringList serifCjk = {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Source Han Serif SC"),
                                         QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Sans CJK SC"),
                                         QStringLiteral("WenQuanYi Zen Hei")};
    static const QStringList sansCjk = {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                                        QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Serif CJK SC")};
    // The designer's default for a new template is "Arial", which Linux
    // machines seldom have under that name.
    static const QStringList arialFaces = {QStringLiteral("Arial"), QStringLiteral("Helvetica")};
    static const QStringList latinSans = {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                                          QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")};
    // Any family outside these lists keeps the family as stated (trimmed, '@' removed), and so
    // does a list with no installed member.
    QString result = family;
    // The Latin sans list starts with Arial, so where Arial is installed it stays.
    if (arialFaces.contains(family, Qt::CaseInsensitive))
        result = firstInstalled(latinSans, family);
    else if (family.isEmpty() || songFaces.contains(family, Qt::CaseInsensitive))
        result = firstInstalled(serifCjk, family);
    else if (heiFaces.contains(family, Qt::CaseInsensitive))
        result = firstInstalled(sansCjk, family);
    resolved.insert(templateFamily, result);
    return result;
}

QFont reportLayoutFont(const ReportFont &font)
{
    QFont f(reportFontFamily(font.family));
    // The pixel size in layout units: 13 px × 0.2646 mm × 100 ≈ 343.96, rounded to 344; never
    // below 1.
    f.setPixelSize(std::max(1, qRound(font.pixelSize * MmPerPixel * UnitsPerMm)));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    // No hinting, together with design metrics in layOut, keeps glyph advances independent of the
    // device's resolution.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

double reportTextWidth(const QString &text, const ReportFont &font)
{
    QTextLayout layout(lineText(text), reportLayoutFont(font));
    // A huge width and no wrapping keep each stated line on one layout line.
    layOut(layout, 1e9, Qt::AlignLeft, false);
    double widest = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        widest = std::max(widest, layout.lineAt(i).naturalTextWidth());
    // Example: a widest line of 2000 units is 20 mm, plus 0.53 mm on each side, giving 21.06 mm.
    return widest / UnitsPerMm + 2 * ReportTextPaddingX;
}

namespace {

// The text's own frame inside box: its width along the reading direction.
QSizeF readingSize(const QRectF &box, int rotation)
{
    // A turned text reads along the box's height, so its frame swaps width and height.
    if (rotation == 90 || rotation == 270)
        return QSizeF(box.height(), box.width());
    return box.size();
}

struct LaidOutText
{
    double top = 0; // layout units, from the inner area's top
    double height = 0; // of all lines
    // Where the text lands, from the inner area's top-left: across, the
    // lines' advances; down, the ink of the glyphs (a line's own height
    // holds leading that may fall outside the box).
    QRectF extent;
};

// Lays the text out in the frame less its padding and places the block vertically. With bottom
// alignment top = innerHeight − height, and with vertical centring it is half of that; either is
// negative when the text is taller than the area.
LaidOutText layOutInFrame(QTextLayout &layout, const QSizeF &frame, Qt::Alignment alignment, bool wordWrap)
{
    const double innerWidth = (frame.width() - 2 * ReportTextPaddingX) * UnitsPerMm;
    const double innerHeight = (frame.height() - 2 * ReportTextPaddingY) * UnitsPerMm;
    LaidOutText result;
    result.height = layOut(layout, innerWidth, alignment, wordWrap);
    if (alignment & Qt::AlignBottom)
        result.top = innerHeight - result.height;
    else if (alignment & Qt::AlignVCenter)
        result.top = (innerHeight - result.height) / 2;
    const QFontMetricsF metrics(layout.font());
    const QString text = layout.text();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const QRectF advance = line.naturalTextRect();
        // The ink of the line's own characters relative to its baseline, whose top lies above the
        // baseline and so is negative; a line of whitespace only has empty ink and adds a
        // zero-height extent at the baseline.
        const QRectF ink = metrics.tightBoundingRect(text.mid(line.textStart(), line.textLength()));
        const double baseline = result.top + line.y() + line.ascent();
        const QRectF lineExtent(advance.left(), ink.isEmpty() ? baseline : baseline + ink.top(), advance.width(),
                                ink.isEmpty() ? 0 : ink.height());
        // The extents of all lines are united into one rectangle.
        result.extent = result.extent.isNull() ? lineExtent : result.extent.united(lineExtent);
    }
    return result;
}

bool fitsFrame(const LaidOutText &text, const QSizeF &frame)
{
    // The padding is room to spare, not a border: a single character in a
    // narrow digit cell may use it. A hundredth of a millimetre of slack
    // for rounding in the layout.
    const double slack = 1;
    const double padX = ReportTextPaddingX * UnitsPerMm;
    const double padY = ReportTextPaddingY * UnitsPerMm;
    // Coordinates run from the inner area's top-left, so the box's edges lie at −pad and at the
    // box size less pad. The text may fill the padding but not cross the box's edge: a 10 mm wide
    // box allows extents from −54 to 948 units.
    return text.extent.left() >= -padX - slack && text.extent.right() <= frame.width() * UnitsPerMm - padX + slack
           && text.extent.top() >= -padY - slack && text.extent.bottom() <= frame.height() * UnitsPerMm - padY + slack;
}

} // namespace

ReportTextExtent reportTextExtent(const QRectF &box, const QString &text, const ReportFont &font,
                                  Qt::Alignment alignment, bool wordWrap, int rotation)
{
    ReportTextExtent extent;
    // Empty text gives a null rectangle that counts as fitting.
    if (text.isEmpty())
        return extent;
    const QSizeF frame = readingSize(box, rotation);
    QTextLayout layout(lineText(text), reportLayoutFont(font));
    const LaidOutText laid = layOutInFrame(layout, frame, alignment, wordWrap);
    extent.fits = fitsFrame(laid, frame);
    // In the reading frame, then turned back into the box.
    const QRectF e = laid.extent;
    // Back to millimetres in the box's reading frame, with the padding offset of the inner area
    // added.
    QRectF r(ReportTextPaddingX + e.left() / UnitsPerMm, ReportTextPaddingY + e.top() / UnitsPerMm,
             e.width() / UnitsPerMm, e.height() / UnitsPerMm);
    // Matches the transform in drawReportText: at 90 degrees a frame point (u, v) lands at (v, box
    // height − u), and at 270 degrees at (box width − v, u).
    if (rotation == 90)
        r = QRectF(r.top(), frame.width() - r.right(), r.height(), r.width());
    else if (rotation == 270)
        r = QRectF(box.width() - r.bottom(), r.left(), r.height(), r.width());
    // The box's position only moves the result; whether the text fits depends on the box's size
    // alone.
    extent.rect = r.translated(box.topLeft());
    return extent;
}

namespace {

// What decides the size a text shrinks to. A receipt repeats its texts on
// every part and every copy, so each is measured once.
struct ShrinkKey
{
    // Only the box's size is kept, since fitting does not depend on its position; colour and
    // underline are not part of the key, so texts differing only in them share an entry.
    QSizeF box;
    QString text;
    QString family;
    double pixelSize;
    bool bold;
    bool italic;
    int alignment;
    bool wordWrap;
    int rotation;

    bool operator==(const ShrinkKey &other) const
    {
        return box == other.box && text == other.text && family == other.family && pixelSize == other.pixelSize
               && bold == other.bold && italic == other.italic && alignment == other.alignment
               && wordWrap == other.wordWrap && rotation == other.rotation;
    }
};

// Hashes the same fields that operator== compares, so equal keys hash equal.
size_t qHash(const ShrinkKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.family, key.box.width(), key.box.height(), key.pixelSize, key.alignment,
                      key.rotation, key.bold, key.italic, key.wordWrap);
}

double measuredShrunkPixelSize(const QRectF &box, const QString &text, const ReportFont &font, Qt::Alignment alignment,
                               bool wordWrap, int rotation);

} // namespace

double reportShrunkPixelSize(const QRectF &box, const QString &text, const ReportFont &font, Qt::Alignment alignment,
                             bool wordWrap, int rotation)
{
    // Per thread: pages may be prepared off the window's thread. Bounded:
    // a long run of different receipts starts the cache afresh.
    constexpr qsizetype MaxEntries = 20000;
    // Each thread has its own table, so no lock is taken; once it holds MaxEntries entries it is
    // emptied before the next insert.
    thread_local QHash<ShrinkKey, double> measured;
    const ShrinkKey key{box.size(),  text,           font.family, font.pixelSize, font.bold,
                        font.italic, int(alignment), wordWrap,    rotation};
    if (const auto found = measured.constFind(key); found != measured.cend())
        return *found;
    if (measured.size() >= MaxEntries)
        measured.clear();
    const double size = measuredShrunkPixelSize(box, text, font, alignment, wordWrap, rotation);
    measured.insert(key, size);
    return size;
}

namespace {

double measuredShrunkPixelSize(const QRectF &box, const QString &text, const ReportFont &font, Qt::Alignment alignment,
                               bool wordWrap, int rotation)
{
    const auto fitsAt = [&](double pixelSize) {
        ReportFont f = font;
        f.pixelSize = pixelSize;
        return reportTextExtent(box, text, f, alignment, wordWrap, rotation).fits;
    };
    // A font at or below the minimum is never shrunk, and a text that fits keeps its size.
    if (font.pixelSize <= ReportShrinkMinPixelSize || fitsAt(font.pixelSize))
        return font.pixelSize;
    // Half-pixel steps below the font's size: the fewest steps that fit,
    // found by halving (a text fits at least as well in a smaller font).
    const int steps = int(std::ceil((font.pixelSize - ReportShrinkMinPixelSize) / 0.5));
    const auto sizeAt = [&](int step) { return std::max(ReportShrinkMinPixelSize, font.pixelSize - 0.5 * step); };
    // If even the minimum does not fit, the minimum is used and drawing cuts the text off at the
    // box.
    if (!fitsAt(sizeAt(steps)))
        return ReportShrinkMinPixelSize;
    // Invariant: step tooBig does not fit (step 0 was tested above) and step fitting does. The
    // loop halves the gap until they are adjacent, and fitting is then the fewest steps, that is
    // the largest size, that fits.
    int tooBig = 0;
    int fitting = steps;
    while (fitting - tooBig > 1) {
        const int middle = (tooBig + fitting) / 2;
        (fitsAt(sizeAt(middle)) ? fitting : tooBig) = middle;
    }
    return sizeAt(fitting);
}

} // namespace

void drawReportText(QPainter &painter, const QRectF &box, const QString &text, const ReportFont &font,
                    Qt::Alignment alignment, bool wordWrap, int rotation)
{
    if (text.isEmpty())
        return;
    painter.save();
    // Intersected with any clip already set, so the text never paints beyond either one.
    painter.setClipRect(box, Qt::IntersectClip);
    // The text's own frame: width along its reading direction.
    const QSizeF frame = readingSize(box, rotation);
    // After these steps the origin is the top-left of the text frame in reading direction. For 90
    // degrees that is the box's bottom-left, turned so the text runs upward; for 270 degrees it is
    // the box's top-right, turned so the text runs downward.
    painter.translate(box.topLeft());
    if (rotation == 90) {
        painter.translate(0, box.height());
        painter.rotate(-90);
    } else if (rotation == 270) {
        painter.translate(box.width(), 0);
        painter.rotate(90);
    }
    // From here the painter works in layout units, matching the font from reportLayoutFont.
    painter.scale(1 / UnitsPerMm, 1 / UnitsPerMm);

    QTextLayout layout(lineText(text), reportLayoutFont(font));
    const LaidOutText laid = layOutInFrame(layout, frame, alignment, wordWrap);
    painter.setPen(font.color);
    // Uses the same offsets that reportTextExtent measures, the padding plus the top from the
    // vertical alignment, so drawing and measuring agree.
    layout.draw(&painter, QPointF(ReportTextPaddingX * UnitsPerMm, ReportTextPaddingY * UnitsPerMm + laid.top));
    painter.restore();
}
