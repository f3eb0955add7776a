#pragma once

// What the print tests read from pages: sizes in a line for a failure's
// message, and how much ink an area of a rendered page holds.
#include <QImage>
#include <QList>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QStringList>

inline QString sizesText(const QList<QSizeF> &sizes)
{
    QStringList parts;
    for (const QSizeF &size : sizes)
        parts << QStringLiteral("%1x%2").arg(size.width(), 0, 'f', 1).arg(size.height(), 0, 'f', 1);
    return parts.join(QLatin1Char(' '));
}

inline int darkPixels(const QImage &image, const QRect &area)
{
    int dark = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    }
    return dark;
}
