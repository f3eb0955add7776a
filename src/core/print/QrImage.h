#pragma once

#include <QImage>
#include <QString>

// A QR code (libqrencode, error correction level M) as a black-on-white
// image with a quiet zone of two modules, each module a square of
// pixelsPerModule pixels, so scaling it to the paper keeps its edges
// sharp. A null image when the text cannot be encoded.
QImage qrImage(const QString &text, int pixelsPerModule = 8);
