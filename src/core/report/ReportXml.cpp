/*
 * Reads template XML into ReportPage values and writes them back so that a file read and saved
 * again changes as little as possible. Each element's ReportXmlKeep holds three things: the
 * attributes as read, readAs (the list the model would have written right after reading) and any
 * unknown elements and comments, each with the index of the known child it stood before.
 * writeAttributes and writeForeign merge these with the model's current state when writing.
 * Reading stops at the first error, and readReportXml then returns nothing but the error. readAs
 * must be taken as soon as an element's fields are read and before any edit, or changed values
 * could not be told from unchanged ones.
 */
#include "core/report/ReportXml.h"

#include <QBuffer>
#include <QDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// Declared ahead because the readers record these lists in readAs.
ReportXmlAttributeList objectAttributes(const ReportObject &o);
ReportXmlAttributeList bandAttributes(const ReportBand &band);
ReportXmlAttributeList pageAttributes(const ReportPage &page);
ReportXmlAttributeList backgroundAttributes(const ReportBackground &background);

// The only format version there is; a file of another version is refused
// rather than read in part and saved over.
const QString FormatVersion = QStringLiteral("1");

// ---- reading ----

class Attributes
{
public:
    // Keeps only a reference: each caller passes a QXmlStreamAttributes it has copied into a
    // local, which must outlive this object.
    explicit Attributes(const QXmlStreamAttributes &attributes)
        : m_attributes(attributes)
    {
    }

    bool has(const char *name) const { return m_attributes.hasAttribute(QLatin1String(name)); }
    QString text(const char *name, const QString &fallback = {}) const
    {
        return has(name) ? m_attributes.value(QLatin1String(name)).toString() : fallback;
    }
    // A missing or non-numeric value gives the fallback: "abc" gives the fallback, "12.5" gives
    // 12.5.
    double number(const char *name, double fallback = 0) const
    {
        bool ok = false;
        const double value = text(name).toDouble(&ok);
        return ok ? value : fallback;
    }
    // When present, "true" or "1" in any case and with surrounding spaces is true; any other value
    // present is false.
    bool flag(const char *name, bool fallback) const
    {
        if (!has(name))
            return fallback;
        const QString value = text(name).trimmed().toLower();
        return value == QLatin1String("true") || value == QLatin1String("1");
    }
    // A missing attribute reads as an empty string, which gives an invalid colour and so the
    // fallback.
    QColor color(const char *name, const QColor &fallback) const
    {
        const QColor value = QColor::fromString(text(name));
        return value.isValid() ? value : fallback;
    }

private:
    const QXmlStreamAttributes &m_attributes;
};

// Unknown or missing values give left and top.
Qt::Alignment readAlignment(const Attributes &a)
{
    Qt::Alignment alignment;
    const QString h = a.text("align", QStringLiteral("left")).toLower();
    alignment |= h == QLatin1String("center")    ? Qt::AlignHCenter
                 : h == QLatin1String("right")   ? Qt::AlignRight
                 : h == QLatin1String("justify") ? Qt::AlignJustify
                                                 : Qt::AlignLeft;
    const QString v = a.text("valign", QStringLiteral("top")).toLower();
    alignment |= v == QLatin1String("center")   ? Qt::AlignVCenter
                 : v == QLatin1String("bottom") ? Qt::AlignBottom
                                                : Qt::AlignTop;
    return alignment;
}

void readFont(const Attributes &a, ReportFont &font)
{
    font.family = a.text("fontFamily");
    // A missing size gives 0, which the model takes as the page's default size.
    font.pixelSize = a.number("fontSize");
    font.bold = a.flag("bold", false);
    font.italic = a.flag("italic", false);
    font.underline = a.flag("underline", false);
    font.color = a.color("color", Qt::black);
}

