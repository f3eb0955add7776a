/*
 * Reads and writes report templates as XML: a report root holding pages, pages holding bands,
 * bands holding text, picture, line and rectangle objects, with positions and sizes as plain
 * numbers. Reading walks the tree with QXmlStreamReader, each reader function consuming its
 * element through the end tag so the caller's readNextStartElement loop moves on to the next
 * sibling; unknown elements are skipped. Writing mirrors the reading and leaves out attributes
 * equal to the defaults the readers assume, so both halves' defaults have to stay in step. Images
 * are embedded as base64 PNG.
 */
#include "print/report/ReportXml.h"

#include <QBuffer>
#include <QDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// ---- reading ----

class Attributes
{
public:
    // Keeps a reference, not a copy, so callers first copy xml.attributes() into a local that
    // outlives this wrapper.
    explicit Attributes(const QXmlStreamAttributes &attributes) : m_attributes(attributes) {}

    bool has(const char *name) const { return m_attributes.hasAttribute(QLatin1String(name)); }
    QString text(const char *name, const QString &fallback = {}) const
    {
        return has(name) ? m_attributes.value(QLatin1String(name)).toString() : fallback;
    }
    // A missing or unparsable value, such as "12mm", gives fallback.
    double number(const char *name, double fallback = 0) const
    {
        bool ok = false;
        const double value = text(name).toDouble(&ok);
        return ok ? value : fallback;
    }
    // Fallback applies only when the attribute is absent; a present value other than "true" or
    // "1", such as "yes", reads as false even where fallback is true.
    bool flag(const char *name, bool fallback) const
    {
        if (!has(name))
            return fallback;
        const QString value = text(name).trimmed().toLower();
        return value == QLatin1String("true") || value == QLatin1String("1");
    }
    // An absent, empty or unknown colour gives fallback.
    QColor color(const char *name, const QColor &fallback) const
    {
        const QColor value = QColor::fromString(text(name));
        return value.isValid() ? value : fallback;
    }

private:
    const QXmlStreamAttributes &m_attributes;
};

// Unknown or missing values read as left and top; the horizontal and vertical parts are combined
// into one value.
Qt::Alignment readAlignment(const Attributes &a)
{
    Qt::Alignment alignment;
    const QString h = a.text("align", QStringLiteral("left")).toLower();
    alignment |= h == QLatin1String("center") ? Qt::AlignHCenter
               : h == QLatin1String("right")  ? Qt::AlignRight
               : h == QLatin1String("justify") ? Qt::AlignJustify
                                               : Qt::AlignLeft;
    const QString v = a.text("valign", QStringLiteral("top")).toLower();
    alignment |= v == QLatin1String("center") ? Qt::AlignVCenter
               : v == QLatin1String("bottom") ? Qt::AlignBottom
                                              : Qt::AlignTop;
    return alignment;
}

void readFont(const Attributes &a, ReportFont &font)
{
    font.family = a.text("fontFamily");
    font.pixelSize = a.number("fontSize");
    font.bold = a.flag("bold", false);
    font.italic = a.flag("italic", false);
    font.underline = a.flag("underline", false);
    font.color = a.color("color", Qt::black);
}

void readFrame(const Attributes &a, ReportFrame &frame)
{
    // The frame attribute is a space-separated list of sides, such as "left bottom"; "all" turns
    // on all four whatever else is listed.
    const QStringList sides = a.text("frame").toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const bool all = sides.contains(QLatin1String("all"));
    frame.left = all || sides.contains(QLatin1String("left"));
    frame.top = all || sides.contains(QLatin1String("top"));
    frame.right = all || sides.contains(QLatin1String("right"));
    frame.bottom = all || sides.contains(QLatin1String("bottom"));
    // frameWidth keeps the width frame already holds when the attribute is absent.
    frame.width = a.number("frameWidth", frame.width);
    frame.color = a.color("frameColor", Qt::black);
}

QRectF readBox(const Attributes &a)
{
    return QRectF(a.number("x"), a.number("y"), a.number("width"), a.number("height"));
}

