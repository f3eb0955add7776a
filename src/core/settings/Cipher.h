#pragma once

#include <QString>

// A keyed, chained byte scrambler that turns a short text into hexadecimal
// digits and back, so a password in the settings file is not in plain view.
// The text is enciphered as UTF-8 bytes, so every text (Chinese included)
// comes back unchanged. An empty key means the default key, which is the
// setting "CipherKey" of section "Main" ("Pelvadonquist" when absent).

QString defaultCipherKey();
QString EncryptString(const QString &text, const QString &key = QString());
// Shows the error report of DecryptString and gives "" for a text that is
// not an enciphered text.
QString DecryptString(const QString &text, const QString &key = QString());
