/*
 * Wraps one OpenSSL digest context. The constructor creates it and starts a SHA-256 run, add feeds
 * bytes, and finish reads the 32-byte digest and starts again, so one object hashes message after
 * message.
 */
#include "core/audit/Sha256.h"

#include <openssl/evp.h>

namespace {

// Fetched once: looking the algorithm up for every hash costs more than
// hashing a short text.
const EVP_MD *sha256()
{
    // A function-local static is initialised once, even when several threads call this, and it is
    // never freed.
    static EVP_MD *const md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return md;
}

} // namespace

Sha256::Sha256()
    : m_context(EVP_MD_CTX_new())
{
    start();
}

Sha256::~Sha256() { EVP_MD_CTX_free(m_context); }

void Sha256::start() { EVP_DigestInit_ex2(m_context, sha256(), nullptr); }

void Sha256::add(std::string_view bytes) { EVP_DigestUpdate(m_context, bytes.data(), bytes.size()); }

Sha256::Digest Sha256::finish()
{
    Digest digest{};
    unsigned int size = 0;
    EVP_DigestFinal_ex(m_context, digest.data(), &size);
    start();
    return digest;
}

Sha256::Digest Sha256::of(std::string_view bytes)
{
    // One hasher per thread, so of() needs no lock and no two threads share a context.
    thread_local Sha256 hasher;
    hasher.add(bytes);
    return hasher.finish();
}

QByteArray Sha256::hex(const Digest &digest)
{
    return QByteArray(reinterpret_cast<const char *>(digest.data()), qsizetype(digest.size())).toHex();
}