void readFrame(const Attributes &a, ReportFrame &frame)
{
    // A space-separated list such as "left bottom"; "all" sets every side.
    const QStringList sides = a.text("frame").toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const bool all = sides.contains(QLatin1String("all"));
    frame.left = all || sides.contains(QLatin1String("left"));
    frame.top = all || sides.contains(QLatin1String("top"));
    frame.right = all || sides.contains(QLatin1String("right"));
    frame.bottom = all || sides.contains(QLatin1String("bottom"));
    // A missing width keeps the frame's default.
    frame.width = a.number("frameWidth", frame.width);
    frame.color = a.color("frameColor", Qt::black);
}

// Reads the element the reader stands on, whole, as it is.
ReportXmlNode readNode(QXmlStreamReader &xml)
{
    ReportXmlNode node;
    node.name = xml.qualifiedName().toString();
    node.attributes = xml.attributes();
    // Keeps child elements recursively, text that is not whitespace only, and comments; whitespace
    // is dropped because the writer indents anew. Stops after consuming the element's own end tag.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            node.children.push_back(readNode(xml));
        } else if ((xml.isCharacters() && !xml.isWhitespace()) || xml.isComment()) {
            ReportXmlNode text;
            text.text = xml.text().toString();
            text.comment = xml.isComment();
            node.children.push_back(std::move(text));
        } else if (xml.isEndElement()) {
            break;
        }
    }
    return node;
}

ReportXmlNode commentNode(const QXmlStreamReader &xml)
{
    ReportXmlNode node;
    node.comment = true;
    node.text = xml.text().toString();
    return node;
}

// Moves to the next child element of the current element, keeping the
// comments on the way at position; false at the element's end.
bool nextChild(QXmlStreamReader &xml, ReportXmlKeep &keep, int position)
{
    // A comment gets the index of the known child that follows it, so it is written back before
    // that child. Returns false at the parent's end tag or at the end of input.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement())
            return true;
        if (xml.isEndElement())
            return false;
        if (xml.isComment())
            keep.foreign.push_back({position, commentNode(xml)});
    }
    return false;
}

void startKeep(ReportXmlKeep &keep, const QXmlStreamAttributes &attributes)
{
    // Marks the element as read from a file, which tells writeAttributes to merge with the file's
    // attributes rather than write the model's list alone.
    keep.read = true;
    keep.attributes = attributes;
}

QRectF readBox(const Attributes &a)
{
    return QRectF(a.number("x"), a.number("y"), a.number("width"), a.number("height"));
}

std::shared_ptr<ReportObject> readObject(QXmlStreamReader &xml, const QString &baseDir)
{
    auto object = std::make_shared<ReportObject>();
    const QXmlStreamAttributes attributes = xml.attributes();
    startKeep(object->xml, attributes);
    const Attributes a(attributes);
    const QStringView element = xml.name();
    object->name = a.text("name");
    // Read for every kind, so it appears in every known-attribute list.
    object->printOnForm = a.flag("printOnForm", true);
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
                            : autoWidth == QLatin1String("left") ? ReportAutoWidth::Left
                                                                 : ReportAutoWidth::None;
        object->shrinkToFit = a.flag("shrinkToFit", false);
        // Truncated to an integer.
        object->rotation = int(a.number("rotation"));
        // Reads the element's content up to and including its end tag.
        object->text = xml.readElementText();
    } else if (element == QLatin1String("picture")) {
        object->kind = ReportObjectKind::Picture;
        object->box = readBox(a);
        object->keepAspect = a.flag("keepAspect", true);
        object->file = a.text("file");
        // Base64 PNG content makes the picture embedded, and the content is kept verbatim,
        // whitespace included, so saving writes it back unchanged. Without content the picture is
        // loaded from file, relative to the template's directory.
        const QString content = xml.readElementText();
        const QByteArray data = QByteArray::fromBase64(content.trimmed().toLatin1());
        if (!data.isEmpty()) {
            object->image = QImage::fromData(data, "PNG");
            object->embedded = true;
            object->embeddedData = content;
        } else if (!object->file.isEmpty()) {
            object->image = QImage(QDir(baseDir).absoluteFilePath(object->file));
        }
    } else if (element == QLatin1String("line")) {
        object->kind = ReportObjectKind::Line;
        object->line = QLineF(a.number("x1"), a.number("y1"), a.number("x2"), a.number("y2"));
        object->lineWidth = a.number("lineWidth", object->lineWidth);
        object->lineColor = a.color("color", Qt::black);
        // Lines and rectangles have no content; skipping consumes everything through the end tag,
        // as the text reads in the other branches do.
        xml.skipCurrentElement();
    } else if (element == QLatin1String("rectangle")) {
        object->kind = ReportObjectKind::Rectangle;
        object->box = readBox(a);
        object->lineWidth = a.number("lineWidth", object->lineWidth);
        object->lineColor = a.color("color", Qt::black);
        object->fillColor = a.color("fill", QColor());
        xml.skipCurrentElement();
    } else {
        // readBand only calls this for names that isObjectElement accepts.
        return nullptr;
    }
    // Taken after all fields are read, with defaults applied.
    object->xml.readAs = objectAttributes(*object);
    return object;
}

