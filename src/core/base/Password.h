#pragma once

#include <QString>

// Passwords are kept as salted Argon2id hashes (libsodium's string form,
// "$argon2id$..."), never as clear text.
namespace Password {

QString hash(const QString &password);
bool isHash(const QString &stored);
// Checks password against a stored value; a stored value that is not a
// hash is an old clear-text password and is compared exactly.
bool verify(const QString &password, const QString &stored);

} // namespace Password
