/*
 * Lays out and paints report text in a fixed unit of 1/100 mm, so a font size in 96-dpi pixels
 * breaks lines the same wherever it is drawn. Template families are mapped onto installed faces
 * and cached; reportLayoutFont builds the font, reportTextWidth measures unwrapped lines, and
 * drawReportText turns the painter into the text's own frame, lays out inside the padding and
 * aligns by the height used.
 */
#include "print/report/ReportText.h"

#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr double UnitsPerMm = 100;
constexpr double MmPerPixel = 25.4 / 96;

QString firstInstalled(const QStringList &candidates, const QString &fallback)
{
    const QStringList installed = QFontDatabase::families();
    for (const QString &family : candidates) {
        if (installed.contains(family, Qt::CaseInsensitive))
            return family;
    }
    return fallback;
}

// Every line ending becomes QChar::LineSeparator, which QTextLayout breaks on; "\r\n" goes first
// so it makes one break, not two.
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
    // Without wrapping only the separators start new lines; with it, a word longer than the width
    // is still split.
    option.setWrapMode(wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::ManualWrap);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A negative width, from a box narrower than its padding, is clamped to zero.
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
    // Cached by the raw template name, before trimming and '@' removal, for the life of the
    // process.
    static QHash<QString, QString> resolved;
    const auto it = resolved.constFind(templateFamily);
    if (it != resolved.constEnd())
        return *it;

    QString family = templateFamily.trimmed();
    if (family.startsWith(QLatin1Char('@')))
        family.remove(0, 1);
    static const QStringList songFaces = {QStringLiteral("宋体"), QStringLiteral("新宋体"), QStringLiteral("SimSun"),
                                          QStringLiteral("NSimSun"), QStringLiteral("仿宋"), QStringLiteral("楷体")};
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
    // An empty family counts as a Song face; when no candidate is installed the cleaned family is
    // kept.
    QString result = family;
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
    // A pixel is 25.4/96 mm, so 12 px gives 12 × 0.2646 × 100 = 317.5, rounded to 318; at least 1
    // so a zero size still works.
    f.setPixelSize(std::max(1, qRound(font.pixelSize * MmPerPixel * UnitsPerMm)));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

double reportTextWidth(const QString &text, const ReportFont &font)
{
    QTextLayout layout(lineText(text), reportLayoutFont(font));
    // A practically unlimited width with manual wrap, so only the text's own line breaks split it.
    layOut(layout, 1e9, Qt::AlignLeft, false);
    double widest = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        widest = std::max(widest, layout.lineAt(i).naturalTextWidth());
    // Back to mm: a widest line of 2000 units is 20 mm, plus 1.06 mm of padding.
    return widest / UnitsPerMm + 2 * ReportTextPaddingX;
}

void drawReportText(QPainter &painter, const QRectF &box, const QString &text, const ReportFont &font,
                    Qt::Alignment alignment, bool wordWrap, int rotation)
{
    if (text.isEmpty())
        return;
    painter.save();
    // The text's own frame: width along its reading direction.
    double width = box.width();
    double height = box.height();
    painter.translate(box.topLeft());
    // Rotation 90 starts at the box's bottom-left and turns the axes so the text reads upward; a
    // 10 × 40 mm box then lays out 40 wide and 10 high. Any other value but 270 draws unrotated.
    if (rotation == 90) {
        painter.translate(0, box.height());
        painter.rotate(-90);
        std::swap(width, height);
    } else if (rotation == 270) {
        painter.translate(box.width(), 0);
        painter.rotate(90);
        std::swap(width, height);
    }
    painter.scale(1 / UnitsPerMm, 1 / UnitsPerMm);

    QTextLayout layout(lineText(text), reportLayoutFont(font));
    const double innerWidth = (width - 2 * ReportTextPaddingX) * UnitsPerMm;
    const double innerHeight = (height - 2 * ReportTextPaddingY) * UnitsPerMm;
    const double used = layOut(layout, innerWidth, alignment, wordWrap);
    // Alignment uses the height the lines took; text taller than the box gives a negative top, so
    // bottom-aligned text spills upward.
    double top = 0;
    if (alignment & Qt::AlignBottom)
        top = innerHeight - used;
    else if (alignment & Qt::AlignVCenter)
        top = (innerHeight - used) / 2;
    painter.setPen(font.color);
    layout.draw(&painter, QPointF(ReportTextPaddingX * UnitsPerMm, ReportTextPaddingY * UnitsPerMm + top));
    painter.restore();
}