bool isObjectElement(QStringView name)
{
    return name == QLatin1String("text") || name == QLatin1String("picture") || name == QLatin1String("line")
           || name == QLatin1String("rectangle");
}

bool readBand(QXmlStreamReader &xml, const QString &baseDir, ReportBand &band)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    const Attributes a(attributes);
    startKeep(band.xml, attributes);
    // An unknown kind stops the whole read; the message names the value found.
    if (!bandKindFromName(a.text("kind"), &band.kind)) {
        xml.raiseError(QStringLiteral("unknown band kind \"%1\"").arg(a.text("kind")));
        return false;
    }
    band.name = a.text("name");
    band.height = a.number("height");
    band.visible = a.flag("visible", true);
    band.dataset = a.text("dataset", QStringLiteral("d"));
    band.keepTogether = a.flag("keepTogether", false);
    band.maxRowsPerPage = int(a.number("maxRowsPerPage"));
    band.fillRowsTo = int(a.number("fillRowsTo"));
    band.child = a.text("child");
    band.xml.readAs = bandAttributes(band);
    // The number of objects read so far is the position recorded for comments and unknown elements
    // met here.
    while (nextChild(xml, band.xml, int(band.objects.size()))) {
        if (isObjectElement(xml.name()))
            band.objects.push_back(readObject(xml, baseDir));
        else
            band.xml.foreign.push_back({int(band.objects.size()), readNode(xml)});
    }
    return !xml.hasError();
}

// The picture of the paper form: base64 PNG as content, its opacity on
// the screen as an attribute.
void readBackground(QXmlStreamReader &xml, ReportBackground &background)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    startKeep(background.xml, attributes);
    // Clamped to 0...1, so an opacity of 1.5 reads as 1. readAs then holds "1", and while the
    // opacity is not edited the file's own "1.5" is written back.
    background.opacity = qBound(0.0, Attributes(attributes).number("opacity", background.opacity), 1.0);
    background.xml.readAs = backgroundAttributes(background);
    // Child elements inside the background are skipped; only its text is decoded.
    const QString content = xml.readElementText(QXmlStreamReader::SkipChildElements);
    const QByteArray data = QByteArray::fromBase64(content.trimmed().toLatin1());
    background.image = QImage::fromData(data, "PNG");
    // The text is kept only when it decodes to an image.
    if (!background.image.isNull())
        background.embeddedData = content;
}

