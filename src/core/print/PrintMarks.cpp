/*
 * Puts the marks of a stored receipt onto pages that are already laid out. partLabels finds the
 * mmLian text items and sorts them by their top edge. partsOf then cuts each page into that many
 * equal bands from top to bottom, or keeps the whole page when there are none. addVoidMark and
 * setReprintMark place one item in each band, and each first removes the items carrying its own
 * name, so calling either again replaces its marks instead of stacking them. addCode works on each
 * QR picture spot instead: it turns the picture into a square at the top of the spot and adds a
 * short-hash text under it. Lengths are in the page's units, which the constants and voidImage
 * treat as millimetres.
 */
#include "core/print/PrintMarks.h"

#include "core/i18n/UiText.h"
#include "core/print/QrImage.h"
#include "core/report/ReportText.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>

namespace PrintMarks {

namespace {

// The inset on every side of a part for the void mark, and from the part's right edge for a
// reprint mark on a page without labels.
constexpr double MarginMm = 5;
// The watermark's resolution: a mark, not a drawing, and small in a PDF.
constexpr double VoidPixelsPerMm = 6;

// The match ignores case, so "mmLian1", "MMLIAN2" and "picqrcode3" all count.
bool nameStartsWith(const PreparedItem &item, const char *prefix)
{
    return item.name.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

// The part labels of a page, in part order.
QList<const PreparedItem *> partLabels(const PreparedPage &page)
{
    // These are pointers into page.items, so they are valid only while that list is not added to
    // or removed from.
    QList<const PreparedItem *> labels;
    for (const PreparedItem &item : page.items) {
        if (item.kind == ReportObjectKind::Text && nameStartsWith(item, "mmLian"))
            labels << &item;
    }
    // Sorting by top edge makes the i-th label belong to the i-th band from the top in
    // setReprintMark.
    std::sort(labels.begin(), labels.end(),
              [](const PreparedItem *a, const PreparedItem *b) { return a->box.top() < b->box.top(); });
    return labels;
}

// The parts of a page: its whole paper, or equal shares from top to bottom,
// one per label, on a sheet that carries several.
QList<QRectF> partsOf(const PreparedPage &page)
{
    // With no label the count is 1 and the whole page is one part. A page 297 high with three
    // labels gives bands 99 high starting at 0, 99 and 198.
    const int count = std::max<int>(1, int(partLabels(page).size()));
    QList<QRectF> parts;
    const double height = page.size.height() / count;
    for (int i = 0; i < count; ++i)
        parts << QRectF(0, i * height, page.size.width(), height);
    return parts;
}

void removeNamed(PreparedPage &page, const QString &name)
{
    // Every item whose name matches exactly, case included, is removed.
    page.items.removeIf([&name](const PreparedItem &item) { return item.name == name; });
}

PreparedItem textItem(const QString &name, const QRectF &box, const QString &text, const QString &family,
                      double pixelSize, const QColor &color, Qt::Alignment alignment)
{
    PreparedItem item;
    item.kind = ReportObjectKind::Text;
    item.name = name;
    item.box = box;
    item.text = text;
    item.font.family = family;
    item.font.pixelSize = pixelSize;
    item.font.color = color;
    item.alignment = alignment;
    // Wrapping is off so the mark stays on a single line inside its box.
    item.wordWrap = false;
    return item;
}

// "作废" from corner to corner of a part of size mm, see-through, so what
// lies under it stays legible.
QImage voidImage(const QSizeF &mm)
{
    // The pixel size follows the part: an area of 200 × 87 mm gives a 1200 × 522 image.
    QImage image(QSize(qRound(mm.width() * VoidPixelsPerMm), qRound(mm.height() * VoidPixelsPerMm)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QString word = tx("作废");
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setBold(true);
    // The word is laid out once at 100 pixels; only its path's bounds matter, because it is scaled
    // afterwards.
    font.setPixelSize(100);
    QPainterPath path;
    path.addText(0, 0, font, word);
    const QRectF bounds = path.boundingRect();
    const double diagonal = std::hypot(double(image.width()), double(image.height()));
    // The word runs along the diagonal over most of its length; its height
    // keeps it inside the part.
    const double scale =
        std::min(diagonal * 0.7 / bounds.width(), std::min(image.width(), image.height()) * 0.45 / bounds.height());
    // QPainter applies these steps to the path in reverse order. The path is centred on the
    // origin, scaled, tilted up to the diagonal's angle (negative in Qt's downward y), and then
    // moved to the image's centre.
    painter.translate(image.width() / 2.0, image.height() / 2.0);
    painter.rotate(-qRadiansToDegrees(std::atan2(double(image.height()), double(image.width()))));
    painter.scale(scale, scale);
    painter.translate(-bounds.center());
    // Dividing by scale keeps the outline 2.5 image pixels wide whatever the scale; the alpha
    // values of 150 and 60 keep the word see-through.
    painter.setPen(QPen(QColor(200, 0, 0, 150), 2.5 / scale));
    painter.setBrush(QColor(220, 0, 0, 60));
    painter.drawPath(path);
    return image;
}

} // namespace

void addCode(PreparedReport &pages, const QString &code, const QString &shortHash)
{
    // One image is made and shared by every spot. When encoding fails, the pages are left
    // untouched and get no hash text either.
    const QImage qr = qrImage(code);
    if (qr.isNull())
        return;
    for (PreparedPage &page : pages) {
        QList<PreparedItem> added;
        for (PreparedItem &item : page.items) {
            if (item.kind != ReportObjectKind::Picture || !nameStartsWith(item, "picQRCode"))
                continue;
            const QRectF spot = item.box;
            // Example: a 20 × 24 spot gives 3.6, which is clamped to 2.8, so side is min(20, 21.2)
            // = 20. A 15 × 10 spot gives 1.8 and side 8.2, centred 3.4 from the left.
            const double textHeight = std::clamp(spot.height() * 0.15, 1.8, 2.8);
            // Clamping at zero covers a spot no taller than the text.
            const double side = std::max(0.0, std::min(spot.width(), spot.height() - textHeight));
            item.image = qr;
            item.keepAspect = true;
            item.box = QRectF(spot.left() + (spot.width() - side) / 2, spot.top(), side, side);
            // The text box reaches 1 beyond the spot on each side, for a little more width.
            const QRectF textBox(spot.left() - 1, spot.top() + side, spot.width() + 2, textHeight);
            PreparedItem hash = textItem(CodeHashName, textBox, shortHash, QStringLiteral("DejaVu Sans Mono"), 8,
                                         Qt::black, Qt::AlignHCenter | Qt::AlignTop);
            // The starting size of 8 is replaced by whatever reportShrunkPixelSize returns for
            // this box, text and font.
            hash.font.pixelSize = reportShrunkPixelSize(textBox, shortHash, hash.font, hash.alignment, false, 0);
            added << hash;
        }
        // New items are appended after the loop, because appending inside it could reallocate the
        // list that item refers into.
        page.items << added;
    }
}

void addVoidMark(PreparedReport &pages)
{
    for (PreparedPage &page : pages) {
        removeNamed(page, VoidMarkName);
        for (const QRectF &part : partsOf(page)) {
            const QRectF area = part.adjusted(MarginMm, MarginMm, -MarginMm, -MarginMm);
            // A part 10 or less across in either direction leaves an empty area and gets no mark.
            if (area.isEmpty())
                continue;
            PreparedItem mark;
            mark.kind = ReportObjectKind::Picture;
            mark.name = VoidMarkName;
            mark.box = area;
            mark.image = voidImage(area.size());
            // The image is drawn at the area's own proportions, so stretching it to the box does
            // not distort it.
            mark.keepAspect = false;
            page.items << mark;
        }
    }
}

void setReprintMark(PreparedReport &pages, const QString &text)
{
    constexpr double Height = 3.4;
    constexpr double MinWidth = 45;
    const QColor red(192, 0, 0);
    for (PreparedPage &page : pages) {
        removeNamed(page, ReprintMarkName);
        // An empty text has now only removed the earlier marks.
        if (text.isEmpty())
            continue;
        // Taken after removeNamed, so these pointers stay valid until the marks are appended at
        // the end.
        const QList<const PreparedItem *> labels = partLabels(page);
        const QList<QRectF> parts = partsOf(page);
        QList<PreparedItem> marks;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const QRectF part = parts.at(i);
            QRectF box;
            if (i < labels.size()) {
                // Just above the part's label, ending where it ends; below it
                // when there is no room above.
                const QRectF label = labels.at(i)->box;
                // Example: a label at left 120, top 50, width 30 and bottom 56, on a part starting
                // at 0 and a page 210 wide. Width is 45, right is min(150, 208) = 150, and top is
                // 46.4 because 46.4 ≥ 1, so the box runs from 105 to 150. A label at top 2 puts
                // the mark at its bottom plus 0.2.
                const double width = std::max(MinWidth, label.width());
                const double right = std::min(label.right(), page.size.width() - 2);
                const double top =
                    label.top() - Height - 0.2 >= part.top() + 1 ? label.top() - Height - 0.2 : label.bottom() + 0.2;
                box = QRectF(right - width, top, width, Height);
            } else {
                // This branch runs only on a page without labels, whose single part is the whole
                // page: the mark goes to its top right corner.
                box = QRectF(part.right() - MarginMm - MinWidth, part.top() + 1.2, MinWidth, Height);
            }
            marks << textItem(ReprintMarkName, box, text, QStringLiteral("宋体"), 9, red,
                              Qt::AlignRight | Qt::AlignVCenter);
        }
        page.items << marks;
    }
}

} // namespace PrintMarks
