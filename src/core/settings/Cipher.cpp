/*
 * Enciphers text as UTF-8 bytes into a string of uppercase hex pairs and back, chaining each byte
 * to the previous output value and XOR-ing it with the key's bytes in turn. The first pair is a
 * random start value, so the same text enciphers differently each time. Decryption walks the same
 * key cycle and undoes the chaining by subtracting modulo 255.
 */
#include "core/settings/Cipher.h"

#include "core/messages/MessageBoxes.h"
#include "core/settings/IniHelper.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <algorithm>
#include <optional>

namespace {

const QString BuiltInKey = QStringLiteral("Pelvadonquist");

QByteArray keyBytes(const QString &key) { return (key.isEmpty() ? defaultCipherKey() : key).toUtf8(); }

// Walks the key in a cycle: 1, 2, ..., size, 1, ...
class KeyCycle
{
public:
    explicit KeyCycle(const QByteArray &key)
        : m_key(key)
    {
    }
    int next()
    {
        // The position starts at 0, so the first call gives the key's first byte: with key "ab"
        // the calls give 97, 98, 97, …
        m_position = m_position < m_key.size() ? m_position + 1 : 1;
        return quint8(m_key.at(m_position - 1));
    }

private:
    QByteArray m_key;
    qsizetype m_position = 0;
};

QString hexPair(int value) { return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper(); }

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// Only plain hex digits: no sign, no blanks, no "0x".
std::optional<int> parseHex(QStringView digits)
{
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isHexDigit))
        return std::nullopt;
    bool ok = false;
    const int value = digits.toInt(&ok, 16);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

QString defaultCipherKey()
{
    const QString key = IniReadString(QStringLiteral("Main"), QStringLiteral("CipherKey"), BuiltInKey);
    // An empty key would have nothing to cycle through.
    return key.isEmpty() ? BuiltInKey : key;
}

QString EncryptString(const QString &text, const QString &key)
{
    KeyCycle keys(keyBytes(key));
    // The random seed is written out as the first hex pair so that decryption can start its chain
    // from the same value.
    int previous = int(QRandomGenerator::global()->bounded(256));
    QString result = hexPair(previous);
    for (const char byte : text.toUtf8()) {
        // With previous 10, byte 65 and key byte 3: (10+65)%255 is 75, and 75^3 is 72, written
        // "48".
        const int value = ((previous + quint8(byte)) % 255) ^ keys.next();
        result += hexPair(value);
        previous = value;
    }
    return result;
}

QString DecryptString(const QString &text, const QString &key)
{
    const auto notHex = [](QStringView digits) {
        ShowErrorReport(QStringLiteral("DecryptString"), QStringLiteral("EConvertError"),
                        QStringLiteral("'%1' is not a valid hexadecimal value").arg(digits));
        return QString();
    };

    const QStringView digits(text);
    const std::optional<int> start = parseHex(digits.left(2));
    if (!start)
        return notHex(digits.left(2));

    KeyCycle keys(keyBytes(key));
    int previous = *start;
    QByteArray bytes;
    // A single digit left over at the end is ignored.
    for (qsizetype p = 2; p + 1 < digits.size(); p += 2) {
        const std::optional<int> value = parseHex(digits.mid(p, 2));
        if (!value)
            return notHex(digits.mid(p, 2));
        const int t = *value ^ keys.next();
        // This undoes the modulo-255 sum. For 72 after 10 with key byte 3, t is 75 and the byte is
        // 65. With previous 250 and t 5, the sum wrapped, so the byte is 5+255-250, which is 10.
        bytes.append(char(t <= previous ? t + 255 - previous : t - previous));
        previous = *value;
    }
    return QString::fromUtf8(bytes);
}