bool readPage(QXmlStreamReader &xml, const QString &baseDir, ReportPage &page)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    const Attributes a(attributes);
    startKeep(page.xml, attributes);
    page.name = a.text("name");
    page.paperWidth = a.number("width", page.paperWidth);
    page.paperHeight = a.number("height", page.paperHeight);
    // Any value other than "landscape", in any case, gives portrait.
    page.orientation = a.text("orientation").compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0
                           ? QPageLayout::Landscape
                           : QPageLayout::Portrait;
    page.margins = QMarginsF(a.number("marginLeft", 10), a.number("marginTop", 10), a.number("marginRight", 10),
                             a.number("marginBottom", 10));
    page.fontFamily = a.text("fontFamily", page.fontFamily);
    page.fontPixelSize = a.number("fontSize", page.fontPixelSize);
    page.continuous = a.flag("continuous", false);
    page.xml.readAs = pageAttributes(page);
    while (nextChild(xml, page.xml, int(page.bands.size()))) {
        // Read only while no picture has been read; once one has, a later background element is
        // kept as an unknown element.
        if (xml.name() == QLatin1String("background") && page.background.isNull()) {
            readBackground(xml, page.background);
            continue;
        }
        if (xml.name() != QLatin1String("band")) {
            page.xml.foreign.push_back({int(page.bands.size()), readNode(xml)});
            continue;
        }
        ReportBand band;
        // An error in a band ends the page and, through the caller, the whole read.
        if (!readBand(xml, baseDir, band))
            return false;
        page.bands.push_back(std::move(band));
    }
    return !xml.hasError();
}

// ---- writing ----

QString number(double value) { return QString::number(value, 'g', 10); }

// The attributes of an element as the writer puts them, in its order;
// defaults are left out.
class AttributeList
{
public:
    void add(const char *name, const QString &value) { list.append({QLatin1String(name), value}); }
    void addNumber(const char *name, double value) { add(name, number(value)); }
    // A flag is written only when it differs from its default.
    void addFlag(const char *name, bool value, bool fallback)
    {
        if (value != fallback)
            add(name, value ? QStringLiteral("true") : QStringLiteral("false"));
    }
    void addColor(const char *name, const QColor &value, const QColor &fallback)
    {
        // The same holds for colours; an invalid colour that differs from a valid default is
        // written as an empty value.
        if (value != fallback)
            add(name, value.isValid() ? value.name() : QString());
    }
    void addBox(const QRectF &box)
    {
        addNumber("x", box.x());
        addNumber("y", box.y());
        addNumber("width", box.width());
        addNumber("height", box.height());
    }

    ReportXmlAttributeList list;
};

// The names the writer handles for each element; any attribute in the file outside its list is
// copied unchanged. An attribute the model writes but its list lacks would also be copied from the
// file, so an edit to it would be lost.
const QStringList TextAttributes = {"name",       "x",           "y",        "width",      "height",     "format",
                                    "fontFamily", "fontSize",    "bold",     "italic",     "underline",  "color",
                                    "align",      "valign",      "frame",    "frameWidth", "frameColor", "wordWrap",
                                    "autoWidth",  "shrinkToFit", "rotation", "printOnForm"};
const QStringList PictureAttributes = {"name", "x", "y", "width", "height", "keepAspect", "file", "printOnForm"};
const QStringList LineAttributes = {"name", "x1", "y1", "x2", "y2", "lineWidth", "color", "printOnForm"};
const QStringList RectangleAttributes = {"name",      "x",     "y",    "width",      "height",
                                         "lineWidth", "color", "fill", "printOnForm"};
const QStringList BandAttributes = {"kind",         "name",           "height",     "visible", "dataset",
                                    "keepTogether", "maxRowsPerPage", "fillRowsTo", "child"};
const QStringList PageAttributes = {"name",       "width",     "height",      "orientation",
                                    "marginLeft", "marginTop", "marginRight", "marginBottom",
                                    "fontFamily", "fontSize",  "continuous"};
const QStringList BackgroundAttributes = {"opacity"};
const QStringList ReportAttributes = {"version", "name"};

