#pragma once

#include "core/report/ReportXmlKeep.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

// The template model of the report engine. Every length is in millimetres;
// font sizes are pixels at 96 per inch, as the templates were designed on
// screen. The file format is described in docs/templates.md.

// A font as the template states it; an empty family or a size of 0 means
// "the page's default".
struct ReportFont
{
    QString family;
    double pixelSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
};

// Frame lines around a text box, each side on its own.
struct ReportFrame
{
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double width = 0.26; // mm, one screen pixel
    QColor color = Qt::black;

    bool any() const { return left || top || right || bottom; }
};

enum class ReportObjectKind {
    Text,
    Picture,
    Line,
    Rectangle
};

// How a text box follows its text's width.
enum class ReportAutoWidth {
    None,
    Left,
    Center
};

// One object of a band: a text, a picture, a line or a rectangle. The box is
// relative to the band's top-left corner, whose left edge lies on the page's
// left margin. The print job reaches objects through Report::findObject().
class ReportObject
{
public:
    ReportObjectKind kind = ReportObjectKind::Text;
    QString name;
    QRectF box; // text, picture, rectangle
    QLineF line; // line

    // Text: static text mixed with expressions such as [d.dProduct].
    QString text;
    QString format; // "%2.2n" (numbers) or a date format, applied to every expression
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    ReportFrame frame;
    bool wordWrap = true;
    ReportAutoWidth autoWidth = ReportAutoWidth::None;
    // The font steps down until the text fits its box (to a minimum size,
    // below which the text is cut off at the box like any other).
    bool shrinkToFit = false;
    int rotation = 0; // 0, 90 or 270 degrees

    // false: a part of the form itself (its lines, captions, boxes), printed
    // on blank paper only and left out when printing onto a pre-printed
    // form (套打).
    bool printOnForm = true;

    // Picture: the file it came from and its pixels. An embedded picture is
    // saved in the template; embeddedData keeps its base64 text as read so
    // that saving again writes the same bytes (cleared when the image is
    // replaced).
    QString file;
    QImage image;
    bool keepAspect = true;
    bool embedded = false;
    QString embeddedData;

    // Line and rectangle.
    double lineWidth = 0.26;
    QColor lineColor = Qt::black;
    QColor fillColor; // rectangle; invalid = no fill

    ReportXmlKeep xml;

    void setText(const QString &value) { text = value; }
    // Puts the image into the template itself (saved with it).
    void setImage(const QImage &value)
    {
        image = value;
        embedded = true;
        embeddedData.clear();
    }
    // Loads the picture from a file, which the template then refers to
    // (not embedded unless it already was); a missing or unreadable file leaves the
    // object as it was and gives false.
    bool loadImage(const QString &path);
};

enum class ReportBandKind {
    ReportTitle,
    PageHeader,
    MasterData,
    Child,
    MasterFooter,
    PageFooter,
    Summary
};

// A horizontal strip of the page that is output as a whole.
struct ReportBand
{
    ReportBandKind kind = ReportBandKind::MasterData;
    QString name;
    double height = 0;
    bool visible = true;

    // Master data only.
    QString dataset = QStringLiteral("d");
    bool keepTogether = false;
    int maxRowsPerPage = 0; // > 0: a new page after that many rows
    int fillRowsTo = 0; // > 0: blank rows fill the last page's table up to that many rows
    QString child; // the band output as the blank row

    std::vector<std::shared_ptr<ReportObject>> objects;
    ReportXmlKeep xml;
};

// A picture of the paper form (a scan or a photo) laid under the page at
// the paper's size, to place fields on: shown in the designer and the
// preview, never printed. Saved in the template as base64 PNG; embeddedData
// keeps the text as read so that saving again writes the same bytes.
struct ReportBackground
{
    QImage image;
    QString embeddedData;
    double opacity = 0.5; // as the designer and the preview show it, 0...1
    ReportXmlKeep xml;

    bool isNull() const { return image.isNull(); }
    void setImage(const QImage &value)
    {
        image = value;
        embeddedData.clear();
    }
};

// One page of a template: paper, margins, default font and its bands.
struct ReportPage
{
    QString name;
    double paperWidth = 210;
    double paperHeight = 297;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10};
    QString fontFamily = QStringLiteral("宋体");
    double fontPixelSize = 13;
    // Continuous (pin-feed) paper: each page is one form of exactly the
    // paper's height, sent as a custom paper size so forms follow each
    // other without a gap.
    bool continuous = false;
    ReportBackground background;
    std::vector<ReportBand> bands;
    ReportXmlKeep xml;

    // Turning the page swaps the paper's width and height, as a printer
    // does; setting the orientation it already has changes nothing.
    void setOrientation(QPageLayout::Orientation value);
    double printableWidth() const { return paperWidth - margins.left() - margins.right(); }
    double printableHeight() const { return paperHeight - margins.top() - margins.bottom(); }
    const ReportBand *band(const QString &bandName) const;
};

QString bandKindName(ReportBandKind kind);
bool bandKindFromName(const QString &name, ReportBandKind *kind);
