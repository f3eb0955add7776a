#pragma once

#include <QByteArray>
#include <QString>

// The text layer of the PDF files Qt writes. Qt names each glyph of a font
// after the lowest code point the font maps to it; CJK fonts give the glyph
// of 月 (U+6708) to the Kangxi radical ⽉ (U+2F49) as well, so a PDF showing
// "12 月" reads as "12 ⽉" when searched or copied. The repair maps such
// radicals back to the ideograph they stand for, in the ToUnicode maps only:
// what is drawn stays as it is.
namespace PdfText {

// The unified ideograph a Kangxi radical or CJK radical supplement stands
// for; any other code point unchanged.
char32_t unifiedIdeograph(char32_t codePoint);

// The PDF with its ToUnicode maps repaired. Every replacement keeps the
// length of what it replaces, so offsets and stream lengths stay right.
QByteArray withIdeographs(const QByteArray &pdf);

// Repairs the file in place (written whole or not at all); false when it
// could not be read or written.
bool repairFile(const QString &path);

} // namespace PdfText
