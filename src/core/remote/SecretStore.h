#pragma once

#include <QString>

// The desktop's store of secrets (the Secret Service of GNOME, KDE and
// others, reached through QtKeychain), where the server password is kept
// when the desktop has one. Calls wait for the store's answer (it may ask
// the user to unlock it first).
class SecretStore
{
public:
    enum class Outcome {
        Done,
        NotFound, // the store answered: no such secret
        Unavailable, // no store on this desktop, or it refused
    };

    virtual ~SecretStore() = default;
    virtual Outcome read(const QString &key, QString *secret) = 0;
    virtual Outcome write(const QString &key, const QString &secret) = 0;
    virtual Outcome remove(const QString &key) = 0;
};

// The store in use: the desktop's, unless one was set.
SecretStore &secretStore();
// Installs the store used from now on (not owned); nullptr restores the
// desktop's. For tests, which must never touch the user's own keyring.
void setSecretStore(SecretStore *store);
