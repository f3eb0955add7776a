/*
 * Gives an empty hash and reports every password as unhashed and unmatched.
 */
#include "users/Password.h"
namespace Password {
QString hash(const QString &) { return QString(); }
bool isHash(const QString &) { return false; }
bool verify(const QString &, const QString &) { return false; }
}