// Builds one object from the current element, or returns nullptr for an element of another name.
// Every branch must leave the reader on the element's end tag, through readElementText or
// skipCurrentElement, or the band's loop would read the children as further objects.
std::shared_ptr<ReportObject> readObject(QXmlStreamReader &xml, const QString &baseDir)
{
    auto object = std::make_shared<ReportObject>();
    const QXmlStreamAttributes attributes = xml.attributes();
    const Attributes a(attributes);
    const QStringView element = xml.name();
    object->name = a.text("name");
    if (element == QLatin1String("text")) {
        object->kind = ReportObjectKind::Text;
        object->box = readBox(a);
        object->format = a.text("format");
        readFont(a, object->font);
        object->alignment = readAlignment(a);
        readFrame(a, object->frame);
        object->wordWrap = a.flag("wordWrap", true);
        const QString autoWidth = a.text("autoWidth").toLower();
        object->autoWidth = autoWidth == QLatin1String("center") ? ReportAutoWidth::Center
                          : autoWidth == QLatin1String("left")   ? ReportAutoWidth::Left
                                                                 : ReportAutoWidth::None;
        // Fractional rotations are truncated, so "90.5" gives 90.
        object->rotation = int(a.number("rotation"));
        // A child element inside text makes readElementText raise a reader error.
        object->text = xml.readElementText();
    } else if (element == QLatin1String("picture")) {
        object->kind = ReportObjectKind::Picture;
        object->box = readBox(a);
        object->keepAspect = a.flag("keepAspect", true);
        object->file = a.text("file");
        // Inline base64 PNG wins over the file attribute; the file is loaded, relative to baseDir,
        // only when the element holds no data. An unreadable file or bad data leaves a null image.
        const QByteArray data = QByteArray::fromBase64(xml.readElementText().trimmed().toLatin1());
        if (!data.isEmpty())
            object->image = QImage::fromData(data, "PNG");
        else if (!object->file.isEmpty())
            object->image = QImage(QDir(baseDir).absoluteFilePath(object->file));
    } else if (element == QLatin1String("line")) {
        object->kind = ReportObjectKind::Line;
        object->line = QLineF(a.number("x1"), a.number("y1"), a.number("x2"), a.number("y2"));
        object->lineWidth = a.number("lineWidth", object->lineWidth);
        object->lineColor = a.color("color", Qt::black);
        xml.skipCurrentElement();
    } else if (element == QLatin1String("rectangle")) {
        object->kind = ReportObjectKind::Rectangle;
        object->box = readBox(a);
        object->lineWidth = a.number("lineWidth", object->lineWidth);
        object->lineColor = a.color("color", Qt::black);
        object->fillColor = a.color("fill", QColor());
        xml.skipCurrentElement();
    } else {
        xml.skipCurrentElement();
        return nullptr;
    }
    return object;
}

// A band kind that bandKindFromName rejects raises a reader error, which stops the whole template
// from loading.
bool readBand(QXmlStreamReader &xml, const QString &baseDir, ReportBand &band)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    const Attributes a(attributes);
    if (!bandKindFromName(a.text("kind"), &band.kind)) {
        xml.raiseError(QStringLiteral("unknown band kind \"%1\"").arg(a.text("kind")));
        return false;
    }
    band.name = a.text("name");
    band.height = a.number("height");
    band.visible = a.flag("visible", true);
    band.dataset = a.text("dataset", QStringLiteral("d"));
    band.keepTogether = a.flag("keepTogether", false);
    // maxRowsPerPage and fillRowsTo are read as numbers and truncated; absent, they are 0.
    band.maxRowsPerPage = int(a.number("maxRowsPerPage"));
    band.fillRowsTo = int(a.number("fillRowsTo"));
    band.child = a.text("child");
    // Unknown child elements are dropped by readObject returning nullptr.
    while (xml.readNextStartElement()) {
        if (auto object = readObject(xml, baseDir))
            band.objects.push_back(object);
    }
    return !xml.hasError();
}

