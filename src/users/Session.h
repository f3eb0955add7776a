#pragma once

#include "users/Rights.h"

#include <QString>

// The run-wide values: who is logged in (set once at login) and the
// language and backup folder of this run.
namespace Session {

inline QString CurrentUserName;
inline QString CurrentRealName;
inline QString CurrentUserPower;
inline QString CurrentLanguage;
inline QString CurrentBackupPath;

inline const QString PowerAdmin = QStringLiteral("管理员");
inline const QString PowerUser = QStringLiteral("普通用户");
inline const QString StatusActive = QStringLiteral("有效");
inline const QString StatusInactive = QStringLiteral("失效");

inline bool isAdmin() { return CurrentUserPower == PowerAdmin; }

// The logged-in account, as the stores and rights take it.
inline Actor actor() { return Actor{CurrentUserName, CurrentUserPower}; }

} // namespace Session
