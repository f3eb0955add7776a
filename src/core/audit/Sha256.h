#pragma once

#include <QByteArray>

#include <array>
#include <string_view>

struct evp_md_ctx_st;

// SHA-256 through OpenSSL's libcrypto, which uses the processor's SHA
// instructions where there are any: the record check hashes every line of
// every receipt, hundreds of megabytes for a shop of some years, several
// times faster than a portable implementation. One object is reused for
// any number of hashes.
class Sha256
{
public:
    using Digest = std::array<unsigned char, 32>;

    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void add(std::string_view bytes);
    // The hash of everything added since the last finish(); starts afresh.
    Digest finish();

    static Digest of(std::string_view bytes);
    // 64 lowercase hex digits.
    static QByteArray hex(const Digest &digest);

private:
    void start();

    evp_md_ctx_st *m_context = nullptr;
};