bool readPage(QXmlStreamReader &xml, const QString &baseDir, ReportPage &page)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    const Attributes a(attributes);
    page.name = a.text("name");
    // Width and height fall back to the values page already holds, each margin to 10.
    page.paperWidth = a.number("width", page.paperWidth);
    page.paperHeight = a.number("height", page.paperHeight);
    // Any orientation other than "landscape", in any case, reads as portrait.
    page.orientation = a.text("orientation").compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0
                           ? QPageLayout::Landscape
                           : QPageLayout::Portrait;
    page.margins = QMarginsF(a.number("marginLeft", 10), a.number("marginTop", 10), a.number("marginRight", 10),
                             a.number("marginBottom", 10));
    page.fontFamily = a.text("fontFamily", page.fontFamily);
    page.fontPixelSize = a.number("fontSize", page.fontPixelSize);
    // Children other than band are skipped; a bad band ends the page with the reader's error set.
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("band")) {
            xml.skipCurrentElement();
            continue;
        }
        ReportBand band;
        if (!readBand(xml, baseDir, band))
            return false;
        page.bands.push_back(std::move(band));
    }
    return !xml.hasError();
}

// ---- writing ----

QString number(double value)
{
    // Up to 10 significant digits in the shortest form, so 210 writes "210" and 0.1 + 0.2 writes
    // "0.3" rather than a long tail.
    return QString::number(value, 'g', 10);
}

void writeBox(QXmlStreamWriter &xml, const QRectF &box)
{
    xml.writeAttribute(QStringLiteral("x"), number(box.x()));
    xml.writeAttribute(QStringLiteral("y"), number(box.y()));
    xml.writeAttribute(QStringLiteral("width"), number(box.width()));
    xml.writeAttribute(QStringLiteral("height"), number(box.height()));
}

// Writes the flag only when it differs from the default its reader uses; each fallback here must
// match the one in the matching Attributes::flag call.
void writeFlag(QXmlStreamWriter &xml, const QString &name, bool value, bool fallback)
{
    if (value != fallback)
        xml.writeAttribute(name, value ? QStringLiteral("true") : QStringLiteral("false"));
}

// An invalid colour that differs from fallback is written as an empty string, which reads back as
// the reader's fallback; for a font colour that is black.
void writeColor(QXmlStreamWriter &xml, const QString &name, const QColor &value, const QColor &fallback)
{
    if (value != fallback)
        xml.writeAttribute(name, value.isValid() ? value.name() : QString());
}