const QStringList &knownAttributes(ReportObjectKind kind)
{
    switch (kind) {
    case ReportObjectKind::Text:
        return TextAttributes;
    case ReportObjectKind::Picture:
        return PictureAttributes;
    case ReportObjectKind::Line:
        return LineAttributes;
    case ReportObjectKind::Rectangle:
        // Rectangle leaves the switch and shares the final return.
        break;
    }
    return RectangleAttributes;
}

void addTextAttributes(AttributeList &a, const ReportObject &o)
{
    a.addBox(o.box);
    if (!o.format.isEmpty())
        a.add("format", o.format);
    if (!o.font.family.isEmpty())
        a.add("fontFamily", o.font.family);
    if (o.font.pixelSize > 0)
        a.addNumber("fontSize", o.font.pixelSize);
    a.addFlag("bold", o.font.bold, false);
    a.addFlag("italic", o.font.italic, false);
    a.addFlag("underline", o.font.underline, false);
    a.addColor("color", o.font.color, Qt::black);
    const Qt::Alignment h = o.alignment & Qt::AlignHorizontal_Mask;
    // Any horizontal value other than left, centre and right is written as justify.
    if (h != Qt::AlignLeft)
        a.add("align", h == Qt::AlignHCenter ? QStringLiteral("center")
                       : h == Qt::AlignRight ? QStringLiteral("right")
                                             : QStringLiteral("justify"));
    const Qt::Alignment v = o.alignment & Qt::AlignVertical_Mask;
    if (v != Qt::AlignTop)
        a.add("valign", v == Qt::AlignVCenter ? QStringLiteral("center") : QStringLiteral("bottom"));
    // frameWidth is written whenever any side is framed, even when it holds its default.
    if (o.frame.any()) {
        QStringList sides;
        if (o.frame.left && o.frame.top && o.frame.right && o.frame.bottom) {
            sides << QStringLiteral("all");
        } else {
            if (o.frame.left)
                sides << QStringLiteral("left");
            if (o.frame.top)
                sides << QStringLiteral("top");
            if (o.frame.right)
                sides << QStringLiteral("right");
            if (o.frame.bottom)
                sides << QStringLiteral("bottom");
        }
        a.add("frame", sides.join(QLatin1Char(' ')));
        a.addNumber("frameWidth", o.frame.width);
        a.addColor("frameColor", o.frame.color, Qt::black);
    }
    a.addFlag("wordWrap", o.wordWrap, true);
    if (o.autoWidth != ReportAutoWidth::None)
        a.add("autoWidth", o.autoWidth == ReportAutoWidth::Center ? QStringLiteral("center") : QStringLiteral("left"));
    a.addFlag("shrinkToFit", o.shrinkToFit, false);
    if (o.rotation != 0)
        a.add("rotation", QString::number(o.rotation));
}

ReportXmlAttributeList objectAttributes(const ReportObject &o)
{
    // The order of the adds is the order new attributes take in a file written from scratch.
    AttributeList a;
    if (!o.name.isEmpty())
        a.add("name", o.name);
    switch (o.kind) {
    case ReportObjectKind::Text:
        addTextAttributes(a, o);
        break;
    case ReportObjectKind::Picture:
        a.addBox(o.box);
        a.addFlag("keepAspect", o.keepAspect, true);
        if (!o.file.isEmpty())
            a.add("file", o.file);
        break;
    case ReportObjectKind::Line:
        a.addNumber("x1", o.line.x1());
        a.addNumber("y1", o.line.y1());
        a.addNumber("x2", o.line.x2());
        a.addNumber("y2", o.line.y2());
        a.addNumber("lineWidth", o.lineWidth);
        a.addColor("color", o.lineColor, Qt::black);
        break;
    case ReportObjectKind::Rectangle:
        a.addBox(o.box);
        a.addNumber("lineWidth", o.lineWidth);
        a.addColor("color", o.lineColor, Qt::black);
        a.addColor("fill", o.fillColor, QColor());
        break;
    }
    a.addFlag("printOnForm", o.printOnForm, true);
    return a.list;
}

