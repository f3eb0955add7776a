/*
 * A key provider and a string cipher whose two calls give an empty QString for any input.
 */
#include "data/Cipher.h"
QString defaultCipherKey() { return QStringLiteral("Pelvadonquist"); }
QString EncryptString(const QString &, const QString &) { return QString(); }
QString DecryptString(const QString &, const QString &) { return QString(); }