void writeText(QXmlStreamWriter &xml, const ReportObject &o)
{
    writeBox(xml, o.box);
    if (!o.format.isEmpty())
        xml.writeAttribute(QStringLiteral("format"), o.format);
    if (!o.font.family.isEmpty())
        xml.writeAttribute(QStringLiteral("fontFamily"), o.font.family);
    if (o.font.pixelSize > 0)
        xml.writeAttribute(QStringLiteral("fontSize"), number(o.font.pixelSize));
    writeFlag(xml, QStringLiteral("bold"), o.font.bold, false);
    writeFlag(xml, QStringLiteral("italic"), o.font.italic, false);
    writeFlag(xml, QStringLiteral("underline"), o.font.underline, false);
    writeColor(xml, QStringLiteral("color"), o.font.color, Qt::black);
    // Any horizontal value other than left, centre or right is written as justify.
    const Qt::Alignment h = o.alignment & Qt::AlignHorizontal_Mask;
    if (h != Qt::AlignLeft)
        xml.writeAttribute(QStringLiteral("align"), h == Qt::AlignHCenter ? QStringLiteral("center")
                                                    : h == Qt::AlignRight ? QStringLiteral("right")
                                                                          : QStringLiteral("justify"));
    const Qt::Alignment v = o.alignment & Qt::AlignVertical_Mask;
    // Likewise any vertical value other than top or centre is written as bottom.
    if (v != Qt::AlignTop)
        xml.writeAttribute(QStringLiteral("valign"),
                           v == Qt::AlignVCenter ? QStringLiteral("center") : QStringLiteral("bottom"));
    // Sides, width and colour are written only when at least one side is on, so a width set on an
    // unframed text reads back as the default.
    if (o.frame.any()) {
        QStringList sides;
        if (o.frame.left && o.frame.top && o.frame.right && o.frame.bottom) {
            sides << QStringLiteral("all");
        } else {
            if (o.frame.left) sides << QStringLiteral("left");
            if (o.frame.top) sides << QStringLiteral("top");
            if (o.frame.right) sides << QStringLiteral("right");
            if (o.frame.bottom) sides << QStringLiteral("bottom");
        }
        xml.writeAttribute(QStringLiteral("frame"), sides.join(QLatin1Char(' ')));
        xml.writeAttribute(QStringLiteral("frameWidth"), number(o.frame.width));
        writeColor(xml, QStringLiteral("frameColor"), o.frame.color, Qt::black);
    }
    writeFlag(xml, QStringLiteral("wordWrap"), o.wordWrap, true);
    if (o.autoWidth != ReportAutoWidth::None)
        xml.writeAttribute(QStringLiteral("autoWidth"), o.autoWidth == ReportAutoWidth::Center
                                                            ? QStringLiteral("center")
                                                            : QStringLiteral("left"));
    if (o.rotation != 0)
        xml.writeAttribute(QStringLiteral("rotation"), QString::number(o.rotation));
    // Characters come last: writing them closes the start tag, after which no attribute can be
    // added.
    xml.writeCharacters(o.text);
}

void writeObject(QXmlStreamWriter &xml, const ReportObject &o)
{
    // Indexed by int(o.kind), so this order has to follow the enum's values.
    static const char *const elements[] = {"text", "picture", "line", "rectangle"};
    xml.writeStartElement(QLatin1String(elements[int(o.kind)]));
    if (!o.name.isEmpty())
        xml.writeAttribute(QStringLiteral("name"), o.name);
    switch (o.kind) {
    case ReportObjectKind::Text:
        writeText(xml, o);
        break;
    case ReportObjectKind::Picture: {
        writeBox(xml, o.box);
        writeFlag(xml, QStringLiteral("keepAspect"), o.keepAspect, true);
        if (!o.file.isEmpty())
            xml.writeAttribute(QStringLiteral("file"), o.file);
        // An image is embedded even when it came from file, so after a save the inline data, not
        // the file, is what the reader loads.
        if (!o.image.isNull()) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            o.image.save(&buffer, "PNG");
            xml.writeCharacters(QString::fromLatin1(png.toBase64()));
        }
        break;
    }
    case ReportObjectKind::Line:
        xml.writeAttribute(QStringLiteral("x1"), number(o.line.x1()));
        xml.writeAttribute(QStringLiteral("y1"), number(o.line.y1()));
        xml.writeAttribute(QStringLiteral("x2"), number(o.line.x2()));
        xml.writeAttribute(QStringLiteral("y2"), number(o.line.y2()));
        xml.writeAttribute(QStringLiteral("lineWidth"), number(o.lineWidth));
        writeColor(xml, QStringLiteral("color"), o.lineColor, Qt::black);
        break;
    case ReportObjectKind::Rectangle:
        writeBox(xml, o.box);
        xml.writeAttribute(QStringLiteral("lineWidth"), number(o.lineWidth));
        writeColor(xml, QStringLiteral("color"), o.lineColor, Qt::black);
        writeColor(xml, QStringLiteral("fill"), o.fillColor, QColor());
        break;
    }
    xml.writeEndElement();
}