ReportXmlAttributeList bandAttributes(const ReportBand &band)
{
    AttributeList a;
    a.add("kind", bandKindName(band.kind));
    if (!band.name.isEmpty())
        a.add("name", band.name);
    a.addNumber("height", band.height);
    a.addFlag("visible", band.visible, true);
    // The master data attributes are written for master data bands only, and dataset is then
    // always written, even at its default.
    if (band.kind == ReportBandKind::MasterData) {
        a.add("dataset", band.dataset);
        a.addFlag("keepTogether", band.keepTogether, false);
        if (band.maxRowsPerPage > 0)
            a.add("maxRowsPerPage", QString::number(band.maxRowsPerPage));
        if (band.fillRowsTo > 0)
            a.add("fillRowsTo", QString::number(band.fillRowsTo));
        if (!band.child.isEmpty())
            a.add("child", band.child);
    }
    return a.list;
}

ReportXmlAttributeList pageAttributes(const ReportPage &page)
{
    AttributeList a;
    if (!page.name.isEmpty())
        a.add("name", page.name);
    // Every page attribute is written, defaults included, except an empty name and continuous when
    // it is off.
    a.addNumber("width", page.paperWidth);
    a.addNumber("height", page.paperHeight);
    a.add("orientation",
          page.orientation == QPageLayout::Landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    a.addNumber("marginLeft", page.margins.left());
    a.addNumber("marginTop", page.margins.top());
    a.addNumber("marginRight", page.margins.right());
    a.addNumber("marginBottom", page.margins.bottom());
    a.add("fontFamily", page.fontFamily);
    a.addNumber("fontSize", page.fontPixelSize);
    a.addFlag("continuous", page.continuous, false);
    return a.list;
}

ReportXmlAttributeList backgroundAttributes(const ReportBackground &background)
{
    AttributeList a;
    a.addNumber("opacity", background.opacity);
    return a.list;
}

ReportXmlAttributeList reportAttributes(const QString &reportName)
{
    AttributeList a;
    // The same value as FormatVersion, which readReportXml accepts.
    a.add("version", QStringLiteral("1"));
    if (!reportName.isEmpty())
        a.add("name", reportName);
    return a.list;
}

const QString *valueOf(const ReportXmlAttributeList &list, const QString &name)
{
    // Linear search; gives null when the name is absent.
    for (const auto &attribute : list) {
        if (attribute.first == name)
            return &attribute.second;
    }
    return nullptr;
}

// Two absent values count as the same, as do two equal strings.
bool sameValue(const QString *a, const QString *b) { return a == b || (a && b && *a == *b); }

// Writes the attributes the model gives (now) merged into the ones the
// element was read with: the file's order first, a known attribute in its
// written spelling while its value is unchanged, unknown attributes as they
// were, then what is new.
void writeAttributes(QXmlStreamWriter &xml, const ReportXmlAttributeList &now, const QStringList &known,
                     const ReportXmlKeep &keep)
{
    QStringList written;
    // Example: read as width="10.0" with readAs "10". While unchanged, the model gives "10" and
    // "10.0" is written again; edited to 12, it gives "12". An attribute the model now leaves out
    // as a default is dropped, unless the file stated it while readAs also lacked it.
    if (keep.read) {
        for (const QXmlStreamAttribute &attribute : keep.attributes) {
            const QString name = attribute.qualifiedName().toString();
            if (!known.contains(name)) {
                xml.writeAttribute(name, attribute.value().toString());
            } else if (const QString *value = valueOf(now, name)) {
                xml.writeAttribute(name, sameValue(value, valueOf(keep.readAs, name)) ? attribute.value().toString()
                                                                                      : *value);
            } else if (sameValue(nullptr, valueOf(keep.readAs, name))) {
                // Written though it states a default, and still that default.
                xml.writeAttribute(name, attribute.value().toString());
            }
            // Every name from the file counts as written, dropped ones included, so the final loop
            // does not add them again.
            written << name;
        }
    }
    // Whatever the model has that the file did not is appended in the model's order; for an
    // element not read from a file this is the whole list.
    for (const auto &attribute : now) {
        if (!written.contains(attribute.first))
            xml.writeAttribute(attribute.first, attribute.second);
    }
}

void writeNode(QXmlStreamWriter &xml, const ReportXmlNode &node)
{
    if (node.comment) {
        xml.writeComment(node.text);
        return;
    }
    // A node without a name is text.
    if (node.name.isEmpty()) {
        xml.writeCharacters(node.text);
        return;
    }
    xml.writeStartElement(node.name);
    for (const QXmlStreamAttribute &attribute : node.attributes)
        xml.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
    for (const ReportXmlNode &child : node.children)
        writeNode(xml, child);
    xml.writeEndElement();
}

// Writes the unknown elements that stood before the known child index.
void writeForeign(QXmlStreamWriter &xml, const ReportXmlKeep &keep, int index, bool last)
{
    for (const auto &[position, node] : keep.foreign) {
        // With last set, positions beyond index are taken too, so elements that stood before
        // children since removed still come out at the end. A foreign element at position 3 in a
        // band now holding two objects is written after both.
        if (position == index || (last && position > index))
            writeNode(xml, node);
    }
}

QString embeddedText(const ReportObject &o)
{
    // Text kept from reading is reused; once setImage has cleared it, the image is encoded to PNG
    // again.
    if (!o.embeddedData.isEmpty())
        return o.embeddedData;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    o.image.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

void writeObject(QXmlStreamWriter &xml, const ReportObject &o)
{
    // Indexed by the value of ReportObjectKind, so this order must match the enum's.
    static const char *const elements[] = {"text", "picture", "line", "rectangle"};
    xml.writeStartElement(QLatin1String(elements[int(o.kind)]));
    writeAttributes(xml, objectAttributes(o), knownAttributes(o.kind), o.xml);
    // A text's content is its text. A picture's content is written only when it is embedded and
    // loaded, so a file-referenced picture keeps just its file attribute.
    if (o.kind == ReportObjectKind::Text)
        xml.writeCharacters(o.text);
    else if (o.kind == ReportObjectKind::Picture && o.embedded && !o.image.isNull())
        xml.writeCharacters(embeddedText(o));
    xml.writeEndElement();
}

void writeBand(QXmlStreamWriter &xml, const ReportBand &band)
{
    xml.writeStartElement(QStringLiteral("band"));
    writeAttributes(xml, bandAttributes(band), BandAttributes, band.xml);
    for (size_t i = 0; i < band.objects.size(); ++i) {
        writeForeign(xml, band.xml, int(i), false);
        writeObject(xml, *band.objects[i]);
    }
    writeForeign(xml, band.xml, int(band.objects.size()), true);
    xml.writeEndElement();
}

void writeBackground(QXmlStreamWriter &xml, const ReportBackground &background)
{
    // An empty background writes no element at all, so its kept attributes are not written either.
    if (background.isNull())
        return;
    xml.writeStartElement(QStringLiteral("background"));
    writeAttributes(xml, backgroundAttributes(background), BackgroundAttributes, background.xml);
    if (!background.embeddedData.isEmpty()) {
        xml.writeCharacters(background.embeddedData);
    } else {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        background.image.save(&buffer, "PNG");
        xml.writeCharacters(QString::fromLatin1(png.toBase64()));
    }
    xml.writeEndElement();
}

void writePage(QXmlStreamWriter &xml, const ReportPage &page)
{
    xml.writeStartElement(QStringLiteral("page"));
    writeAttributes(xml, pageAttributes(page), PageAttributes, page.xml);
    // Before the bands, where the form lies: under everything.
    writeBackground(xml, page.background);
    for (size_t i = 0; i < page.bands.size(); ++i) {
        writeForeign(xml, page.xml, int(i), false);
        writeBand(xml, page.bands[i]);
    }
    writeForeign(xml, page.xml, int(page.bands.size()), true);
    xml.writeEndElement();
}

} // namespace

bool readReportXml(const QByteArray &data, const QString &baseDir, QString *reportName, std::vector<ReportPage> *pages,
                   QString *error, ReportXmlKeep *keep)
{
    // The outputs are cleared first, so a failed read leaves them empty.
    pages->clear();
    reportName->clear();
    ReportXmlKeep kept;
    QXmlStreamReader xml(data);
    bool root = false;
    // Comments before the root element are kept as the prolog.
    while (!xml.atEnd() && !root) {
        xml.readNext();
        root = xml.isStartElement();
        if (xml.isComment())
            kept.prolog.push_back(commentNode(xml));
    }
    if (root && xml.name() == QLatin1String("report")) {
        const QXmlStreamAttributes attributes = xml.attributes();
        startKeep(kept, attributes);
        const QString version = attributes.value(QLatin1String("version")).toString();
        // A missing version is accepted as the current one; any other value, spaces aside, is
        // refused.
        if (!version.isEmpty() && version.trimmed() != FormatVersion)
            xml.raiseError(QStringLiteral("unsupported template version \"%1\"").arg(version));
        *reportName = attributes.value(QLatin1String("name")).toString();
        kept.readAs = reportAttributes(*reportName);
        // Stops at the first error, so nothing after a failed page is read.
        while (!xml.hasError() && nextChild(xml, kept, int(pages->size()))) {
            if (xml.name() != QLatin1String("page")) {
                kept.foreign.push_back({int(pages->size()), readNode(xml)});
                continue;
            }
            ReportPage page;
            if (!readPage(xml, baseDir, page))
                break;
            pages->push_back(std::move(page));
        }
        // Anything after the root element (a second root, a cut-off end)
        // makes the file unreadable too.
        while (!xml.hasError() && !xml.atEnd()) {
            xml.readNext();
            if (xml.isComment())
                kept.epilog.push_back(commentNode(xml));
        }
    } else if (!xml.hasError()) {
        // A root element with any other name is refused.
        xml.raiseError(QStringLiteral("not a report template"));
    }
    // The message carries the reader's line number. Pages and name are cleared again, since part
    // of the file may already have been read into them.
    if (xml.hasError()) {
        if (error)
            *error = QStringLiteral("%1 (line %2)").arg(xml.errorString()).arg(xml.lineNumber());
        pages->clear();
        reportName->clear();
        return false;
    }
    // keep and error are optional, while reportName and pages must be given.
    if (keep)
        *keep = std::move(kept);
    return true;
}

QByteArray writeReportXml(const QString &reportName, const std::vector<ReportPage> &pages, const ReportXmlKeep &keep)
{
    QByteArray data;
    QXmlStreamWriter xml(&data);
    // Indented output; whitespace is dropped when reading, so indentation does not pile up across
    // saves.
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    for (const ReportXmlNode &comment : keep.prolog)
        writeNode(xml, comment);
    xml.writeStartElement(QStringLiteral("report"));
    // The report's keep holds the root's attributes and the unknown nodes that stood between
    // pages.
    writeAttributes(xml, reportAttributes(reportName), ReportAttributes, keep);
    for (size_t i = 0; i < pages.size(); ++i) {
        writeForeign(xml, keep, int(i), false);
        writePage(xml, pages[i]);
    }
    writeForeign(xml, keep, int(pages.size()), true);
    xml.writeEndElement();
    for (const ReportXmlNode &comment : keep.epilog)
        writeNode(xml, comment);
    xml.writeEndDocument();
    return data;
}
