#pragma once

#include "core/base/Rights.h"

#include <QString>

// The run-wide values: who is logged in (set once at login) and the
// backup folder of this run.
namespace Session {

inline QString CurrentUserName;
inline QString CurrentRealName;
inline QString CurrentUserPower;
inline QString CurrentBackupPath;

inline bool isAdmin() { return CurrentUserPower == Roles::PowerAdmin; }

// The logged-in account, as the stores and rights take it.
inline Actor actor() { return Actor{CurrentUserName, CurrentUserPower}; }

} // namespace Session