void writeBand(QXmlStreamWriter &xml, const ReportBand &band)
{
    xml.writeStartElement(QStringLiteral("band"));
    xml.writeAttribute(QStringLiteral("kind"), bandKindName(band.kind));
    if (!band.name.isEmpty())
        xml.writeAttribute(QStringLiteral("name"), band.name);
    xml.writeAttribute(QStringLiteral("height"), number(band.height));
    writeFlag(xml, QStringLiteral("visible"), band.visible, true);
    // Dataset and the row settings are written only for master data bands; other bands read back
    // the reader's defaults.
    if (band.kind == ReportBandKind::MasterData) {
        xml.writeAttribute(QStringLiteral("dataset"), band.dataset);
        writeFlag(xml, QStringLiteral("keepTogether"), band.keepTogether, false);
        if (band.maxRowsPerPage > 0)
            xml.writeAttribute(QStringLiteral("maxRowsPerPage"), QString::number(band.maxRowsPerPage));
        if (band.fillRowsTo > 0)
            xml.writeAttribute(QStringLiteral("fillRowsTo"), QString::number(band.fillRowsTo));
        if (!band.child.isEmpty())
            xml.writeAttribute(QStringLiteral("child"), band.child);
    }
    for (const auto &object : band.objects)
        writeObject(xml, *object);
    xml.writeEndElement();
}

} // namespace

// Clears both outputs, then parses a single report root without checking its version. On any error
// pages is emptied, reportName may keep the name already read, and error, if given, gets the
// message with its line number.
bool readReportXml(const QByteArray &data, const QString &baseDir, QString *reportName,
                   std::vector<ReportPage> *pages, QString *error)
{
    pages->clear();
    reportName->clear();
    QXmlStreamReader xml(data);
    // A root other than report gives "not a report template" unless the reader has already raised
    // its own error.
    if (xml.readNextStartElement() && xml.name() == QLatin1String("report")) {
        *reportName = xml.attributes().value(QLatin1String("name")).toString();
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("page")) {
                xml.skipCurrentElement();
                continue;
            }
            ReportPage page;
            // A failed page stops the loop; the error check below then discards every page read so
            // far.
            if (!readPage(xml, baseDir, page))
                break;
            pages->push_back(std::move(page));
        }
    } else if (!xml.hasError()) {
        xml.raiseError(QStringLiteral("not a report template"));
    }
    if (xml.hasError()) {
        if (error)
            *error = QStringLiteral("%1 (line %2)").arg(xml.errorString()).arg(xml.lineNumber());
        pages->clear();
        return false;
    }
    return true;
}

// Writes the same structure with two-space indentation and a version of 1; page attributes are
// always written, so a saved page never depends on reader defaults.
QByteArray writeReportXml(const QString &reportName, const std::vector<ReportPage> &pages)
{
    QByteArray data;
    // The writer puts UTF-8 into the byte array.
    QXmlStreamWriter xml(&data);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("report"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    if (!reportName.isEmpty())
        xml.writeAttribute(QStringLiteral("name"), reportName);
    for (const ReportPage &page : pages) {
        xml.writeStartElement(QStringLiteral("page"));
        if (!page.name.isEmpty())
            xml.writeAttribute(QStringLiteral("name"), page.name);
        xml.writeAttribute(QStringLiteral("width"), number(page.paperWidth));
        xml.writeAttribute(QStringLiteral("height"), number(page.paperHeight));
        xml.writeAttribute(QStringLiteral("orientation"), page.orientation == QPageLayout::Landscape
                                                              ? QStringLiteral("landscape")
                                                              : QStringLiteral("portrait"));
        xml.writeAttribute(QStringLiteral("marginLeft"), number(page.margins.left()));
        xml.writeAttribute(QStringLiteral("marginTop"), number(page.margins.top()));
        xml.writeAttribute(QStringLiteral("marginRight"), number(page.margins.right()));
        xml.writeAttribute(QStringLiteral("marginBottom"), number(page.margins.bottom()));
        xml.writeAttribute(QStringLiteral("fontFamily"), page.fontFamily);
        xml.writeAttribute(QStringLiteral("fontSize"), number(page.fontPixelSize));
        for (const ReportBand &band : page.bands)
            writeBand(xml, band);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return data;
}
