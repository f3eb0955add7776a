/*
 * Holds the program's name and its version text as fixed strings.
 */
#pragma once

#include <QString>

namespace AppInfo {
inline const QString ProductName = QStringLiteral("Quillora");
inline const QString VersionText = QStringLiteral("V2017.5");
} // namespace AppInfo
