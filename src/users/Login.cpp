#include "users/Login.h"
namespace Login {
std::optional<QStringList> activeUserNames() { return std::nullopt; }
std::optional<LoginUser> authenticate(const QString &, const QString &) { return std::nullopt; }
}
