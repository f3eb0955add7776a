/*
 * Encodes the UTF-8 bytes of the text with libqrencode in 8-bit mode at level M, letting the
 * library pick the smallest version, since 0 is passed. Each dark module is painted as a black
 * square on a white image with a border of two modules.
 */
#include "core/print/QrImage.h"

#include <QPainter>
#include <qrencode.h>

#include <memory>

QImage qrImage(const QString &text, int pixelsPerModule)
{
    constexpr int QuietModules = 2;
    const QByteArray bytes = text.toUtf8();
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code || code->width <= 0)
        return QImage();
    // Example: a code 21 modules wide gives 25 modules, or a 200-pixel square at 8 pixels each.
    const int modules = code->width + 2 * QuietModules;
    QImage image(modules * pixelsPerModule, modules * pixelsPerModule, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // The lowest bit of each byte says whether the module is dark.
            if (code->data[y * code->width + x] & 1) {
                painter.fillRect((x + QuietModules) * pixelsPerModule, (y + QuietModules) * pixelsPerModule,
                                 pixelsPerModule, pixelsPerModule, Qt::black);
            }
        }
    }
    return image;
}
