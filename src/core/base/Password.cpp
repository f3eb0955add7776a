#include "core/base/Password.h"

#include <sodium.h>

namespace {

bool sodiumReady()
{
    // sodium_init() is safe to call more than once; the static makes the
    // first call thread-safe and the rest free.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

namespace Password {

// Empty when the hash cannot be made (libsodium unavailable or out of
// memory); callers must not store an empty hash.
QString hash(const QString &password)
{
    if (!sodiumReady())
        return QString();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0) {
        return QString();
    }
    return QString::fromLatin1(out);
}

bool isHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2id$")) || stored.startsWith(QLatin1String("$argon2i$"));
}

bool verify(const QString &password, const QString &stored)
{
    if (!isHash(stored))
        return password == stored;
    if (!sodiumReady())
        return false;
    const QByteArray hashed = stored.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(hashed.constData(), utf8.constData(), static_cast<unsigned long long>(utf8.size()))
           == 0;
}

} // namespace Password
