#pragma once

#include "core/report/ReportModel.h"

#include <QImage>
#include <QLineF>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>

// The output of preparing a report: pages of positioned draw items, all in
// millimetres from the paper's top-left corner, ready to be painted on any
// device by ReportRenderer.

struct PreparedItem
{
    ReportObjectKind kind = ReportObjectKind::Text;
    QString name; // the template object's name (may be empty)
    QRectF box; // text, picture, rectangle
    QLineF line; // line

    QString text; // expressions already replaced
    ReportFont font; // page defaults already applied
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    ReportFrame frame;
    bool wordWrap = true;
    int rotation = 0;
    // false: a part of the form, left out when printing onto a pre-printed
    // form.
    bool printOnForm = true;

    QImage image;
    bool keepAspect = true;

    double lineWidth = 0.26;
    QColor lineColor = Qt::black;
    QColor fillColor;
};

// Where one band was output on a page.
struct PreparedBand
{
    QString name;
    ReportBandKind kind = ReportBandKind::MasterData;
    QRectF rect;
};

struct PreparedPage
{
    QSizeF size; // paper in mm, as it lies (landscape: wider than high)
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // One form of continuous paper (its height is the form length).
    bool continuous = false;
    // The picture of the paper form under the page, shown on the screen
    // only (ReportRenderer paints it only when asked to).
    QImage background;
    double backgroundOpacity = 0.5;
    QList<PreparedBand> bands;
    QList<PreparedItem> items;

    int bandCount(ReportBandKind kind) const
    {
        int n = 0;
        for (const PreparedBand &band : bands)
            n += band.kind == kind ? 1 : 0;
        return n;
    }

    // The first item made from the template object of that name, or nullptr.
    const PreparedItem *itemNamed(const QString &name) const
    {
        for (const PreparedItem &item : items) {
            if (item.name == name)
                return &item;
        }
        return nullptr;
    }
};

using PreparedReport = QList<PreparedPage>;

// How many bands of a kind each page holds (rows per page, for instance).
inline QList<int> bandCountPerPage(const PreparedReport &pages, ReportBandKind kind)
{
    QList<int> counts;
    for (const PreparedPage &page : pages)
        counts << page.bandCount(kind);
    return counts;
}
